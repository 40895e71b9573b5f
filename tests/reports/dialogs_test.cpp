// The label and print dialogs driven offscreen, the Sale Reports and Item Labels pages, and
// the default printer against a CUPS test queue.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>
#include "items/itemfixture.h"  // tests/items
#include "items/itemscreen.h"
#include "platform/core/dates.h"
#include "platform/forms/tabframe.h"
#include "reports/customerlabel.h"
#include "reports/labeldialogs.h"
#include "reports/printers.h"
#include "reports/selectiondialogs.h"
#include "reports/reportspage.h"
#include "recorders.h"
#include "support/fakeservices.h"

using namespace hl;
using namespace hl::reports;

namespace {

// Drives the label, date and selection dialogs by clicking their named buttons, then checks what
// reached a recording print host. Tests that need data build a World, whose sample tables,
// services and host are shared with the dialogs they open, so the row chosen with onItem or a
// value put into a table is what the dialog reads. Previews end up in host.titles and
// host.previews, straight prints in host.printed, and messages in c.ui; these pile up over a test
// and are cleared where a later comparison needs just the new entries. The default printer is held
// in memory, except in the last test, which talks to CUPS.
struct FakePrinter : DefaultPrinter {
    QString current = "Office";
    QStringList installed{"Office", "Dymo"};
    QString name() override { return current; }
    // A name that is not installed is refused and leaves the current printer as it was. The CUPS
    // test expects the same answer for an unknown queue.
    bool setName(const QString& p) override {
        if (!installed.contains(p)) return false;
        current = p;
        return true;
    }
};

// The member order matters: services is handed c's tables and a pointer to host, and being
// declared last it is destroyed first, before what it points to.
struct World {
    test::OpenSample c;
    test::RecordingHost host;
    std::unique_ptr<test::FakeScreenServices> services;
    World() {
        // When the sample did not open, services stays null, so a test has to check c.ok before it
        // dereferences services.
        if (!c.ok) return;
        services = std::make_unique<test::FakeScreenServices>(c.ws, c.st, c.ui);
        services->layoutFolder = c.tmp.programDir() + "layouts";
        services->printHost = &host;
    }
    // Seek looks the key up in the active order, so the order is set first. The cursor then stays
    // on that row, and the dialogs take it as their item.
    void onItem(const char* id) {
        WorkArea& v = c.v();
        v.setOrder("id");
        v.seek(QString::fromLatin1(id));
    }
};

bool cupsRunning() {
    QProcess p;
    p.start("lpstat", {"-r"});
    if (!p.waitForFinished(30000)) return false;
    return p.exitCode() == 0 && QString::fromUtf8(p.readAllStandardOutput()).contains("is running");
}

} // namespace

class ReportDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // "Avery 5160" then position 29: the labels of the item from 29 on, the dealer ID on
    // them, the preview alone; the dialog closes.
    void selectLabelPrintsFromThePickedPosition() {
        World w;
        QVERIFY(w.c.ok);
        w.onItem("GLS-001");  // two in stock
        QList<StartPicker::Kind> asked;
        SelectLabelDialog d(*w.services, [&](StartPicker::Kind k, QWidget*) {
            asked << k;
            return 29;
        });
        QCOMPARE(d.windowTitle(), QString("Select Label Form"));
        d.dealerBox()->setText("D-9");
        d.show();
        d.findChild<QPushButton*>("cmdAvery5160")->click();
        QCOMPARE(asked, QList<StartPicker::Kind>{StartPicker::ItemSheet5160});
        QCOMPARE(w.host.titles, QStringList{"Item Labels - Avery 5160"});
        QCOMPARE(w.host.previews[0].count("Pressed Glass Cake Stand"), 2);
        QVERIFY(w.host.previews[0].contains("Dealer D-9"));
        QVERIFY(!d.isVisible());
        // Close on the picker prints nothing and still closes the dialog.
        SelectLabelDialog again(*w.services, [](StartPicker::Kind, QWidget*) { return 0; });
        again.show();
        again.findChild<QPushButton*>("cmdAvery5524")->click();
        QCOMPARE(w.host.titles.size(), 1);
        QVERIFY(!again.isVisible());
    }

    // The dealer ID the Item Labels page shares is emptied when `selectlabel` opens and
    // again when it closes; the one typed there is seen by its run.
    void selectLabelEmptiesTheSharedDealerId() {
        World w;
        QVERIFY(w.c.ok);
        w.onItem("GLS-001");
        QString shared = "PAGE-ID";
        SelectLabelDialog d(*w.services, [](StartPicker::Kind, QWidget*) { return 1; }, nullptr, &shared);
        QVERIFY(shared.isEmpty());
        QVERIFY(d.dealerBox()->text().isEmpty());
        d.show();
        QTest::keyClicks(d.dealerBox(), "D-7");
        QCOMPARE(shared, QString("D-7"));
        d.findChild<QPushButton*>("cmdAvery5160")->click();
        QVERIFY(w.host.previews[0].contains("Dealer D-7"));
        QVERIFY(shared.isEmpty());
        shared = "PAGE-ID";
        SelectLabelDialog closed(*w.services, [](StartPicker::Kind, QWidget*) { return 0; }, nullptr, &shared);
        closed.show();
        QTest::keyClicks(closed.dealerBox(), "X");
        closed.findChild<QPushButton*>("cmdClose")->click();
        QVERIFY(shared.isEmpty());
    }

    // The begin, end and code boxes show their prompt in the application window's status
    // bar while they have the focus; leaving clears it.
    void statusPromptsFollowTheFocus() {
        World w;
        QVERIFY(w.c.ok);
        QMainWindow app;
        app.show();
        DateSelectionDialog::Spec spec{"selectsalestaxreport", "Select Sales Tax Report", "Select the date range for the report",
                                       {QString(), QString()}, "through", "text", "Preview Report",
                                       {"Input the beginning date for the report", "Input the ending date for the report"}, true};
        DateSelectionDialog d(spec, *w.services, [](const QList<QDate>&) { return true; }, &app);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.box(0)->setFocus();
        QTRY_COMPARE(app.statusBar()->currentMessage(), QString("Input the beginning date for the report"));
        d.box(1)->setFocus();
        QTRY_COMPARE(app.statusBar()->currentMessage(), QString("Input the ending date for the report"));
        d.runButton()->setFocus();
        QTRY_COMPARE(app.statusBar()->currentMessage(), QString());
        d.close();
        CodeGroupDialog g([](const QString&) {}, &app);
        g.show();
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.codeBox()->setFocus();
        QTRY_COMPARE(app.statusBar()->currentMessage(), QString("Enter the code group for the labels"));
    }

    void pickerButtonsAnswerTheirPosition() {
        StartPicker p(StartPicker::ItemSheet5524);
        QCOMPARE(p.windowTitle(), QString("Select starting label"));
        // Positions count from 1 and this sheet has six. Asking for a seventh button gives null,
        // which is how the test finds the end of the sheet.
        QVERIFY(p.positionButton(6) && !p.positionButton(7));
        // exec() blocks until the dialog is answered, so the click is queued beforehand and fires
        // once the dialog's own event loop runs.
        QTimer::singleShot(0, [&p] { p.positionButton(5)->click(); });
        QCOMPARE(p.exec(), int(QDialog::Accepted));
        QCOMPARE(p.position(), 5);
        StartPicker c(StartPicker::CustomerSheet5160);
        QCOMPARE(c.windowTitle(), QString("Pick starting label"));
        QVERIFY(c.positionButton(30));
    }

    void printItemPrintsTheOneItem() {
        World w;
        QVERIFY(w.c.ok);
        w.onItem("POT-001");
        PrintOneDialog d(*w.services);
        d.show();
        d.findChild<QPushButton*>("cmdSummary")->click();
        QCOMPARE(w.host.titles, QStringList{"Item Report - Summary"});
        QVERIFY(w.host.previews[0].contains("Stoneware Crock, 3 Gallon"));
        QVERIFY(!w.host.previews[0].contains("Oak Washstand"));
        QVERIFY(!d.isVisible());
        QCOMPARE(w.c.v().trimmed("id"), QString("POT-001"));
    }

    // Three pieces: three one-label jobs; with preview three previews; 30330 when chosen.
    void dymoLabelsOneJobPerLabel() {
        World w;
        QVERIFY(w.c.ok);
        w.onItem("GLS-001");
        w.c.v().put("quantity", 3.0);
        FakePrinter printer;
        DymoSelectDialog d(*w.services, printer);
        QCOMPARE(d.quantityBox()->value(), 3);
        QCOMPARE(d.labelList()->currentText(), QString("Dymo 30332"));
        QCOMPARE(d.printerSwitch()->box()->text(), QString("Office"));
        d.print();
        QCOMPARE(w.host.printed, 3);
        QVERIFY(w.host.previews.isEmpty());
        d.previewBox()->setChecked(true);
        d.labelList()->setCurrentIndex(1);
        w.host.dialogAnswer = true;
        d.print();
        QCOMPARE(w.host.titles, (QStringList{"Dymo 30330 Labels", "Dymo 30330 Labels", "Dymo 30330 Labels"}));
        QCOMPARE(w.host.printed, 6);
        // Cancel in the printer dialog ends the whole run, however many labels were asked for.
        w.host.dialogAnswer = false;
        w.host.titles.clear();
        w.host.dialogs = 0;
        d.quantityBox()->setValue(99999);
        d.print();
        QCOMPARE(w.host.titles, QStringList{"Dymo 30330 Labels"});
        QCOMPARE(w.host.dialogs, 1);
        QCOMPARE(w.host.printed, 6);
        // The printer switch: a cancelled picker changes nothing, a pick becomes the default.
        w.c.ui.answer(QString());
        d.printerSwitch()->button()->click();
        QCOMPARE(d.printerSwitch()->box()->text(), QString("Office"));
        w.c.ui.answer(QString("Dymo"));
        d.printerSwitch()->button()->click();
        QCOMPARE(printer.current, QString("Dymo"));
        QCOMPARE(d.printerSwitch()->box()->text(), QString("Dymo"));
        // No printer: the note, then the preview route.
        printer.current.clear();
        w.host.titles.clear();
        w.c.ui.clear();
        printDymoLabels(*w.services, printer, "Dymo 30332", 1, false);
        QCOMPARE(w.c.ui.texts(), QStringList{kNoPrinter});
        QCOMPARE(w.host.titles, QStringList{"Dymo 30332 Labels"});
    }

    // The stand-alone selection keeps criteria of its own.
    void labelSelectionHasItsOwnCriteria() {
        World w;
        QVERIFY(w.c.ok);
        FakePrinter printer;
        LabelSelectDialog d(*w.services, printer);
        // The comparison is exact, and the trailing space is part of the caption.
        QCOMPARE(d.windowTitle(), QString("Label Selection "));
        auto* page = d.page();
        QVERIFY(page->findChild<QCheckBox*>("Check2")->isChecked());
        QCOMPARE(page->findChild<QComboBox*>("Combo7")->currentText(), QString("Avery 5160"));
        QCOMPARE(page->findChild<QPushButton*>("Command1")->text(), QString("Preview Labels"));
        QCOMPARE(d.findChild<QLineEdit*>("txtPrinter")->text(), QString("Office"));
        page->findChild<QCheckBox*>("Check2")->click();
        auto* list = page->findChild<QComboBox*>("Combo1");
        list->setCurrentIndex(list->findText("Clocks"));
        // Qt emits activated when a user picks an entry, not on setCurrentIndex, so the test emits
        // it to make the page take the choice.
        emit list->activated(list->currentIndex());
        QCOMPARE(d.criteria().rcat, QString("Clocks"));
        w.c.ui.clear();
        page->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(w.c.ui.texts(), QStringList{"No items match your selection criteria...Try again."});
        QVERIFY(w.host.previews.isEmpty());
        // Clearing the date switch puts today into both boxes.
        page->findChild<QCheckBox*>("Check1")->click();
        QCOMPARE(d.criteria().bacqdate, QDate::currentDate());
        QCOMPARE(d.criteria().eacqdate, QDate::currentDate());
    }

    // Sale Reports on the main window: a seller and a sale date range, the preview lists
    // only those sales.
    void saleReportsPageFiltersBySellerAndDates() {
        World w;
        QVERIFY(w.c.ok);
        WorkArea& d = w.c.ws["disposed"];
        auto sell = [&d](const char* id, const char* name, QDate day, const char* seller) {
            d.appendBlank();
            d.put("id", QString(id));
            d.put("name", QString(name));
            d.put("dispdate", day);
            d.put("wheredisp", QString(seller));
            d.put("qty_sold", 1.0);
            d.put("soldfor", Money::fromUnits(10));
        };
        sell("S1", "Sold in March online", QDate(2024, 3, 10), "Online Auction");
        sell("S2", "Sold in March at the shop", QDate(2024, 3, 12), "Shop");
        sell("S3", "Sold in May online", QDate(2024, 5, 2), "Online Auction");
        ItemScreen* screen = openMainWindow(w.c.ws, w.c.st, w.c.ui, nullptr, {[&w](ItemScreen& s) {
            s.installTopPage(TopPage::Reports, new ReportsPage(s, *w.services));
        }});
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* top = screen->findChild<ReportsPage*>("pgReports");
        screen->topTabs()->setCurrentWidget(top);
        auto* page = top->findChild<QWidget*>("pgSaleReports");
        top->pages()->setCurrentWidget(page);
        QCOMPARE(page->findChild<QCheckBox*>("Check9")->text(), QString("All Sellers"));
        page->findChild<QCheckBox*>("Check9")->click();
        auto* sellers = page->findChild<QComboBox*>("Combo8");
        QVERIFY(sellers->isEnabled());
        sellers->setEditText("Online Auction");
        emit sellers->lineEdit()->editingFinished();
        page->findChild<QCheckBox*>("Check1")->click();
        auto* from = page->findChild<QLineEdit*>("Text1");
        auto* to = page->findChild<QLineEdit*>("Text2");
        from->setText("2024-03-01");
        emit from->editingFinished();
        to->setText("2024-03-31");
        emit to->editingFinished();
        page->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(w.host.titles, QStringList{"Sales Report Detail"});
        const QStringList texts = w.host.previews[0];
        QVERIFY2(texts.contains("Sold in March online"), qPrintable(texts.join('|')));
        QVERIFY(!texts.contains("Sold in March at the shop"));
        QVERIFY(!texts.contains("Sold in May online"));
        QVERIFY(!d.hasFilter());
        delete screen;
    }

    // The customer box takes typing: the typed ID is the criterion as it stands, even when
    // it begins like a customer of the list, and an ID no sale carries prints nothing.
    void saleReportsCustomerBoxKeepsWhatIsTyped() {
        World w;
        QVERIFY(w.c.ok);
        WorkArea& customers = w.c.ws["customer"];
        customers.appendBlank();
        customers.put("customerid", QString("C0001"));
        customers.put("firstname", QString("Ann"));
        WorkArea& d = w.c.ws["disposed"];
        d.appendBlank();
        d.put("id", QString("S1"));
        d.put("name", QString("Sold to Ann"));
        d.put("soldid", QString("C0001"));
        d.put("qty_sold", 1.0);
        ItemScreen* screen = openMainWindow(w.c.ws, w.c.st, w.c.ui, nullptr, {[&w](ItemScreen& s) {
            s.installTopPage(TopPage::Reports, new ReportsPage(s, *w.services));
        }});
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        auto* top = screen->findChild<ReportsPage*>("pgReports");
        screen->topTabs()->setCurrentWidget(top);
        auto* page = top->findChild<QWidget*>("pgSaleReports");
        top->pages()->setCurrentWidget(page);
        page->findChild<QCheckBox*>("Check7")->click();
        auto* box = page->findChild<QComboBox*>("Combo13");
        QVERIFY(box->isEnabled() && box->isEditable());
        box->setFocus();
        QTest::keyClicks(box, "C0003");
        QCOMPARE(box->currentText(), QString("C0003"));
        emit box->lineEdit()->editingFinished();
        w.c.ui.clear();
        page->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(box->currentText(), QString("C0003"));
        QCOMPARE(w.c.ui.texts(), QStringList{"No items match your selection criteria...Try again."});
        QVERIFY(w.host.titles.isEmpty());
        delete screen;
    }

    // The selection screens: a picked date reaches the run without the box being entered;
    // a run that found nothing keeps the sales tax screen open; the code box takes letters
    // in capitals only.
    void selectionScreens() {
        World w;
        QVERIFY(w.c.ok);
        w.services->datePicker = [](const QDate&) { return QDate(2024, 3, 1); };
        QList<QDate> got;
        bool found = false;
        DateSelectionDialog::Spec spec{"selectsalestaxreport", "Select Sales Tax Report", "Select the date range for the report",
                                       {QString(), QString()}, "through", "text", "Preview Report", {}, true};
        DateSelectionDialog d(spec, *w.services, [&](const QList<QDate>& r) {
            got = r;
            return found;
        });
        d.show();
        // No empty caption stands as a blank row above the line of boxes.
        for (QLabel* l : d.findChildren<QLabel*>()) QVERIFY(!l->isVisible() || !l->text().isEmpty());
        // A calendar picture with no caption, its tooltip naming it.
        QVERIFY(d.calendar(0)->text().isEmpty());
        QVERIFY(!d.calendar(0)->icon().isNull());
        QCOMPARE(d.calendar(0)->toolTip(), QString("Click here to select date from a calendar"));
        d.calendar(0)->click();
        QCOMPARE(d.box(0)->text(), dates::format(QDate(2024, 3, 1)));
        d.box(1)->setText("2024-03-31");
        d.runButton()->click();  // the end box never left: still read
        QCOMPARE(got, (QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 31)}));
        QVERIFY(d.isVisible());
        found = true;
        d.runButton()->click();
        QVERIFY(!d.isVisible());

        // A typed text that is no date is refused with a message and kept, and stops the run.
        DateSelectionDialog one(spec, *w.services, [&](const QList<QDate>& r) {
            got = r;
            return true;
        });
        one.show();
        got.clear();
        one.box(0)->setFocus();
        QTest::keyClicks(one.box(0), "31 Jun 2024");
        emit one.box(0)->editingFinished();  // left
        QCOMPARE(w.c.ui.last().text, QString("Please enter a date, such as ") + dates::format(QDate::currentDate()) + ".");
        QCOMPARE(one.box(0)->text(), QString("31 Jun 2024"));
        const qsizetype shown = w.c.ui.shown().size();
        one.runButton()->click();
        QCOMPARE(w.c.ui.shown().size(), shown + 1);
        QVERIFY(got.isEmpty());
        QVERIFY(one.isVisible());
        QCOMPARE(one.box(0)->text(), QString("31 Jun 2024"));

        QString group;
        CodeGroupDialog g([&](const QString& code) { group = code; });
        g.show();
        QTest::keyClicks(g.codeBox(), "ab1cd");
        QCOMPARE(g.codeBox()->text(), QString("ABC"));
        g.findChild<QPushButton*>("cmdPrint")->click();
        QCOMPARE(group, QString("ABC"));

        int days = -1;
        SlowByDaysDialog s([&](int n) { days = n; });
        s.daysBox()->setValue(30);
        s.findChild<QPushButton*>("cmdContinue")->click();
        QCOMPARE(days, 30);
    }

    // Esc closes the screens that take it and leaves the others open: the customer mail
    // labels and code group screens and a date screen without it close by Close alone.
    void escClosesOnlyTheScreensThatTakeIt() {
        World w;
        QVERIFY(w.c.ok);
        DateSelectionDialog::Spec withEsc{"selectslowsellingbydate", "Slow Selling Item Report", {}, {"Date"}, {},
                                          "text", "Print Report", {}, true};
        // A copy that differs in the one flag, so a different answer to Esc can come from nothing
        // else.
        DateSelectionDialog::Spec withoutEsc = withEsc;
        withoutEsc.escCloses = false;
        DateSelectionDialog byDate(withEsc, *w.services, [](const QList<QDate>&) { return true; });
        DateSelectionDialog expense(withoutEsc, *w.services, [](const QList<QDate>&) { return true; });
        SlowByDaysDialog byDays([](int) {});
        CustomerLabelsDialog labels([] {}, [] {});
        CodeGroupDialog group([](const QString&) {});
        const std::pair<QDialog*, bool> cases[] = {
            {&byDate, true}, {&expense, false}, {&byDays, true}, {&labels, false}, {&group, false}};
        for (const auto& [dialog, closes] : cases) {
            dialog->show();
            QTest::keyClick(dialog, Qt::Key_Escape);
            // After Esc the dialog must be hidden exactly when closes is true: for byDate false !=
            // true holds, for expense true != false holds.
            QVERIFY2(dialog->isVisible() != closes, qPrintable(dialog->objectName()));
            // Close is clicked in every case. It matters for the dialogs that Esc left open; the
            // others are hidden already and must stay so.
            dialog->findChild<QPushButton*>("cmdClose")->click();
            QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
        }
    }

    // The default printer against a CUPS queue made for the test.
    void defaultPrinterThroughCups() {
        if (!cupsRunning()) QSKIP("cupsd is not running: no CUPS queue can be made for the test.");
        const QString queue = "hl_reports_test";
        // The queue prints to /dev/null, so no device is needed; -E after -p enables it and lets
        // it accept jobs.
        QCOMPARE(QProcess::execute("lpadmin", {"-p", queue, "-v", "file:/dev/null", "-E"}), 0);
        CupsDefaultPrinter printer;
        // These results are kept and checked after the queue is removed, because a failing QVERIFY
        // returns at once and would skip the cleanup.
        const bool set = printer.setName(queue);
        const QString back = printer.name();
        QVERIFY(!printer.setName("no_such_queue_here"));
        const bool userFile = QFile::exists(CupsDefaultPrinter::userOptionsFile());
        QProcess::execute("lpadmin", {"-x", queue});
        QFile::remove(CupsDefaultPrinter::userOptionsFile());
        QVERIFY(set);
        QCOMPARE(back, queue);
        QVERIFY(userFile);  // the user's own options, not the system-wide ones
    }
};

// Supplies a main that creates the QApplication the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReportDialogsTest)
#include "dialogs_test.moc"
