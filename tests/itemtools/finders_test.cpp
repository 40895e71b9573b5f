// The item finders on the main window of the Sample collection, driven through their
// buttons and boxes offscreen.
#include <QAbstractButton>
#include <QAccessible>
#include <QMainWindow>
#include <QMenuBar>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include "items/itemfixture.h"
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "items/browsewindow.h"
#include "itemtools/editmenu.h"
#include "itemtools/finders.h"
#include "itemtools/imagebrowser.h"
#include "itemtools/imageframe.h"
#include "itemtools/slideshow.h"
#include "support/fakeservices.h"

using namespace hl;

namespace {

// Runs `act` on the modal window the next command opens, once it is up.
void onModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 30000);
        act(QApplication::activeModalWidget());
    });
}

struct Screen {
    test::OpenSample c;
    std::unique_ptr<test::FakeScreenServices> services;
    QPointer<ItemScreen> s;
    Screen() {
        if (!c.ok) return;
        services = std::make_unique<test::FakeScreenServices>(c.ws, c.st, c.ui);
        s = new ItemScreen(c.ws, c.st, c.ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        installFindersOn(*s, *services);
        s->showItem();
        s->show();
        c.ui.clear();
    }
    ~Screen() { delete s; }
    QString shownName() const { return s->itemInfo()->box("txtName")->text(); }
    QAbstractButton* tool(const char* name) const { return s->itemInfo()->command(name); }
    WorkArea& v() { return c.v(); }
    void goToName(const QString& name) {
        for (v().goTop(); !v().eof() && v().trimmed("name") != name; v().skip(1)) {
        }
        s->showItem();
    }
};

// Types `text` into the search dialog, searches, optionally clicks hit `row`, then closes it.
void searchFor(QWidget* d, const QString& text, int row, int* hits) {
    auto* box = d->findChild<QLineEdit*>("txtSearchText");
    box->selectAll();
    QTest::keyClicks(box, text);
    d->findChild<QPushButton*>("cmdSearch")->click();
    *hits = d->findChild<QLineEdit*>("txtFound")->text().toInt();
    auto* grid = d->findChild<QTableView*>("grdResults");
    if (row >= 0 && *hits > row) grid->setCurrentIndex(grid->model()->index(row, 0));
    d->findChild<QPushButton*>("cmdClose")->click();
}

} // namespace

class FindersTest : public QObject {
    Q_OBJECT
private slots:
    void theToolsAreEnabled() {
        Screen t;
        QVERIFY(t.c.ok);
        for (const char* b : {"cmdSearch", "cmdGoTo", "cmdFindName", "cmdFindId", "cmdFindBarcode", "cmdBrowseImages",
                              "cmdSlideshow", "cmdCopyItem"})
            QVERIFY2(t.tool(b)->isEnabled(), b);
        QVERIFY(t.s->recordBar()->button("Command10")->isEnabled());
    }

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
        t.goToName("Oak Washstand");
        QString title;
        int found = -1;
        onModal([&](QWidget* d) {
            title = d->windowTitle();
            searchFor(d, text, row, &found);
        });
        t.tool("cmdSearch")->click();
        QCOMPARE(title, QString("Search  for Items"));
        QCOMPARE(found, hits);
        QCOMPARE(t.shownName(), shown);
        QCOMPARE(t.v().trimmed("name"), shown);
        if (hits == 0) QCOMPARE(t.c.ui.texts().value(0), QString("No Items Found that Match........"));
        // The text is offered again the next time.
        QString offered;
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
            QTest::keyClick(list, Qt::Key_Return);
            boxText = box->text();
            found = d->findChild<QLineEdit*>("txtFound")->text().toInt();
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdSearch")->click();
        QVERIFY(listWasOpen);
        QCOMPARE(boxText, typed);
        QCOMPARE(found, hits);
    }

    void findByIdNameAndBarcode_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("id") << "cmdFindId" << "gls-001" << "Pressed Glass Cake Stand" << "";
        QTest::newRow("name") << "cmdFindName" << "oak washstand" << "Oak Washstand" << "";
        QTest::newRow("barcode") << "cmdFindBarcode" << "1005" << "Stoneware Crock, 3 Gallon" << "Item Found!";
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
                d->findChild<QPushButton*>("cmdClose")->click();
            }
        });
        t.tool(button.toLatin1())->click();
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
            name = t.v().trimmed("name");
            d->findChild<QPushButton*>("cmdClose")->click();
        });
        t.tool("cmdGoTo")->click();
        QCOMPARE(rows.size(), 6);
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
            const int row = w->grid()->currentIndex().row();
            started = m->index(row, 0).data().toString();
            QVERIFY(m->setData(m->index(row, 2), "Refinished oak washstand"));
            QVERIFY(!m->setData(m->index(row, 17), "lots"));  // no amount: refused with a message
            QVERIFY(!m->insertRows(0, 1));
            rows = m->rowCount();
            w->grid()->setCurrentIndex(m->index(0, 0));
            w->close();
        });
        t.s->recordBar()->button("Command10")->click();
        QCOMPARE(started, QString("Oak Washstand"));
        QCOMPARE(rows, 6);
        QCOMPARE(t.c.ui.shown().value(0).title, QString("Browse Items"));
        t.goToName("Oak Washstand");
        QCOMPARE(t.v().trimmed("desc"), QString("Refinished oak washstand"));
    }

    void imageBrowserShowsEachSlot() {
        Screen t;
        QVERIFY(t.c.ok);
        const QString lamp = t.c.st.datafolder + "sample/lamp1.jpg";
        QVERIFY(QFileInfo(lamp).isFile());
        t.v().goBottom();
        t.v().put("image6", lamp);
        t.v().put("image8", "/nowhere/gone.jpg");
        QStringList viewed;
        ImageBrowser b(*t.services, [&](const QString& p) { viewed << p; }, t.s);
        b.show();
        QCOMPARE(b.windowTitle(), QString("Browse Items with Images"));
        QCOMPARE(b.frame(6)->path(), lamp);
        QTRY_VERIFY(!b.frame(6)->image().isNull());
        QCOMPARE(b.frame(7)->path(), QString());
        QVERIFY(b.frame(8)->isMissing());
        QTest::mouseClick(b.frame(6), Qt::LeftButton);
        QCOMPARE(viewed, QStringList{lamp});
        // On the last item "Next Item" stays there and says so.
        b.findChild<QPushButton*>("cmdNext")->click();
        QCOMPARE(t.c.ui.texts().value(0), QString("You are on the last item..."));
        QCOMPARE(b.frame(6)->path(), lamp);
        // First: at the first item one "Previous Item" stays, the second goes to the last.
        b.findChild<QPushButton*>("cmdFirst")->click();
        const QString first = t.v().trimmed("name");
        b.findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(t.v().trimmed("name"), first);
        b.findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(b.frame(6)->path(), lamp);
        b.loader()->wait();
    }

    void slideshowSteps() {
        Screen t;
        QVERIFY(t.c.ok);
        t.v().goTop();
        t.v().put("image7", t.c.st.datafolder + "sample/lamp2.jpg");
        t.v().put("image8", "");
        auto* show = new Slideshow(*t.services);
        show->show();
        QCOMPARE(show->windowTitle(), QString("Heirloft Item  Image Slideshow"));
        QCOMPARE(show->numberBox()->text(), QString("1"));
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        for (int i = 0; i < 6; ++i) show->button("Next Image of this Item")->click();
        QCOMPARE(show->imageNumber(), 7);
        QVERIFY(show->pictureArea()->isVisible());
        QCOMPARE(show->pathBox()->text(), t.c.st.datafolder + "sample/lamp2.jpg");
        show->button("Next Image of this Item")->click();
        QVERIFY(show->noImageLabel()->isVisible());
        QCOMPARE(show->noImageLabel()->text(), QString("No Image Available"));
        QVERIFY(!show->button("Next Image of this Item")->isEnabled());
        show->button("Next Item")->click();
        QCOMPARE(show->numberBox()->text(), QString("1"));
        QCOMPARE(show->findChild<QLineEdit*>("txtName")->text(), t.v().trimmed("name"));
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        show->loader()->wait();
        show->button("Close Slideshow")->click();
    }

    // The open shortcut menu is found from the application window's menu bar, as every
    // other menu is, and is gone from it once closed.
    void openShortcutMenuStandsInTheMenuBar() {
        Screen t;
        QVERIFY(t.c.ok);
        QMainWindow main;
        main.menuBar()->addMenu("File");
        main.show();
        const int entries = int(main.menuBar()->actions().size());
        QString foundAs;
        QStringList items;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, 5000);
            QWidget* popup = QApplication::activePopupWidget();
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main.menuBar());
            for (int i = 0; i < bar->childCount(); ++i) {
                QAccessibleInterface* item = bar->child(i);
                if (item->childCount() == 1 && item->child(0)->object() == popup) {
                    foundAs = item->text(QAccessible::Name);
                    QAccessibleInterface* menu = item->child(0);
                    for (int k = 0; k < menu->childCount(); ++k) items << menu->child(k)->text(QAccessible::Name);
                }
            }
            popup->close();
        });
        openEditMenu(*t.services, t.s->itemInfo()->box("txtName"), QPoint(40, 40));
        QCOMPARE(foundAs, QString("Shortcut Menu"));
        QVERIFY2(items.contains("Copy\tCtrl+C"), qPrintable(items.join('|')));
        QVERIFY(items.contains("Search Ebay"));
        QCOMPARE(int(main.menuBar()->actions().size()), entries);
    }

    void editMenuEntriesAndSearches() {
        Screen t;
        QVERIFY(t.c.ok);
        QLineEdit* box = t.s->itemInfo()->box("txtName");
        std::unique_ptr<QMenu> menu(buildEditMenu(*t.services, box));
        QStringList prompts;
        for (QAction* a : menu->actions()) prompts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(prompts, (QStringList{"-", "&Undo\tCTRL+Z", "&Redo\tCTRL+R", "&Font...", "-", "Cu&t\tCtrl+X",
                                       "&Copy\tCtrl+C", "Cle&ar", "&Paste\tCtrl+V", "&Select All\tCTRL+A",
                                       "Search Web", "Search Ebay"}));
        auto act = [&](const char* name) { menu->findChild<QAction*>(name)->trigger(); };
        // The five pictures come from the program's picture files, with no icon theme.
        for (const char* name : {"mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuPaste"}) {
            const QIcon icon = menu->findChild<QAction*>(name)->icon();
            QVERIFY2(!icon.isNull() && !icon.pixmap(16, 16).isNull(), name);
        }
        QVERIFY(menu->findChild<QAction*>("mnuFont")->icon().isNull());

        QGuiApplication::clipboard()->setText("blue vase");
        WorkArea& company = t.c.ws["company"];
        company.put("search_web", "");
        act("mnuSearchWeb");
        QVERIFY(t.services->desk.opened.isEmpty());
        company.put("search_web", "Google");
        act("mnuSearchWeb");
        act("mnuSearchEbay");
        QCOMPARE(t.services->desk.opened.size(), 2);
        QCOMPARE(t.services->desk.opened[0].toString(QUrl::FullyEncoded), QString("https://www.google.com/search?q=blue%20vase"));
        QCOMPARE(t.services->desk.opened[1].host(), QString("search.ebay.com"));
        QVERIFY(t.c.ui.shown().isEmpty());
        // A desktop that cannot open a browser: said, with the address.
        t.services->desk.answer = false;
        act("mnuSearchEbay");
        QCOMPARE(t.c.ui.last().text, "The desktop could not open the address " + t.services->desk.opened.last().toString() + ".");
        t.services->desk.answer = true;
        t.c.ui.clear();

        const QFont before = box->font();
        act("mnuFont");  // cancelled
        QCOMPARE(box->font(), before);
        QFont chosen("DejaVu Serif", 15);
        chosen.setBold(true);
        chosen.setItalic(true);
        t.c.ui.answer(chosen);
        act("mnuFont");
        QVERIFY(box->font().bold());
        QVERIFY(box->font().italic());
        QCOMPARE(box->font().pointSize(), 15);

        box->setText("Oak Washstand");
        box->selectAll();
        act("mnuCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Oak Washstand"));
        box->setSelection(0, 4);
        act("mnuClear");
        QCOMPARE(box->text(), QString("Washstand"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Oak Washstand"));
    }

    void copyDialogWaitsForAChoice() {
        Screen t;
        QVERIFY(t.c.ok);
        QStringList names;
        bool continueAtFirst = true;
        onModal([&](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Select collection to copy this item to"));
            auto* list = d->findChild<QComboBox*>("cboCollection");
            for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
            auto* go = d->findChild<QPushButton*>("cmdContinue");
            continueAtFirst = go->isEnabled();
            list->setCurrentIndex(list->findText("SAMPLE", Qt::MatchFixedString));
            go->click();
        });
        t.tool("cmdCopyItem")->click();
        QVERIFY(!continueAtFirst);
        QVERIFY(!names.isEmpty());
        QCOMPARE(t.c.ui.texts().value(0), QString("Cannot copy item to the same collection, Press any key..."));
    }
};

QTEST_MAIN(FindersTest)
#include "finders_test.moc"
