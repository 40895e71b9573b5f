#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

namespace hl::indexkey {

// The key bytes of the compound index format, so that an order kept in memory is
// byte for byte the order an index file holds (memcmp, then record number).

// Text in the table's code page, padded or cut to `len` with blanks.
QByteArray character(const QString& text, int len);
// 8 bytes: the double big-endian; non-negative values (-0.0 counts as 0) get the top bit
// flipped, negative ones have every bit inverted.
QByteArray numeric(double v);
// The Julian day number as a numeric key; the empty date is 0.0 and sorts first.
QByteArray date(const QDate& d);
QByteArray logical(bool v);
// A lone integer field: 4 bytes big-endian with the sign bit flipped.
QByteArray integer(qint32 v);

// Julian day numbers as the datetime field stores them: 2440588 is 1970-01-01.
inline qint64 julianDay(const QDate& d) { return d.isValid() ? d.toJulianDay() : 0; }

} // namespace hl::indexkey
