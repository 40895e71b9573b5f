#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QContextMenuEvent>
#include <QtTest>
#include "items/itemscreen.h"
#include "sales/selltab.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/tabframe.h"
#include "platform/core/dates.h"
#include "sales/salefixture.h"
#include "support/fakeservices.h"
#include "tables/names.h"

using namespace hl;

// One object serves all the tests, and init() and cleanup() replace its world and window around
// each one. A test that needs multi-user mode calls cleanup() and open(true) itself, since init()
// has already opened a single-user world.
class SellTabTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::SaleWorld> w;
    // Owned here and deleted by cleanup(). The three pointers after it lead to parts of this
    // window, so they are good only until it is deleted and are set again by open().
    ItemScreen* screen = nullptr;
    QTabWidget* itemTabs = nullptr;
    QTabWidget* pages = nullptr;
    SellTab* tab = nullptr;
    // Counts the sale reports shown; their printer dialog is cancelled.
    struct CountingPrintHost : report::PrintHost {
        int previews = 0;
        void preview(const report::Document&) override { ++previews; }
        bool printerDialog(QPrinter&) override { return false; }
        bool print(const report::Document&, QPrinter&) override { return false; }
    } printer;
    std::unique_ptr<test::FakeScreenServices> services;
    // Another name for the print host's counter, so setting it to 0 in open() resets the host. It
    // has to be declared after printer, which it refers to.
    int& reports = printer.previews;
    QString memoSeen;

    // Without a type it finds a plain widget, enough for focus, tooltips and enabled checks. A
    // wrong name or a wrong type ends the whole run at once, so callers can use the result without
    // a null check.
    template <typename T = QWidget>
    T* find(const char* name) {
        T* c = tab->findChild<T*>(QString::fromLatin1(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }
    // Replaces the whole content of the box and ends with Return, so the entry is taken over as it
    // is for a user.
    void type(const char* box, const QString& text) {
        auto* e = find<QLineEdit>(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A real mouse click, so a button that is disabled at this point does nothing.
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    qint64 soldRows() { return w->sold().count(); }

    // A world with the item to sell and the main window on the Sell tab.
    void open(bool multi) {
        // The world comes first, because the window and the services are built from it.
        w = std::make_unique<test::SaleWorld>();
        QString why;
        QVERIFY2(w->build(&why, multi), qPrintable(why));
        w->addItem(5, Money::fromUnits(10));
        // In multi-user mode other workspaces read the same files, so the new item is written out
        // before the window or a second desktop uses it.
        if (multi) w->items().flush();
        screen = new ItemScreen(w->ws, w->state, w->ui);
        services = std::make_unique<test::FakeScreenServices>(w->ws, w->state, w->ui);
        services->layoutFolder = w->state.programdir + QStringLiteral("layouts");
        services->printHost = &printer;
        // Stands in for the memo window: it notes the text it was given, puts a fixed text with a
        // link in its place and returns true, as if the user had accepted the change.
        services->longTextEditor = [this](QString* text) {
            memoSeen = *text;
            *text = QStringLiteral("Paid in full, receipt at https://example.com/r/1");
            return true;
        };
        tab = installSellTab(*screen, *services);
        itemTabs = screen->itemTabs();
        pages = screen->topTabs();
        // The window shows the row the item table stands on, so the table is put on the item to
        // sell before showItem().
        w->items().go(w->itemRec);
        screen->showItem();
        screen->show();
        screen->activateWindow();
        // Qt gives the keyboard focus only within the active window, and many tests depend on
        // focus moving from box to box.
        QVERIFY(QTest::qWaitForWindowActive(screen));
        screen->activateItemTab(ItemTab::Sell);
        QCOMPARE(itemTabs->currentWidget(), tab);
        // Drops what the setup said and printed, so a test sees only its own messages and reports.
        w->ui.clear();
        reports = 0;
    }

private slots:
    void init() { open(false); }
    // The window goes before the world whose tables it uses; the tab inside it goes with it.
    void cleanup() {
        delete screen;
        screen = nullptr;
        w.reset();
    }

    // Entering the tab shows the item once (the window's refresh) and sets the sale date.
    void enteringTheTabShowsTheItemOnceWithTodaysDate() {
        screen->activateItemTab(ItemTab::Information);
        // An old date, so that the change to today on entering the tab can be seen.
        w->state.sale.saledate = QDate(2024, 3, 5);
        auto* memo = find<QTextEdit>("DISPOSMEMO1");
        // Filling the memo box sends textChanged, so the count tells how often the item was shown:
        // a second refresh would give 2.
        QSignalSpy shown(memo, &QTextEdit::textChanged);
        screen->activateItemTab(ItemTab::Sell);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate::currentDate()));
        QCOMPARE(w->state.sale.saledate, QDate::currentDate());
    }

    void listsAreReadWithoutMovingTheSharedTables() {
        // The setup pages show the seller and tax code rows these tables stand on.
        for (const QString& name : {QString(tables::sellers), QString(tables::taxcodes)}) {
            WorkArea& t = w->ws[name];
            QVERIFY2(!t.eof(), qPrintable(name));
            // Puts the table on its last row, where code that reads the list from the top and does
            // not go back would be noticed.
            t.goBottom();
            const qint64 last = t.recno();
            tab->refresh();
            // Building a tab fills its lists too, so a second one is made to check that this
            // leaves the row alone as refresh() does.
            SellTab other(screen, *services);
            QCOMPARE(t.recno(), last);
        }
    }

    void controlsAreNamedCaptionedAndIdle() {
        QCOMPARE(find<QPushButton>("Command1")->text(), QStringLiteral("S&tart Sale"));
        QCOMPARE(find<QPushButton>("cmdContinue")->text(), QStringLiteral("&Record Sale"));
        QCOMPARE(find<QPushButton>("cmdClose")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(find<QCheckBox>("Check1")->text(), QStringLiteral("Lock Date"));
        // The calendar button shows the calendar picture, no caption.
        QVERIFY(find<QPushButton>("Command8")->text().isEmpty());
        QVERIFY(!find<QPushButton>("Command8")->icon().isNull());
        QCOMPARE(find("SOLDFOR1")->toolTip(), QStringLiteral("Enter the each sold for price"));
        QCOMPARE(find("Text1")->toolTip(), QStringLiteral("This is the calculated tax amount"));
        QCOMPARE(find("List1")->toolTip(), QStringLiteral("Double click on the customer you sold the item to"));
        QCOMPARE(find<QLineEdit>("CUSTOMERID")->maxLength(), 15);
        QCOMPARE(find<QLineEdit>("txtTracking")->maxLength(), 40);
        QCOMPARE(find("HOWDISP1")->property("helpTopic").toInt(), 1006);
        QVERIFY(find("Command1")->isEnabled());
        // With no sale started, the entry controls are off; Start Sale and Lock Date are on.
        for (const char* c : {"cmdContinue", "cmdClose", "DISPDATE1", "Command8", "HOWDISP1", "Combo3", "SOLDFOR1",
                              "List1", "Combo1", "Text1", "DISPOSMEMO1", "cmdQuickAddSeller"})
            QVERIFY2(!find(c)->isEnabled(), c);
        QVERIFY(find("Check1")->isEnabled());
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate::currentDate()));
    }

    // Entering the tab hides the record bar and makes the sold table the selected one; leaving it
    // brings the bar back and selects the item table again. The sale date is set to today on entry
    // unless it is locked.
    void theTabHidesTheBarAndTakesTheSoldTable() {
        QVERIFY(screen->recordBar()->isHidden());
        QCOMPARE(w->ws.selected(), QString("disposed"));
        screen->activateItemTab(ItemTab::Information);
        QVERIFY(!screen->recordBar()->isHidden());
        QCOMPARE(w->ws.selected(), QString("vaultix"));
        // An empty date makes sure that today's date, checked below, was set by this entry and is
        // not left from the one in open().
        w->state.sale.saledate = QDate();
        screen->activateItemTab(ItemTab::Sell);
        QVERIFY(screen->recordBar()->isHidden());
        QCOMPARE(w->ws.selected(), QString("disposed"));
        QCOMPARE(w->state.sale.saledate, QDate::currentDate());
        // A locked date stays.
        screen->activateItemTab(ItemTab::Information);
        w->state.sale.lockdate = true;
        w->state.sale.saledate = QDate(2024, 5, 1);
        screen->activateItemTab(ItemTab::Sell);
        QCOMPARE(w->state.sale.saledate, QDate(2024, 5, 1));
    }

    void startSaleSetsItsDefaultsAndLocksTheOtherPages() {
        // Switched on by hand so that there is a page whose state the sale must turn off and then
        // give back.
        pages->setTabEnabled(1, true);  // as if the reports page were there
        click("Command1");
        QCOMPARE(find<QLineEdit>("QTY_SOLD1")->text(), QStringLiteral("1"));
        // The price offered is the item's own sell price, 10.00, and the quantity starts at 1
        // although five are in stock.
        QCOMPARE(find<QLineEdit>("SOLDFOR1")->text(), QStringLiteral("$10.00"));
        QCOMPARE(find<QComboBox>("Combo3")->currentText(), QStringLiteral("Online Auction"));
        // The first seller is in Where Sold; its premium is not taken until a seller is chosen.
        QCOMPARE(w->items().trimmed("wheredisp"), find<QComboBox>("Combo3")->currentText());
        QCOMPARE(find<QLineEdit>("sellerspremperc")->text(), QStringLiteral("0.00%"));
        QCOMPARE(find<QLineEdit>("sellersprem")->text(), QStringLiteral("$0.00"));
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$0.00"));
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate::currentDate()));
        QVERIFY(!find("Command1")->isEnabled());
        for (const char* c : {"cmdContinue", "cmdClose", "DISPDATE1", "Command8", "HOWDISP1", "Combo3", "List1",
                              "Combo1", "Text1", "DISPOSMEMO1", "CUSTOMERID", "cmdQuickAddSeller"})
            QVERIFY2(find(c)->isEnabled(), c);
        // Pages 0 to 4 are the other item pages and 5 is the Sell tab, which must stay reachable
        // during the sale.
        for (int i = 0; i < 5; ++i) QVERIFY(!itemTabs->isTabEnabled(i));
        QVERIFY(!pages->isTabEnabled(1) && !pages->isTabEnabled(2));
        QVERIFY(pages->isTabEnabled(0) && itemTabs->isTabEnabled(5));
        QVERIFY(!screen->recordBar()->isVisible());
        // The calendar closed with Esc leaves the date; the boxes take the focus colours,
        // all but the tax amount.
        click("Command8");
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate::currentDate()));
        // A box takes the bcget colour while it has the focus and bclost when it is left. Moving
        // on to the tax box shows both at once: the name box has gone back, and the tax box has
        // not taken the colour.
        find("SOLDNAME1")->setFocus();
        QCOMPARE(FocusColors::background(find("SOLDNAME1")), w->state.bcget);
        find("Text1")->setFocus();
        QCOMPARE(FocusColors::background(find("SOLDNAME1")), w->state.bclost);
        QVERIFY(FocusColors::background(find("Text1")) != w->state.bcget);

        click("cmdClose");
        // Each page has its state from before: Item Information and the reports page on,
        // the pages not built yet still off.
        const bool expected[] = {true, false, false, false, false};
        // Cancel puts back the state from before the sale and does not simply enable the pages, so
        // pages that were off have to be off again.
        for (int i = 0; i < 5; ++i) QCOMPARE(itemTabs->isTabEnabled(i), expected[i]);
        QVERIFY(pages->isTabEnabled(1) && !pages->isTabEnabled(2));
        QVERIFY(find("Command1")->isEnabled());
        QVERIFY(!find("cmdContinue")->isEnabled());
    }

    // Closing the window (the user, or a reset closing every screen) while a sale is
    // entered ends it with the item row keeping its pending sale fields on disk, and gives
    // the item's record lock back at once; nothing is posted.
    void closingTheWindowDuringASaleKeepsThePendingFields_data() {
        // The test of the same name without _data runs once for each row here.
        QTest::addColumn<bool>("multi");
        QTest::newRow("single-user") << false;
        QTest::newRow("multi-user") << true;
    }
    void closingTheWindowDuringASaleKeepsThePendingFields() {
        QFETCH(bool, multi);
        // init() has opened a single-user world, so it is taken down and built again in the other
        // mode.
        if (multi) {
            cleanup();
            open(true);
        }
        const qint64 before = soldRows();
        click("Command1");
        type("QTY_SOLD1", "2");
        type("HOWDISP1", "Booth");
        type("SOLDNAME1", "Pat Sample");
        // Moves on to a box that is left empty, so the typed entries have been left before the
        // window closes.
        find("SOLDCITY1")->setFocus();
        QVERIFY(tab->saleInProgress());
        QVERIFY(screen->close());
        QVERIFY(!tab->saleInProgress());
        WorkArea& items = w->items();
        QCOMPARE(items.recno(), w->itemRec);
        // Stock is still 5 while 2 are pending in qty_sold: the sale was kept as an entry, not
        // carried out.
        QCOMPARE(items.value("quantity").toInt(), qint64(5));
        QCOMPARE(items.value("qty_sold").toInt(), qint64(2));
        QCOMPARE(items.trimmed("howdisp"), QString("Booth"));
        QCOMPARE(soldRows(), before);
        QCOMPARE(reports, 0);
        if (!multi) return;
        // Another desktop takes the item's lock while the window still exists, and reads
        // the row with the pending sale as it was left.
        Workspace other;
        // The second desktop has a workspace and ui of its own and a copy of the state, so it
        // shares only the files with the first.
        ScriptedUi otherUi;
        State otherState = w->state;
        usemulti(other, otherState, otherUi);
        WorkArea& otherItems = other["vaultix"];
        otherItems.go(w->itemRec);
        // The window has been closed but not deleted, so this lock is free only if closing, rather
        // than destruction, gave it back.
        QVERIFY(otherItems.lockRecord(w->itemRec, 1));
        QCOMPARE(otherItems.value("qty_sold").toInt(), qint64(2));
        QCOMPARE(otherItems.trimmed("howdisp"), QString("Booth"));
        // Released again so that no lock is left on the row when both workspaces go.
        otherItems.unlockRecord(w->itemRec);
    }

    // Unlike closing the window, Cancel throws the entry away: qty_sold goes back to 0 and Where
    // Sold is emptied, with stock still at 5 and no row added to the sold table.
    void cancelLeavesStockAndSoldItemsUnchanged() {
        const qint64 before = soldRows();
        click("Command1");
        type("QTY_SOLD1", "3");
        type("SOLDNAME1", "Pat Sample");
        click("cmdClose");
        QCOMPARE(w->items().value("quantity").toInt(), qint64(5));
        QCOMPARE(soldRows(), before);
        QCOMPARE(w->items().value("qty_sold").toInt(), qint64(0));
        QCOMPARE(w->items().trimmed("wheredisp"), QString());
        QCOMPARE(find<QLineEdit>("SOLDNAME1")->text(), QString());
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), QString());
        QCOMPARE(reports, 0);
    }

    void recordSaleTaxesTheCodeAndKeepsATypedAmount() {
        click("Command1");
        auto* sellers = find<QComboBox>("Combo3");
        // The seller is already the current entry, so choosing it changes nothing in the list; the
        // signal is what makes the tab take the premium.
        emit sellers->activated(sellers->currentIndex());  // the first seller chosen: its premium
        type("QTY_SOLD1", "2");
        auto* codes = find<QComboBox>("Combo1");
        const int ny = codes->findText(QStringLiteral("NY"));
        QVERIFY(ny >= 0);
        codes->setCurrentIndex(ny);
        emit codes->activated(ny);
        // 8.25 % of 2 x 10.00 is 1.65.
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$1.65"));
        // Typed over the calculated 1.65; the sold row must get these 2.00.
        type("Text1", "2.00");
        type("CUSTOMERID", "C0042");
        type("txtOutShipping", "7.5");
        // The answers are used in order: yes shows the report, reprint shows it again and no ends
        // the asking, which makes the two reports counted below.
        w->ui.answer(0);  // Yes
        w->ui.answer(0);  // Reprint
        w->ui.answer(1);  // No
        click("cmdContinue");
        QCOMPARE(reports, 2);
        QCOMPARE(w->items().value("quantity").toInt(), qint64(3));
        // The sold row holds both figures: 3 left in stock and 2 sold.
        QCOMPARE(w->sold().value("quantity").toInt(), qint64(3));
        QCOMPARE(w->sold().value("qty_sold").toInt(), qint64(2));
        QCOMPARE(w->sold().money("tax_collec"), Money::fromCents(200));
        QCOMPARE(w->sold().money("shipping"), Money::fromCents(750));
        // The premium is 10 % of one piece's 10.00, so it is 1.00 although two were sold.
        QCOMPARE(w->sold().money("sprem"), Money::fromUnits(1));
        QCOMPARE(w->sold().trimmed("soldid"), QStringLiteral("C0042"));
        QCOMPARE(w->sold().trimmed("ctaxcode"), QStringLiteral("NY"));
        QVERIFY(w->ui.texts().contains(QStringLiteral("Sale Recorded........")));
        // Idle again, the item's pending sale and the boxes empty.
        QVERIFY(find("Command1")->isEnabled());
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$0.00"));
        QCOMPARE(find<QLineEdit>("CUSTOMERID")->text(), QString());
        // The sale has moved to the sold table, so the item row must not keep pending values that
        // the next sale would start from.
        QCOMPARE(w->items().money("sprem"), Money());
        QCOMPARE(w->items().value("spremperc").toDouble(), 0.0);
    }

    void pickingACustomerReplacesTheBuyer() {
        click("Command1");
        // The chosen customer has no company, so this text must disappear: picking replaces all
        // the buyer's boxes shown here and does not just fill empty ones.
        type("COMPANY", "Typed Company");
        auto* list = find<QTreeWidget>("List1");
        QVERIFY(list->topLevelItemCount() >= 1);
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(find<QLineEdit>("CUSTOMERID")->text(), QStringLiteral("C0001"));
        QCOMPARE(find<QLineEdit>("SOLDNAME1")->text(), QStringLiteral("Pat Sample"));
        QCOMPARE(find<QLineEdit>("COMPANY")->text(), QString());
        QCOMPARE(find<QLineEdit>("SOLDCITY1")->text(), QStringLiteral("Springfield"));
        QCOMPARE(find<QComboBox>("Combo1")->currentText(), QStringLiteral("ST"));
        // The focus goes on to the quantity, and leaving that box is what applies the customer's
        // tax code.
        QCOMPARE(QApplication::focusWidget(), find("QTY_SOLD1"));
        click("cmdClose");
    }

    // The customer's tax code applies when the quantity is next left, typed in or not; so
    // do a premium percentage left without typing.
    void leavingTheQuantityUntouchedTaxesWithTheCustomersCode() {
        click("Command1");
        auto* list = find<QTreeWidget>("List1");
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(find<QComboBox>("Combo1")->currentText(), QStringLiteral("ST"));
        // Choosing the customer sets the code but does not calculate yet.
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$0.00"));
        QCOMPARE(QApplication::focusWidget(), find("QTY_SOLD1"));
        find<QLineEdit>("SALECODE1")->setFocus();
        // 6 % of 10.00, calculated on leaving the quantity though nothing was typed there.
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$0.60"));
        // A tax typed over stands until the price is left again, also untouched.
        type("Text1", "1.00");
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$1.00"));
        find<QLineEdit>("SOLDFOR1")->setFocus();
        find<QLineEdit>("SALECODE1")->setFocus();
        QCOMPARE(find<QLineEdit>("Text1")->text(), QStringLiteral("$0.60"));
        click("cmdClose");
    }

    // The date is typed and locked in the first sale only; the second has to start with it. Each
    // sale takes one piece, so stock ends at 3.
    void lockDateKeepsTheDateOverTwoSales() {
        for (int i = 0; i < 2; ++i) {
            click("Command1");
            if (i == 0) {
                type("DISPDATE1", dates::format(QDate(2024, 3, 5)));
                find<QCheckBox>("Check1")->setChecked(true);
            }
            QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate(2024, 3, 5)));
            // Given before Record Sale, which asks whether to show a report.
            w->ui.answer(1);  // no report
            click("cmdContinue");
            QCOMPARE(w->sold().date("dispdate"), QDate(2024, 3, 5));
            // Entering the tab would set today's date if the lock did not hold.
            tab->enterTab();
            QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate(2024, 3, 5)));
        }
        QCOMPARE(w->items().value("quantity").toInt(), qint64(3));
        QCOMPARE(reports, 0);
        // Clearing the box empties the date; the next entry into the tab sets today.
        find<QCheckBox>("Check1")->setChecked(false);
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), QString());
        tab->enterTab();
        QCOMPARE(find<QLineEdit>("DISPDATE1")->text(), dates::format(QDate::currentDate()));
    }

    void aValueTheItemTableRefusesIsSaidAndNotWritten() {
        click("Command1");
        type("HOWDISP1", "sold");
        // A value that is accepted first, so that the refused one can be seen to leave it in
        // place.
        QCOMPARE(w->items().trimmed("howdisp"), QStringLiteral("sold"));
        auto* box = find<QLineEdit>("HOWDISP1");
        box->setFocus();
        box->selectAll();
        box->insert(QString::fromUtf8("traded \u2713"));  // a character no key sends
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w->items().trimmed("howdisp"), QStringLiteral("sold"));
        QVERIFY(!w->ui.shown().isEmpty());
        QCOMPARE(w->ui.last().title, QStringLiteral("Entry not saved"));
        // The box keeps what was typed, to be corrected; the correction is written.
        QCOMPARE(find<QLineEdit>("HOWDISP1")->text(), QString::fromUtf8("traded \u2713"));
        type("HOWDISP1", "traded");
        QCOMPARE(w->items().trimmed("howdisp"), QStringLiteral("traded"));
        click("cmdClose");
    }

    // Sold for Each and the other amounts take the locale's form or the plain one with a
    // point; anything else is said, kept in the box and not written.
    void anAmountThatIsNoAmountIsSaidAndKept_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // The amount expected in the item row, without grouping commas; an empty text marks an
        // entry that must be refused.
        QTest::addColumn<QString>("stored");  // empty: refused
        QTest::newRow("point form") << "SOLDFOR1" << "12.50" << "12.50";
        QTest::newRow("grouped") << "SOLDFOR1" << "1,250.00" << "1250.00";
        // Has to be refused and not read as a grouped number, which would turn 12.50 into
        // 1,250.00.
        QTest::newRow("decimal comma") << "SOLDFOR1" << "12,50" << "";
        QTest::newRow("comma after point") << "SOLDFOR1" << "1.200,50" << "";
        QTest::newRow("letters") << "SOLDFOR1" << "abc" << "";
        QTest::newRow("negative") << "SOLDFOR1" << "-5" << "";
        QTest::newRow("premium, decimal comma") << "sellersprem" << "3,50" << "";
        QTest::newRow("shipping, letters") << "txtOutShipping" << "five" << "";
    }
    void anAmountThatIsNoAmountIsSaidAndKept() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        click("Command1");
        const QByteArray name = box.toLatin1();
        const Money before = w->items().money("soldfor");
        // Counted before typing, so the test can tell one new message from none whatever was said
        // earlier.
        const int shown = int(w->ui.shown().size());
        type(name.constData(), typed);
        if (stored.isEmpty()) {
            QCOMPARE(int(w->ui.shown().size()), shown + 1);
            QCOMPARE(w->ui.last().text, QStringLiteral("Please enter an amount, such as 12.50."));
            QCOMPARE(find<QLineEdit>(name.constData())->text(), typed);
            // Checked for the premium and shipping boxes too: a refused entry there must not
            // change the price either.
            QCOMPARE(w->items().money("soldfor"), before);
            // The shipping amount is kept in the sale state, so it is checked there.
            QCOMPARE(w->state.sale.shipping, Money());
            type(name.constData(), "7.00");  // corrected, it is written
        } else {
            QCOMPARE(int(w->ui.shown().size()), shown);
            QCOMPARE(w->items().money("soldfor").toString(2), stored);
        }
        click("cmdClose");
    }

    void theTextBoxesOfferTheEditMenu() {
        QStringList asked;
        tab->setEditMenu([&](QWidget* box, const QPoint&) { asked << box->objectName(); });
        click("Command1");
        for (const char* name : {"HOWDISP1", "SOLDNAME1", "txtTracking", "Text1"}) {
            QWidget* box = find(name);
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            // Delivered at once, so the menu has been asked for before the next box is tried. The
            // tax amount is tried last and must not ask, which leaves three names out of four.
            QApplication::sendEvent(box, &e);
        }
        QCOMPARE(asked, QStringList({"HOWDISP1", "SOLDNAME1", "txtTracking"}));
        click("cmdClose");
    }

    void saleMemoOpensItsWindowAndItsLinks() {
        click("Command1");
        auto* memo = find<QTextEdit>("DISPOSMEMO1");
        memo->setFocus();
        QTest::keyClicks(memo, "Pick-up Friday");
        // The text area gets its mouse events through its viewport, so the clicks are sent there.
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
        QCOMPARE(memoSeen, QStringLiteral("Pick-up Friday"));
        QCOMPARE(w->items().text("disposmemo"), QStringLiteral("Paid in full, receipt at https://example.com/r/1"));
        QTextCursor c(memo->document());
        // Puts a cursor inside the address to learn where it is drawn, which gives a point on the
        // link whatever the font or width of the box.
        c.setPosition(int(memo->toPlainText().indexOf("example")));
        const QPoint at = memo->cursorRect(c).center();
        // A plain click only places the cursor; the link opens with Ctrl held down.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(services->desk.opened.isEmpty());
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(services->desk.opened, QList<QUrl>{QUrl("https://example.com/r/1")});
        click("cmdClose");
        QCOMPARE(w->items().text("disposmemo"), QString());
    }

    // A typed 5 % gives 0.50 on 10.00. Passing through the seller box without choosing anything
    // puts the seller's own 10 % back and the premium with it, so 1.00.
    void leavingTheSellerBoxTakesTheSellersPercentageBack() {
        click("Command1");
        type("sellerspremperc", "5");
        QCOMPARE(find<QLineEdit>("sellersprem")->text(), QStringLiteral("$0.50"));
        auto* sellers = find<QComboBox>("Combo3");
        sellers->setFocus();
        find<QLineEdit>("SALECODE1")->setFocus();
        QCOMPARE(find<QLineEdit>("sellerspremperc")->text(), QStringLiteral("10.00%"));
        QCOMPARE(find<QLineEdit>("sellersprem")->text(), QStringLiteral("$1.00"));
        click("cmdClose");
    }
};

QTEST_MAIN(SellTabTest)
#include "selltab_test.moc"
