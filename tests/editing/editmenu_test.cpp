// The right-click edit menu of the item screen's text boxes, with the tools the install puts
// in, driven offscreen.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include "editing/editmenu.h"
#include "editing/install.h"
#include "items/toolscreen.h"

using namespace hl;

namespace {
// Hands installEditingOn to the base, so the item screen under test gets its editing tools through
// the install function and not through wiring done in the test.
struct Screen : test::ToolsOnScreen {
    Screen() : ToolsOnScreen(installEditingOn) {}
};
} // namespace

class EditMenuTest : public QObject {
    Q_OBJECT
private slots:
    // The open shortcut menu is found from the application window's menu bar, as every
    // other menu is, and is gone from it once closed.
    void openShortcutMenuStandsInTheMenuBar() {
        Screen t;
        QVERIFY(t.c.ok);
        QMainWindow main;
        main.menuBar()->addMenu("File");
        main.show();
        // Taken before the shortcut menu opens. With only File in the bar it is 1, and the last
        // check expects the same number once the popup has closed.
        const int entries = int(main.menuBar()->actions().size());
        QString foundAs;
        QStringList items;
        // Queued before openEditMenu because that call returns only after the popup has closed.
        // The timer fires in the event loop running meanwhile, which is the one chance to look at
        // the open menu.
        QTimer::singleShot(0, [&] {
            // The timer can fire before the popup is up, so this waits up to five seconds. A
            // failure here leaves only the lambda; foundAs then stays empty and the comparison
            // after the menu fails too.
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, 5000);
            QWidget* popup = QApplication::activePopupWidget();
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main.menuBar());
            for (int i = 0; i < bar->childCount(); ++i) {
                QAccessibleInterface* item = bar->child(i);
                // The match is on the popup object itself, not on a name, so the File entry is
                // passed over and foundAs shows what name the bar really gives the shortcut menu.
                if (item->childCount() == 1 && item->child(0)->object() == popup) {
                    foundAs = item->text(QAccessible::Name);
                    QAccessibleInterface* menu = item->child(0);
                    for (int k = 0; k < menu->childCount(); ++k) items << menu->child(k)->text(QAccessible::Name);
                }
            }
            // Lets openEditMenu return. Without it the test would stay inside the open menu.
            popup->close();
        });
        openEditMenu(t.services, t.s->itemInfo()->box("txtName"), QPoint(40, 40));
        QCOMPARE(foundAs, QString("Shortcut Menu"));
        QVERIFY2(items.contains("Copy\tCtrl+C"), qPrintable(items.join('|')));
        QVERIFY(items.contains("Search Ebay"));
        QCOMPARE(int(main.menuBar()->actions().size()), entries);
    }

    void editMenuEntriesAndSearches() {
        Screen t;
        QVERIFY(t.c.ok);
        QLineEdit* box = t.s->itemInfo()->box("txtName");
        // The menu is built but never shown. The test owns it and triggers its actions directly,
        // so no event loop or timer is needed here.
        std::unique_ptr<QMenu> menu(buildEditMenu(t.services, box));
        QStringList prompts;
        // Separators become "-", so one list comparison covers the texts, their order and the
        // grouping.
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
        // With no engine set, Search Web opens nothing and also says nothing: the check for an
        // empty message list further down covers this press too.
        company.put("search_web", "");
        act("mnuSearchWeb");
        QVERIFY(t.services.desk.opened.isEmpty());
        company.put("search_web", "Google");
        act("mnuSearchWeb");
        act("mnuSearchEbay");
        // Two addresses, not three, since the press without an engine added none. Index 0 is
        // therefore the Google search and index 1 the eBay one.
        QCOMPARE(t.services.desk.opened.size(), 2);
        QCOMPARE(t.services.desk.opened[0].toString(QUrl::FullyEncoded), QString("https://www.google.com/search?q=blue%20vase"));
        QCOMPARE(t.services.desk.opened[1].host(), QString("search.ebay.com"));
        QVERIFY(t.c.ui.shown().isEmpty());
        // A desktop that cannot open a browser: said, with the address.
        t.services.desk.answer = false;
        act("mnuSearchEbay");
        QCOMPARE(t.c.ui.last().text, "The desktop could not open the address " + t.services.desk.opened.last().toString() + ".");
        t.services.desk.answer = true;
        t.c.ui.clear();

        // No font is waiting in the scripted UI, so the first mnuFont behaves like a cancelled
        // dialog. The font queued by answer() is then taken by the second.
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
        // Selects "Oak " with its blank, so "Washstand" remains. Clear, unlike Cut, must leave the
        // clipboard alone, which still holds the whole text from the Copy before.
        box->setSelection(0, 4);
        act("mnuClear");
        QCOMPARE(box->text(), QString("Washstand"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Oak Washstand"));
    }
};

QTEST_MAIN(EditMenuTest)
#include "editmenu_test.moc"
