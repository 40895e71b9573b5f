#pragma once
#include <QObject>
#include "platform/forms/editgrid.h"
#include "items/recordcommands.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"

namespace hl {

// The shared expense log `expense` as Expense Entry and Browse Expenses keep it: no buffer,
// a typed change reaches the table when its box or cell is left. In multi-user mode Edit
// locks the expense shown (3 attempts) until the screen moves to another expense or closes,
// and a delete of an expense that another desktop holds is refused.
class ExpenseLog : public QObject, public GridSource {
    Q_OBJECT
public:
    ExpenseLog(Workspace& ws, State& state, Ui& ui, QObject* parent = nullptr);
    ~ExpenseLog() override;

    WorkArea* table() const override;
    bool hasCurrent() const { return m_records.hasCurrent(); }

    // Expense Entry's start: the expense table selected, in the order of its tag `expenseid`,
    // on its first expense.
    void start();
    // The record bar's moves (each gives back Edit's lock), Edit's lock and the locked delete.
    RecordCommands& records() { return m_records; }
    // Appends a blank expense and makes it current.
    void add();
    // Every open table's written rows to disk.
    void flushAll();

    // GridSource: cells as the screen's boxes show them; a typed cell goes through the same
    // entry checks (a text too long is refused, an amount has at most 15 integer digits).
    QString cellText(qint64 recno, const QString& field) const override;
    bool writeCell(qint64 recno, const QString& field, const QString& caption, const QString& text) override;

private:
    Workspace& m_ws;
    Ui& m_ui;
    RecordCommands m_records;
};

// The expense screens' text boxes take this many characters: a text too long for its field
// is refused with a message when the box is left instead of being cut at the field's
// width, so a pasted text is never cut unseen.
inline constexpr int kUncutTextLength = 32767;

namespace expensetext {
inline const QString deleteTitle = QStringLiteral("Delete Expense");
inline const QString deleteQuestion = QStringLiteral("Are you sure you want to delete this expense?");
inline const QString deleteRefused =
    QStringLiteral("This expense is being edited by another user and cannot be deleted now.  Please try later.");
inline const QString editLocked = QStringLiteral("Expense is being edited by another user try later....");
inline const QString editLockedTitle = QStringLiteral("Object in Edit Mode");
inline const QString deleted = QStringLiteral("Expense Deleted");
} // namespace expensetext

} // namespace hl
