// The program as a dealer uses it: the real shell with the real screens on a fresh data
// folder, driven through its commands, buttons and boxes. Only the windows that would wait
// for a person are replaced: the print preview writes a PDF and the printer dialog is
// cancelled; message boxes are answered by the scripted ui.
#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "app/screens.h"
#include "support/program.h"
#include "items/itemscreen.h"
#include "sales/selltab.h"
#include "platform/forms/tabframe.h"
#include "platform/report/reportwriter.h"
#include "platform/desktop/help.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/appwindow.h"
#include "shell/calendar.h"
#include "shell/commands.h"
#include "shell/commandwindow.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "shell/toolbar.h"
#include "support/tempfolders.h"
#include "tables/state.h"
#include "../shell/fakes.h"

using namespace hl;

namespace {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QJsonArray readBack(const QString& dbf) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {test::TempFolders::sourceDir() + "/tests/app/read_table.py", dbf});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Runs `check` on the modal window that the next command opens, once it is up.
void onModal(std::function<void(QWidget*)> check) {
    QTimer::singleShot(0, [check] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 30000);
        check(QApplication::activeModalWidget());
    });
}

struct Program : test::ProgramRun {
    Program() : ProgramRun(QStringLiteral("app"), [](Shell::Options& o) { o.backupOffer = [](const QString&) { return false; }; }) {
        if (!ok) return;
        // The dealer works in the application window: it has the focus.
        shell->window()->activateWindow();
        ok = QTest::qWaitForWindowActive(shell->window());
    }
    ~Program() {
        if (shell && !shell->ended()) shell->shutdown();
    }

    ItemScreen* screen() const { return screens->mainWindow(); }
    // A control of the item screen; names with a page in front ("pgSellItem/Command8")
    // are looked up on that page only, "bar/Command8" on the record command bar.
    template <typename T = QWidget>
    T* find(const QString& path) const {
        QWidget* in = screen();
        QString name = path;
        if (path.contains(u'/')) {
            const QString page = path.section(u'/', 0, 0);
            name = path.section(u'/', 1);
            in = page == QStringLiteral("bar") ? static_cast<QWidget*>(screen()->recordBar())
                                               : screen()->findChild<QWidget*>(page);
        }
        T* w = in ? in->findChild<T*>(name) : nullptr;
        if (!w) qFatal("no control %s", qPrintable(path));
        return w;
    }
    void type(const QString& box, const QString& text) const {
        // A closed dialog gives the activation back to the application window, as the
        // desktop's window manager does.
        if (!shell->window()->isActiveWindow()) {
            shell->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shell->window()));
        }
        auto* e = find<QLineEdit>(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void click(const QString& button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    QAbstractButton* toolbarButton(const QString& caption) const {
        for (auto* b : shell->toolbar()->findChildren<QAbstractButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }
};

} // namespace

class AppTest : public QObject {
    Q_OBJECT
private slots:
    void startUpOpensTheCollectionScreenInsideTheApplicationWindow() {
        Program p;
        QVERIFY(p.ok);
        QCOMPARE(p.shell->steps().last(), QStringLiteral("main"));
        ItemScreen* screen = p.screen();
        QVERIFY(screen);
        auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), p.shell->window()->clientArea());
        // On a 1280 x 800 desktop the window fits the client area below its stored top:
        // no scroll bars.
        p.shell->window()->resize(1280, 800);
        QWidget* room = sub->mdiArea()->viewport();
        QTRY_VERIFY2(room->rect().contains(sub->geometry()) && sub->y() >= 1,
                     qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(sub->x()).arg(sub->y()).arg(sub->width())
                                    .arg(sub->height()).arg(room->width()).arg(room->height())));
        QCOMPARE(screen->windowTitle(), QStringLiteral("Heirloft for Vintari - The current open collection is Sample"));
        // Every item tab is there and enabled, the sell tab among them.
        for (int i = 0; i < screen->itemTabs()->count(); ++i) QVERIFY2(screen->itemTabs()->isTabEnabled(i), qPrintable(QString::number(i)));
        QVERIFY(p.screens->sellTab());

        // The toolbar's "Collection Screen" brings the open window forward, and opens it
        // again once it was closed; closing every window closes it too.
        // The File menu's entry is enabled with it.
        auto* entry = p.shell->window()->menuBar()->findChild<QAction*>(QStringLiteral("heirloft"));
        QVERIFY(entry && entry->isEnabled());
        QAbstractButton* open = p.toolbarButton(QStringLiteral("Collection Screen"));
        QVERIFY(open && open->isEnabled());
        open->click();
        QCOMPARE(p.shell->window()->clientArea()->subWindowList().size(), 1);
        p.click(QStringLiteral("bar/Command8"));  // Edit Item
        QVERIFY(screen->isEditing());
        const QPointer<ItemScreen> first = screen;
        p.shell->closeWindows();
        QTRY_VERIFY(!p.screen());
        QTRY_VERIFY(!first);
        QVERIFY(p.shell->window()->clientArea()->subWindowList().isEmpty());
        entry->trigger();
        QVERIFY(p.screen());
        QVERIFY(!p.screen()->isEditing());
    }

    // Closing every window (as a reset does) while a sale is entered ends the entry: the
    // item keeps its stock and its pending sale fields, no sold row is written, and the sale
    // entry values are cleared.
    void closingTheWindowsDuringASaleKeepsThePendingSale() {
        Program p;
        QVERIFY(p.ok);
        ItemScreen* screen = p.screen();
        QVERIFY(screen);
        WorkArea& items = p.ws[QStringLiteral("vaultix")];
        const qint64 rec = items.recno();
        const qint64 stock = items.value(QStringLiteral("quantity")).toInt();
        const qint64 sold = p.ws[QStringLiteral("disposed")].recCount();
        screen->activateItemTab(ItemTab::Sell);
        p.click(QStringLiteral("pgSellItem/Command1"));  // Start Sale
        p.type(QStringLiteral("pgSellItem/QTY_SOLD1"), QStringLiteral("2"));
        p.type(QStringLiteral("pgSellItem/HOWDISP1"), QStringLiteral("Booth"));
        p.type(QStringLiteral("pgSellItem/SOLDNAME1"), QStringLiteral("Pat Buyer"));
        QVERIFY(p.screens->sellTab()->saleInProgress());
        QCOMPARE(items.value(QStringLiteral("qty_sold")).toInt(), qint64(2));
        p.shell->closeWindows();
        QTRY_VERIFY(!p.screen());
        QCOMPARE(items.recno(), rec);
        QCOMPARE(items.value(QStringLiteral("quantity")).toInt(), stock);
        QCOMPARE(items.value(QStringLiteral("qty_sold")).toInt(), qint64(2));
        QCOMPARE(items.trimmed(QStringLiteral("howdisp")), QStringLiteral("Booth"));
        QCOMPARE(p.ws[QStringLiteral("disposed")].recCount(), sold);
        QCOMPARE(p.state.sale.name, QString());
    }

    void dealerAddsAnItemSellsItAndGetsTheSaleReport() {
        Program p;
        QVERIFY(p.ok);
        ItemScreen* screen = p.screen();
        QVERIFY(screen);
        p.ui.clear();

        p.click(QStringLiteral("bar/Command6"));  // Add New Item
        p.type(QStringLiteral("pgItems/txtName"), QStringLiteral("Cranberry Glass Vase"));
        QCOMPARE(p.shell->help().topic(), 1000);
        p.type(QStringLiteral("pgItems/txtQuantity"), QStringLiteral("3"));
        p.click(QStringLiteral("bar/Command7"));  // Save
        QVERIFY2(p.ui.texts().contains(QStringLiteral("Item Saved.........")), qPrintable(p.ui.texts().join(" | ")));
        WorkArea& items = p.ws[QStringLiteral("vaultix")];
        QCOMPARE(items.trimmed(QStringLiteral("name")), QStringLiteral("Cranberry Glass Vase"));
        QCOMPARE(items.value(QStringLiteral("quantity")).toInt(), qint64(3));
        const qint64 serial = items.value(QStringLiteral("serialno")).toInt();

        screen->activateItemTab(ItemTab::Sell);
        p.click(QStringLiteral("pgSellItem/Command1"));  // Start Sale
        // The calendar button opens the program's date picker; Esc keeps the date.
        onModal([](QWidget* w) {
            QVERIFY(qobject_cast<DatePicker*>(w));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        p.click(QStringLiteral("pgSellItem/Command8"));
        // The seller's Quick Add: the list holds the saved seller, which the dealer then chooses.
        onModal([](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmQuickAddSeller"));
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtName"));
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Estate Sale"));
            auto* premium = w->findChild<QLineEdit*>(QStringLiteral("txtPremium"));
            premium->setFocus();
            premium->selectAll();
            QTest::keyClicks(premium, QStringLiteral("12.5"));
            w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        });
        p.click(QStringLiteral("pgSellItem/cmdQuickAddSeller"));
        auto* sellers = p.find<QComboBox>(QStringLiteral("pgSellItem/Combo3"));
        QCOMPARE(sellers->currentText(), QStringLiteral("Online Auction"));
        QCOMPARE(p.find<QLineEdit>(QStringLiteral("pgSellItem/sellerspremperc"))->text(), QStringLiteral("0.00%"));
        const int added = sellers->findText(QStringLiteral("Estate Sale"));
        QVERIFY(added >= 0);
        sellers->setCurrentIndex(added);
        emit sellers->activated(added);
        QCOMPARE(sellers->currentText(), QStringLiteral("Estate Sale"));
        QCOMPARE(p.find<QLineEdit>(QStringLiteral("pgSellItem/sellerspremperc"))->text(), QStringLiteral("12.50%"));
        p.type(QStringLiteral("pgSellItem/QTY_SOLD1"), QStringLiteral("2"));
        QCOMPARE(p.shell->help().topic(), SellTab::kHelpTopic);
        p.type(QStringLiteral("pgSellItem/SOLDFOR1"), QStringLiteral("45.50"));
        p.type(QStringLiteral("pgSellItem/SOLDNAME1"), QStringLiteral("Pat Buyer"));
        p.type(QStringLiteral("pgSellItem/txtOutShipping"), QStringLiteral("7.25"));
        p.ui.answer(0);  // Print Sale Report: Yes
        p.ui.answer(1);  // and no reprint
        p.click(QStringLiteral("pgSellItem/cmdContinue"));  // Record Sale
        QVERIFY2(p.ui.texts().contains(QStringLiteral("Sale Recorded........")), qPrintable(p.ui.texts().join(" | ")));
        QCOMPARE(items.value(QStringLiteral("quantity")).toInt(), qint64(1));

        p.shell->shutdown();  // the tables are written and closed, as at the end of a day
        QCOMPARE(p.ended, QList<int>{0});
        const QJsonArray sold = readBack(p.state.collectionFolder() + QStringLiteral("disposed.dbf"));
        QVERIFY(!sold.isEmpty());
        const QJsonObject row = sold.last().toObject();
        QCOMPARE(row[QStringLiteral("name")].toString().trimmed(), QStringLiteral("Cranberry Glass Vase"));
        QCOMPARE(row[QStringLiteral("serialno")].toVariant().toLongLong(), serial);
        QCOMPARE(row[QStringLiteral("qty_sold")].toInt(), 2);
        QCOMPARE(row[QStringLiteral("quantity")].toInt(), 1);
        QCOMPARE(row[QStringLiteral("soldfor")].toString(), QStringLiteral("45.5"));
        QCOMPARE(row[QStringLiteral("shipping")].toString(), QStringLiteral("7.25"));
        QCOMPARE(row[QStringLiteral("soldname")].toString().trimmed(), QStringLiteral("Pat Buyer"));
        QCOMPARE(row[QStringLiteral("wheredisp")].toString().trimmed(), QStringLiteral("Estate Sale"));
        QCOMPARE(row[QStringLiteral("sprem")].toString(), QStringLiteral("5.69"));  // 45.50 x 12.5 %, to the cent

        // The sale report went through the real writer: one preview, then the printer
        // dialog (cancelled here).
        QCOMPARE(p.host.pdfs.size(), 1);
        QCOMPARE(p.host.dialogs, 1);
        const QString text = pdfText(p.host.pdfs[0]);
        for (const QString& want : {QStringLiteral("Cranberry Glass Vase"), QStringLiteral("Pat Buyer"),
                                    QStringLiteral("$45.50"), QStringLiteral("$91.00"), QStringLiteral("$7.25")})
            QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral("\n") + text));
    }

    // The programs that only the command window reaches run by their names typed there.
    void commandWindowRunsTheProgramsOnlyItReaches() {
        Program p;
        QVERIFY(p.ok);
        QVERIFY(p.shell->commands().run(QStringLiteral("command")));
        auto* w = p.shell->window()->findChild<CommandWindow*>(QStringLiteral("command"));
        QVERIFY(w);
        // `trans`, the older copy screen: its title and list; Close copies nothing.
        bool seen = false;
        onModal([&seen](QWidget* d) {
            seen = d->objectName() == QStringLiteral("trans") &&
                   d->windowTitle() == QStringLiteral("Select collection to copy this item to") &&
                   d->findChild<QComboBox*>(QStringLiteral("cboCollection"))->findText(QStringLiteral("Sample")) >= 0;
            d->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        w->type(QStringLiteral("trans"));
        QVERIFY(seen);
        // `qury035d` on a pattern no buyer ID matches.
        p.state.sale.custid = QStringLiteral("NOBODY*");
        w->type(QStringLiteral("qury035d"));
        QCOMPARE(p.ui.last().text, QStringLiteral("No Items Meet the Selection Criteria"));
        // `imagepathsfixformultiplefolders`: without a root nothing changes; with one, its note.
        w->type(QStringLiteral("imagepathsfixformultiplefolders"));
        QCOMPARE(p.ui.last().text, QStringLiteral("No folder for the images is known, so no image link was changed."));
        const QString sampleItems = p.state.collectionFolder() + QStringLiteral("vaultix.dbf");
        const QByteArray before = [&] {
            QFile f(sampleItems);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        p.state.pictloc = p.folders.path(QStringLiteral("pictures"));
        w->type(QStringLiteral("imagepathsfixformultiplefolders"));
        QCOMPARE(p.ui.last().text, QStringLiteral("Image links changed"));
        QFile after(sampleItems);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);  // the present layout is not the older one
        // `updates` without network.dbf: the folders of the data-folder move are known, no
        // move is due, and the collection is open again.
        w->type(QStringLiteral("updates"));
        QVERIFY(!p.state.newdatafolder.isEmpty());
        QVERIFY(!p.state.olddatafolder.isEmpty());
        QVERIFY(!p.shell->ended());
        QVERIFY(p.ws.isOpen(QStringLiteral("vaultix")));
        QVERIFY(p.screen());
        // `webviewer` is a program of the list (its window is tested under a display).
        QVERIFY(p.shell->commands().hasHandler(QStringLiteral("webviewer")));
        QCOMPARE(CommandLanguage(p.shell->commands(), p.ws, p.state, p.ui).programOf(QStringLiteral("webviewer")),
                 QStringLiteral("webviewer"));
    }

    // The sold-items screen's sort note opens the preferences' modal twin, which the setup
    // feature gives the program as its command.
    void theSoldItemsSortNoteOpensThePreferences() {
        Program p;
        QVERIFY(p.ok);
        QVERIFY(p.shell->commands().run(QStringLiteral("disposed1")));
        QWidget* sold = nullptr;
        QTRY_VERIFY((sold = p.shell->window()->findChild<QWidget*>(QStringLiteral("disposed1"))) != nullptr);
        auto* note = sold->findChild<QLineEdit*>(QStringLiteral("txtSortNote"));
        QVERIFY(note);
        QString opened, title;
        onModal([&](QWidget* dialog) {
            opened = dialog->objectName();
            title = dialog->windowTitle();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        QTest::mouseClick(note, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("setup_preferences"));
        QCOMPARE(title, QStringLiteral("Setup Heirloft"));
    }

    void errorLogViewerPrintsTheLog() {
        Program p;
        QVERIFY(p.ok);
        p.log->append(makeErrorRow({1429, QStringLiteral("Record is out of range."), QStringLiteral("heirloft.cmdSave"),
                                    QStringLiteral("go to the next item")},
                                   QDateTime(QDate(2026, 2, 3), QTime(14, 5))));
        p.log->close();
        bool printEnabled = false;
        onModal([&printEnabled](QWidget* viewer) {
            QCOMPARE(viewer->objectName(), QStringLiteral("frmErrorLog"));
            auto* print = viewer->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
            printEnabled = print->isEnabled();
            print->click();
            viewer->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        QVERIFY(p.shell->commands().run(QStringLiteral("errorlog")));
        QVERIFY(printEnabled);
        QCOMPARE(p.host.pdfs.size(), 1);
        QCOMPARE(p.host.dialogs, 1);
        const QString text = pdfText(p.host.pdfs[0]).simplified();
        for (const QString& want : {QStringLiteral("Error Log"), QStringLiteral("1429"),
                                    QStringLiteral("Message: Record is out of range."), QStringLiteral("heirloft.cmdSave")})
            QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral("\n") + text));
    }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
