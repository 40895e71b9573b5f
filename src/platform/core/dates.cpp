#include "platform/core/dates.h"
#include <QLocale>
#include <QRegularExpression>

namespace hl::dates {

bool less(const QDate& a, const QDate& b) {
    if (!a.isValid()) return b.isValid();
    if (!b.isValid()) return false;
    return a < b;
}

bool inRange(const QDate& d, const QDate& from, const QDate& to) {
    return d.isValid() && lessOrEqual(from, d) && lessOrEqual(d, to);
}

QString displayFormat() {
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Four-digit years always: "yy" or "yyyy" become "yyyy".
    static const QRegularExpression years(QStringLiteral("y+"));
    f.replace(years, QStringLiteral("yyyy"));
    // Day and month with leading zeros keep the columns of lists and reports even.
    static const QRegularExpression day(QStringLiteral("(?<!d)d(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)M(?!M)"));
    f.replace(day, QStringLiteral("dd"));
    f.replace(month, QStringLiteral("MM"));
    return f;
}

QString format(const QDate& d) { return d.isValid() ? d.toString(displayFormat()) : QString(); }

namespace {
// The month a name stands for, in the system's language or in English, short or long
// ("Jan", "January", "Sept"); 0 for no month name.
int monthNamed(const QString& word) {
    const QString w = word.toLower();
    if (w.size() < 3) return 0;
    for (const QLocale& l : {QLocale::system(), QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                const QString name = l.monthName(m, f).toLower().remove(QLatin1Char('.'));
                if (name == w || (name.startsWith(w) && l.monthName(m, QLocale::LongFormat).toLower().startsWith(w)))
                    return m;
            }
    return 0;
}

int fullYear(const QString& digits) {
    const int y = digits.toInt();
    if (digits.size() > 2) return y;
    return y + (y < 50 ? 2000 : 1900);
}
} // namespace

QDate parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QDate d = QDate::fromString(t, displayFormat());
    if (d.isValid()) return d;
    d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) return d;
    // Three parts separated by / - . , or blanks, in the order of the regional format:
    // one- or two-digit days and months, a month by name, two- or four-digit years (two
    // digits: the 2000s below 50, the 1900s from 50).
    static const QRegularExpression separators(QStringLiteral("[\\s/\\-.,]+"));
    const QStringList parts = t.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 3) return {};
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString f = displayFormat();
    const qsizetype dayAt = f.indexOf(QLatin1Char('d')), monthAt = f.indexOf(QLatin1Char('M')),
                    yearAt = f.indexOf(QLatin1Char('y'));
    int named = -1;
    for (int i = 0; i < 3; ++i) {
        if (digits.match(parts[i]).hasMatch()) continue;
        if (named >= 0 || monthNamed(parts[i]) == 0) return {};
        named = i;
    }
    int y = 0, mo = 0, da = 0;
    if (named >= 0) {
        // The month by name: the other two are the day and the year, in the format's order
        // (a four-digit or a last part after a leading month name is the year).
        mo = monthNamed(parts[named]);
        QStringList rest = parts;
        rest.removeAt(named);
        const bool yearFirst = rest[0].size() == 4 || (rest[1].size() != 4 && yearAt >= 0 && yearAt < dayAt);
        da = (yearFirst ? rest[1] : rest[0]).toInt();
        y = fullYear(yearFirst ? rest[0] : rest[1]);
    } else if (parts[0].size() == 4) {
        y = parts[0].toInt();
        mo = parts[1].toInt();
        da = parts[2].toInt();
    } else {
        if (parts[0].size() > 2 || parts[1].size() > 2) return {};
        const bool dayFirst = dayAt >= 0 && (monthAt < 0 || dayAt < monthAt);
        da = (dayFirst ? parts[0] : parts[1]).toInt();
        mo = (dayFirst ? parts[1] : parts[0]).toInt();
        y = fullYear(parts[2]);
    }
    return QDate(y, mo, da);
}

} // namespace hl::dates
