#pragma once
#include <QString>

namespace hl {

class Cursor;
class Ui;
class WorkArea;

// The record locks a screen holds on the row it adds or edits of a shared table, so that
// another desktop never edits, saves over or deletes a row that is still being made or
// changed here. In exclusive use nobody else can reach the table and every call simply
// answers as if the lock were held.
namespace rowlocks {

// Appends a blank row (or one filled from the current row of `from`), makes it current
// and holds its record lock until the screen gives it back (Save, Cancel, Revert).
void appendHeld(WorkArea& t, const Cursor* from = nullptr);

enum class Taken { Held, Busy, Gone };
// Takes the lock of row `recno` for an edit (`attempts` tries). Busy: another desktop
// holds it. Gone: the file shows the row deleted (no lock is kept). Held: the row as the
// file holds it now is read in, and the lock stays until unlockRecord/unlockAll.
Taken take(WorkArea& t, qint64 recno, int attempts);

// Whether row `recno` is marked deleted in the file now (another desktop may have
// deleted it since this screen read it). The work area stays where it was.
bool deletedInFile(WorkArea& t, qint64 recno);

// After a refusal for a deleted row: the next live row in the current order, else the
// last one (end of file when no row is left).
void toLiveRow(WorkArea& t);

// Edit's lock of the current row with the user told: `busy` (titled `busyTitle`) when
// another desktop holds it, goneText (and a live row shown) when it was deleted there.
bool takeForEdit(WorkArea& t, int attempts, Ui& ui, const QString& busy, const QString& busyTitle);
// Before a save: when the current row is deleted in the file, the user is told, a live row
// is shown and the answer is true (nothing may be saved into it).
bool refusedAsGone(WorkArea& t, Ui& ui);

// What the user is told when a save or an edit meets a row deleted on another desktop.
inline const QString goneTitle = QStringLiteral("Record Deleted");
inline const QString goneText =
    QStringLiteral("This record was deleted by another user since it was shown.\nYour changes were not saved; "
                   "the next record is shown.");

} // namespace rowlocks
} // namespace hl
