/*
 * Moves through, locks, appends to and deletes from the table named by m_alias, which is looked up
 * afresh in each command. m_editLock holds the record number of the one row kept for editing, 0
 * for none; edit() and add() set it in multi-user mode and releaseEdit() gives it back.
 * deleteCurrent() takes a lock for itself and clears m_editLock if that was the deleted row.
 */
#include "items/recordcommands.h"
#include "platform/forms/rowlocks.h"

namespace hl {

namespace {
constexpr int kLockAttempts = 3;
} // namespace

bool RecordCommands::hasCurrent() const {
    WorkArea* t = table();
    return t && !t->eof() && !t->isDeleted();
}

void RecordCommands::first() {
    if (m_editEndsOnMove) releaseEdit();
    m_ws.select(m_alias);
    if (WorkArea* t = table()) t->goTop();
}

void RecordCommands::last() {
    if (m_editEndsOnMove) releaseEdit();
    m_ws.select(m_alias);
    if (WorkArea* t = table()) t->goBottom();
}

void RecordCommands::next() {
    if (m_editEndsOnMove) releaseEdit();
    m_ws.select(m_alias);
    WorkArea* t = table();
    if (!t) return;
    if (!t->eof()) t->skip(1);
    // On the last row the skip runs past the end, and this returns to that row.
    if (t->eof()) t->goBottom();
}

void RecordCommands::previous() {
    if (m_editEndsOnMove) releaseEdit();
    m_ws.select(m_alias);
    WorkArea* t = table();
    if (!t) return;
    if (t->eof()) {
        t->goBottom();
        return;
    }
    // On the first row the skip hits the beginning, so the table is put back by its number.
    const qint64 here = t->recno();
    t->skip(-1);
    if (t->bof() || t->eof()) t->go(here);
}

bool RecordCommands::edit() {
    m_ws.select(m_alias);
    if (!hasCurrent()) return false;
    if (!m_state.multi) return true;
    const qint64 r = table()->recno();
    // A second Edit on the held row succeeds without locking again; for another row the old lock
    // goes first, so two are never held.
    if (m_editLock == r) return true;
    releaseEdit();
    if (!rowlocks::takeForEdit(*table(), kLockAttempts, m_ui, m_texts.editLocked, m_texts.editLockedTitle)) return false;
    m_editLock = r;
    return true;
}

void RecordCommands::add() {
    // m_editLock has space for one number; without this release the earlier row would stay locked
    // with nothing left to unlock it by.
    releaseEdit();
    m_ws.select(m_alias);
    WorkArea* t = table();
    if (!t) return;
    rowlocks::appendHeld(*t);
    if (m_state.multi) m_editLock = t->recno();
}

bool RecordCommands::isGone(qint64 recno) {
    WorkArea* t = table();
    return t && rowlocks::deletedInFile(*t, recno);
}

void RecordCommands::refuseGone() {
    m_ui.message(rowlocks::goneText, rowlocks::goneTitle, Icon::Warning);
    if (WorkArea* t = table()) rowlocks::toLiveRow(*t);
}

// Unlocks by number, so it does not matter where the table stands.
void RecordCommands::releaseEdit() {
    if (!m_editLock) return;
    if (WorkArea* t = table()) t->unlockRecord(m_editLock);
    m_editLock = 0;
}

qint64 RecordCommands::deleteCurrent() {
    m_ws.select(m_alias);
    if (!hasCurrent()) return 0;
    if (!m_ui.yesNo(m_texts.deleteQuestion, m_texts.deleteTitle)) return 0;
    WorkArea& t = *table();
    const qint64 r = t.recno();
    // Tells a lock that edit() or add() already held from one taken here: if the delete fails,
    // only the latter is given back and editing can go on.
    const bool held = r == m_editLock;
    const auto refuse = [&] {
        m_ui.message(m_texts.deleteRefused, m_texts.deleteTitle, Icon::Warning);
        return qint64(0);
    };
    if (m_state.multi && !t.lockRecord(r, kLockAttempts)) return refuse();
    try {
        t.markDeleted();
    } catch (const TableError&) {
        if (m_state.multi && !held) t.unlockRecord(r);
        return refuse();
    }
    if (m_state.multi) t.unlockRecord(r);
    if (held) m_editLock = 0;
    t.flush();
    // Deleting the last row leads past the end, and goBottom() then picks the row to show.
    t.skip(1);
    if (t.eof()) t.goBottom();
    m_ui.note(m_texts.deleted, 2000);
    return r;
}

} // namespace hl
