/*
 * Converts between Windows-1252 bytes and QString, one byte to one UTF-16 unit. Decoding accepts
 * every byte, and encoding gives the same byte back, the undefined positions included; encoding
 * other text can fail, which canEncode reports and encode throws.
 */
#include "platform/core/cp1252.h"
#include <array>
#include <cstring>

namespace hl::cp1252 {
namespace {

// 0x80..0x9F; the undefined positions map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns -1 when there is no byte. U+20AC is found at index 0 and gives 0x80, while U+0080 itself
// has no place.
int toByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

} // namespace

QString decode(const char* data, int size) {
    // Latin-1 except 0x80-0x9F: the fast Latin-1 conversion, then those few bytes mended.
    QString out = QString::fromLatin1(data, size);
    // Most text has no byte with the high bit set: eight bytes are looked at together.
    int i = 0;
    for (quint64 word; i + 8 <= size; i += 8) {
        std::memcpy(&word, data + i, 8);
        // Any high byte ends the skipping, even one such as 0xE9 that needs no mending; the loop
        // below resumes at the start of this word.
        if (word & 0x8080808080808080ULL) break;
    }
    QChar* o = nullptr;
    for (; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 && b < 0xA0) {
            // Fetched only at the first byte to mend, so other text is never written to.
            if (!o) o = out.data();
            o[i] = QChar(kHigh[b - 0x80]);
        }
    }
    return out;
}

QString decode(const QByteArray& bytes) { return decode(bytes.constData(), int(bytes.size())); }

// badIndex counts UTF-16 units and is left untouched on success.
bool canEncode(const QString& text, int* badIndex) {
    for (int i = 0; i < text.size(); ++i) {
        if (toByte(text[i].unicode()) < 0) {
            if (badIndex) *badIndex = i;
            return false;
        }
    }
    return true;
}

QByteArray encode(const QString& text, const QString& what) {
    QByteArray out;
    out.resize(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int b = toByte(text[i].unicode());
        if (b < 0) {
            // A character outside the basic plane fails at its high surrogate; taking both halves
            // lets the message show it whole.
            QString ch = text[i].isHighSurrogate() && i + 1 < text.size() ? text.mid(i, 2) : text.mid(i, 1);
            QString msg = what.isEmpty()
                ? QStringLiteral("The character \"%1\" cannot be stored; the table's code page has no place for it.").arg(ch)
                : QStringLiteral("The character \"%1\" in %2 cannot be stored; the table's code page has no place for it.").arg(ch, what);
            throw Unrepresentable(msg);
        }
        out[i] = char(b);
    }
    return out;
}

} // namespace hl::cp1252
