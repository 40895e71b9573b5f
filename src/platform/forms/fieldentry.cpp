#include "platform/forms/fieldentry.h"
#include <QLocale>
#include <cmath>
#include <cstdint>
#include <utility>
#include "platform/core/cp1252.h"
#include "platform/core/dates.h"
#include "platform/core/money.h"
#include "platform/table/dbfformat.h"
#include "platform/table/fieldvalues.h"

namespace hl {

namespace {
Entry refuse(const QString& why) { return {false, Value(), why}; }
Entry accept(const Value& v) { return {true, v, QString()}; }

QString codePageProblem(const QString& text, const QString& caption) {
    int bad = -1;
    if (cp1252::canEncode(text, &bad)) return QString();
    return QStringLiteral("%1 holds the character \"%2\", which cannot be stored. Please type it another way.")
        .arg(caption, text.mid(bad, 1));
}

// The digits before the decimal point (the locale's, else the last point) and after it.
std::pair<int, int> digitCounts(const QString& text) {
    const QString point = QLocale().decimalPoint();
    qsizetype at = text.lastIndexOf(point);
    if (at < 0) at = text.lastIndexOf(QLatin1Char('.'));
    int whole = 0, decimals = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isDigit()) ++(at >= 0 && i > at ? decimals : whole);
    return {whole, decimals};
}

// More digits than the currency type holds: more than 15 before the decimal point, or more
// than two after it.
bool tooManyDigits(const QString& text) {
    const auto [whole, decimals] = digitCounts(text);
    return whole > kAmountDigits || decimals > 2;
}

Entry readAmount(const QString& text, const QString& caption) {
    Money amount;
    if (parseTypedAmount(text, &amount)) return accept(Value(amount));
    if (tooManyDigits(text))
        return refuse(QStringLiteral("%1: an amount has at most %2 digits before the decimal point and 2 after it.")
                          .arg(caption)
                          .arg(kAmountDigits));
    return refuse(QStringLiteral("%1: please enter an amount, such as 12.50.").arg(caption));
}
} // namespace

bool isAmountText(const QString& text) {
    Money amount;
    return parseTypedAmount(text, &amount);
}

QValidator::State AmountValidator::validate(QString& input, int&) const {
    if (isAmountText(input)) return Acceptable;
    // A 16th digit before the decimal point is not taken; any other text is read, and
    // refused with a message that keeps it, when the box is left.
    return digitCounts(input).first > kAmountDigits ? Invalid : Intermediate;
}

Entry readEntry(const FieldDef& field, const QString& text, const QString& caption) {
    switch (field.type) {
    case ftype::Char:
    case ftype::Varchar:
    case ftype::Memo: {
        if (const QString bad = codePageProblem(text, caption); !bad.isEmpty()) return refuse(bad);
        if (!field.isMemo() && text.size() > field.width)
            return refuse(QStringLiteral("%1 takes at most %2 characters; you typed %3. Please shorten it.")
                              .arg(caption)
                              .arg(field.width)
                              .arg(text.size()));
        return accept(Value(text));
    }
    case ftype::Currency: return readAmount(text, caption);
    case ftype::Date: {
        const QDate d = dates::parse(text);
        if (!text.trimmed().isEmpty() && !d.isValid())
            return refuse(QStringLiteral("%1: please enter a date, such as %2.")
                              .arg(caption, dates::format(QDate::currentDate())));
        return accept(Value(d));
    }
    case ftype::Numeric:
    case ftype::Integer:
    case ftype::Float:
    case ftype::Double: {
        QString n = text.trimmed();
        if (n.isEmpty()) n = QStringLiteral("0");
        bool ok = false;
        const double d = n.toDouble(&ok);
        // "inf" and "nan" read as numbers too, but no field stores them.
        if (!ok || !std::isfinite(d)) return refuse(QStringLiteral("%1: please enter a number.").arg(caption));
        // Stored as typed or refused: a number with more decimals than its field holds is
        // never rounded or cut.
        if (field.type != ftype::Double && table::decimalsOf(Value(d)) > field.dec)
            return refuse(field.dec == 0 ? QStringLiteral("%1 takes a whole number; you typed %2.").arg(caption, n)
                                         : QStringLiteral("%1 takes at most %2 decimals; you typed %3.")
                                               .arg(caption).arg(field.dec).arg(n));
        // A number wider than its field (or than the integer type) is refused here, while
        // the box still holds it, rather than when the row is written.
        if (fieldRefusal(field, Value(d)).reason == FieldRefusal::Reason::OutOfRange ||
            (field.dec == 0 && field.type != ftype::Double && std::fabs(d) >= 9.2e18))
            return refuse(field.type == ftype::Integer
                              ? QStringLiteral("%1 takes a whole number from %2 to %3; you typed %4.")
                                    .arg(caption).arg(INT32_MIN).arg(INT32_MAX).arg(n)
                              : QStringLiteral("%1 takes a number of at most %2 characters; you typed %3.")
                                    .arg(caption).arg(field.width).arg(n));
        return accept(field.dec > 0 || field.type == ftype::Double ? Value(d) : Value(qint64(d)));
    }
    case ftype::Logical: return accept(Value(text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    default: return refuse(QStringLiteral("%1 cannot be typed into.").arg(caption));
    }
}

} // namespace hl
