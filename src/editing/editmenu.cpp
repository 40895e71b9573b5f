/*
 * Builds the right-click edit menu of a text box and shows it at a screen position. editingOf()
 * turns the box into a set of callbacks, buildEditMenu() hangs them on actions beside the font
 * choice and the two searches, and openEditMenu() runs that menu and disposes of it. The callbacks
 * hold a plain pointer to the box and a reference to the services, so both must live as long as
 * the menu can fire.
 */
#include "editing/editmenu.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include "items/screenservices.h"
#include "editing/websearch.h"
#include "platform/core/guard.h"
#include "platform/ui/ui.h"
#include "tables/state.h"

namespace hl {

namespace {
// The editing commands of the kinds of text box the screens have.
struct Editing {
    // editingOf() fills these by position, so their order must match its lists. They stay empty
    // for a box of another kind.
    std::function<void()> undo, redo, cut, copy, clear, paste, selectAll;
};
Editing editingOf(QWidget* box) {
    // Clear asks for a selection first, because del() without one would take the character after
    // the cursor.
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return {[e] { e->undo(); }, [e] { e->redo(); }, [e] { e->cut(); }, [e] { e->copy(); },
                [e] { if (e->hasSelectedText() && !e->isReadOnly()) e->del(); }, [e] { e->paste(); },
                [e] { e->selectAll(); }};
    // removeSelectedText() does nothing without a selection, so only read-only is tested: an edit
    // through a cursor goes to the document and ignores the box's read-only state.
    if (auto* e = qobject_cast<QPlainTextEdit*>(box))
        return {[e] { e->undo(); }, [e] { e->redo(); }, [e] { e->cut(); }, [e] { e->copy(); },
                [e] { if (!e->isReadOnly()) e->textCursor().removeSelectedText(); }, [e] { e->paste(); },
                [e] { e->selectAll(); }};
    // textCursor() returns a copy, but removing through it still edits the box's document.
    if (auto* e = qobject_cast<QTextEdit*>(box))
        return {[e] { e->undo(); }, [e] { e->redo(); }, [e] { e->cut(); }, [e] { e->copy(); },
                [e] { if (!e->isReadOnly()) e->textCursor().removeSelectedText(); }, [e] { e->paste(); },
                [e] { e->selectAll(); }};
    return {};
}

void chooseFont(ScreenServices& services, QWidget* box) {
    QFont font = box->font();
    if (!services.ui().pickFont(&font, QStringLiteral("Font"))) return;
    // Family, size, bold and italic are laid over the box's own font, so its other attributes,
    // such as underline, stay as they were.
    QFont applied = box->font();
    applied.setFamily(font.family());
    // pointSizeF() is -1 for a font sized in pixels; the box then keeps its size.
    if (font.pointSizeF() > 0) applied.setPointSizeF(font.pointSizeF());
    applied.setBold(font.bold());
    applied.setItalic(font.italic());
    box->setFont(applied);
}
} // namespace

QMenu* buildEditMenu(ScreenServices& services, QWidget* box, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("edtshort"));
    const Editing ed = editingOf(box);
    // The pictures lie beside the program with its other pictures.
    const QString pictures = services.state().programdir + QStringLiteral("pictures/");
    auto entry = [menu, pictures](const QString& prompt, const char* name, const QString& status, std::function<void()> f,
                                  const QString& icon = QString()) {
        // The part of a prompt after the tab is just shown in the shortcut column; no key is bound
        // here.
        QAction* a = menu->addAction(prompt);
        a->setObjectName(QString::fromLatin1(name));
        if (!status.isEmpty()) a->setStatusTip(status);
        // The folder is joined without adding a separator, so programdir has to end with one.
        if (!icon.isEmpty()) a->setIcon(QIcon(pictures + icon));
        // With the menu as context object the connection ends when the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, guarded(QStringLiteral("edtshort"), [f](bool) {
            // Empty for a box editingOf() does not know: the entry is shown but does nothing.
            if (f) f();
        }));
        return a;
    };
    menu->addSeparator();
    entry(QStringLiteral("&Undo\tCTRL+Z"), "mnuUndo", {}, ed.undo, QStringLiteral("undo.bmp"));
    entry(QStringLiteral("&Redo\tCTRL+R"), "mnuRedo", {}, ed.redo, QStringLiteral("redo.bmp"));
    entry(QStringLiteral("&Font..."), "mnuFont", {}, [&services, box] { chooseFont(services, box); });
    menu->addSeparator();
    entry(QStringLiteral("Cu&t\tCtrl+X"), "mnuCut", QStringLiteral("Removes the selection and places it onto the Clipboard"),
          ed.cut, QStringLiteral("cut.bmp"));
    entry(QStringLiteral("&Copy\tCtrl+C"), "mnuCopy", QStringLiteral("Copies the selection onto the Clipboard"), ed.copy,
          QStringLiteral("copy.bmp"));
    entry(QStringLiteral("Cle&ar"), "mnuClear", QStringLiteral("Removes the selection and does not place it onto the Clipboard"),
          ed.clear);
    entry(QStringLiteral("&Paste\tCtrl+V"), "mnuPaste", QStringLiteral("Pastes the contents of the Clipboard"), ed.paste,
          QStringLiteral("paste.bmp"));
    entry(QStringLiteral("&Select All\tCTRL+A"), "mnuSelectAll", {}, ed.selectAll);
    // Both searches read the clipboard and not the box's selection, so the text has to be copied
    // first.
    entry(QStringLiteral("Search Web"), "mnuSearchWeb", {}, [&services] { searchWeb(services); });
    entry(QStringLiteral("Search Ebay"), "mnuSearchEbay", {}, [&services] { searchEbay(services); });
    return menu;
}

namespace {
// The application window's menu bar, or none.
QMenuBar* applicationMenuBar(QWidget* box) {
    if (auto* own = qobject_cast<QMainWindow*>(box->window())) return own->menuBar();
    // The box may stand in a dialog, whose window() is no main window; then the first main window
    // found among the top-level widgets serves.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top)) return main->menuBar();
    return nullptr;
}
} // namespace

void openEditMenu(ScreenServices& services, QWidget* box, const QPoint& globalPos) {
    QMenu* menu = buildEditMenu(services, box, box);
    menu->setTitle(QStringLiteral("Shortcut Menu"));
    // A shortcut menu hangs from no menu bar, so a screen reader or a tool walking the
    // window's objects would not find it: while it is open it stands, unseen, in the
    // application window's menu bar, where every other menu is found.
    QPointer<QMenuBar> bar = applicationMenuBar(box);
    QAction* entry = menu->menuAction();
    // Hidden before it joins the bar, so that no extra title appears there.
    entry->setVisible(false);
    if (bar) bar->addAction(entry);
    // exec() runs its own event loop until the menu closes. The bar can be destroyed meanwhile,
    // which is why it is held in a QPointer and tested again below.
    menu->exec(globalPos);
    if (bar) bar->removeAction(entry);
    // A menu is built for each opening; without this they would pile up as children of the box.
    menu->deleteLater();
}

std::function<void(QWidget*, const QPoint&)> editMenuOf(ScreenServices& services) {
    return [&services](QWidget* box, const QPoint& at) { openEditMenu(services, box, at); };
}

} // namespace hl
