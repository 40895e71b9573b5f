#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include "items/saletotals.h"
#include "platform/core/money.h"

namespace hl {

class Cursor;
class Ui;
class WorkArea;
class Workspace;
struct State;

// The sold-item records: the commands of the sold-items screen and of its sale-history mode
// on the table `disposed`, whatever table another window made current. A sold row is the
// sale record only: nothing here touches the item table.
class SoldRecords {
public:
    SoldRecords(Workspace& ws, State& state, Ui& ui);

    WorkArea& disposed() const;
    bool hasCurrent() const;

    // The sale history: only the sold rows of the item with serial number `serial`, on the
    // first of them. liftLimit() shows every row again, on the first.
    void limitToItem(qint64 serial);
    void liftLimit();
    std::optional<qint64> limitedTo() const { return m_limit; }

    void first();
    void last();
    // One row on; from the last row the screen stands past the end, from there on the first.
    void next();
    // One row back; on the first row the first press keeps it, the next goes to the last.
    void previous();
    // A blank sold row, current. In the sale history it carries the item's serial number,
    // so it stays among the item's sales.
    // Multi-user mode: the new row is held for this desktop until Save.
    void addNew();
    // Multi-user mode: holds the record lock of the sale shown until Save (3 attempts); false
    // with a message when another desktop holds it or deleted it (a live row is then shown).
    bool edit();
    // Gives back the lock of Add or Edit (the screen closes, or Save).
    void release();
    // Every table to disk, the lock given back, the row shown as the file holds it, and the
    // note. A sale another desktop deleted meanwhile is refused with a message and a live
    // row shown (false).
    bool save();
    void flushAll();
    // Marks the current row deleted and writes it; then the next row in the order, or the
    // previous one when it was the last. False when there was no row or the table refused.
    bool deleteCurrent();
    // The first row in the present order whose serial number is `serial`; the first row
    // when `serial` is 0 or no row has it.
    void goToSerial(qint64 serial);
    // The acquisition date of the current row `days` later (earlier when negative).
    void shiftAcqDate(int days);

    // state.soldPictures from the current row (`stoimagedisposed`).
    void refillPictures();
    // `disp_stoimage`: the current sold row's picture paths into the item picture values.
    void copyPicturesToItemValues();
    // The current row's media file, trimmed; empty when it has none.
    QString mediaFile() const;

private:
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    std::optional<qint64> m_limit;
    qint64 m_held = 0;  // the row Add or Edit holds for this desktop
};

// The sold-row fields the search looks through.
const QStringList& searchedSoldFields();
// The record numbers, in the file's order, of every sold row (deleted ones excepted, no
// limit applies) in which `text` occurs, ignoring case, in one of searchedSoldFields().
// An empty text finds nothing.
QList<qint64> searchSold(WorkArea& disposed, const QString& text);

// Deleting the sold rows of a range of sale dates.
enum class RangeDeletion { Deleted, EmptyDate, Locked };
// Marks deleted every sold row whose sale date lies from `begin` to `end`, both included;
// an empty sale date lies in no range. Refuses an empty `begin` or `end` (EmptyDate). In
// multi-user mode the rows are marked under the table's lock (Locked when another desktop
// holds it). `deleted` receives how many rows were marked.
RangeDeletion deleteSoldBetween(Workspace& ws, bool multi, const QDate& begin, const QDate& end,
                                int* deleted = nullptr);

namespace soldtext {
inline const QString saved = QStringLiteral("Disposed Item Saved.........");
inline const QString deleted = QStringLiteral("Item Deleted......");
inline const QString rangeDeleted = QStringLiteral("Items sold between dates selected deleted..please wait");
inline const QString emptyDate =
    QStringLiteral("Enter both the beginning and the ending date of the sales to delete.");
inline const QString editLocked = QStringLiteral("Item is being edited by another user try later....");
inline const QString editLockedTitle = QStringLiteral("Object in Edit Mode");
inline const QString rangeLocked =
    QStringLiteral("The sold items are in use by another user, try later....");
} // namespace soldtext

} // namespace hl
