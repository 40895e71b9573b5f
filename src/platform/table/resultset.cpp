/*
 * Keeps a list of record numbers taken once from a work area and walks it with a cursor. The rows
 * and their order stay as they were at the selection, while values are fetched from the table at
 * each call. The table is held by plain pointer, so it must outlive the result set.
 */
#include <algorithm>
#include "platform/table/workarea.h"

namespace hl {

struct ResultSet::Impl {
    WorkArea* table = nullptr;
    QList<qint64> rows;
    qint64 pos = 0;  // 0-based
    bool readWrite = false;
};

ResultSet::ResultSet() : d(std::make_unique<Impl>()) {}
ResultSet::~ResultSet() = default;

std::unique_ptr<ResultSet> ResultSet::select(WorkArea& table, const WorkArea::RowPredicate& where, const QString& orderTag,
                                             bool readWrite) {
    return fromRecords(table, table.query(where, orderTag), readWrite);
}

std::unique_ptr<ResultSet> ResultSet::select(WorkArea& table, const WorkArea::RowPredicate& where, const Less& less,
                                             bool readWrite) {
    QList<qint64> rows = table.query(where);
    // Stable, so rows that compare equal keep the order the query gave them; an empty less skips
    // the sort.
    if (less) std::stable_sort(rows.begin(), rows.end(), [&](qint64 a, qint64 b) { return less(table, a, b); });
    return fromRecords(table, std::move(rows), readWrite);
}

std::unique_ptr<ResultSet> ResultSet::fromRecords(WorkArea& table, QList<qint64> recnos, bool readWrite) {
    std::unique_ptr<ResultSet> rs(new ResultSet());
    rs->d->table = &table;
    rs->d->rows = std::move(recnos);
    rs->d->readWrite = readWrite;
    return rs;
}

const QList<FieldDef>& ResultSet::fields() const { return d->table->fields(); }
void ResultSet::goTop() { d->pos = 0; }
// The upper bound is one past the last row, the end state: with 3 rows, skip(5) from position 2
// stops at 3, where eof() holds.
void ResultSet::skip(int n) { d->pos = qBound<qint64>(0, d->pos + n, d->rows.size()); }
bool ResultSet::eof() const { return d->pos >= d->rows.size(); }
Value ResultSet::value(int field) const { return eof() ? Value() : d->table->valueAt(d->rows[d->pos], field); }
qint64 ResultSet::recno() const { return eof() ? 0 : d->rows[d->pos]; }
qint64 ResultSet::count() const { return d->rows.size(); }
// Takes a 1-based position: go(1) is the first row, and 0 or less lands there too.
void ResultSet::go(qint64 position) { d->pos = qBound<qint64>(0, position - 1, d->rows.size()); }

void ResultSet::put(const QString& field, const Value& v) {
    if (!d->readWrite) throw TableError(QStringLiteral("This list of rows of %1 is read-only.").arg(d->table->alias()));
    if (eof()) throw TableError(QStringLiteral("There is no current row of %1 to change.").arg(d->table->alias()));
    d->table->putAt(d->rows[d->pos], field, v);
}

} // namespace hl
