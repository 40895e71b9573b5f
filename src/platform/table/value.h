#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <variant>
#include "platform/core/money.h"

namespace hl {

// One field's value as the table engine hands it over. Null stands for a blank
// (an all-blank number, an empty date, an unset logical).
class Value {
public:
    enum class Kind { Null, Text, Number, Integer, Currency, Logical, Date, DateTime };

    Value() = default;
    Value(const QString& s) : m_v(s) {}
    Value(const char* s) : m_v(QString::fromUtf8(s)) {}
    Value(double d) : m_v(d) {}
    Value(int i) : m_v(qint64(i)) {}
    Value(qint64 i) : m_v(i) {}
    Value(Money m) : m_v(m) {}
    Value(bool b) : m_v(b) {}
    Value(const QDate& d) : m_v(d) {}
    Value(const QDateTime& t) : m_v(t) {}

    Kind kind() const { return Kind(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }

    // Conversions are lenient (a null is "", 0, false, the empty date) so callers that
    // read a field of a known type need no checks; text of a number is its plain form.
    QString toText() const;
    double toDouble() const;
    qint64 toInt() const;
    Money toMoney() const;
    bool toBool() const;
    QDate toDate() const;
    QDateTime toDateTime() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    std::variant<std::monostate, QString, double, qint64, Money, bool, QDate, QDateTime> m_v;
};

} // namespace hl
