/*
 * Finds, creates, copies and deletes rows of the item table, working on whichever row is current
 * in the shared workspace. Commands that make a row draw its numbers from the config row first and
 * append only afterwards, so a refused lock leaves the item table untouched. The row position is
 * shared state: a move here is seen by everything else that uses the same work area. An edit runs
 * from lockForEdit or addNew to save or releaseEditLock, which gives the record back to other
 * desktops.
 */
#include "items/itemrecords.h"
#include "platform/forms/rowlocks.h"
#include <QDate>
#include <memory>
#include "platform/core/text.h"
#include "platform/table/memtable.h"
#include "tables/lookups.h"
#include "tables/names.h"

namespace hl {

namespace {
constexpr int kConfigRetryMs = 3000;
constexpr int kEditAttempts = 3;
// The largest barcode still handed out: a highest of 999998 gives 999999, a highest of 999999 is
// refused.
constexpr qint64 kMaxBarcode = 999999;
} // namespace

bool ItemRecords::hasCurrent() const {
    // A table that is not open, a position at the end and a row marked deleted all count as no
    // current item.
    WorkArea* v = m_ws.find(tables::items);
    return v && !v->eof() && !v->isDeleted();
}

void ItemRecords::first() {
    m_ws.select(tables::items);
    items().goTop();
}

void ItemRecords::last() {
    m_ws.select(tables::items);
    items().goBottom();
}

void ItemRecords::next() {
    m_ws.select(tables::items);
    WorkArea& v = items();
    if (v.eof()) {
        v.goBottom();
        m_ui.note(itemtext::lastItemNone, 2000);
        return;
    }
    // Steps first and looks afterwards: from the last row the skip ends at eof, and goBottom
    // brings that row back.
    v.skip(1);
    if (v.eof()) {
        v.goBottom();
        m_ui.note(itemtext::lastItem, 2000);
    }
}

void ItemRecords::previous() {
    m_ws.select(tables::items);
    WorkArea& v = items();
    if (v.eof()) {
        // No current row: the row before the end is the last one.
        v.goBottom();
        return;
    }
    // Kept so that a step back from the first row can be undone exactly.
    const qint64 here = v.recno();
    v.skip(-1);
    if (v.bof() || v.eof()) {
        v.go(here);
        m_ui.note(itemtext::firstItem, 2000);
    }
}

std::optional<qint64> ItemRecords::takeCounter(const QString& field) {
    const auto n = takeCounters({field});
    // One field in gives one number out, so first() has an element whenever the optional is set.
    return n ? std::optional<qint64>(n->first()) : std::nullopt;
}

std::optional<QList<qint64>> ItemRecords::takeCounters(const QStringList& fields) {
    return hl::takeCounters(m_ws[tables::config], m_state.multi, fields);
}

// Hands out the stored value and leaves the next one: with 41 in the field the caller gets 41 and
// 42 is stored. A number is not given back if the caller fails later, so gaps can arise.
std::optional<QList<qint64>> takeCounters(WorkArea& cfg, bool multi, const QStringList& fields) {
    if (multi && !cfg.lockTable(kConfigRetryMs)) return std::nullopt;
    QList<qint64> out;
    try {
        if (cfg.eof()) cfg.goTop();
        for (const QString& field : fields) {
            const qint64 n = cfg.value(field).toInt();
            cfg.put(field, Value(n + 1));
            out << n;
        }
        // Flushed before the unlock, so the next desktop to get the lock reads the raised values.
        cfg.flush();
    } catch (...) {
        // A lock left behind by a failure would keep refusing numbers to the other desktops.
        if (multi) cfg.unlockAll();
        throw;
    }
    if (multi) cfg.unlockAll();
    return out;
}

bool ItemRecords::serialno() {
    const auto n = takeCounter(QStringLiteral("serialno"));
    if (!n) {
        m_ui.message(itemtext::countersBusy, QStringLiteral("Serial Number"), Icon::Warning);
        return false;
    }
    // Replaces the serial number the row had. The item table must already stand on a row; this is
    // not tested here.
    items().put(QStringLiteral("serialno"), Value(*n));
    return true;
}

bool ItemRecords::addNew() {
    m_ws.select(tables::items);
    // Both numbers first, under one lock of the counters: a refused lock must not leave a
    // blank row behind nor use up a number.
    const auto numbers = takeCounters({QStringLiteral("serialno"), QStringLiteral("itemno")});
    if (!numbers) {
        m_ui.message(itemtext::countersBusy, QStringLiteral("Add New Item"), Icon::Warning);
        return false;
    }
    WorkArea& v = items();
    // The new row is whole when it appears: another copy never sees an item that has a
    // serial number and nothing else, nor does a copy cut short leave one.
    MemTable row(v.fields());
    row.appendBlank();
    row.set(QStringLiteral("serialno"), Value(numbers->at(0)));
    // The itemno counter feeds onlineid; at(0) and at(1) follow the order of the names passed
    // above.
    row.set(QStringLiteral("onlineid"), Value(numbers->at(1)));
    row.set(QStringLiteral("quantity"), Value(qint64(1)));
    row.set(QStringLiteral("acq_date"), Value(QDate::currentDate()));
    // Held for this desktop until Save: another desktop never edits an item being made.
    rowlocks::appendHeld(v, &row);
    return true;
}

bool ItemRecords::lockForEdit() {
    // Without other users this is true even when there is no current row, so callers test
    // hasCurrent themselves.
    if (!m_state.multi) return true;
    if (!hasCurrent()) return false;
    return rowlocks::takeForEdit(items(), kEditAttempts, m_ui, itemtext::editLocked, itemtext::editLockedTitle);
}

void ItemRecords::releaseEditLock() {
    if (m_state.multi)
        if (WorkArea* v = m_ws.find(tables::items)) v->unlockAll();
}

void ItemRecords::flushAll() { m_ws.flushAll(); }

bool ItemRecords::save() {
    WorkArea* v = m_ws.find(tables::items);
    // A refusal returns before anything is flushed, yet still gives the lock back.
    if (v && rowlocks::refusedAsGone(*v, m_ui)) {
        releaseEditLock();
        return false;
    }
    flushAll();
    releaseEditLock();
    // The item as the file holds it now, whatever another desktop wrote since.
    if (v && !v->eof()) v->go(v->recno());
    m_ui.note(itemtext::saved, 1000);
    return true;
}

bool ItemRecords::deleteCurrent() {
    m_ws.select(tables::items);
    if (!hasCurrent()) return false;
    WorkArea& v = items();
    try {
        v.markDeleted();
    } catch (const TableError&) {
        m_ui.message(itemtext::deleteRefused, QStringLiteral("Delete Item"), Icon::Warning);
        return false;
    }
    v.flush();
    // Deleting the third of five rows leaves the fourth current; deleting the fifth also leaves
    // the fourth.
    v.skip(1);
    if (v.eof()) v.goBottom();
    m_ui.note(itemtext::deleted, 2000);
    return true;
}

bool ItemRecords::clone() {
    m_ws.select(tables::items);
    if (!hasCurrent()) return false;
    if (!m_ui.yesNo(itemtext::cloneQuestion, itemtext::cloneTitle)) return false;
    WorkArea& v = items();
    const auto& fields = v.fields();
    MemTable copy(fields);
    copy.appendBlank();
    for (int i = 0; i < fields.size(); ++i) copy.set(i, v.value(i));

    // Taken after the question and the copying: on a refused lock only the memory row is dropped.
    const auto serial = takeCounter(QStringLiteral("serialno"));
    if (!serial) {
        m_ui.message(itemtext::countersBusy, itemtext::cloneTitle, Icon::Warning);
        return false;
    }
    // The copy is whole when it appears (see addNew).
    copy.set(QStringLiteral("serialno"), Value(*serial));
    copy.set(QStringLiteral("quantity"), Value(qint64(1)));
    copy.set(QStringLiteral("acq_date"), Value(QDate::currentDate()));
    v.appendFrom(copy);
    return true;
}

bool ItemRecords::shiftDate(const QString& field, int days) {
    WorkArea& v = items();
    if (v.eof()) return false;
    // An empty date is invalid and stays empty. Negative days go back; 31 January moved by 1
    // becomes 1 February.
    const QDate d = v.date(field);
    if (!d.isValid()) return false;
    v.put(field, Value(d.addDays(days)));
    return true;
}

bool ItemRecords::proposeBarcode() {
    if (!hasCurrent()) return false;
    WorkArea& v = items();
    qint64 highest = 0;
    // The scan walks its own result set, so v stays on the item that receives the barcode. Gaps
    // are not filled: 12 and 40 give 41, and no rows at all give 1.
    auto all = ResultSet::select(v, [](const WorkArea&) { return true; });
    const int f = all->fieldIndex(QStringLiteral("barcode"));
    for (all->goTop(); !all->eof(); all->skip()) highest = qMax(highest, all->value(f).toInt());
    if (highest >= kMaxBarcode) {
        m_ui.message(QStringLiteral("The highest barcode of this collection is already 999999, the largest a barcode can be.\n"
                                    "Please type a barcode into the box."),
                     QStringLiteral("Barcode"), Icon::Information);
        return false;
    }
    v.put(QStringLiteral("barcode"), Value(highest + 1));
    return true;
}

int ItemRecords::soldCount() const {
    WorkArea* disposed = m_ws.find(tables::sold);
    if (!disposed || !hasCurrent()) return 0;
    // Sales belong to an item by serial number, not by row position.
    const qint64 serial = items().value(QStringLiteral("serialno")).toInt();
    const int f = disposed->fieldIndex(QStringLiteral("serialno"));
    auto rows = ResultSet::select(*disposed, [f, serial](const WorkArea& d) { return d.value(f).toInt() == serial; });
    return int(rows->count());
}

void ItemRecords::goToSearchResult(qint64 serial) {
    m_ws.select(tables::items);
    WorkArea& v = items();
    v.goTop();
    if (serial >= 0) {
        const int f = v.fieldIndex(QStringLiteral("serialno"));
        while (!v.eof() && v.value(f).toInt() != serial) v.skip(1);
        if (v.eof()) v.goTop();
    }
}

void ItemRecords::setHideZero(bool hide) {
    m_ws.select(tables::items);
    WorkArea& v = items();
    if (hide) {
        const int f = v.fieldIndex(QStringLiteral("quantity"));
        // f is captured by value because the filter lives on after this call.
        v.setFilter([f](const WorkArea& row) { return row.value(f).toDouble() > 0; });
    } else {
        v.clearFilter();
    }
    v.goTop();
}

bool ItemRecords::hideZero() const {
    WorkArea* v = m_ws.find(tables::items);
    // Any filter on the item table reads as "hide zero", so a second kind of filter would need its
    // own flag.
    return v && v->hasFilter();
}

void ItemRecords::updateBuyersPremium() {
    if (!hasCurrent()) return;
    WorkArea& v = items();
    WorkArea* sup = m_ws.find(tables::suppliers);
    // With 15 percent and a cost of 200.00, bprem becomes 30.00.
    const double percent = sup ? buyersPremiumPercent(*sup, v.trimmed(QStringLiteral("where_acq"))) : 0;
    v.put(QStringLiteral("bprem"), Value(v.money(QStringLiteral("cost")).percentOf(percent)));
}

void ItemRecords::storePicturePaths() {
    // State counts from 0 and the fields from 1: itemPictures[0] holds image1, itemPictures[7]
    // holds image8.
    for (int i = 0; i < 8; ++i)
        m_state.itemPictures[i] = hasCurrent() ? items().trimmed(QStringLiteral("image%1").arg(i + 1)) : QString();
}

} // namespace hl
