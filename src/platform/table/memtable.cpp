/*
 * Keeps rows in one list with a position as cursor; a position equal to the row count means past
 * the end, where reading gives an empty Value but writing throws.
 */
#include "platform/table/memtable.h"
#include <algorithm>
#include "platform/core/error.h"

namespace hl {

Value MemTable::value(int field) const {
    if (eof() || field < 0 || field >= m_fields.size()) return {};
    return m_rows[m_pos][field];
}

void MemTable::appendBlank() {
    m_rows.append(QList<Value>(m_fields.size()));
    // With three rows before, the new one has index 3 and recno() 4.
    m_pos = m_rows.size() - 1;
}

void MemTable::set(int field, const Value& v) {
    if (eof()) throw Error(QStringLiteral("There is no current row to change."));
    if (field < 0 || field >= m_fields.size()) throw Error(QStringLiteral("There is no such field."));
    m_rows[m_pos][field] = v;
}

void MemTable::set(const QString& field, const Value& v) {
    const int i = fieldIndex(field);
    if (i < 0) throw Error(QStringLiteral("There is no field named %1.").arg(field));
    set(i, v);
}

void MemTable::sort(const std::function<bool(const QList<Value>&, const QList<Value>&)>& less) {
    // Rows that compare equal keep their order; the current row is not followed.
    std::stable_sort(m_rows.begin(), m_rows.end(), less);
    m_pos = 0;
}

} // namespace hl
