/*
 * Converts a stored value to the type a caller asks for, choosing by the kind it holds. No
 * conversion reports failure: a kind without a sensible counterpart, or text that does not parse,
 * gives the empty, zero or false result. Callers who must tell a blank from a real zero have to
 * ask isNull first.
 */
#include "platform/table/value.h"
#include <cmath>

namespace hl {

QString Value::toText() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Text: return std::get<QString>(m_v);
    // Seventeen significant digits let any double be read back exactly, so 0.1 becomes
    // 0.10000000000000001.
    case Kind::Number: return QString::number(std::get<double>(m_v), 'g', 17);
    case Kind::Integer: return QString::number(std::get<qint64>(m_v));
    case Kind::Currency: return std::get<Money>(m_v).toString(4);
    case Kind::Logical: return std::get<bool>(m_v) ? QStringLiteral("T") : QStringLiteral("F");
    case Kind::Date: return std::get<QDate>(m_v).toString(Qt::ISODate);
    case Kind::DateTime: return std::get<QDateTime>(m_v).toString(Qt::ISODateWithMs);
    }
    return {};
}

double Value::toDouble() const {
    switch (kind()) {
    case Kind::Number: return std::get<double>(m_v);
    case Kind::Integer: return double(std::get<qint64>(m_v));
    case Kind::Currency: return std::get<Money>(m_v).toDouble();
    case Kind::Logical: return std::get<bool>(m_v) ? 1 : 0;
    case Kind::Text: return std::get<QString>(m_v).trimmed().toDouble();
    default: return 0;
    }
}

qint64 Value::toInt() const {
    switch (kind()) {
    case Kind::Integer: return std::get<qint64>(m_v);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    case Kind::Number: return qint64(std::llround(std::get<double>(m_v)));
    // Currency drops its fraction instead of rounding, so 1.99 gives 1 where a Number would give
    // 2.
    case Kind::Currency: return std::get<Money>(m_v).raw() / Money::kScale;
    case Kind::Logical: return std::get<bool>(m_v) ? 1 : 0;
    case Kind::Text: return std::get<QString>(m_v).trimmed().toLongLong();
    default: return 0;
    }
}

Money Value::toMoney() const {
    switch (kind()) {
    case Kind::Currency: return std::get<Money>(m_v);
    case Kind::Number: return Money::fromDouble(std::get<double>(m_v));
    case Kind::Integer: return Money::fromUnits(std::get<qint64>(m_v));
    case Kind::Text: {
        Money m;
        return Money::tryParse(std::get<QString>(m_v), &m) ? m : Money();
    }
    default: return {};
    }
}

bool Value::toBool() const {
    switch (kind()) {
    case Kind::Logical: return std::get<bool>(m_v);
    case Kind::Integer: return std::get<qint64>(m_v) != 0;
    case Kind::Number: return std::get<double>(m_v) != 0;
    // Text and Currency end here too, so even the text "T" is false.
    default: return false;
    }
}

QDate Value::toDate() const {
    if (kind() == Kind::Date) return std::get<QDate>(m_v);
    if (kind() == Kind::DateTime) return std::get<QDateTime>(m_v).date();
    return {};
}

QDateTime Value::toDateTime() const {
    if (kind() == Kind::DateTime) return std::get<QDateTime>(m_v);
    // A plain date becomes midnight at its start.
    if (kind() == Kind::Date) return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    return {};
}

} // namespace hl
