#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <vector>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl::report {

// The values a caller hands to a layout run (report titles, the dealer ID, the collection
// settings). Names compare ignoring case and leading underscores, so `_dealerid` in a
// layout finds the value passed as "dealerid".
class ReportVars {
public:
    ReportVars() = default;
    ReportVars(std::initializer_list<std::pair<QString, Value>> values);
    static ReportVars fromVariantMap(const QVariantMap& map);

    void set(const QString& name, const Value& v);
    bool contains(const QString& name) const { return m_values.contains(key(name)); }
    Value value(const QString& name) const { return m_values.value(key(name)); }

    static QString key(const QString& name);

private:
    QHash<QString, Value> m_values;
};

// One row as a layout reads it: the values of the fields the layout names.
struct RowData {
    QList<Value> values;
    qint64 recno = 0;
};

struct Node;

// An expression of a field item: field and value names, text and number literals, `+`
// joining texts, and a fixed set of functions (trim, ltrim, rtrim, upper, lower, proper,
// left, right, substr, join, iif, empty, not, str, date, recno). It is read, never run as code.
class Expr {
public:
    Expr() = default;
    bool isNull() const { return !m_root; }
    Value eval(const RowData& row) const;
    // The field a plain field reference reads, else -1.
    int fieldIndex() const;

private:
    friend class ExprCompiler;
    std::shared_ptr<const Node> m_root;
};

// Compiles expressions against the fields of a record set and the values passed in.
// A name is a field of the rows when the rows have it, else a value passed in; a name that
// starts with "_" is always a passed value and is empty when the caller passed none.
// Throws hl::Error naming what it cannot read.
class ExprCompiler {
public:
    ExprCompiler(const QList<FieldDef>& fields, const ReportVars& vars, const QString& layoutName);
    Expr compile(const QString& text);
    // The fields any compiled expression reads.
    const std::vector<bool>& usedFields() const { return m_used; }

private:
    friend struct Parser;
    const QList<FieldDef>& m_fields;
    const ReportVars& m_vars;
    QString m_layout;
    std::vector<bool> m_used;
};

// True for a switch that holds: a true logical, a number other than 0, a text other than
// empty, "F", "N", "0", "false", "no".
bool holds(const Value& v);
// A value that counts as blank on a label row: null, blank text, zero, false, the empty date.
bool isBlank(const Value& v);

// A value as a field item shows it. Formats: "" (the field's own form: text trimmed, numbers
// with the field's decimals, amounts as money, dates with four-digit years), "money",
// number patterns ("$#,##0.00", "#,##0", "0.000"), "number:2", "date", "date:<Qt date format>",
// "datetime", "logical" ("Yes"/"No"), "logical:<true>/<false>", "text", "upper", "lower".
QString formatValue(const Value& v, const QString& format, const FieldDef* field = nullptr);

} // namespace hl::report
