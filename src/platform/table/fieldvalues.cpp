#include "platform/table/fieldvalues.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

bool isTextField(const FieldDef& def) { return def.type == ftype::Char || def.type == ftype::Varchar || def.isMemo(); }
bool isNumberField(const FieldDef& def) { return def.type == ftype::Numeric || def.type == ftype::Float; }

Value asFieldValue(const FieldDef& def, const Value& v) {
    if (isTextField(def)) return text::rtrim(v.toText());
    if (isNumberField(def)) {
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
    if (isTextField(def)) return QString();
    if (isNumberField(def)) return def.dec == 0 ? Value(qint64(0)) : Value(0.0);
    switch (def.type) {
    case ftype::Currency: return Money();
    case ftype::Integer: return qint64(0);
    case ftype::Date: return QDate();
    case ftype::DateTime: return QDateTime();
    case ftype::Logical: return false;
    default: return {};
    }
}

bool hasCurrentRow(const WorkArea& t) { return !t.eof() && t.recno() > 0 && !t.isDeleted(); }

void putField(WorkArea& t, const QString& field, const Value& v) {
    const FieldDef* def = t.field(field);
    if (!def) throw TableError(QStringLiteral("The table %1 has no field %2.").arg(t.alias(), field));
    t.put(field, asFieldValue(*def, v));
}

} // namespace hl
