#pragma once
#include <QString>
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"

namespace hl {

// What the record commands of a screen say to the user.
struct RecordTexts {
    QString editLocked;      // Edit met another desktop's lock
    QString editLockedTitle;
    QString deleteQuestion;  // Yes/No before a delete
    QString deleteTitle;
    QString deleteRefused;   // another desktop holds the row
    QString deleted;         // the note after a delete
};

// The record bar's commands on one shared table of the workspace: moving through its rows
// (staying at the ends), Edit's record lock in multi-user mode (3 attempts; a row deleted
// on another desktop meanwhile is refused and a live row shown), Add's lock on the new
// row, and a delete
// that is refused while another desktop holds the row. Each command first makes the table
// the selected one.
class RecordCommands {
public:
    RecordCommands(Workspace& ws, QString alias, State& state, Ui& ui, RecordTexts texts)
        : m_ws(ws), m_alias(std::move(alias)), m_state(state), m_ui(ui), m_texts(std::move(texts)) {}

    // Moving to another row gives back the lock of Edit (the expense screens); off: the lock
    // lasts until releaseEdit() (the customer screen's Save and Revert).
    void setEditEndsOnMove(bool on) { m_editEndsOnMove = on; }

    WorkArea* table() const { return m_ws.find(m_alias); }
    bool hasCurrent() const;
    void first();
    void previous();
    void next();
    void last();
    // Multi-user mode: locks the current row until releaseEdit(); false (and the message)
    // when another desktop holds it. Single-user mode: true when there is a current row.
    bool edit();
    void releaseEdit();
    // Appends a blank row and makes it current. Multi-user mode: the new row is held as
    // Edit's lock until releaseEdit(), so no other desktop edits it while it is made.
    void add();
    // Whether the file shows row `recno` deleted (another desktop deleted it).
    bool isGone(qint64 recno);
    // Tells the user that the row was deleted meanwhile and moves to a live row.
    void refuseGone();
    qint64 editLock() const { return m_editLock; }
    // The tables were closed: the lock went with them.
    void forgetEdit() { m_editLock = 0; }
    // Asks, then marks the current row deleted, flushes and makes the next row current (the
    // previous one at the end). Answers the deleted row's record number; 0 when No was
    // answered or another desktop holds the row (the user was told).
    qint64 deleteCurrent();

private:
    Workspace& m_ws;
    QString m_alias;
    State& m_state;
    Ui& m_ui;
    RecordTexts m_texts;
    qint64 m_editLock = 0;
    bool m_editEndsOnMove = false;
};

} // namespace hl
