/*
 * Encodes values as byte strings to be compared with memcmp: dates share the eight-byte form of
 * numbers, lone integers have a four-byte form, and text and logicals stay characters.
 */
#include "platform/table/indexkey.h"
#include <cstring>
#include "platform/cdx/bytes.h"
#include "platform/core/cp1252.h"

namespace hl::indexkey {

QByteArray character(const QString& text, int len) {
    QByteArray b = cp1252::encode(text.left(len));
    if (b.size() < len) b.append(QByteArray(len - b.size(), ' '));
    return b;
}

QByteArray numeric(double v) {
    if (v == 0) v = 0;  // -0.0 becomes 0.0
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    // Inverting makes larger negative magnitudes sort lower: -1.0 (BFF0 0000...) becomes 400F
    // FFFF..., below 1.0, which becomes BFF0 0000....
    if (bits >> 63) bits = ~bits;
    else bits ^= (quint64(1) << 63);
    QByteArray out(8, '\0');
    cdx::bytes::put32be(out.data(), quint32(bits >> 32));
    cdx::bytes::put32be(out.data() + 4, quint32(bits));
    return out;
}

QByteArray date(const QDate& d) { return numeric(double(julianDay(d))); }

QByteArray logical(bool v) { return QByteArray(1, v ? 'T' : 'F'); }

QByteArray integer(qint32 v) {
    QByteArray out(4, '\0');
    cdx::bytes::put32be(out.data(), quint32(v) ^ 0x80000000u);
    return out;
}

} // namespace hl::indexkey
