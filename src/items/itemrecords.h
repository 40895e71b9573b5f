#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <optional>
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {

// The record commands of the item screen and the helpers they share, working on the
// current row of the collection's item table `vaultix` in the shared workspace and
// asking the user through Ui. No widgets here: the screens call these and redisplay.
class ItemRecords {
public:
    ItemRecords(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

    WorkArea& items() const { return m_ws[tables::items]; }
    // Whether there is a current item (none after the only visible item was deleted).
    bool hasCurrent() const;

    // Movement. Next and Previous stay at the ends and show their notes.
    void first();
    void last();
    void next();
    void previous();

    // Takes the next value of a counter of the collection's `config` row (`serialno`,
    // `itemno`) and raises it by 1. In multi-user mode the whole `config` table is locked
    // first (retrying for 3 seconds) and released at once. Answers nothing, and changes
    // nothing, when the lock cannot be had.
    std::optional<qint64> takeCounter(const QString& field);
    // Several counters under one lock, in the order given.
    std::optional<QList<qint64>> takeCounters(const QStringList& fields);
    // `serialno`: gives the current item the next serial number. False (and a message)
    // when the counter's lock cannot be had.
    bool serialno();

    // Add New Item: takes the serial and online numbers first and appends the new row
    // only when it has both (serial, online ID, quantity 1, acquisition date today).
    // False when the numbers could not be had: the user was told and nothing was added.
    bool addNew();
    // Edit Item: in multi-user mode locks the current item's record (3 attempts); on a
    // refusal shows "Item is being edited by another user try later...." titled
    // "Object in Edit Mode" and answers false. Single-user mode answers true at once.
    bool lockForEdit();
    // Releases the record lock of Edit Item (multi-user mode).
    void releaseEditLock();
    // Save: flushes every open table, releases the record lock, shows the item as the file
    // holds it and "Item Saved.........". An item another desktop deleted meanwhile is
    // refused with a message and a live item is shown (false).
    bool save();
    // "Yes-Delete It" of `delconfirm`: marks the current item deleted, flushes, makes the
    // next row current (the previous one when it was the last) and shows "Item Deleted".
    // False when the table refused (another desktop holds the item): the user was told.
    bool deleteCurrent();
    // Clone after the question: the copy of every field with the next serial number,
    // quantity 1 and today's acquisition date. False when No was answered or the serial
    // number could not be had.
    bool clone();
    // The right click on the barcode box: the highest barcode of the collection's visible
    // and hidden live rows plus 1 into the current item. False when none fits.
    bool proposeBarcode();
    // The day stepper: moves a date of the current item by `days`. False (nothing changed)
    // when there is no current item or the date is empty.
    bool shiftDate(const QString& field, int days);
    // The number of live sale rows of the current item.
    int soldCount() const;
    // After a search: from the first row, the row whose serial number is `serial`, else
    // (nothing chosen: -1, or no such row) the first row.
    void goToSearchResult(qint64 serial);
    // "Hide items with zero qty": restricts the item table to rows with a quantity above 0.
    void setHideZero(bool hide);
    bool hideZero() const;
    // The buyer's premium of the current item from the premium of the
    // supplier the item names (`where_acq`, matched by name), 0 when none matches.
    void updateBuyersPremium();
    // The picture paths of the current item into the state object (empty without one).
    void storePicturePaths();

    // Flushes every open table of the workspace.
    void flushAll();

private:
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
};

// The counters of a collection's preferences row, the open one's or another's: each of
// `fields` is taken and raised by 1, under a lock of the whole table in multi-user mode
// (retrying for 3 seconds, released at once). Nothing, and nothing changed, when the lock
// cannot be had.
std::optional<QList<qint64>> takeCounters(WorkArea& config, bool multi, const QStringList& fields);

// The texts the record commands show.
namespace itemtext {
inline const QString lastItem = QStringLiteral("You are on the last item...");
inline const QString lastItemNone = QStringLiteral("You are on the last item..");
inline const QString firstItem = QStringLiteral("You are on the first item");
inline const QString saved = QStringLiteral("Item Saved.........");
inline const QString deleted = QStringLiteral("Item Deleted");
inline const QString editLocked = QStringLiteral("Item is being edited by another user try later....");
inline const QString editLockedTitle = QStringLiteral("Object in Edit Mode");
inline const QString cloneQuestion =
    QStringLiteral("This program will clone all the information on this\nitem to a new item.  Are you sure you want to continue?");
inline const QString cloneTitle = QStringLiteral("Clone Item.....");
inline const QString cloneDone = QStringLiteral("Copy of item done.....");
inline const QString countersBusy =
    QStringLiteral("The collection's item numbers are being taken by another desktop just now.\n"
                   "Nothing was added: please try again in a moment.");
inline const QString deleteRefused =
    QStringLiteral("This item is being edited by another user and cannot be deleted now.  Please try later.");
} // namespace itemtext

} // namespace hl
