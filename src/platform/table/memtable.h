#pragma once
#include <QList>
#include <functional>
#include "platform/table/cursor.h"

namespace hl {

// An in-memory set of rows with a layout: the scratch tables (label rows, verify
// lists) and any set built in code. Belongs to the running copy alone.
class MemTable : public Cursor {
public:
    explicit MemTable(QList<FieldDef> fields) : m_fields(std::move(fields)) {}

    const QList<FieldDef>& fields() const override { return m_fields; }
    void goTop() override { m_pos = 0; }
    void skip(int n = 1) override { m_pos = qBound<qint64>(0, m_pos + n, m_rows.size()); }
    bool eof() const override { return m_pos >= m_rows.size(); }
    Value value(int field) const override;
    qint64 recno() const override { return eof() ? 0 : m_pos + 1; }

    int count() const { return int(m_rows.size()); }
    void zap() { m_rows.clear(); m_pos = 0; }
    // Appends a blank row and makes it current.
    void appendBlank();
    // Sets a field of the current row. Throws hl::Error on an unknown field.
    void set(const QString& field, const Value& v);
    void set(int field, const Value& v);
    void go(int recno) { m_pos = qBound(0, recno - 1, int(m_rows.size())); }
    void sort(const std::function<bool(const QList<Value>&, const QList<Value>&)>& less);
    const QList<Value>& row(int i) const { return m_rows[i]; }

private:
    QList<FieldDef> m_fields;
    QList<QList<Value>> m_rows;
    qint64 m_pos = 0;
};

} // namespace hl
