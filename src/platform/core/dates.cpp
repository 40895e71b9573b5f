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

QDate parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QDate d = QDate::fromString(t, displayFormat());
    if (d.isValid()) return d;
    d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) return d;
    // Three numbers in the order of the regional format, two-digit years in the 2000s
    // below 50 and the 1900s from 50.
    static const QRegularExpression nums(QStringLiteral("^(\\d{1,4})\\D+(\\d{1,2})\\D+(\\d{1,4})$"));
    const auto m = nums.match(t);
    if (!m.hasMatch()) return {};
    int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
    const QString f = displayFormat();
    int y, mo, da;
    if (m.captured(1).size() == 4) { y = a; mo = b; da = c; }
    else if (f.indexOf('d') < f.indexOf('M')) { da = a; mo = b; y = c; }
    else { mo = a; da = b; y = c; }
    if (y < 100) y += (y < 50 ? 2000 : 1900);
    return QDate(y, mo, da);
}

} // namespace hl::dates
