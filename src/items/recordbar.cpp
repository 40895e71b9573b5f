/*
 * Lays out a row of push buttons from a list of roles and reports each click as pressed(role). The
 * list sets the order on screen, and m_buttons pairs each role with its button for later lookup. A
 * click runs no command here: the receiver of the signal can pass the role to runMove, which
 * carries out the four moves and answers false for the rest.
 */
#include "items/recordbar.h"
#include "items/recordcommands.h"
#include <QHBoxLayout>
#include <QPushButton>

namespace hl {

namespace {
struct RoleText {
    const char* name;
    const char* caption;
    const char* tip;
};
// The pointers refer to string literals, so the returned struct stays valid after the call. A
// value outside the enum gets empty texts.
RoleText roleText(RecordButtonBar::Role r) {
    switch (r) {
    case RecordButtonBar::Role::First: return {"cmdFirst", "&First", "Go to the first record"};
    case RecordButtonBar::Role::Previous: return {"cmdPrev", "&Previous", "Go to the previous record"};
    case RecordButtonBar::Role::Next: return {"cmdNext", "&Next", "Go to the next record"};
    case RecordButtonBar::Role::Last: return {"cmdLast", "&Last", "Go to the last record"};
    case RecordButtonBar::Role::Add: return {"cmdAdd", "&Add", "Add a new record"};
    case RecordButtonBar::Role::Edit: return {"cmdEdit", "&Edit", "Edit this record"};
    case RecordButtonBar::Role::Delete: return {"cmdDelete", "&Delete", "Delete this record"};
    case RecordButtonBar::Role::Save: return {"cmdSave", "&Save", "Save the changes"};
    case RecordButtonBar::Role::Revert: return {"cmdRevert", "&Revert", "Drop the changes not saved yet"};
    case RecordButtonBar::Role::Close: return {"cmdClose", "&Close", "Close this screen"};
    }
    return {"", "", ""};
}
} // namespace

RecordButtonBar::RecordButtonBar(const QList<Role>& roles, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recordBar"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    for (Role r : roles) {
        const RoleText t = roleText(r);
        auto* b = new QPushButton(QString::fromLatin1(t.caption), this);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setToolTip(QString::fromLatin1(t.tip));
        // In a dialog, an auto-default button could be pressed by Enter typed in a field, which
        // would move or delete a record unasked.
        b->setAutoDefault(false);
        lay->addWidget(b);
        m_buttons.append({r, b});
        // The role is captured by value because r changes with each turn of the loop.
        connect(b, &QPushButton::clicked, this, [this, r] { emit pressed(r); });
    }
    lay->addStretch(1);
}

// Null when the bar was built without this role; if a role was listed twice, the first button is
// found.
QPushButton* RecordButtonBar::button(Role role) const {
    for (const auto& [r, b] : m_buttons)
        if (r == role) return b;
    return nullptr;
}

} // namespace hl

namespace hl {

// Static, so a screen can run a move without having a bar. True means that the role was a move,
// not that the row changed.
bool RecordButtonBar::runMove(Role role, RecordCommands& records) {
    switch (role) {
    case Role::First: records.first(); return true;
    case Role::Previous: records.previous(); return true;
    case Role::Next: records.next(); return true;
    case Role::Last: records.last(); return true;
    default: return false;
    }
}

// Roles the bar was built without are skipped. The other buttons stay as they are, Add among them,
// since it needs no current row.
void RecordButtonBar::setHasRow(bool hasRow) {
    for (Role r : {Role::Edit, Role::Delete})
        if (QPushButton* b = button(r)) b->setEnabled(hasRow);
}

} // namespace hl
