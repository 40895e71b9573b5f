#include "platform/forms/rowlocks.h"
#include <QSignalBlocker>
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"

namespace hl::rowlocks {

void appendHeld(WorkArea& t, const Cursor* from) {
    if (from)
        t.appendFrom(*from);
    else
        t.appendBlank();
    if (t.mode() == OpenMode::Shared && !t.lockRecord(t.recno(), 50))
        // The row is ours alone until now: nobody else can hold a lock on a row not
        // seen yet, bar a desktop that was quicker than these few milliseconds.
        throw TableError(QStringLiteral("The new row of %1 could not be held for this desktop.").arg(t.alias()));
}

Taken take(WorkArea& t, qint64 recno, int attempts) {
    if (recno < 1) return Taken::Gone;
    const bool had = t.isRecordLocked(recno);
    if (!t.lockRecord(recno, attempts)) return Taken::Busy;  // rereads the row under the lock
    if (deletedInFile(t, recno)) {
        if (!had) t.unlockRecord(recno);
        return Taken::Gone;
    }
    return Taken::Held;
}

bool deletedInFile(WorkArea& t, qint64 recno) {
    if (recno < 1 || recno > t.recCount()) return true;
    if (t.mode() == OpenMode::Shared && !t.isRecordLocked(recno)) {
        // A short lock makes the engine read the row from the file; another desktop's
        // lock means the row is there and being worked on.
        if (t.lockRecord(recno, 1)) t.unlockRecord(recno);
    } else if (t.mode() == OpenMode::Shared) {
        t.lockRecord(recno, 1);  // held already: only the fresh read
    }
    const qint64 here = t.eof() ? 0 : t.recno();
    const QSignalBlocker quiet(&t);
    t.go(recno);
    const bool gone = t.isDeleted();
    if (here != recno) {
        if (here > 0)
            t.go(here);
        else
            t.go(t.recCount() + 1);
    }
    return gone;
}

void toLiveRow(WorkArea& t) {
    if (!t.eof() && !t.isDeleted()) {
        t.go(t.recno());
        return;
    }
    if (!t.eof()) t.skip(1);
    if (t.eof()) t.goBottom();
}

bool takeForEdit(WorkArea& t, int attempts, Ui& ui, const QString& busy, const QString& busyTitle) {
    switch (take(t, t.recno(), attempts)) {
    case Taken::Held: return true;
    case Taken::Busy: ui.message(busy, busyTitle); return false;
    case Taken::Gone: break;
    }
    ui.message(goneText, goneTitle, Icon::Warning);
    toLiveRow(t);
    return false;
}

bool refusedAsGone(WorkArea& t, Ui& ui) {
    if (t.eof() || t.mode() != OpenMode::Shared || !deletedInFile(t, t.recno())) return false;
    ui.message(goneText, goneTitle, Icon::Warning);
    toLiveRow(t);
    return true;
}

} // namespace hl::rowlocks
