/*
 * Checks the menu bar and the toolbar against fixed tables of text, and that both follow the one
 * Commands object they are built on. The menu's way runs from a State through menuDefinition,
 * which yields pads, to buildMenuBar, which turns them into actions; each menu test builds its own
 * bar, so nothing passes between them. Handlers set on Commands switch the matching menu entry and
 * toolbar button on and off. The rest checks withHotKey on plain strings.
 */
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include "shell/commands.h"
#include "shell/menubar.h"
#include "shell/toolbar.h"
#include "tables/state.h"

using namespace hl;

namespace {
// Every pad and entry of the menu bar: pop-up, prompt with its hot key marked by '&'
// ("-" a separator, "> name" a sub-menu), status message.
struct Row {
    const char* popup;
    const char* prompt;
    const char* status;
};
// Rows of one pop-up must stand in display order, since the test matches them by position,
// separators included; rows of different pop-ups may be mixed. A sub-menu appears twice: as a "> "
// row in its parent, and with its entries under a pop-up name of their own.
const Row kMenu[] = {
    {"coll1", "&File", "Opens the File menu"},
    {"coll1", "&Edit", "Opens the Edit menu"},
    {"coll1", "&Collections", ""},
    {"coll1", "&Reports/Labels", "Opens the reports menu"},
    {"coll1", "&Setup", "Access to utilities such as reindex, count records, and remove deleted records"},
    {"coll1", "&Utilities", ""},
    {"coll1", "&Help", "Opens the Help menu"},
    {"file", "Open Collection Screen", "Opens the Item Maintenance screen"},
    {"file", "-", ""},
    {"file", "ManageTransfer Sets", ""},
    {"file", "-", ""},
    {"file", "View Sold Items", "Opens the Disposed Items maintenance screen"},
    {"file", "&Expense Entry", "Opens the Expense Entry screen"},
    {"file", "-", ""},
    {"file", "Close Heirloft", "Exit Heirloft "},
    {"edit", "&Undo", ""},
    {"edit", "&Redo", ""},
    {"edit", "-", ""},
    {"edit", "Cu&t", ""},
    {"edit", "&Copy", ""},
    {"edit", "&Paste", ""},
    {"edit", "&Select All", ""},
    {"collection", "&Open a Collection", "Select the database to use"},
    {"collection", "&Create a New Collection", "Create a new database"},
    {"collection", "&Delete a Collection", "Delete an existing database"},
    {"reportslab", "Item Slideshow", ""},
    {"reportslab", "-", ""},
    {"reportslab", "> Slow Selling Item Reports", ""},
    {"reportslab", "-", ""},
    {"reportslab", "Customer List", "Prints customer list"},
    {"reportslab", "&Customer Labels", "Prints laser printer address labels"},
    {"reportslab", "-", ""},
    {"reportslab", "Kind List", ""},
    {"reportslab", "SubCategory List", ""},
    {"reportslab", "Maker List", ""},
    {"reportslab", "Pattern List", ""},
    {"reportslab", "Location List", ""},
    {"reportslab", "-", ""},
    {"reportslab", "Expense Report", "Prints Expense report"},
    {"reportslab", "Sales Tax Report", ""},
    {"oldinvento", "&Slow Selling Items by Acquisition Date", ""},
    {"oldinvento", "S&low Selling Items by Days", ""},
    {"setup", "Compan&y  Information", "Opens the Company Information Screen"},
    {"setup", "Setup Customers", "Opens the Customer File screen"},
    {"utilities", "Verify Collection", ""},
    {"utilities", "-", ""},
    {"utilities", "> Backup Collection Data", ""},
    {"utilities", "-", ""},
    {"utilities", "&Delete Sold Items", "Removed deleted records from the file"},
    {"utilities", "-", ""},
    {"utilities", "Printer Set&up", "Opens the Control Panel Printers Window"},
    {"utilities", "-", ""},
    {"utilities", "&Reindex Heirloft Data", "Reindex the database to repair damaged index files"},
    {"utilities", "-", ""},
    {"utilities", "Export to Excel", ""},
    {"utilities", "-", ""},
    {"utilities", "Copy a Folder to another Folder", ""},
    {"utilities", "Change Folder where Images are Stored", ""},
    {"utilities", "-", ""},
    {"utilities", "Open Command Window", ""},
    {"utilities", "Open Windows Folder", ""},
    {"utilities", "View Error Log", ""},
    {"backupcoll", "Create Quick Backup - Current Collection", ""},
    {"backupcoll", "Restore Quick Backup - Current Collection", ""},
    {"backupcoll", "-", ""},
    {"backupcoll", "Backup Current Collection to Removable Disk", ""},
    {"help", "&Heirloft Help", ""},
    {"help", "-", ""},
    {"help", "Visit Heirloft Web Site", ""},
    {"help", "&About Heirloft", ""},
};

// The bar itself answers to coll1 but findChild looks only below it, so that name is taken first.
// An unknown pop-up gives an empty list, which the caller reports as a missing entry instead of
// following a null pointer.
QList<QAction*> actionsOf(QMenuBar* bar, const QString& popup) {
    if (popup == QLatin1String("coll1")) return bar->actions();
    auto* m = bar->findChild<QMenu*>(popup);
    return m ? m->actions() : QList<QAction*>();
}
QString promptOf(QAction* a) {
    if (a->isSeparator()) return QStringLiteral("-");
    // A sub-menu's title is an action that carries a menu; the prefix tells it from an ordinary
    // entry with the same text.
    if (a->menu())
        return QStringLiteral("> ") + a->text();
    return a->text();
}
} // namespace

class MenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void everyPadAndEntry() {
        State s;
        s.captions.category = QStringLiteral("Kind");
        s.captions.manufacturer = QStringLiteral("Maker");
        QMenuBar bar;
        Commands commands;
        buildMenuBar(&bar, menuDefinition(s), commands);
        QCOMPARE(bar.objectName(), QStringLiteral("coll1"));

        QMap<QString, int> seen;
        for (const Row& r : kMenu) {
            const QString popup = QString::fromLatin1(r.popup);
            const QList<QAction*> actions = actionsOf(&bar, popup);
            // The value before the increment is this row's place in its pop-up, starting at 0
            // because QMap's operator[] inserts a zero for a new key. After the last row, seen
            // holds the number of rows for each pop-up, 8 for file.
            const int i = seen[popup]++;
            QVERIFY2(i < actions.size(), qPrintable(popup + ": missing " + r.prompt));
            QAction* a = actions[i];
            // Pads on the bar have pop-ups of their own, so promptOf would put "> " before them;
            // the table lists them without it.
            QString prompt = popup == QLatin1String("coll1") ? a->text() : promptOf(a);
            QCOMPARE(prompt, QString::fromLatin1(r.prompt));
            QCOMPARE(a->statusTip(), QString::fromLatin1(r.status));
        }
        // The loop above finds missing or wrong entries but not surplus ones after the last row;
        // comparing the sizes catches those.
        for (auto it = seen.begin(); it != seen.end(); ++it)
            QCOMPARE(actionsOf(&bar, it.key()).size(), it.value());
    }

    void entriesWithoutHandlerAreDisabledUntilEnabled() {
        State s;
        QMenuBar bar;
        Commands commands;
        buildMenuBar(&bar, menuDefinition(s), commands);
        auto* open = bar.findChild<QAction*>("databaseopen");
        QVERIFY(open);
        QVERIFY(!open->isEnabled());
        QVERIFY(bar.findChild<QAction*>("undo")->isEnabled());

        QMainWindow w;
        // Built on the same Commands object as the bar, so a single setHandler must reach both.
        Toolbar tb(commands, QString(), &w);
        auto* button = tb.findChild<QToolButton*>("Command2");
        QCOMPARE(button->text(), QStringLiteral("Open a Collection"));
        QCOMPARE(button->toolTip(), QStringLiteral("Click here to change to another collection"));
        QVERIFY(!button->isEnabled());

        int runs = 0;
        commands.setHandler("databaseopen", [&] { ++runs; });
        QVERIFY(open->isEnabled());
        QVERIFY(button->isEnabled());
        open->trigger();
        button->click();
        // One run from the menu entry and one from the button. Both would do nothing while
        // disabled, so the count also depends on the enabling above.
        QCOMPARE(runs, 2);
        commands.setHandler("databaseopen", {});
        QVERIFY(!open->isEnabled());
    }

    void toolbarButtons() {
        Commands commands;
        QMainWindow w;
        Toolbar tb(commands, QString(), &w);
        QCOMPARE(tb.objectName(), QStringLiteral("frmToolbar"));
        QCOMPARE(tb.windowTitle(), QStringLiteral("Toolbar"));
        QVERIFY(!tb.isMovable());
        const QStringList captions{"Collection Screen", "Open a Collection", "Add/Edit Customers",
                                   "View Sold Items", "Expense Entry", "Close Heirloft"};
        const QStringList tips{"Click here to Add/Edit Items", "Click here to change to another collection",
                               "Click here to add or modify customers", "Click here to view or edit your sold items",
                               "Click here to enter expenses", "Click here to close Heirloft"};
        for (int i = 0; i < 6; ++i) {
            // Buttons are named from 1 and the lists run from 0: i = 0 looks up Command1 and
            // compares it with Collection Screen.
            auto* b = tb.findChild<QToolButton*>(QStringLiteral("Command%1").arg(i + 1));
            QCOMPARE(b->text(), captions[i]);
            QCOMPARE(b->toolTip(), tips[i]);
        }
    }

    void captionReadOnceWhenDefined() {
        State s;
        const QList<MenuPad> pads = menuDefinition(s);
        // Too late to matter: the pads already hold their text, so the bar built from them below
        // shows the default caption.
        s.captions.category = QStringLiteral("Changed later");
        QMenuBar bar;
        Commands commands;
        buildMenuBar(&bar, pads, commands);
        QCOMPARE(bar.findChild<QAction*>("categorylist")->text(), QStringLiteral("Category List"));
    }

    void hotKeys_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("marked");
        QTest::newRow("lower case key") << "Cut" << "t" << "Cu&t";
        // Only the first matching letter gets the mark: l is found at index 1, before the two in
        // Selling, which gives S&low.
        QTest::newRow("first match") << "Slow Selling Items by Days" << "l" << "S&low Selling Items by Days";
        QTest::newRow("other case") << "Setup" << "S" << "&Setup";
        QTest::newRow("no key") << "Item Slideshow" << "" << "Item Slideshow";
        // An ampersand of the prompt's own is doubled so that Qt shows it as a character; the
        // single one before B marks the key.
        QTest::newRow("ampersand kept") << "A & B" << "B" << "A && &B";
    }
    void hotKeys() {
        QFETCH(QString, prompt);
        QFETCH(QString, key);
        QFETCH(QString, marked);
        // An empty key column becomes a null QChar, because key[0] must not be read from an empty
        // string.
        QCOMPARE(withHotKey(prompt, key.isEmpty() ? QChar() : key[0]), marked);
    }
};

QTEST_MAIN(MenuBarTest)
#include "menubar_test.moc"
