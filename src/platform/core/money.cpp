/*
 * Arithmetic on amounts widens the stored count of ten-thousandths to 128 bits, rounds where it
 * must, and narrows again through one range check, so a result too large throws instead of
 * wrapping. Text comes in by two routes: parseAmount serves parse and tryParse with fixed rules,
 * while parseTypedAmount first checks the locale's form strictly, rewrites it as plain digits with
 * a point and hands that to tryParse. Text goes out through toString, to which typedAmountText
 * adds a symbol and the locale's separators.
 */
#include "platform/core/money.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace hl {
namespace {

using i128 = __int128;

// Callers widen an operand before they calculate, so an out-of-range result is still exact when it
// arrives here and is refused before the cast could cut it.
int64_t checked(i128 v) {
    if (v > i128(std::numeric_limits<int64_t>::max()) || v < i128(std::numeric_limits<int64_t>::min()))
        throw MoneyOverflow(QStringLiteral("The amount is too large to be stored as money."));
    return int64_t(v);
}

// Division rounded half away from zero.
i128 divRound(i128 num, i128 den) {
    // With den positive, the sign of num alone is the sign of the result.
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;
    i128 r = num % den;
    if (r < 0) r = -r;
    // Integer division cuts toward zero, so a remainder of half or more moves q one step outward.
    // The direction comes from num because q may be 0: -6 / 10 gives q 0 and r 6, and ends as -1.
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return q;
}

} // namespace

Money Money::fromCents(int64_t cents) { return fromRaw(checked(i128(cents) * 100)); }
Money Money::fromUnits(int64_t units) { return fromRaw(checked(i128(units) * kScale)); }

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        throw Error(QStringLiteral("The amount is not a number."));
    long double scaled = (long double)value * kScale;
    long double r = scaled < 0 ? -std::floor(-scaled + 0.5L) : std::floor(scaled + 0.5L);
    // Tested before the cast, because converting a floating value outside the range of int64_t is
    // undefined.
    if (r >= 9.2233720368547758e18L || r <= -9.2233720368547758e18L)
        throw MoneyOverflow(QStringLiteral("The amount is too large to be stored as money."));
    return fromRaw(int64_t(r));
}

namespace {

enum class Parsed { Ok, NotAnAmount, TooLarge };

// Writes *raw only when it answers Ok. "$1,234.56789" gives units 1234 and the fraction 5678,
// which the fifth decimal raises to 5679, so raw is 12345679.
Parsed parseAmount(const QString& text, int64_t* raw) {
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith('(') && t.endsWith(')')) { neg = true; t = t.mid(1, t.size() - 2).trimmed(); }
    // A minus toggles the sign that parentheses set, so "(-5)" is 5.
    if (t.startsWith('-')) { neg = !neg; t = t.mid(1).trimmed(); }
    t.remove('$');
    t.remove(',');
    t = t.trimmed();
    // The minus may also stand behind the currency sign, as in "$-5", and shows up only once that
    // sign is gone.
    if (t.startsWith('-')) { neg = !neg; t = t.mid(1); }
    if (t.isEmpty()) { *raw = 0; return Parsed::Ok; }
    static const QRegularExpression re(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    // The pattern lets both halves be empty, so a lone "." has to be refused here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return Parsed::NotAnAmount;
    i128 units = 0;
    for (QChar c : m.captured(1)) {
        units = units * 10 + (c.unicode() - '0');
        // Checked after each digit, so that a very long row of digits cannot overflow even the
        // 128-bit count.
        if (units > i128(std::numeric_limits<int64_t>::max())) return Parsed::TooLarge;
    }
    QString frac = m.captured(2);
    // Ten-thousandths, the rest rounded half away from zero.
    i128 fracRaw = 0;
    for (int i = 0; i < 4; ++i)
        fracRaw = fracRaw * 10 + (i < frac.size() ? frac[i].unicode() - '0' : 0);
    // The fifth decimal alone decides the rounding. A carry needs no special care: "0.99995" makes
    // fracRaw 10000, which the sum below turns into one whole unit.
    if (frac.size() > 4 && frac[4].unicode() >= '5')
        fracRaw += 1;
    i128 v = units * Money::kScale + fracRaw;
    if (neg) v = -v;
    if (v > i128(std::numeric_limits<int64_t>::max()) || v < i128(std::numeric_limits<int64_t>::min()))
        return Parsed::TooLarge;
    *raw = int64_t(v);
    return Parsed::Ok;
}

} // namespace

bool Money::tryParse(const QString& text, Money* out) {
    int64_t raw = 0;
    if (parseAmount(text, &raw) != Parsed::Ok) return false;
    *out = fromRaw(raw);
    return true;
}

Money Money::parse(const QString& text) {
    int64_t raw = 0;
    switch (parseAmount(text, &raw)) {
    case Parsed::Ok: return fromRaw(raw);
    case Parsed::TooLarge:
        throw MoneyOverflow(QStringLiteral("The amount %1 is too large to be stored as money.").arg(text.trimmed()));
    case Parsed::NotAnAmount: break;
    }
    throw Error(QStringLiteral("\"%1\" is not an amount of money.").arg(text.trimmed()));
}

Money Money::roundedToCents() const { return fromRaw(checked(divRound(m_raw, 100) * 100)); }

QString Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    i128 div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    // Rounding comes before the sign is taken, so a small negative amount does not print as
    // "-0.00": raw -40 at two decimals is divided by 100, gives 0, and prints "0.00".
    i128 v = divRound(m_raw, div);
    bool neg = v < 0;
    if (neg) v = -v;
    i128 pow = 1;
    for (int i = 0; i < decimals; ++i) pow *= 10;
    auto digits = [](i128 x) {
        std::string s;
        do { s.insert(s.begin(), char('0' + int(x % 10))); x /= 10; } while (x > 0);
        return s;
    };
    std::string s = digits(v / pow);
    if (decimals > 0) {
        std::string f = digits(v % pow);
        while (int(f.size()) < decimals) f.insert(f.begin(), '0');
        s += '.' + f;
    }
    if (neg) s.insert(s.begin(), '-');
    return QString::fromStdString(s);
}

// The C locale keeps the comma and the point whatever the desktop's locale is.
QString Money::toDisplay(const QString& symbol) const { return typedAmountText(*this, symbol, QLocale::c()); }

namespace {

bool allDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The whole part of an amount: plain digits, or groups of three behind a first group of one
// to three digits, each group led by `group`.
bool wholePart(QStringView s, const QString& group, QString* digits) {
    // An empty whole part passes as no digits, which lets ".50" through; amountForm has already
    // refused text with no decimals either.
    if (s.isEmpty() || group.isEmpty() || !s.contains(group)) {
        if (!allDigits(s)) return false;
        *digits = s.toString();
        return true;
    }
    // With "," as the separator, "1,250" splits into "1" and "250" and is joined to "1250";
    // "12,50" fails because its second group has two digits.
    const QStringList parts = s.toString().split(group);
    if (parts.first().isEmpty() || parts.first().size() > 3 || !allDigits(parts.first())) return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() != 3 || !allDigits(parts[i])) return false;
    *digits = parts.join(QString());
    return true;
}

// "digits.decimals" when `s` is an amount written with this decimal point and thousands
// separator (none when `group` is empty).
bool amountForm(const QString& s, const QString& point, const QString& group, QString* plain) {
    // Splits at the first point; a second one lands in the decimals and fails the digit test.
    const qsizetype at = s.indexOf(point);
    const QStringView whole = at < 0 ? QStringView(s) : QStringView(s).left(at);
    const QStringView decimals = at < 0 ? QStringView() : QStringView(s).mid(at + point.size());
    if (whole.isEmpty() && decimals.isEmpty()) return false;
    if (decimals.size() > 2 || !allDigits(decimals)) return false;
    QString digits;
    if (!wholePart(whole, group, &digits)) return false;
    *plain = digits + QLatin1Char('.') + decimals.toString();
    return true;
}

QString withoutSymbol(QString t, const QStringList& symbols) {
    for (const QString& sym : symbols) {
        // Every text starts with an empty string, so an empty symbol would match and end the
        // search before a real one is tried.
        if (sym.isEmpty()) continue;
        if (t.startsWith(sym)) { t = t.mid(sym.size()).trimmed(); break; }
        if (t.endsWith(sym)) { t.chop(sym.size()); t = t.trimmed(); break; }
    }
    return t;
}

} // namespace

bool parseTypedAmount(const QString& text, Money* out, const QLocale& locale) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = Money();
        return true;
    }
    const QStringList symbols{locale.currencySymbol(QLocale::CurrencySymbol),
                              locale.currencySymbol(QLocale::CurrencyIsoCode), QStringLiteral("$")};
    bool negative = false;
    auto takeSign = [&] {
        if (t.startsWith(QLatin1Char('-')) || (!locale.negativeSign().isEmpty() && t.startsWith(locale.negativeSign()))) {
            negative = true;
            t = t.mid(t.startsWith(QLatin1Char('-')) ? 1 : locale.negativeSign().size()).trimmed();
            return true;
        }
        return false;
    };
    const bool signFirst = takeSign();
    t = withoutSymbol(t, symbols);
    // The sign is taken once, before or behind the symbol: "-$5" and "$-5" both pass, while in
    // "-$-5" the second minus stays and fails as a non-digit.
    if (!signFirst) takeSign();
    // A sign or symbol with nothing beside it is no amount, unlike the blank box above.
    if (t.isEmpty()) return false;
    // Locales that group with a no-break space are typed with a plain one too.
    QString group = locale.groupSeparator();
    if (group == QStringLiteral("\u00a0") || group == QStringLiteral("\u202f")) {
        t.replace(QChar(0x00a0), QLatin1Char(' '));
        t.replace(QChar(0x202f), QLatin1Char(' '));
        group = QStringLiteral(" ");
    }
    QString plain;
    // The locale's form goes first and wins where both could apply. In a German locale "1.250" is
    // 1250, while "12.50" fails there as a bad group and is then read as twelve and a half by the
    // plain form.
    if (!amountForm(t, locale.decimalPoint(), group, &plain) &&
        !amountForm(t, QStringLiteral("."), QString(), &plain))
        return false;
    Money m;
    if (!Money::tryParse(plain, &m)) return false;
    *out = negative ? -m : m;
    return true;
}

QString typedAmountText(Money amount, const QString& symbol, const QLocale& locale) {
    QString plain = amount.toString(2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative) plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = plain.left(dot);
    // Working from the right keeps the remaining positions valid after each insertion: "1234567"
    // becomes "1234,567" and then "1,234,567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, locale.groupSeparator());
    return (negative ? QStringLiteral("-") : QString()) + symbol + whole + locale.decimalPoint() + plain.mid(dot + 1);
}

// Widened first because the lowest int64_t has no positive counterpart; negating it is refused by
// checked.
Money Money::operator-() const { return fromRaw(checked(-i128(m_raw))); }
Money Money::operator+(Money o) const { return fromRaw(checked(i128(m_raw) + o.m_raw)); }
Money Money::operator-(Money o) const { return fromRaw(checked(i128(m_raw) - o.m_raw)); }
Money Money::operator*(int64_t n) const { return fromRaw(checked(i128(m_raw) * n)); }

Money Money::mulDiv(int64_t num, int64_t den) const {
    if (den == 0)
        throw Error(QStringLiteral("An amount of money cannot be divided by zero."));
    // The product of two 64-bit values fits in 128 bits, so only the quotient has to fit the
    // stored range. Multiplying first keeps the precision: 20.00 * 1 / 3 is 200000 / 3, rounded to
    // 66667.
    return fromRaw(checked(divRound(i128(m_raw) * num, den)));
}

Money Money::percentOf(double percent) const {
    // The percentage as ten-thousandths of a per cent, exact for every value a mask allows.
    const Money p = fromDouble(percent);
    // One rounding, straight to cents: amount x percent / 100 in cents.
    const i128 cents = divRound(i128(m_raw) * p.raw(), i128(100) * kScale * 100);
    // Cents go back to ten-thousandths. 19.99 at 8.25 per cent is 199900 * 82500 / 100000000 =
    // 164.9175, so 165 cents and a raw value of 16500.
    return fromRaw(checked(cents * 100));
}

// The factor itself is first rounded to four decimals, so 3.00 times one third uses 0.3333 and
// gives 0.9999; mulDiv keeps such a ratio exact until its one rounding.
Money Money::times(double factor) const {
    const Money f = fromDouble(factor);
    return fromRaw(checked(divRound(i128(m_raw) * f.raw(), kScale)));
}

} // namespace hl
