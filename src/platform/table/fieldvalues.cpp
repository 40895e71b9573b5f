/*
 * Fits values to table fields: converts a value to the form a field's type takes, finds the reason
 * a field would refuse it, and gives a field's blank. The conversions and checks depend only on
 * the field definition and the value, so nothing is remembered between calls. putField converts
 * and hands the result to the work area without asking fieldRefusal, so a caller that wants the
 * reason as data asks for it beforehand.
 */
#include "platform/table/fieldvalues.h"
#include <cmath>
#include <cstdint>
#include "platform/core/cp1252.h"
#include "platform/core/text.h"
#include "platform/table/dbfformat.h"
#include "platform/table/workarea.h"

namespace hl {

bool isTextField(const FieldDef& def) { return def.type == ftype::Char || def.type == ftype::Varchar || def.isMemo(); }
bool isNumberField(const FieldDef& def) { return def.type == ftype::Numeric || def.type == ftype::Float; }

Value asFieldValue(const FieldDef& def, const Value& v) {
    if (isTextField(def)) return text::rtrim(v.toText());
    if (isNumberField(def)) {
        // An amount stays exact currency even for a field without decimals, as turning it into a
        // whole number or a double here could change it unnoticed.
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

// Null is never refused as WrongType, whatever the field. The kind is tested before the content,
// and the first reason found is the one returned.
FieldRefusal fieldRefusal(const FieldDef& def, const Value& v, bool codePage) {
    using K = Value::Kind;
    using R = FieldRefusal::Reason;
    const auto refused = [](R reason, int position = -1, int length = 0) { return FieldRefusal{reason, position, length}; };
    const K kind = v.kind();
    const bool null = v.isNull();
    if (def.isMemo()) {
        if (kind != K::Text && !null) return refused(R::WrongType);
        int bad = -1;
        // A memo has no width to exceed, and control characters in it are accepted. The code page
        // test is skipped for a binary memo.
        if (codePage && !(def.flags & FieldDef::Binary) && !cp1252::canEncode(v.toText(), &bad)) return refused(R::Uncodable, bad);
        return {};
    }
    switch (def.type) {
    case ftype::Char: case ftype::Varchar: {
        if (kind != K::Text && !null) return refused(R::WrongType);
        const QString s = v.toText();
        // Only blanks beyond the width are dropped: for width 5, "abcde  " shrinks from 7 to 5 and
        // passes, while "abcdef " stops at 6 and is refused with length 6.
        int end = int(s.size());
        while (end > def.width && s[end - 1] == ' ') --end;
        if (end > def.width) return refused(R::TooLong, -1, end);
        if (!(def.flags & FieldDef::Binary))
            for (int i = 0; i < s.size(); ++i)
                if (s[i].unicode() < 0x20 && s[i] != u'\t') return refused(R::ControlCharacter, i);
        int bad = -1;
        // Whatever lies past the width is blanks by now, so the first part is all that needs
        // testing, and the position found also holds for the whole text.
        if (codePage && !cp1252::canEncode(s.left(def.width), &bad)) return refused(R::Uncodable, bad);
        return {};
    }
    case ftype::Numeric: case ftype::Float:
        if (kind != K::Number && kind != K::Integer && kind != K::Currency && !null) return refused(R::WrongType);
        if (kind == K::Number && !std::isfinite(v.toDouble())) return refused(R::NotANumber);
        // A number is stored as given or refused: never rounded to fit.
        if (table::decimalsOf(v) > def.dec) return refused(R::TooManyDecimals);
        // An empty result means the number is too wide: 1234.5 needs six characters and does not
        // fit width 5 with one decimal.
        if (table::formatNumber(v, def.width, def.dec).isEmpty()) return refused(R::OutOfRange);
        return {};
    case ftype::Logical:
        return kind != K::Logical && !null ? refused(R::WrongType) : FieldRefusal{};
    case ftype::Date: {
        if (kind != K::Date && kind != K::DateTime && !null) return refused(R::WrongType);
        const QDate d = v.toDate();
        // An invalid date passes as the blank one. The stored form has eight digits, four of them
        // for the year.
        if (d.isValid() && (d.year() < 1 || d.year() > 9999)) return refused(R::OutOfRange);
        return {};
    }
    case ftype::DateTime:
        return kind != K::DateTime && kind != K::Date && !null ? refused(R::WrongType) : FieldRefusal{};
    case ftype::Integer: {
        qint64 i = 0;
        if (kind == K::Integer) {
            i = v.toInt();
        } else if (kind == K::Number) {
            const double d = v.toDouble();
            // NaN differs from its own floor, but infinity equals it and needs the second test. A
            // fraction such as 2.5 is a WrongType here, not TooManyDecimals.
            if (d != std::floor(d) || !std::isfinite(d)) return refused(R::WrongType);
            // Bounds the double before the cast, which is undefined for values beyond qint64. The
            // limit is wider than 32 bits on purpose of the cast only: 2147483648.0 gets past it
            // and is refused by the exact test below.
            if (std::fabs(d) > 3e9) return refused(R::OutOfRange);
            i = qint64(d);
        } else if (!null) {
            return refused(R::WrongType);
        }
        return i < INT32_MIN || i > INT32_MAX ? refused(R::OutOfRange) : FieldRefusal{};
    }
    case ftype::Currency:
        if (kind != K::Currency && kind != K::Number && kind != K::Integer && !null) return refused(R::WrongType);
        if (kind == K::Number && !std::isfinite(v.toDouble())) return refused(R::NotANumber);
        // The conversion itself is the range test: its exception becomes a reason, and the amount
        // is thrown away.
        try {
            (void)v.toMoney();
        } catch (const Error&) {
            return refused(R::OutOfRange);
        }
        return {};
    case ftype::Double:
        return kind != K::Number && kind != K::Integer && kind != K::Currency && !null ? refused(R::WrongType)
                                                                                        : FieldRefusal{};
    default: return {};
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

// The definition is needed for the conversion, so an unknown field throws before anything is
// written.
void putField(WorkArea& t, const QString& field, const Value& v) {
    const FieldDef* def = t.field(field);
    if (!def) throw TableError(QStringLiteral("The table %1 has no field %2.").arg(t.alias(), field));
    t.put(field, asFieldValue(*def, v));
}

} // namespace hl
