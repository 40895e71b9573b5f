#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"
#include "platform/forms/browsegrid.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/tabframe.h"
#include "platform/forms/listsearch.h"
#include "platform/forms/rowlocks.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {
// The widths matter to the refusal tests: name holds 10 characters and qty 4, so twelve characters
// or six digits do not fit.
const TableLayout kItems{"items",
                         {FieldDef::C("name", 10), FieldDef::N("qty", 4), FieldDef::Y("cost"), FieldDef::D("bought")},
                         {},
                         false};

// A table of `rows` rows named "row 1", "row 2", ... with qty = row number % 3.
WorkArea& makeTable(Workspace& ws, const test::TempFolders& tmp, int rows) {
    const QString path = tmp.path("data/items.dbf");
    WorkArea::create(path, kItems);
    WorkArea& wa = ws.open(path, OpenMode::Exclusive, "items");
    for (int i = 1; i <= rows; ++i) {
        wa.appendBlank();
        wa.put("name", Value(QStringLiteral("row %1").arg(i)));
        wa.put("qty", Value(qint64(i % 3)));
    }
    wa.goTop();
    return wa;
}
// The colour drawn in the middle of an empty box.
QRgb middlePixel(QWidget* w) {
    // grab goes through the widget's own painting, so the test sees what is drawn and not what a
    // palette claims. An empty box leaves plain background in the middle.
    const QImage img = w->grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2);
}

// The darkest grey level drawn inside a rectangle of a widget (its caption's ink).
int darkest(QWidget* w, const QRect& r) {
    const QImage img = w->grab().toImage();
    int best = 255;
    // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) best = qMin(best, qGray(img.pixel(x, y)));
    return best;
}
} // namespace

class FormsTest : public QObject {
    Q_OBJECT
private slots:
    // Two binders stand for two windows on one Workspace. The table is moved directly, with no
    // refresh call, so the boxes have to follow the row by themselves.
    void boundControlsFollowTheSharedRowEverywhere() {
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 3);
        FormBinder one(ws, ui), two(ws, ui);
        QLineEdit a, b;
        one.bindText(&a, "items", "name");
        two.bindText(&b, "items", "name");
        QCOMPARE(a.text(), QString("row 1"));
        wa.skip(1);
        QCOMPARE(a.text(), QString("row 2"));
        QCOMPARE(b.text(), QString("row 2"));
        // A write through one window shows in the other.
        a.setText("changed");
        QVERIFY(one.commit(&a));
        QCOMPARE(wa.trimmed("name"), QString("changed"));
        QCOMPARE(b.text(), QString("changed"));
        QCOMPARE(a.maxLength(), 10);
    }

    // A multi-line box on a character field stops at the field's width as a one-line box
    // does (typing and pasting alike), or at a length given; on a memo field only at one
    // given. What fits reaches the table when the box is left.
    void multiLineBoxesHonourTheFieldsLength_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typing stops at the width") << 0 << "abcdefghijkl" << "" << "abcdefghij";
        QTest::newRow("a paste is cut") << 0 << "abc" << "1234567890" << "abc1234567";
        QTest::newRow("a given length") << 6 << "abcdefghij" << "" << "abcdef";
        QTest::newRow("what fits stays") << 0 << "short" << "" << "short";
    }
    void multiLineBoxesHonourTheFieldsLength() {
        QFETCH(int, given);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 1);
        FormBinder binder(ws, ui);
        QPlainTextEdit box;
        BindOptions o;
        o.maxLength = given;
        binder.bindMemo(&box, "items", "name", o);
        box.show();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, typed);
        if (!pasted.isEmpty()) box.insertPlainText(pasted);
        QCOMPARE(box.toPlainText(), kept);
        QVERIFY(binder.commit(&box));
        QCOMPARE(wa.trimmed("name"), kept);
        QVERIFY(ui.shown().isEmpty());
    }

    // A row another desktop (a second shared handle) deleted after it was shown takes no
    // typed value: the user is told and the next live row is shown.
    void aWriteIntoARowDeletedElsewhereIsRefused() {
        test::TempFolders tmp;
        {
            Workspace maker;
            makeTable(maker, tmp, 3);
        }
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = ws.open(tmp.path("data/items.dbf"), OpenMode::Shared, "items");
        wa.goTop();
        FormBinder binder(ws, ui);
        QLineEdit box;
        binder.bindText(&box, "items", "name");
        auto other = WorkArea::open(tmp.path("data/items.dbf"), OpenMode::Shared, "other");
        other->go(1);
        other->markDeleted();
        other->flush();
        box.setText("typed");
        QVERIFY(binder.commit(&box));
        QCOMPARE(ui.last().text, rowlocks::goneText);
        QCOMPARE(ui.last().title, rowlocks::goneTitle);
        QCOMPARE(wa.recno(), qint64(2));
        QCOMPARE(box.text(), QString("row 2"));
        other->go(1);
        QCOMPARE(other->trimmed("name"), QString("row 1"));
    }

    // Each row gives a field, a text it must refuse and the title of the message; the slot below
    // runs once per row.
    void aRefusedWriteKeepsTheTextAndWritesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("text the code page cannot hold") << "name" << QString::fromUtf8("\u041c\u043e\u0441\u043a\u0432\u0430") << "Entry not saved";
        QTest::newRow("text too long") << "name" << "eleven chars" << "Entry not saved";
        QTest::newRow("number too wide") << "qty" << "123456" << "Entry not saved";
        QTest::newRow("no amount") << "cost" << "12,3x" << "Entry not saved";
        QTest::newRow("no date") << "bought" << "the 5th" << "Entry not saved";
    }
    void aRefusedWriteKeepsTheTextAndWritesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 1);
        FormBinder binder(ws, ui);
        QLineEdit box;
        BindOptions o;
        // With the limit at ten, QLineEdit would cut the text in setText and nothing too long
        // would reach commit.
        o.maxLength = 100;   // let the table itself judge the width
        o.digits = 9;
        if (field == "name") binder.bindText(&box, "items", field, o);
        if (field == "qty") binder.bindNumber(&box, "items", field, o);
        if (field == "cost") binder.bindMoney(&box, "items", field, o);
        if (field == "bought") binder.bindDate(&box, "items", field, o);
        const Value before = wa.value(field);
        box.setText(typed);
        QVERIFY(!binder.commit(&box));
        QCOMPARE(ui.last().title, title);
        // A command started while the refused text stands (its click took the focus away)
        // stops at it again.
        QVERIFY(!binder.commitFocus());
        QCOMPARE(box.text(), typed);
        QVERIFY(wa.value(field) == before);
        // A value that fits goes in and the box shows it as stored.
        const QMap<QString, QString> good{{"name", "ok"}, {"qty", "42"}, {"cost", "12.5"}, {"bought", "2024-03-05"}};
        box.setText(good[field]);
        QVERIFY(binder.commit(&box));
        // Row 1 holds the name "row 1" and qty 1, while cost and bought were left blank. Each good
        // text differs from that, so a changed value proves the write.
        QVERIFY(wa.value(field) != before);
    }

    void theGridReadsLazilyAndNeverMovesTheTable() {
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 100000);
        // The row is set before the grid exists, so the grid has to find row 1500 by itself. The
        // spy comes after this move and must then stay at zero.
        wa.go(1500);
        QSignalSpy moved(&wa, &WorkArea::moved);
        QElapsedTimer t;
        t.start();
        BrowseGrid grid(&wa, {{"name", "Name", 0}, {"qty", "Qty", 0}});
        grid.resize(300, 400);
        grid.show();
        QApplication::processEvents();
        WorkAreaModel* m = grid.gridModel();
        // The highlight needs the current row: rows are found up to it, not beyond.
        QVERIFY(m->fetched() < 3000);
        qInfo("grid over 100000 rows, current row 1500: %lld ms", static_cast<long long>(t.elapsed()));
        QVERIFY(!m->complete());
        QCOMPARE(m->data(m->index(0, 0), Qt::DisplayRole).toString(), QString("row 1"));
        QCOMPARE(m->recnoAt(grid.currentIndex().row()), qint64(1500));
        QCOMPARE(wa.recno(), qint64(1500));
        QCOMPARE(moved.count(), 0);
        // A click moves the table for everyone.
        const QModelIndex third = m->index(2, 0);
        QSignalSpy chosen(&grid, &BrowseGrid::rowChosen);
        // Emitting the view's signal stands for the click and needs no mouse position. Grid rows
        // count from 0 and records from 1, so index 2 is record 3.
        emit grid.clicked(third);
        QCOMPARE(wa.recno(), qint64(3));
        QCOMPARE(chosen.count(), 1);
        // A filter leaves out rows; after a reload the grid walks the filtered table.
        const int qf = wa.fieldIndex("qty");
        // qty is the row number modulo 3, so records 3, 6, 9 and so on remain. The field is looked
        // up once outside because the function tests row after row.
        wa.setFilter([qf](const WorkArea& w) { return w.value(qf).toInt() == 0; });
        wa.goTop();
        grid.reload();
        QCOMPARE(m->data(m->index(0, 0), Qt::DisplayRole).toString(), QString("row 3"));
        // rowOf goes from record to grid row: record 6 is the second one shown, while record 7 has
        // qty 1, is filtered out and gives -1.
        QCOMPARE(m->rowOf(6), 1);
        QCOMPARE(m->rowOf(7), -1);
        
    }

    // The table's own walk serves as the expected order. With 1000 rows and three key values, long
    // runs share a key, so the grid must also agree on the order inside equal keys.
    void theGridFollowsAnIndexOrderAcrossBatches() {
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 1000);
        wa.addTag(TagDef{"qty", "qty", {}, false, false});
        wa.setOrder("qty");
        QList<qint64> walk;
        for (wa.goTop(); !wa.eof(); wa.skip()) walk << wa.recno();
        // The walk ended past the last row; this gives the grid a current row again, and the one
        // that needs the longest fetch.
        wa.goBottom();
        BrowseGrid grid(&wa, {{"name", "Name", 0}});
        WorkAreaModel* m = grid.gridModel();
        QVERIFY(m->complete());  // the highlight on the last row needed every row
        QList<qint64> shown;
        for (int i = 0; i < m->rowCount(); ++i) shown << m->recnoAt(i);
        QCOMPARE(shown, walk);
        QCOMPARE(m->recnoAt(grid.currentIndex().row()), walk.last());
    }

    // Last Item and First Item on a big table: the grid reaches the row from the index and
    // holds a stretch around it, not every row between; scrolled to the top of that
    // stretch, the rows before it come in above. Orders: physical, a tag, a descending tag,
    // and a filter (qty 0: every third row) over the tag.
    void theGridReachesAFarRowWithoutWalkingToIt_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("physical") << QString() << false << false;
        QTest::newRow("tag") << QString("qty") << false << false;
        QTest::newRow("descending tag") << QString("qty") << true << false;
        QTest::newRow("filtered") << QString("qty") << false << true;
    }
    void theGridReachesAFarRowWithoutWalkingToIt() {
        QFETCH(QString, order);
        QFETCH(bool, descending);
        QFETCH(bool, filtered);
        test::TempFolders tmp;
        Workspace ws;
        ScriptedUi ui;
        WorkArea& wa = makeTable(ws, tmp, 20000);
        if (!order.isEmpty()) {
            wa.addTag(TagDef{order, order, {}, descending, false});
            wa.setOrder(order);
        }
        if (filtered) {
            const int qf = wa.fieldIndex("qty");
            wa.setFilter([qf](const WorkArea& w) { return w.value(qf).toInt() == 0; });
        }
        QList<qint64> walk;
        for (wa.goTop(); !wa.eof(); wa.skip()) walk << wa.recno();
        wa.goTop();
        BrowseGrid grid(&wa, {{"name", "Name", 0}});
        grid.resize(300, 400);
        grid.show();
        WorkAreaModel* m = grid.gridModel();
        auto highlighted = [&] { return m->recnoAt(grid.currentIndex().row()); };
        auto held = [&] {
            QList<qint64> rows;
            for (int i = 0; i < m->rowCount(); ++i) rows << m->recnoAt(i);
            return rows;
        };
        wa.goBottom();
        QCOMPARE(highlighted(), walk.last());
        QVERIFY(m->complete());
        QVERIFY(!m->startsAtTop());
        QVERIFY(m->fetched() <= 2 * WorkAreaModel::kBatch + 1);
        QCOMPARE(held(), walk.mid(walk.size() - m->fetched()));
        QCOMPARE(m->data(m->index(m->fetched() - 1, 0), Qt::DisplayRole).toString(), wa.trimmed("name"));
        // Scrolled to the top of the stretch: rows come in above, the highlight stays.
        const int before = m->fetched();
        grid.verticalScrollBar()->setValue(0);
        QVERIFY(m->fetched() > before);
        QCOMPARE(held(), walk.mid(walk.size() - m->fetched()));
        QCOMPARE(highlighted(), walk.last());
        QCOMPARE(wa.recno(), walk.last());
        wa.goTop();
        QCOMPARE(highlighted(), walk.first());
        QVERIFY(m->startsAtTop());
        QCOMPARE(grid.currentIndex().row(), 0);
        QVERIFY(m->fetched() <= 2 * WorkAreaModel::kBatch + 1);
        QCOMPARE(held(), walk.mid(0, m->fetched()));
        // A row in the middle, then one a little past the stretch (walked to), then a row
        // that no walk shows.
        const qint64 middle = walk[walk.size() / 2];
        wa.go(middle);
        QCOMPARE(highlighted(), middle);
        const int at = grid.currentIndex().row();
        QCOMPARE(held().mid(at - 10, 21), walk.mid(walk.size() / 2 - 10, 21));
        const qint64 near = walk[walk.size() / 2 + WorkAreaModel::kBatch + 100];
        wa.go(near);
        QCOMPARE(highlighted(), near);
        QCOMPARE(m->recnoAt(at), middle);  // the same stretch, walked on
        if (filtered) {
            wa.go(walk.last() - 1);  // qty 2: the filter leaves it out
            QVERIFY(grid.selectionModel()->selectedRows().isEmpty());
        }
    }

    void listsSearchWhatIsTypedWithinTwoSeconds() {
        QComboBox list;
        list.addItems({"Attic", "Basement", "Booth 12", "Booth 7", "Showroom"});
        ListSearch* search = ListSearch::install(&list);
        qint64 now = 1000;
        search->setClock([&now] { return now; });
        QTest::keyClicks(&list, "bo");
        QCOMPARE(list.currentText(), QString("Booth 12"));
        now += ListSearch::kIntervalMs;  // a pause of two seconds still goes on with the search
        QTest::keyClicks(&list, "oth 7");
        QCOMPARE(list.currentText(), QString("Booth 7"));
        QCOMPARE(search->searchText(), QString("booth 7"));
        now += ListSearch::kIntervalMs + 1;
        QTest::keyClicks(&list, "s");
        QCOMPARE(list.currentText(), QString("Showroom"));
    }

    // A list that also takes typing keeps a code it does not hold, and completes one it does.
    void aListThatTakesTypingKeepsWhatIsTyped() {
        QComboBox list;
        list.setEditable(true);
        list.setInsertPolicy(QComboBox::NoInsert);
        list.addItems({"GST", "ST"});
        ListSearch::install(&list);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.lineEdit()->clear();
        QTest::keyClicks(&list, "ZZ");
        QCOMPARE(list.currentText(), QString("ZZ"));
        list.lineEdit()->clear();
        QTest::keyClicks(&list, "S");
        QCOMPARE(list.currentText(), QString("ST"));
    }

    void rememberedEntriesComeMostUsedOrMostRecentFirst() {
        test::TempFolders tmp;
        const TableLayout layout{"autocomp",
                                 {FieldDef::C("source", 20), FieldDef::C("entry", 100), FieldDef::I("uses"), FieldDef::T("lastused")},
                                 {},
                                 false};
        AutoCompleteStore store(tmp.path("shared/autocomp.dbf"), layout);
        QVERIFY(store.entries("color", AutoCompleteStore::Order::MostUsed).isEmpty());
        // blue comes three times, red twice and green once, which gives the most used order. The
        // last uses are red sixth, blue fifth, green fourth, which gives the other.
        for (const char* e : {"red", "blue", "blue", "green", "blue", "red"}) {
            store.remember("color", e);
            // Keeps the time stamps apart; two uses at the same instant could not be ranked by
            // recency.
            QTest::qWait(2);
        }
        store.remember("circa", "1920s");
        store.remember("color", "   ");
        QCOMPARE(store.entries("color", AutoCompleteStore::Order::MostUsed), QStringList({"blue", "red", "green"}));
        QCOMPARE(store.entries("color", AutoCompleteStore::Order::MostRecent), QStringList({"red", "blue", "green"}));
        QCOMPARE(store.entries("circa", AutoCompleteStore::Order::MostUsed), QStringList({"1920s"}));
        // A text box offers them as the user types.
        QLineEdit box;
        auto* ac = AutoComplete::attach(&box, &store, "color");
        ac->completer()->setCompletionPrefix("b");
        QCOMPARE(ac->completer()->currentCompletion(), QString("blue"));
    }

    // A box with the focus colours shows them only while it can be typed in: disabled it
    // looks as the style draws disabled boxes.
    void disabledBoxesKeepTheDisabledLook() {
        QWidget win;
        auto* lay = new QVBoxLayout(&win);
        auto* box = new QLineEdit(&win);
        auto* other = new QLineEdit(&win);
        lay->addWidget(box);
        lay->addWidget(other);
        const QColor get(163, 230, 243), lost(255, 255, 255);
        FocusColors::install(box, get, lost);
        box->setEnabled(false);
        win.show();
        win.activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, so the focus steps below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&win));
        const QColor disabled = QApplication::palette(box).color(QPalette::Disabled, QPalette::Base);
        // If the style drew disabled boxes in the lost colour, the comparisons below could not
        // tell the two apart.
        QVERIFY(disabled.rgb() != lost.rgb());
        QCOMPARE(QColor(middlePixel(box)).name(), disabled.name());
        QCOMPARE(FocusColors::background(box).name(), disabled.name());
        box->setEnabled(true);
        box->setFocus();
        QCOMPARE(QColor(middlePixel(box)).name(), get.name());
        other->setFocus();
        QCOMPARE(QColor(middlePixel(box)).name(), lost.name());
        box->setEnabled(false);
        QCOMPARE(QColor(middlePixel(box)).name(), disabled.name());
    }

    // The active tab's caption is blue and bold, the others black; a disabled tab's
    // caption stays grey, also after it was enabled and disabled again.
    void disabledTabsStayGrey() {
        TabFrame tabs;
        for (const char* t : {"First Page", "Second Page", "Third Page"}) tabs.addTab(new QWidget, QString::fromLatin1(t));
        tabs.setTabEnabled(2, false);
        tabs.resize(500, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        ActiveTabBar* bar = tabs.activeTabBar();
        const QColor grey = bar->palette().color(QPalette::Disabled, QPalette::WindowText);
        // The drawn captions are told apart at grey levels 60 and 80, so the style's grey has to
        // be lighter than that.
        QVERIFY(qGray(grey.rgb()) > 80);
        // The second round starts with a tab that was enabled and then disabled again.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(bar->captionColor(0).name(), QColor(0, 0, 255).name());
            QCOMPARE(bar->captionColor(1).name(), QColor(0, 0, 0).name());
            QCOMPARE(bar->captionColor(2).name(), grey.name());
            QVERIFY(bar->captionFont(0).bold() && !bar->captionFont(2).bold());
            QVERIFY2(darkest(bar, bar->tabRect(1)) < 60, "the enabled caption is drawn black");
            QVERIFY2(darkest(bar, bar->tabRect(2)) > 80, "the disabled caption is drawn grey");
            tabs.setTabEnabled(2, true);
            QCOMPARE(bar->captionColor(2).name(), QColor(0, 0, 0).name());
            tabs.setTabEnabled(2, false);
        }
    }
};

// QTEST_MAIN supplies the application object the widgets need. The include below it brings in the
// moc output, without which a Q_OBJECT class declared in a .cpp file does not link.
QTEST_MAIN(FormsTest)
#include "forms_test.moc"
