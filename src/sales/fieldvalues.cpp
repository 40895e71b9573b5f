/*
 * Brings values into the form a table field stores and words the reason when a field cannot hold
 * one. The field's type decides each path: text, number or one of the single types. The functions
 * build on each other by order of call: a value goes through asFieldValue first, refusal then
 * judges that form, and putField converts again while writing but does not ask refusal itself. A
 * caller that wants a readable message therefore has to check before it writes.
 */
#include "sales/fieldvalues.h"
#include <limits>
#include "platform/core/cp1252.h"
#include "platform/core/text.h"
#include "platform/table/dbfformat.h"
#include "platform/table/workarea.h"

namespace hl::sales {

namespace {

bool isText(const FieldDef& def) { return def.type == ftype::Char || def.type == ftype::Varchar || def.isMemo(); }
bool isNumber(const FieldDef& def) { return def.type == ftype::Numeric || def.type == ftype::Float; }

} // namespace

Value asFieldValue(const FieldDef& def, const Value& v) {
    if (isText(def)) return text::rtrim(v.toText());
    if (isNumber(def)) {
        // An amount stays exact currency even for a numeric field; turning it into a double here
        // could shift the last decimals.
        if (v.kind() == Value::Kind::Currency) return v;
        if (def.dec == 0) return v.toInt();
        return v.toDouble();
    }
    switch (def.type) {
    case ftype::Currency: return v.toMoney();
    case ftype::Integer: return v.toInt();
    case ftype::Date: return v.toDate();
    case ftype::DateTime: return v.toDateTime();
    case ftype::Logical: return v.toBool();
    default: return v;
    }
}

Value blankValue(const FieldDef& def) {
    if (isText(def)) return QString();
    if (isNumber(def)) return def.dec == 0 ? Value(qint64(0)) : Value(0.0);
    switch (def.type) {
    case ftype::Currency: return Money();
    case ftype::Integer: return qint64(0);
    case ftype::Date: return QDate();
    case ftype::DateTime: return QDateTime();
    case ftype::Logical: return false;
    default: return {};
    }
}

QString refusal(const FieldDef& def, const Value& v, const QString& caption) {
    if (isText(def)) {
        // The encoding is tested before the length. Each character that passes takes one byte in
        // code page 1252, so the character count can then be compared directly with the field's
        // width. Memo fields skip the width test only.
        const QString s = v.toText();
        int bad = -1;
        if (!cp1252::canEncode(s, &bad))
            return QStringLiteral("The sale was not recorded: %1 holds the character \"%2\", which the tables "
                                  "cannot store.")
                .arg(caption, s.mid(bad, 1));
        if (!def.isMemo() && s.size() > def.width)
            return QStringLiteral("The sale was not recorded: %1 holds %2 characters, more than the %3 that the "
                                  "sold-items table keeps.")
                .arg(caption).arg(s.size()).arg(def.width);
        return {};
    }
    if (isNumber(def)) {
        // The engine's own formatting decides whether the number fits.
        if (table::formatNumber(v, def.width, def.dec).isEmpty())
            return QStringLiteral("The sale was not recorded: %1 (%2) is too large for its field.")
                .arg(caption, v.toText());
        return {};
    }
    if (def.type == ftype::Integer) {
        // The value is held in 64 bits but the field in 32: 2147483647 fits, 2147483648 is
        // refused.
        const qint64 i = v.toInt();
        if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            return QStringLiteral("The sale was not recorded: %1 (%2) is too large for its field.")
                .arg(caption)
                .arg(i);
    }
    return {};
}

bool hasCurrentRow(const WorkArea& t) { return !t.eof() && t.recno() > 0 && !t.isDeleted(); }

void putField(WorkArea& t, const QString& field, const Value& v) {
    const FieldDef* def = t.field(field);
    // Throws before anything is put, so an unknown field name leaves the row as it was.
    if (!def) throw TableError(QStringLiteral("The table %1 has no field %2.").arg(t.alias(), field));
    t.put(field, asFieldValue(*def, v));
}

} // namespace hl::sales
