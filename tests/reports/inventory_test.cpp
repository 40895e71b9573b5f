// Inventory capture sets: the tables made when missing, sets and captures, the set report,
// and the capture screen fed as a barcode scanner feeds it (digits, then Enter).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include "items/itemfixture.h"  // tests/items
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "reports/inventoryscreens.h"
#include "support/fakeservices.h"

using namespace hl;
using namespace hl::reports;

// Tests the store by itself first, then the capture window and the manager dialog that work on it.
// A test opens sample data of its own, so the row counts do not depend on the order of the tests.
class InventoryTest : public QObject {
    Q_OBJECT

private slots:
    void setsAndCapturesInTheSharedFolder() {
        test::OpenSample c;
        QVERIFY(c.ok);
        // Must hold before open(), or the checks after it would not prove that open() made the
        // files.
        QVERIFY(!QFile::exists(c.st.sharedFolder() + "inventorysets.dbf"));
        InventorySets store(c.ws, c.st);
        store.open();  // made with their tags when missing
        QVERIFY(QFile::exists(c.st.sharedFolder() + "inventorysets.dbf"));
        QVERIFY(QFile::exists(c.st.sharedFolder() + "inventory.cdx"));
        // startSet() hands out the number and makes that set the current one; createSet() takes no
        // number and completes the set just started. Captures name their set explicitly.
        const qint64 first = store.startSet();
        store.createSet("Spring count", "Use Barcode", QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
        store.capture(first, 1001, 2, QDateTime::currentDateTime());
        store.capture(first, 1002, 1, QDateTime::currentDateTime());
        // The second set is started and cancelled, which leaves one row in the table. Its number
        // stays used up all the same: the third must be greater than the second, not equal to it.
        const qint64 second = store.startSet();
        store.cancelSet();
        QCOMPARE(store.sets().count(), qint64(1));
        const qint64 third = store.startSet();
        QVERIFY(third > second && second > first);  // numbers are never reused
        store.createSet("Booth 12", "Use Item ID", QDateTime::currentDateTime());
        QCOMPARE(store.capturesOf(first).size(), 2);
        // Takes away the newest capture, 1002, so 1001 with quantity 2 is what remains for the
        // report and the script below.
        QVERIFY(store.undoLast(first));
        QCOMPARE(store.capturesOf(first).size(), 1);

        // The set report: its rows; an empty set: the message box, nothing printed.
        report::ReportWriter writer;
        writer.setLayoutFolder(c.tmp.programDir() + "layouts");
        const QString pdf = c.tmp.path("inventoryset.pdf");
        // Stands in for the printing route: it renders the layout to a file whose text can be
        // searched, and ignores the print mode.
        LayoutRunner runner = [&](const QString& l, Cursor& rows, report::PrintMode, const report::ReportVars& v) {
            writer.renderToPdf(l, rows, pdf, v);
        };
        store.sets().setOrder("setid_pk");
        store.sets().seek(Value(first));
        QVERIFY(store.printSet(c.ui, runner, first));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("Spring count") && text.contains("1001") && !text.contains("1002"), qPrintable(text));
        // The report covers one set, yet no filter may stay behind on the captures table, or later
        // readers would miss rows.
        QVERIFY(!store.captures().hasFilter());
        c.ui.clear();
        // The third set has no captures, so the answer is false and the one text shown is
        // kNoSetRows.
        QVERIFY(!store.printSet(c.ui, runner, third));
        QCOMPARE(c.ui.texts(), QStringList{kNoSetRows});

        // Deleting a set leaves its captures.
        store.sets().seek(Value(first));
        // deleteSet() takes no number and works on the row the table stands on, hence the seek
        // just before it.
        store.deleteSet();
        QCOMPARE(store.capturesOf(first).size(), 1);
        // Closing takes both tables out of the workspace before the other program opens the files.
        store.close();
        QVERIFY(!c.ws.isOpen("inventory"));

        // The files as another program reads them: the live rows of both tables.
        const QString script = QStringLiteral(
            "import dbfread, sys\n"
            "sets = list(dbfread.DBF(sys.argv[1]))\n"
            "caps = list(dbfread.DBF(sys.argv[2]))\n"
            "print('|'.join([s['DESC'] + '/' + s['BARORID'] for s in sets] + [str(int(r['ITEM'])) + 'x' + str(int(r['QUANTITY'])) for r in caps]))\n");
        QProcess p;
        // With -c, Python puts "-c" in sys.argv[0], so the two paths arrive as argv[1] and
        // argv[2].
        p.start("/usr/bin/python3", {"-c", script, c.st.sharedFolder() + "inventorysets.dbf", c.st.sharedFolder() + "inventory.dbf"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // dbfread passes over rows marked deleted. Of the sets only "Booth 12" is left, as the
        // first was deleted and the second cancelled; of the captures, 1001 with quantity 2,
        // though its set is gone.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString("Booth 12/Use Item ID|1001x2"));
    }

    // Digits, Enter (on to the quantity, nothing captured), Enter again (the quantity box
    // left: one row), three times: three rows, the first with the quantity 0 that the
    // screen opens with, the others with 1; the focus comes back to the item box.
    void scannerCapturesOneRowPerScan() {
        test::OpenSample c;
        QVERIFY(c.ok);
        test::FakeScreenServices services(c.ws, c.st, c.ui);
        InventorySets store(c.ws, c.st);
        store.open();
        // The window is given no set number, so the set has to be started before it opens; the
        // rows are then looked up under this number.
        const qint64 set = store.startSet();
        store.createSet("Scan", "", QDateTime::currentDateTime());
        CaptureWindow w(store, services);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.windowTitle(), QString("Inventory Capture"));
        w.show();
        // The hasFocus() checks below can hold only in an active window, so wait for that first.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.itemBox()->setFocus();
        for (const char* scan : {"100234", "100235", "100236"}) {
            // Selects the number of the previous scan so that the typed digits replace it instead
            // of being added to it.
            w.itemBox()->selectAll();
            QTest::keyClicks(w.itemBox(), scan);
            // Counted between typing and Enter, to show that the first Enter only moves the focus
            // and that the row is written on leaving the quantity box.
            const qsizetype before = store.capturesOf(set).size();
            QTest::keyClick(w.itemBox(), Qt::Key_Return);
            QVERIFY(w.quantityBox()->hasFocus());
            QCOMPARE(store.capturesOf(set).size(), before);
            QTest::keyClick(w.quantityBox(), Qt::Key_Return);
            QVERIFY(w.itemBox()->hasFocus());
        }
        const QList<qint64> rows = store.capturesOf(set);
        QCOMPARE(rows.size(), 3);
        WorkArea& t = store.captures();
        // Rows come in the order of capture: rows[0] is 100234 with the opening quantity 0,
        // rows[2] is 100236 with 1.
        QCOMPARE(t.valueAt(rows[0], t.fieldIndex("item")).toDouble(), 100234.0);
        QCOMPARE(t.valueAt(rows[0], t.fieldIndex("quantity")).toDouble(), 0.0);
        QCOMPARE(t.valueAt(rows[2], t.fieldIndex("quantity")).toDouble(), 1.0);
        QCOMPARE(w.grid()->rowCount(), 3);
        QCOMPARE(w.grid()->horizontalHeaderItem(2)->text(), QString("Barcode"));
        // Typing a quantity and leaving its box captures too.
        w.itemBox()->setText("555");
        // The quantity box gets the focus before its text is set, so that Tab really leaves it;
        // leaving is what writes the fourth row.
        w.quantityBox()->setFocus();
        w.quantityBox()->setText("4");
        QTest::keyClick(w.quantityBox(), Qt::Key_Tab);
        QCOMPARE(store.capturesOf(set).size(), 4);
        QCOMPARE(t.valueAt(store.capturesOf(set).last(), t.fieldIndex("quantity")).toDouble(), 4.0);
        // Undo takes the last row away.
        w.findChild<QPushButton*>("cmdUndo")->click();
        QCOMPARE(store.capturesOf(set).size(), 3);
        w.close();
        // Closing the window also closes the tables the test opened through the store, so `t` must
        // not be used from here on.
        QVERIFY(!c.ws.isOpen("inventorysets"));
    }

    // Opened through "View/Edit Existing Set", the first capture proposes the quantity 0 too.
    void viewEditOpensOnQuantityZero() {
        test::OpenSample c;
        QVERIFY(c.ok);
        test::FakeScreenServices services(c.ws, c.st, c.ui);
        auto* d = new InventorySetsDialog(services);
        d->findChild<QPushButton*>("cmdStart")->click();
        d->findChild<QLineEdit*>("txtDesc")->setText("Attic");
        d->findChild<QPushButton*>("cmdCreate")->click();
        CaptureWindow* w = nullptr;
        // Has to be set before cmdView is clicked, as this callback is how the test gets hold of
        // the window. If it is not called, `w` stays null and the test stops at the check.
        d->captureOpened = [&w](CaptureWindow* opened) { w = opened; };
        d->findChild<QPushButton*>("cmdView")->click();
        QVERIFY(w);
        QCOMPARE(w->quantityBox()->text(), QString("0"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->itemBox()->setText("77");
        // Enters and leaves the quantity box without typing, so the proposed 0 is captured as it
        // stands. Afterwards the box proposes 1 for the next item.
        w->quantityBox()->setFocus();
        QTest::keyClick(w->quantityBox(), Qt::Key_Tab);
        InventorySets& store = w->store();
        const QList<qint64> rows = store.capturesOf(store.currentSet());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(store.captures().valueAt(rows[0], store.captures().fieldIndex("quantity")).toDouble(), 0.0);
        QCOMPARE(w->quantityBox()->text(), QString("1"));
        w->close();
        delete d;
    }

    // Walks one set through the manager's buttons, reading the result from the grid and from which
    // buttons are enabled.
    void managerStartsCancelsAndDeletes() {
        test::OpenSample c;
        QVERIFY(c.ok);
        test::FakeScreenServices services(c.ws, c.st, c.ui);
        InventorySetsDialog d(services);
        QCOMPARE(d.windowTitle(), QString("Manage Inventory Sets"));
        d.findChild<QPushButton*>("cmdStart")->click();
        // Close is locked while a set is started but not yet created, and comes back once
        // cmdCreate has completed it.
        QVERIFY(!d.findChild<QPushButton*>("cmdClose")->isEnabled());
        d.findChild<QLineEdit*>("txtDesc")->setText("Front room");
        d.findChild<QPushButton*>("cmdCreate")->click();
        QVERIFY(d.findChild<QPushButton*>("cmdClose")->isEnabled());
        QCOMPARE(d.grid()->rowCount(), 1);
        QCOMPARE(d.grid()->item(0, 1)->text(), QString("Front room"));
        // The answer is laid ready before the click, because the question comes up during it. No
        // keeps the row, Yes removes it and leaves the grid empty.
        c.ui.answerNo();
        d.findChild<QPushButton*>("cmdDeleteSet")->click();
        QCOMPARE(d.grid()->rowCount(), 1);
        c.ui.answerYes();
        d.findChild<QPushButton*>("cmdDeleteSet")->click();
        QCOMPARE(d.grid()->rowCount(), 0);
    }
};

QTEST_MAIN(InventoryTest)
#include "inventory_test.moc"
