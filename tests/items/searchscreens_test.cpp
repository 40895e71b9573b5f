// The item search, the item list and the browse window on the main window of the Sample
// collection, opened from the buttons they are given and driven offscreen.
#include <QAbstractButton>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include "items/browsewindow.h"
#include "items/itemlist.h"
#include "items/searchdialog.h"
#include "items/toolscreen.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

using namespace hl;

namespace {

// The search, the item list and the browse window on the buttons a feature gives them.
void addSearchScreens(ItemScreen& screen, ScreenServices& services) {
    // The tools are stored in the window and run long after this function has returned. They
    // therefore hold the window as a pointer and refer to the caller's services, which must live
    // as long as the buttons can be clicked.
    ItemScreen* s = &screen;
    screen.setSearchTool([&services, s] { return SearchDialog::run(services, &s->autocomplete(), s); });
    screen.setTool(ItemTool::GoTo, [s] { ItemListDialog::run(s->workspace()[tables::items], s); });
    screen.setTool(ItemTool::BrowseItems, [&services, s] { BrowseWindow::run(s->workspace()[tables::items], services.ui(), s); });
}

// The window is up with its tools once the constructor ends. When the sample could not be opened
// the window pointer stays null, so tests check t.c.ok before they touch anything else.
struct Screen : test::ToolsOnScreen {
    Screen() : ToolsOnScreen(addSearchScreens) {}
};
using test::onModal;

// Types `text` into the search dialog, searches, optionally clicks hit `row`, then closes it.
void searchFor(QWidget* d, const QString& text, int row, int* hits) {
    auto* box = d->findChild<QLineEdit*>("txtSearchText");
    // The box may open with a remembered text; selecting it makes the typed text replace it
    // instead of joining it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // The click runs the search before it returns, so the count can be read straight afterwards.
    d->findChild<QPushButton*>("cmdSearch")->click();
    *hits = d->findChild<QLineEdit*>("txtFound")->text().toInt();
    auto* grid = d->findChild<QTableView*>("grdResults");
    // A row of -1 leaves the dialog's own choice of current row alone. The test against the count
    // avoids asking for a row that the results do not have.
    if (row >= 0 && *hits > row) grid->setCurrentIndex(grid->model()->index(row, 0));
    // The tool's click returns when the dialog ends, so the dialog has to be closed here for the
    // test to go on.
    d->findChild<QPushButton*>("cmdClose")->click();
}

} // namespace

// A modal dialog holds up the click that opens it. The tests therefore queue their actions with
// onModal first and click the tool second; in the other order nobody would drive the dialog.
class SearchScreensTest : public QObject {
    Q_OBJECT
private slots:
    // A row of -1 means that no hit is clicked, and `shown` is the item expected on the main
    // window after the dialog has closed.
    void searchShowsTheChosenItem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one hit") << "crock" << -1 << 1 << "Stoneware Crock, 3 Gallon";
        QTest::newRow("second hit clicked") << "LAMP" << 1 << 2 << "Brass Student Lamp";
        QTest::newRow("first hit by default") << "lamp" << -1 << 2 << "Leaded Glass Table Lamp";
        QTest::newRow("no hit: the first item") << "zebrawood" << -1 << 0 << "Brass Student Lamp";
    }
    void searchShowsTheChosenItem() {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, hits);
        QFETCH(QString, shown);
        Screen t;
        QVERIFY(t.c.ok);
        // The starting item is none of the expected ones, so an unchanged window cannot pass for a
        // successful search.
        t.goToName("Oak Washstand");
        QString title;
        int found = -1;
        onModal([&](QWidget* d) {
            title = d->windowTitle();
            searchFor(d, text, row, &found);
        });
        // The dialog opens and closes within this click, which is why the locals captured by
        // reference above are still alive and are filled in when it returns.
        t.tool("cmdSearch")->click();
        QCOMPARE(title, QString("Search  for Items"));
        QCOMPARE(found, hits);
        QCOMPARE(t.shownName(), shown);
        // The box on the window and the current record of the table are checked separately, as one
        // could move without the other.
        QCOMPARE(t.v().trimmed("name"), shown);
        // Messages were cleared when the window was set up, so the notice of an empty search is
        // the first one recorded.
        if (hits == 0) QCOMPARE(t.c.ui.texts().value(0), QString("No Items Found that Match........"));
        // The text is offered again the next time.
        QString offered;
        onModal([&](QWidget* d) {
            offered = d->findChild<QLineEdit*>("txtSearchText")->text();
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdSearch")->click();
        // The text comes back as it was typed, capitals included: "LAMP" is offered as "LAMP", not
        // "lamp".
        QCOMPARE(offered, text);
    }

    // Enter while the list of remembered texts is open runs the search on the box's text.
    void enterInTheOpenListSearches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hits");
        QTest::newRow("two lamps") << "lamp" << 2;
        QTest::newRow("one crock") << "crock" << 1;
    }
    void enterInTheOpenListSearches() {
        QFETCH(QString, typed);
        QFETCH(int, hits);
        Screen t;
        QVERIFY(t.c.ok);
        // Both entries merely begin with a typed text: "lamp" with "lamp shade", "crock" with
        // "crockery". If Enter took over the offered entry, the box text would differ from what
        // was typed.
        for (const char* e : {"lamp shade", "crockery"}) t.s->autocomplete().remember("txtsearchtext", e);
        QString boxText;
        int found = -1;
        bool listWasOpen = false;
        onModal([&](QWidget* d) {
            auto* box = d->findChild<QLineEdit*>("txtSearchText");
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, typed);
            QWidget* list = box->completer()->popup();
            listWasOpen = list->isVisible();
            // The key goes to the open list, not to the box, because the list receives the
            // keyboard while it is up.
            QTest::keyClick(list, Qt::Key_Return);
            boxText = box->text();
            found = d->findChild<QLineEdit*>("txtFound")->text().toInt();
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdSearch")->click();
        // Without an open list the Enter key would prove nothing about this case, so the test
        // insists that it was showing.
        QVERIFY(listWasOpen);
        QCOMPARE(boxText, typed);
        QCOMPARE(found, hits);
    }

    void goToListMovesAtOnce() {
        Screen t;
        QVERIFY(t.c.ok);
        QStringList rows;
        QString name;
        onModal([&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstItems");
            for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
            list->setCurrentRow(2);
            // The name is read while the dialog is still open, which shows that choosing a row
            // moves the table without waiting for Close.
            name = t.v().trimmed("name");
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdGoTo")->click();
        QCOMPARE(rows.size(), 6);
        // A row of the list is the item's name followed by its short description.
        QCOMPARE(rows.value(0), QString("Brass Student Lamp Double arm brass student lamp with green cased shades"));
        QCOMPARE(name, QString("Oak Washstand"));
        QCOMPARE(t.shownName(), QString("Oak Washstand"));
    }

    void browseWindowEditsInPlaceAndAddsNoRows() {
        Screen t;
        QVERIFY(t.c.ok);
        t.goToName("Oak Washstand");
        QString started;
        int rows = 0;
        onModal([&](QWidget* d) {
            auto* w = qobject_cast<BrowseWindow*>(d);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QString("Browse Items"));
            QAbstractItemModel* m = w->grid()->model();
            QCOMPARE(m->columnCount(), 39);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Item NAME"));
            QCOMPARE(m->headerData(38, Qt::Horizontal).toString(), QString("User Field 10"));
            // The window is expected to open on the current item, so its row is taken from the
            // grid and not assumed.
            const int row = w->grid()->currentIndex().row();
            started = m->index(row, 0).data().toString();
            QVERIFY(m->setData(m->index(row, 2), "Refinished oak washstand"));
            QVERIFY(!m->setData(m->index(row, 17), "lots"));  // no amount: refused with a message
            QVERIFY(!m->insertRows(0, 1));
            rows = m->rowCount();
            // The grid leaves the edited row before closing, so the test has to look the item up
            // by name again to read the stored text.
            w->grid()->setCurrentIndex(m->index(0, 0));
            w->close();
        });
        t.s->recordBar()->button("Command10")->click();
        QCOMPARE(started, QString("Oak Washstand"));
        QCOMPARE(rows, 6);
        // The first message recorded is the refusal of "lots", which carries the title of the
        // browse window.
        QCOMPARE(t.c.ui.shown().value(0).title, QString("Browse Items"));
        t.goToName("Oak Washstand");
        QCOMPARE(t.v().trimmed("desc"), QString("Refinished oak washstand"));
    }
};

// QTEST_MAIN supplies the application object the widgets need. The moc include follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(SearchScreensTest)
#include "searchscreens_test.moc"
