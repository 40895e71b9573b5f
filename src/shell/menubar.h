#pragma once
#include <QChar>
#include <QList>
#include <QString>

class QMenuBar;
class QWidget;

namespace hl {

class Commands;
struct State;

// One entry of a pop-up: a prompt with its hot key and status message, running a
// command by name, or opening a sub-menu; an empty prompt is a separator line.
struct MenuEntry {
    QString prompt;
    QChar key;
    QString status;
    QString command;
    QString submenu;              // the sub-menu's name when the entry opens one
    QList<MenuEntry> entries;     // the sub-menu's entries
    bool isSeparator() const { return prompt.isEmpty(); }
};

struct MenuPad {
    QString prompt;
    QChar key;
    QString status;
    QString popup;                // the pop-up's name (its object name)
    QList<MenuEntry> entries;
};

// The pads of the menu bar `coll1`. Five prompts are made from the field captions in
// `state`, read once here: a caption changed later shows at the next start.
QList<MenuPad> menuDefinition(const State& state);

// The prompt with its hot key marked for the toolkit ("Cu&t"): the first letter equal to
// the key, else the first equal to it in either case.
QString withHotKey(const QString& prompt, QChar key);

// Replaces every pad of `bar` by the pads of the definition; entries run their commands
// through `commands` (disabled while the command has no handler). The Edit pop-up acts
// on the widget that has the focus.
void buildMenuBar(QMenuBar* bar, const QList<MenuPad>& pads, Commands& commands);

// Gives the entries of a built menu bar the prompts of `pads` in place (after the field
// captions changed): every entry stays the same action, bound to the same command, and
// the bar is never taken down.
void relabelMenuBar(QMenuBar* bar, const QList<MenuPad>& pads);

} // namespace hl
