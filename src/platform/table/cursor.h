#pragma once
#include <QList>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl {

// A walk over rows of named fields: an open table in its order and under its filter,
// a query's result set, or an in-memory set. The report writer and the grids read
// through this.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const QList<FieldDef>& fields() const = 0;
    virtual void goTop() = 0;
    virtual void skip(int n = 1) = 0;
    virtual bool eof() const = 0;
    virtual Value value(int field) const = 0;
    // The position of the current row in its source (1-based), 0 at end of file.
    virtual qint64 recno() const = 0;

    // -1 when there is no such field. Names compare ignoring case.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // Throws hl::Error naming the field when there is no such field.
    Value value(const QString& name) const;
};

} // namespace hl
