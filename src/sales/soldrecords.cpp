/*
 * Carries out the commands of the sold-items screen on the table `disposed`: stepping, adding,
 * locking, saving, deleting and searching. Most commands select that table first, so they work
 * whatever table was current before. In shared mode m_held remembers the one record lock this
 * object owns; addNew() and edit() take it, save() and release() give it back, and 0 means none.
 * The free functions at the end search the table's file and delete by date range without needing a
 * SoldRecords object.
 */
#include "sales/soldrecords.h"
#include "platform/forms/rowlocks.h"
#include <QSignalBlocker>
#include "items/itemstepping.h"
#include "items/search.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
// How long Delete Sold Items waits for another desktop's lock on the sold-items table.
constexpr int kTableLockMs = 3000;
// Edit's tries for the record lock of the sale shown.
constexpr int kEditAttempts = 3;

} // namespace

SoldRecords::SoldRecords(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

WorkArea& SoldRecords::disposed() const { return m_ws[tables::sold]; }

// Uses find() rather than disposed(), so that it can answer false when the table is not open.
bool SoldRecords::hasCurrent() const {
    const WorkArea* d = m_ws.find(tables::sold);
    return d && !d->eof();
}

void SoldRecords::limitToItem(qint64 serial) {
    m_ws.select(tables::sold);
    m_limit = serial;
    // The field's position is looked up once here, so the filter does not search for it by name
    // for each row it tests.
    const int field = disposed().fieldIndex(QStringLiteral("serialno"));
    disposed().setFilter([field, serial](const WorkArea& row) { return row.value(field).toInt() == serial; });
    disposed().goTop();
}

void SoldRecords::liftLimit() {
    m_ws.select(tables::sold);
    // Cleared together with the filter: a limit left behind would make addNew() go on stamping the
    // old serial number on new rows.
    m_limit.reset();
    disposed().clearFilter();
    disposed().goTop();
}

void SoldRecords::first() {
    m_ws.select(tables::sold);
    stepping::first(disposed());
}

void SoldRecords::last() {
    m_ws.select(tables::sold);
    stepping::last(disposed());
}

void SoldRecords::next() {
    m_ws.select(tables::sold);
    WorkArea& d = disposed();
    if (d.eof())
        d.goTop();
    else
        d.skip(1);
}

void SoldRecords::previous() {
    m_ws.select(tables::sold);
    stepping::previous(disposed());
}

void SoldRecords::addNew() {
    m_ws.select(tables::sold);
    // A lock still held from an earlier Add or Edit is given back first, since m_held has room for
    // one record only.
    release();
    WorkArea& d = disposed();
    // Held for this desktop until Save: another desktop never edits a sale being made. The
    // row reaches the file whole, its serial number with it.
    MemTable row(d.fields());
    row.appendBlank();
    if (m_limit) row.set(QStringLiteral("serialno"), Value(*m_limit));
    rowlocks::appendHeld(d, &row);
    // Outside shared mode there is no lock to give back, so m_held stays 0.
    if (d.mode() == OpenMode::Shared) m_held = d.recno();
}

bool SoldRecords::edit() {
    m_ws.select(tables::sold);
    if (!hasCurrent()) return false;
    WorkArea& d = disposed();
    // A table opened for this desktop alone needs no record lock, so editing may start at once.
    if (d.mode() != OpenMode::Shared) return true;
    const qint64 r = d.recno();
    // A second Edit on the row already held, such as one just added, keeps the lock it has.
    if (m_held == r) return true;
    // Changing rows gives up the old lock before trying for the new one; when that fails, no lock
    // is held at all.
    release();
    if (!rowlocks::takeForEdit(d, kEditAttempts, m_ui, soldtext::editLocked, soldtext::editLockedTitle)) return false;
    m_held = r;
    return true;
}

void SoldRecords::release() {
    if (!m_held) return;
    if (WorkArea* d = m_ws.find(tables::sold)) d->unlockRecord(m_held);
    m_held = 0;
}

void SoldRecords::flushAll() { m_ws.flushAll(); }

bool SoldRecords::save() {
    WorkArea* d = m_ws.find(tables::sold);
    if (d && rowlocks::refusedAsGone(*d, m_ui)) {
        release();
        return false;
    }
    // The order matters: the changes reach the file before the lock is given back, so another
    // desktop cannot take the row in between.
    flushAll();
    release();
    // The sale as the file holds it now, whatever another desktop wrote since.
    if (d && !d->eof()) d->go(d->recno());
    m_ui.note(soldtext::saved, 1000);
    return true;
}

bool SoldRecords::deleteCurrent() {
    m_ws.select(tables::sold);
    if (!hasCurrent()) return false;
    WorkArea& d = disposed();
    try {
        // The table may refuse by throwing; the message is then shown and the row stays current,
        // because the step below is not reached.
        d.markDeleted();
    } catch (const TableError& e) {
        m_ui.message(e.message(), QStringLiteral("Delete Item"), Icon::Warning);
        return false;
    }
    flushAll();
    d.skip(1);
    if (d.eof()) d.goBottom();  // the row before it, or past the end when none is left
    m_ui.note(soldtext::deleted, 2000);
    return true;
}

void SoldRecords::goToSerial(qint64 serial) {
    m_ws.select(tables::sold);
    WorkArea& d = disposed();
    d.goTop();
    if (serial == 0) return;
    const int field = d.fieldIndex(QStringLiteral("serialno"));
    {
        // Silences the table's signals during the walk, which would otherwise report each row
        // passed. The block ends before the final move, so that one is reported.
        const QSignalBlocker quiet(&d);
        while (!d.eof() && d.value(field).toInt() != serial) d.skip(1);
    }
    if (d.eof())
        d.goTop();
    else
        d.go(d.recno());  // tells the screens where the table now stands
}

void SoldRecords::shiftAcqDate(int days) {
    if (!hasCurrent()) return;
    const QDate at = disposed().date(QStringLiteral("acq_date"));
    // Example: 31 January with `days` 1 becomes 1 February; a row without a date is left without
    // one.
    if (at.isValid()) disposed().put(QStringLiteral("acq_date"), at.addDays(days));
}

void SoldRecords::refillPictures() {
    for (int i = 0; i < 8; ++i)
        m_state.soldPictures[i] = hasCurrent() ? disposed().trimmed(QStringLiteral("image%1").arg(i + 1)) : QString();
}

void SoldRecords::copyPicturesToItemValues() {
    for (int i = 0; i < 8; ++i)
        m_state.itemPictures[i] = hasCurrent() ? disposed().trimmed(QStringLiteral("image%1").arg(i + 1)) : QString();
}

QString SoldRecords::mediaFile() const { return hasCurrent() ? disposed().trimmed(QStringLiteral("video")) : QString(); }

const QStringList& searchedSoldFields() {
    static const QStringList f = [] {
        QStringList out{"name",     "desc",      "category",  "scategory", "manuf",      "pattern",    "condition",
                        "color",    "location",  "circa",     "where_acq", "dimension",  "namesource", "appsource",
                        "memo1",    "apprasmemo", "disposmemo", "conditmemo", "restormemo"};
        // Two digits, padded with zero: userdef01 to userdef10.
        for (int i = 1; i <= 10; ++i) out << QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0'));
        out << QStringList{"weight", "material", "restsource"};
        return out;
    }();
    return f;
}

QList<qint64> searchSold(WorkArea& disposed, const QString& text) {
    const ItemSearch search(text.trimmed());
    if (!search.isSearchable()) return {};
    disposed.flush();  // the search reads the file
    return search.run(disposed.path(), searchedSoldFields());
}

RangeDeletion deleteSoldBetween(Workspace& ws, bool multi, const QDate& begin, const QDate& end, int* deleted) {
    // Set before the first return, so the caller reads 0 when the deletion is refused.
    if (deleted) *deleted = 0;
    if (!begin.isValid() || !end.isValid()) return RangeDeletion::EmptyDate;
    WorkArea& d = ws[tables::sold];
    const int field = d.fieldIndex(QStringLiteral("dispdate"));
    // Under the table's lock the rows are chosen and marked, so no desktop changes a sale
    // date in between.
    if (multi && !d.lockTable(kTableLockMs)) return RangeDeletion::Locked;
    // Remembers the caller's row, 0 for past the end, because the marking below moves the table.
    const qint64 here = d.eof() ? 0 : d.recno();
    QList<qint64> rows;
    try {
        // The record numbers are collected first and marked afterwards, so marking cannot disturb
        // the query. From 1 to 31 March, sales on both of those days are taken; with `begin` after
        // `end` no row matches and the answer is still Deleted.
        rows = d.query([field, begin, end](const WorkArea& row) {
            const QDate sold = row.value(field).toDate();
            return sold.isValid() && sold >= begin && sold <= end;
        });
        for (qint64 rec : rows) {
            d.go(rec);
            d.markDeleted();
            if (deleted) ++*deleted;
        }
    } catch (...) {
        // The lock must not outlive a failed query or mark, so it is given back before the error
        // goes on to the caller.
        if (multi) d.unlockAll();
        throw;
    }
    d.flush();
    if (multi) d.unlockAll();
    // Goes back to the caller's row unless that row was itself just deleted; then, or when the
    // table stood past its end, the first row is shown.
    if (here > 0 && !rows.contains(here))
        d.go(here);
    else
        d.goTop();
    return RangeDeletion::Deleted;
}

} // namespace hl
