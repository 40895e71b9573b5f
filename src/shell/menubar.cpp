/*
 * Describes the program's menus as plain data and turns that data into Qt menus. menuDefinition
 * returns the pads, buildMenuBar creates a menu for each, and addEntries walks the nested entries,
 * naming each action after its command and binding it through Commands. Those object names are the
 * link for later work: relabelMenuBar finds menus and actions by them and changes only their
 * texts. The edit pad is the exception, as its entries come from a separate table and act on the
 * focused widget instead of going through Commands.
 */
#include "shell/menubar.h"
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include "shell/commands.h"
#include "tables/state.h"

namespace hl {
namespace {
// A default entry has an empty prompt, which is what isSeparator tests.
MenuEntry sep() { return {}; }
// A key of 0 becomes a null QChar, which withHotKey takes as "no hot key" and leaves the prompt
// unmarked.
MenuEntry item(const char* prompt, char key, const char* status, const char* command) {
    return {QString::fromLatin1(prompt), key ? QChar::fromLatin1(key) : QChar(), QString::fromLatin1(status),
            QString::fromLatin1(command), {}, {}};
}
// Takes a QString so that prompts built from captions at run time keep characters outside Latin-1;
// such entries have no status message.
MenuEntry item(const QString& prompt, char key, const char* command) {
    return {prompt, key ? QChar::fromLatin1(key) : QChar(), {}, QString::fromLatin1(command), {}, {}};
}
MenuEntry sub(const char* prompt, const char* name, QList<MenuEntry> entries) {
    return {QString::fromLatin1(prompt), {}, {}, {}, QString::fromLatin1(name), std::move(entries)};
}

// The Edit pop-up's commands, run on the focused widget's own slot of the same name.
struct EditCommand {
    const char* prompt;
    char key;
    // Serves as the action's object name and, with "()" added, as the signature looked up on the
    // focused widget.
    const char* slot;
    QKeySequence::StandardKey shortcut;
};
const EditCommand kEdit[] = {
    {"Undo", 'U', "undo", QKeySequence::Undo},   {"Redo", 'R', "redo", QKeySequence::Redo},
    {nullptr, 0, nullptr, QKeySequence::UnknownKey},
    {"Cut", 't', "cut", QKeySequence::Cut},       {"Copy", 'C', "copy", QKeySequence::Copy},
    {"Paste", 'P', "paste", QKeySequence::Paste}, {"Select All", 'S', "selectAll", QKeySequence::SelectAll},
};

// Recurses into sub-menus, so nesting may go to any depth. The separator test has to come first,
// because a separator also has an empty submenu name and would otherwise end up as a blank
// command.
void addEntries(QMenu* menu, const QList<MenuEntry>& entries, Commands& commands) {
    for (const MenuEntry& e : entries) {
        if (e.isSeparator()) {
            menu->addSeparator();
        } else if (!e.submenu.isEmpty()) {
            QMenu* m = menu->addMenu(withHotKey(e.prompt, e.key));
            // relabelEntries looks the sub-menu up by this name, so it must be unique within the
            // bar.
            m->setObjectName(e.submenu);
            m->menuAction()->setStatusTip(e.status);
            addEntries(m, e.entries, commands);
        } else {
            QAction* a = menu->addAction(withHotKey(e.prompt, e.key));
            a->setObjectName(e.command);
            a->setStatusTip(e.status);
            commands.bind(e.command, a);
        }
    }
}
// Walks the definition, not the built menu, so an entry whose name is not found in the menu is
// passed over and nothing is added or removed. Separators have no text to change.
void relabelEntries(QWidget* menu, const QList<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        if (!e.submenu.isEmpty()) {
            if (auto* m = menu->findChild<QMenu*>(e.submenu)) {
                m->menuAction()->setText(withHotKey(e.prompt, e.key));
                relabelEntries(m, e.entries);
            }
        } else if (!e.isSeparator()) {
            // Looks only at this menu's own actions; those of sub-menus are reached by the
            // recursion above. Every action with the command's name gets the new text.
            for (QAction* a : menu->actions())
                if (a->objectName() == e.command) a->setText(withHotKey(e.prompt, e.key));
        }
    }
}
} // namespace

// Changes the entries inside the pads, not the pads' own titles. The edit pad has no entries in
// the definition, so its actions keep their texts.
void relabelMenuBar(QMenuBar* bar, const QList<MenuPad>& pads) {
    for (const MenuPad& pad : pads)
        if (auto* menu = bar->findChild<QMenu*>(pad.popup)) relabelEntries(menu, pad.entries);
}

QString withHotKey(const QString& prompt, QChar key) {
    QString p = prompt;
    // Literal ampersands are doubled before the marker goes in; done afterwards, this would double
    // the marker too and show it as text. "R&D List" without a key becomes "R&&D List".
    p.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (key.isNull()) return p;
    // The exact-case search comes first, so the case of the key picks the letter: "Slow Selling
    // Items by Days" with 'l' gives "S&low...", with 'S' it gives "&Slow...".
    qsizetype at = p.indexOf(key, 0, Qt::CaseSensitive);
    if (at < 0) at = p.indexOf(key, 0, Qt::CaseInsensitive);
    // A key that does not occur in the prompt is dropped without an error. This matters for
    // prompts made from captions, whose letters are not known here.
    if (at < 0) return p;
    return p.insert(at, QLatin1Char('&'));
}

// The command names given here must match those registered with Commands, and the popup names must
// stay as buildMenuBar and relabelMenuBar expect them ("edit" is compared literally). Captions are
// copied into the prompts, so a later change needs a fresh definition passed to relabelMenuBar.
QList<MenuPad> menuDefinition(const State& s) {
    const QString list = QStringLiteral(" List");
    return {
        {"File", 'F', "Opens the File menu", "file",
         {item("Open Collection Screen", 0, "Opens the Item Maintenance screen", "heirloft"), sep(),
          item("ManageTransfer Sets", 0, "", "transferset"), sep(),
          item("View Sold Items", 0, "Opens the Disposed Items maintenance screen", "disposed1"),
          item("Expense Entry", 'E', "Opens the Expense Entry screen", "expense1"), sep(),
          item("Close Heirloft", 0, "Exit Heirloft ", "shutdown")}},
        {"Edit", 'E', "Opens the Edit menu", "edit", {}},  // filled from kEdit
        {"Collections", 'C', "", "collection",
         {item("Open a Collection", 'O', "Select the database to use", "databaseopen"),
          item("Create a New Collection", 'C', "Create a new database", "databaseadd"),
          item("Delete a Collection", 'D', "Delete an existing database", "delwarn")}},
        {"Reports/Labels", 'R', "Opens the reports menu", "reportslab",
         {item("Item Slideshow", 0, "", "slideshow"), sep(),
          sub("Slow Selling Item Reports", "oldinvento",
              {item(QStringLiteral("Slow Selling Items by ") + s.captions.acquisitionDate, 'S', "selectslowsellingbydate"),
               item(QStringLiteral("Slow Selling Items by Days"), 'l', "selectslowsellingbydays")}),
          sep(), item("Customer List", 0, "Prints customer list", "address"),
          item("Customer Labels", 'C', "Prints laser printer address labels", "selectcustomerlabels"), sep(),
          item(s.captions.category + list, 0, "categorylist"), item(s.captions.subcategory + list, 0, "subcatlist"),
          item(s.captions.manufacturer + list, 0, "manuflist"), item(s.captions.pattern + list, 0, "patternlist"),
          item(s.captions.location + list, 0, "locationlist"), sep(),
          item("Expense Report", 0, "Prints Expense report", "selectexpensereport"),
          item("Sales Tax Report", 0, "", "selectsalestaxreport")}},
        {"Setup", 'S', "Access to utilities such as reindex, count records, and remove deleted records", "setup",
         {item("Company  Information", 'y', "Opens the Company Information Screen", "company"),
          item("Setup Customers", 0, "Opens the Customer File screen", "customer")}},
        {"Utilities", 'U', "", "utilities",
         {item("Verify Collection", 0, "", "verify"), sep(),
          sub("Backup Collection Data", "backupcoll",
              {item("Create Quick Backup - Current Collection", 0, "", "quickbackup3"),
               item("Restore Quick Backup - Current Collection", 0, "", "restorequickbackup"), sep(),
               item("Backup Current Collection to Removable Disk", 0, "", "backupcollection")}),
          sep(), item("Delete Sold Items", 'D', "Removed deleted records from the file", "del_range"), sep(),
          item("Printer Setup", 'u', "Opens the Control Panel Printers Window", "printersetup"), sep(),
          item("Reindex Heirloft Data", 'R', "Reindex the database to repair damaged index files", "reindx1"), sep(),
          item("Export to Excel", 0, "", "export"), sep(),
          item("Copy a Folder to another Folder", 0, "", "copyfiles"),
          item("Change Folder where Images are Stored", 0, "", "changeimagespath"), sep(),
          item("Open Command Window", 0, "", "command"), item("Open Windows Folder", 0, "", "openfolder"),
          item("View Error Log", 0, "", "errorlog")}},
        {"Help", 'H', "Opens the Help menu", "help",
         {item("Heirloft Help", 'H', "", "helpfile"), sep(), item("Visit Heirloft Web Site", 0, "", "colweb"),
          item("About Heirloft", 'A', "", "about")}},
    };
}

void buildMenuBar(QMenuBar* bar, const QList<MenuPad>& pads, Commands& commands) {
    bar->clear();
    bar->setObjectName(QStringLiteral("coll1"));
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    bar->setNativeMenuBar(false);
    for (const MenuPad& pad : pads) {
        QMenu* menu = bar->addMenu(withHotKey(pad.prompt, pad.key));
        menu->setObjectName(pad.popup);
        menu->menuAction()->setObjectName(pad.popup + QStringLiteral("Pad"));
        menu->menuAction()->setStatusTip(pad.status);
        if (pad.popup == QLatin1String("edit")) {
            for (const EditCommand& e : kEdit) {
                // The row with a null prompt marks the separator; it has to be skipped before its
                // null strings are used.
                if (!e.prompt) {
                    menu->addSeparator();
                    continue;
                }
                QAction* a = menu->addAction(withHotKey(QString::fromLatin1(e.prompt), QChar::fromLatin1(e.key)));
                a->setObjectName(QString::fromLatin1(e.slot));
                a->setShortcut(QKeySequence(e.shortcut));
                // Only while the menu is open: the focused control keeps its own keys.
                a->setShortcutContext(Qt::WidgetShortcut);
                // The lambda outlives this loop, so it holds the pointer by value; the string
                // literal behind it lasts as long as the program.
                const char* slot = e.slot;
                QObject::connect(a, &QAction::triggered, bar, [slot] {
                    QWidget* w = QApplication::focusWidget();
                    // The widget is looked up at the moment of the click. One without such a
                    // method, or no focused widget at all, makes the command do nothing; invoking
                    // a missing method would only produce a Qt warning.
                    if (w && w->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
                        QMetaObject::invokeMethod(w, slot);
                });
            }
        } else {
            addEntries(menu, pad.entries, commands);
        }
    }
    // The help is also opened by F1 from every window of the program.
    if (auto* help = bar->findChild<QAction*>(QStringLiteral("helpfile"))) {
        // Runs after the loop because the action exists only once the help pad has been built.
        help->setShortcut(QKeySequence(QKeySequence::HelpContents));
        help->setShortcutContext(Qt::ApplicationShortcut);
    }
}

} // namespace hl
