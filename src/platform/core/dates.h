#pragma once
#include <QDate>
#include <QString>

namespace hl::dates {

// An empty date (a null QDate) is earlier than every date.
bool less(const QDate& a, const QDate& b);
inline bool lessOrEqual(const QDate& a, const QDate& b) { return !less(b, a); }
// A range from one date through another includes both ends and never holds an empty date.
bool inRange(const QDate& d, const QDate& from, const QDate& to);

// The system's regional short date format, always with a four-digit year.
QString displayFormat();
QString format(const QDate& d);
// Accepts the display format and the common forms without strict checking
// ("3/5/2024", "2024-03-05", "03/05/24"); empty or unreadable text is the empty date.
QDate parse(const QString& text);

} // namespace hl::dates
