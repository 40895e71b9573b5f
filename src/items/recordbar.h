#pragma once
#include <QList>
#include <QWidget>

class QPushButton;

namespace hl {

class RecordCommands;

// The record button bar of the customer and expense screens: moves through the rows of the
// screen's table and runs its record commands. Each button is named `cmd` + its role
// (`cmdFirst`, `cmdPrev`, `cmdNext`, `cmdLast`, `cmdAdd`, `cmdEdit`, `cmdDelete`, `cmdSave`,
// `cmdRevert`, `cmdClose`) and carries its caption; the screen gives each its action.
class RecordButtonBar : public QWidget {
    Q_OBJECT
public:
    enum class Role { First, Previous, Next, Last, Add, Edit, Delete, Save, Revert, Close };

    RecordButtonBar(const QList<Role>& roles, QWidget* parent = nullptr);
    QPushButton* button(Role role) const;
    // Edit and Delete work on a current row only.
    void setHasRow(bool hasRow);
    // First, Previous, Next and Last on the screen's table; false for the other roles.
    static bool runMove(Role role, RecordCommands& records);

signals:
    void pressed(RecordButtonBar::Role role);

private:
    QList<QPair<Role, QPushButton*>> m_buttons;
};

} // namespace hl
