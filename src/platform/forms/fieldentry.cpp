#include "platform/forms/fieldentry.h"
#include <QRegularExpression>
#include "platform/core/cp1252.h"
#include "platform/core/dates.h"
#include "platform/core/money.h"
#include "platform/table/dbfformat.h"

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

// Optional sign and currency symbol, digits with or without thousands separators, and
// decimals after a point.
const QRegularExpression& amountShape() {
    static const QRegularExpression shape(QStringLiteral("^-?\\$?-?([0-9][0-9,]*)?(\\.([0-9]*))?$"));
    return shape;
}

Entry readAmount(const QString& text, const QString& caption) {
    const QString t = text.trimmed();
    if (!amountShape().match(t).hasMatch())
        return refuse(QStringLiteral("%1: please enter an amount, such as 12.50.").arg(caption));
    if (!isAmountText(t))
        return refuse(QStringLiteral("%1: an amount has at most %2 digits before the decimal point and 2 after it.")
                          .arg(caption)
                          .arg(kAmountDigits));
    Money amount;
    if (!Money::tryParse(t, &amount))
        return refuse(QStringLiteral("%1: the amount is too large to be stored (at most %2).")
                          .arg(caption, Money::fromRaw(INT64_MAX).toDisplay()));
    return accept(Value(amount));
}
} // namespace

bool isAmountText(const QString& text) {
    const auto m = amountShape().match(text.trimmed());
    if (!m.hasMatch()) return false;
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(','));
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits.size() <= kAmountDigits && m.captured(3).size() <= 2;
}

QValidator::State AmountValidator::validate(QString& input, int&) const {
    return isAmountText(input) ? Acceptable : Invalid;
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
        if (!ok) return refuse(QStringLiteral("%1: please enter a number.").arg(caption));
        // Stored as typed or refused: a number with more decimals than its field holds is
        // never rounded or cut.
        if (field.type != ftype::Double && table::decimalsOf(Value(d)) > field.dec)
            return refuse(field.dec == 0 ? QStringLiteral("%1 takes a whole number; you typed %2.").arg(caption, n)
                                         : QStringLiteral("%1 takes at most %2 decimals; you typed %3.")
                                               .arg(caption).arg(field.dec).arg(n));
        return accept(field.dec > 0 || field.type == ftype::Double ? Value(d) : Value(qint64(d)));
    }
    case ftype::Logical: return accept(Value(text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    default: return refuse(QStringLiteral("%1 cannot be typed into.").arg(caption));
    }
}

} // namespace hl
