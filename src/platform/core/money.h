#pragma once
#include <QLocale>
#include <QString>
#include <compare>
#include <cstdint>
#include "platform/core/error.h"

namespace hl {

// An amount of money as the currency field type stores it: a signed count of
// ten-thousandths. All arithmetic is exact; an overflow is refused, never wrapped.
class MoneyOverflow : public Error {
public:
    using Error::Error;
};

class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.m_raw = tenThousandths; return m; }
    static Money fromCents(int64_t cents);
    static Money fromUnits(int64_t units);
    // Rounds to the nearest ten-thousandth, half away from zero. Refuses NaN and overflow.
    static Money fromDouble(double value);
    // Parses "1234.5", "-12.3400", "$1,234.56", "(12.00)"; empty or blank text is 0.
    // Throws Error on text that is no amount, MoneyOverflow when it is too large.
    static Money parse(const QString& text);
    // The same without throwing: false on text that is no amount or is too large.
    static bool tryParse(const QString& text, Money* out);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / kScale; }
    bool isZero() const { return m_raw == 0; }

    // Rounded half away from zero to cents.
    Money roundedToCents() const;
    // Plain text with the given decimals, rounded half away from zero: "-1234.50".
    QString toString(int decimals = 2) const;
    // With thousands separators and the currency symbol on the left: "$1,234.50", "-$3.00".
    QString toDisplay(const QString& symbol = QStringLiteral("$")) const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // Times a whole number (a quantity).
    Money operator*(int64_t n) const;
    // this * num / den, rounded half away from zero to ten-thousandths, with a wide intermediate.
    Money mulDiv(int64_t num, int64_t den) const;
    // this * percent / 100, where percent is a decimal such as 8.25 or 15.00 (taken to
    // four decimals), rounded half away from zero to cents.
    Money percentOf(double percent) const;
    // this * factor, rounded half away from zero to ten-thousandths.
    Money times(double factor) const;

    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    int64_t m_raw = 0;
};

// An amount as a dealer types it into an amount box: the desktop locale's own form
// ("1,250.00" in an English locale, "1.250,00" in a German one) or the plain form with a
// point ("1250.00"), with at most two decimals, an optional currency symbol in front or
// behind and an optional minus sign. The empty box is 0. Anything else ("12,50" in an
// English locale, a thousands separator in the wrong place, letters) is no amount: false,
// and `out` is left as it was.
bool parseTypedAmount(const QString& text, Money* out, const QLocale& locale = QLocale());
// The amount as an amount box shows it, so that it reads back unchanged: the locale's
// thousands separator and decimal point, two decimals, `symbol` in front ("-$1,250.00").
QString typedAmountText(Money amount, const QString& symbol, const QLocale& locale = QLocale());

} // namespace hl
