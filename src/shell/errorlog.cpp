/*
 * Turns a trapped error into a row the log table can hold: storable replaces unencodable
 * characters with '?' before fields are cut to width, so longer text shortens without failing.
 */
#include "shell/errorlog.h"
#include "platform/core/cp1252.h"

namespace hl {
namespace {
QString storable(QString s) {
    int bad = -1;
    while (!cp1252::canEncode(s, &bad) && bad >= 0) s[bad] = QLatin1Char('?');
    return s;
}
} // namespace

ErrorRow makeErrorRow(const TrappedError& e, const QDateTime& now) {
    ErrorRow r;
    r.datetime = now;
    r.error = QString::number(e.number).left(5);
    r.message = storable(e.message);
    r.message1 = storable(e.source);
    r.program = storable(e.program).left(200);
    r.lineno = QStringLiteral("0");
    return r;
}

} // namespace hl
