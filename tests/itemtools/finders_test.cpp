// The item finders on the main window of the Sample collection, driven through their
// buttons and boxes offscreen.
#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "items/browsewindow.h"
#include "itemtools/finders.h"
#include "itemtools/imagebrowser.h"
#include "itemtools/imageframe.h"
#include "itemtools/slideshow.h"
#include "items/toolscreen.h"

using namespace hl;

namespace {

// The main window with the finders installed. Each case makes its own, so a move or an edit stays
// within that case.
struct Screen : test::ToolsOnScreen {
    Screen() : ToolsOnScreen(installFindersOn) {}
};
using test::onModal;

// Types `text` into the search dialog, searches, optionally clicks hit `row`, then closes it.
void searchFor(QWidget* d, const QString& text, int row, int* hits) {
    auto* box = d->findChild<QLineEdit*>("txtSearchText");
    // The box may already offer the last text, so it is selected first and the typing replaces it.
    box->selectAll();
    QTest::keyClicks(box, text);
    d->findChild<QPushButton*>("cmdSearch")->click();
    *hits = d->findChild<QLineEdit*>("txtFound")->text().toInt();
    auto* grid = d->findChild<QTableView*>("grdResults");
    // A `row` of -1 leaves the choice to the dialog. The second test keeps the index within the
    // hits found.
    if (row >= 0 && *hits > row) grid->setCurrentIndex(grid->model()->index(row, 0));
    // Closing ends the modal loop, and the caller then checks which item the main window shows.
    d->findChild<QPushButton*>("cmdClose")->click();
}

} // namespace

class FindersTest : public QObject {
    Q_OBJECT
private slots:
    void theToolsAreEnabled() {
        Screen t;
        QVERIFY(t.c.ok);
        // A tool that stays disabled would ignore the clicks in the cases below, so this is
        // checked by name.
        for (const char* b : {"cmdSearch", "cmdGoTo", "cmdFindName", "cmdFindId", "cmdFindBarcode", "cmdBrowseImages",
                              "cmdSlideshow", "cmdCopyItem"})
            QVERIFY2(t.tool(b)->isEnabled(), b);
        QVERIFY(t.s->recordBar()->button("Command10")->isEnabled());
    }

    void searchShowsTheChosenItem_data() {
        QTest::addColumn<QString>("text");
        // The hit to pick in the results, counted from 0, with -1 for none. `hits` is the count
        // the dialog shows, and `shown` is the item the main window ends on.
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
        // Starts on an item that no data row expects at the end, so each expected name means that
        // the screen has moved.
        t.goToName("Oak Washstand");
        QString title;
        int found = -1;
        // Set up before the click, because click() returns only after the dialog is closed.
        onModal([&](QWidget* d) {
            title = d->windowTitle();
            searchFor(d, text, row, &found);
        });
        t.tool("cmdSearch")->click();
        // The two blanks after "Search" belong to the title as it is.
        QCOMPARE(title, QString("Search  for Items"));
        QCOMPARE(found, hits);
        // The name on the screen and the name in the record are both checked, since one could move
        // without the other.
        QCOMPARE(t.shownName(), shown);
        QCOMPARE(t.v().trimmed("name"), shown);
        // The message is checked for a search without hits only.
        if (hits == 0) QCOMPARE(t.c.ui.texts().value(0), QString("No Items Found that Match........"));
        // The text is offered again the next time.
        QString offered;
        // The dialog is opened a second time just to read its box, then closed without searching.
        onModal([&](QWidget* d) {
            offered = d->findChild<QLineEdit*>("txtSearchText")->text();
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdSearch")->click();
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
        // Remembered for the search box. "lamp" and "crock" each begin one of these, so typing
        // either opens the list.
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
            // Noted here and checked after the dialog has closed; with the list shut, the case
            // would prove nothing about it.
            listWasOpen = list->isVisible();
            // The key goes to the list, not to the box, because an open completer popup is what
            // receives the keys.
            QTest::keyClick(list, Qt::Key_Return);
            boxText = box->text();
            found = d->findChild<QLineEdit*>("txtFound")->text().toInt();
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdSearch")->click();
        QVERIFY(listWasOpen);
        // The box must keep "lamp" and not take over "lamp shade", which would search for
        // something else.
        QCOMPARE(boxText, typed);
        QCOMPARE(found, hits);
    }

    void findByIdNameAndBarcode_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        // Typed in lower case to show that case does not matter.
        QTest::newRow("id") << "cmdFindId" << "gls-001" << "Pressed Glass Cake Stand" << "";
        QTest::newRow("name") << "cmdFindName" << "oak washstand" << "Oak Washstand" << "";
        QTest::newRow("barcode") << "cmdFindBarcode" << "1005" << "Stoneware Crock, 3 Gallon" << "Item Found!";
        // "oak" is only the beginning of "Oak Washstand"; a name has to match as a whole.
        QTest::newRow("name not found") << "cmdFindName" << "oak" << "Brass Student Lamp" << "Item not found with name of oak try again...";
    }
    void findByIdNameAndBarcode() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        Screen t;
        QVERIFY(t.c.ok);
        onModal([&](QWidget* d) {
            auto* box = d->findChild<QLineEdit*>("txtFind");
            box->setFocus();
            QTest::keyClicks(box, typed);
            d->findChild<QPushButton*>("cmdFind")->click();
            // Not found: the dialog stays open with an empty box.
            if (d->isVisible()) {
                QCOMPARE(box->text(), QString());
                // Needed after a failed look-up, or the modal dialog would stay open and the click
                // below would never return.
                d->findChild<QPushButton*>("cmdClose")->click();
            }
        });
        t.tool(button.toLatin1())->click();
        // A look-up by ID or name that succeeds gives no message. value(0) then yields an empty
        // text, which equals the empty note.
        QCOMPARE(t.c.ui.texts().value(0), note);
        QCOMPARE(t.shownName(), shown);  // not found: the first row in name order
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
            // Read while the dialog is still open, which shows that choosing a row moves the
            // record at once and not on closing.
            name = t.v().trimmed("name");
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdGoTo")->click();
        QCOMPARE(rows.size(), 6);
        // A row is the item's name, a blank and its description.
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
            // The window must open on the row of the item that was current.
            const int row = w->grid()->currentIndex().row();
            started = m->index(row, 0).data().toString();
            // Column 2 is the description, as the check of `desc` at the end confirms.
            QVERIFY(m->setData(m->index(row, 2), "Refinished oak washstand"));
            // Column 17 takes an amount, so plain words are turned down and setData() returns
            // false.
            QVERIFY(!m->setData(m->index(row, 17), "lots"));  // no amount: refused with a message
            QVERIFY(!m->insertRows(0, 1));
            // Counted after the refused insert; the sample's six rows must be all there are.
            rows = m->rowCount();
            // Leaves the edited row before closing, so the change has to last beyond the row being
            // current.
            w->grid()->setCurrentIndex(m->index(0, 0));
            w->close();
        });
        t.s->recordBar()->button("Command10")->click();
        QCOMPARE(started, QString("Oak Washstand"));
        QCOMPARE(rows, 6);
        // The one message expected first is that of the refused amount, under the window's own
        // title.
        QCOMPARE(t.c.ui.shown().value(0).title, QString("Browse Items"));
        // The browse window has moved to another row, so the edited item is looked up again.
        t.goToName("Oak Washstand");
        QCOMPARE(t.v().trimmed("desc"), QString("Refinished oak washstand"));
    }

    void imageBrowserShowsEachSlot() {
        Screen t;
        QVERIFY(t.c.ok);
        const QString lamp = t.c.st.datafolder + "sample/lamp1.jpg";
        QVERIFY(QFileInfo(lamp).isFile());
        // The last item is used so that "Next Item" has nowhere to go.
        t.v().goBottom();
        // Slot 6 gets a picture that exists, slot 8 a path to no file, and slot 7 is empty in this
        // item: the three states a frame can show.
        t.v().put("image6", lamp);
        t.v().put("image8", "/nowhere/gone.jpg");
        QStringList viewed;
        // Declared after t, so it is destroyed first and is gone before its parent window t.s is.
        ImageBrowser b(*t.services, [&](const QString& p) { viewed << p; }, t.s);
        b.show();
        QCOMPARE(b.windowTitle(), QString("Browse Items with Images"));
        QCOMPARE(b.frame(6)->path(), lamp);
        // The picture is loaded in the background, so this polls until it is there; the path above
        // is set at once.
        QTRY_VERIFY(!b.frame(6)->image().isNull());
        QCOMPARE(b.frame(7)->path(), QString());
        QVERIFY(b.frame(8)->isMissing());
        // A click on a frame passes the path of its picture to the callback given above.
        QTest::mouseClick(b.frame(6), Qt::LeftButton);
        QCOMPARE(viewed, QStringList{lamp});
        // On the last item "Next Item" stays there and says so.
        b.findChild<QPushButton*>("cmdNext")->click();
        QCOMPARE(t.c.ui.texts().value(0), QString("You are on the last item..."));
        // The lamp is still in frame 6, so the browser has not left the last item.
        QCOMPARE(b.frame(6)->path(), lamp);
        // First: at the first item one "Previous Item" stays, the second goes to the last.
        b.findChild<QPushButton*>("cmdFirst")->click();
        const QString first = t.v().trimmed("name");
        // The first click stays on the first item; the second, below, goes round to the last.
        b.findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(t.v().trimmed("name"), first);
        b.findChild<QPushButton*>("cmdPrevious")->click();
        // Only the last item was given this picture in slot 6, so the path shows where the browser
        // has arrived.
        QCOMPARE(b.frame(6)->path(), lamp);
        // Lets pictures still being loaded finish before the browser goes out of scope.
        b.loader()->wait();
    }

    void slideshowSteps() {
        Screen t;
        QVERIFY(t.c.ok);
        t.v().goTop();
        // Slot 7 holds a picture and slot 8, the last one, is empty, so both displays come up one
        // step apart.
        t.v().put("image7", t.c.st.datafolder + "sample/lamp2.jpg");
        t.v().put("image8", "");
        auto* show = new Slideshow(*t.services);
        show->show();
        QCOMPARE(show->windowTitle(), QString("Heirloft Item  Image Slideshow"));
        QCOMPARE(show->numberBox()->text(), QString("1"));
        // On image 1 there is no earlier image of the same item to go back to.
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        // Six steps lead from image 1 to image 7. The empty slot 8 is reached by one step more.
        for (int i = 0; i < 6; ++i) show->button("Next Image of this Item")->click();
        QCOMPARE(show->imageNumber(), 7);
        QVERIFY(show->pictureArea()->isVisible());
        QCOMPARE(show->pathBox()->text(), t.c.st.datafolder + "sample/lamp2.jpg");
        show->button("Next Image of this Item")->click();
        QVERIFY(show->noImageLabel()->isVisible());
        QCOMPARE(show->noImageLabel()->text(), QString("No Image Available"));
        // Image 8 is the last, so this button stops here and does not run on into the next item.
        QVERIFY(!show->button("Next Image of this Item")->isEnabled());
        show->button("Next Item")->click();
        // A new item starts again at image 1, with the way back disabled as at the beginning.
        QCOMPARE(show->numberBox()->text(), QString("1"));
        QCOMPARE(show->findChild<QLineEdit*>("txtName")->text(), t.v().trimmed("name"));
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        // The loader has to finish before the window is closed.
        show->loader()->wait();
        show->button("Close Slideshow")->click();
    }

    void copyDialogWaitsForAChoice() {
        Screen t;
        QVERIFY(t.c.ok);
        QStringList names;
        // Starts as true, so the check below fails if the dialog never came up to set it.
        bool continueAtFirst = true;
        onModal([&](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Select collection to copy this item to"));
            auto* list = d->findChild<QComboBox*>("cboCollection");
            for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
            auto* go = d->findChild<QPushButton*>("cmdContinue");
            continueAtFirst = go->isEnabled();
            // Choosing an entry is what enables the button; a disabled button would ignore the
            // click and no message would follow.
            list->setCurrentIndex(list->findText("SAMPLE", Qt::MatchFixedString));
            go->click();
        });
        t.tool("cmdCopyItem")->click();
        QVERIFY(!continueAtFirst);
        QVERIFY(!names.isEmpty());
        // The open collection was chosen, so nothing is copied and the refusal is the first
        // message.
        QCOMPARE(t.c.ui.texts().value(0), QString("Cannot copy item to the same collection, Press any key..."));
    }
};

// Supplies main() for the class above, whose generated moc code is included below because it is
// declared in a .cpp.
QTEST_MAIN(FindersTest)
#include "finders_test.moc"
