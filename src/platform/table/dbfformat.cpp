/*
 * Translates between the bytes of a table file and the program's fields and values. parseHeader
 * checks an existing file's header and headerFor builds one for a new table; both give a DbfHeader
 * whose fields carry their byte offsets in a record, and encodeHeader turns it into bytes.
 * decodeField and encodeField work on one record buffer through those offsets, without bounds
 * checks, so a field must be used with records of its own header. More field types can be read
 * than written, and parseHeader clears writable when it meets one that cannot.
 */
#include "platform/table/dbfformat.h"
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include "platform/core/cp1252.h"
#include "platform/table/fieldvalues.h"
#include "platform/table/workarea.h"

namespace hl::table {
namespace {

// Each byte goes through quint8 because char may be signed: a byte of 0xFF would otherwise fill
// the upper bits. The low byte comes first, so 0x2C 0x01 is 300.
quint16 le16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}
void put16(char* p, quint16 v) { p[0] = char(v & 0xFF); p[1] = char(v >> 8); }
void put32(char* p, quint32 v) { for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF); }

bool isKnownType(char t) {
    return QByteArrayView("CNFLDTIYBMGWVQ").contains(t);
}

// The only width a type can have, or 0 when the width is the field's own choice; parseHeader skips
// its width check on 0.
int fixedWidth(char t) {
    switch (t) {
    case ftype::Logical: return 1;
    case ftype::Date: case ftype::DateTime: case ftype::Currency: case ftype::Double: return 8;
    case ftype::Integer: case ftype::Memo: case ftype::General: case ftype::Blob: return 4;
    default: return 0;
    }
}

// The shortest decimal text of `d` rounded half away from zero to `dec` decimals, so
// that 2.675 is stored as 2.68 the way it was typed.
QByteArray roundedText(double d, int dec) {
    // Needs a finite number. The longest fixed text of one is about 330 characters, for a tiny
    // fraction with all its digits, so the buffer is large enough.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    QByteArray s(buf, r.ptr - buf);
    const bool neg = s.startsWith('-');
    if (neg) s.remove(0, 1);
    QByteArray ip = s, fp;
    const qsizetype dot = s.indexOf('.');
    if (dot >= 0) { ip = s.left(dot); fp = s.mid(dot + 1); }
    bool up = false;
    if (fp.size() > dec) {
        // The sign is already off, so rounding up means away from zero. For 2.675 and two decimals
        // fp is "675": its third digit is 5, "67" is kept, and the digits "267" become "268".
        up = fp[dec] >= '5';
        fp.truncate(dec);
    }
    while (fp.size() < dec) fp.append('0');
    QByteArray digits = ip + fp;
    if (up) {
        // The carry runs left through the nines, across the place of the point. 9.995 with two
        // decimals has the digits "999"; they turn to "000", a 1 goes in front, and the result is
        // "10.00".
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) digits.prepend('1');
        else digits[i] = char(digits[i] + 1);
    }
    QByteArray out = digits.left(digits.size() - dec);
    if (out.isEmpty()) out = "0";
    if (dec > 0) out += '.' + digits.right(dec);
    if (neg) out.prepend('-');
    return out;
}

// Being noreturn, it lets parseHeader carry on after a failed check without a return of its own.
[[noreturn]] void notTable(const QString& path, const QString& why) {
    throw TableError(QStringLiteral("The file %1 is not a table this program can read (%2).").arg(path, why));
}

} // namespace

DbfHeader parseHeader(const QByteArray& head, qint64 fileSize, const QString& path) {
    // head may hold just the start of the file, so its size and the file's size are both checked,
    // here and again once the header length is known.
    if (head.size() < 32 || fileSize < 32) notTable(path, QStringLiteral("it is too short"));
    const char* p = head.constData();
    DbfHeader h;
    h.version = quint8(p[0]);
    static const QSet<int> known = {0x03, 0x30, 0x31, 0x32, 0xF5};
    if (!known.contains(h.version)) notTable(path, QStringLiteral("unknown version byte 0x%1").arg(h.version, 2, 16, QLatin1Char('0')));
    h.count = le32(p + 4);
    h.headerLen = le16(p + 8);
    h.recordLen = le16(p + 10);
    h.flags = quint8(p[28]);
    h.codePage = quint8(p[29]);
    // The shortest header has the 32-byte start, one 32-byte field descriptor and the end mark: 65
    // bytes.
    if (h.headerLen < 32 + 32 + 1) notTable(path, QStringLiteral("its header is too short"));
    if (h.headerLen > fileSize || h.headerLen > head.size()) notTable(path, QStringLiteral("the file ends inside its header"));
    if (h.recordLen < 2) notTable(path, QStringLiteral("its record length is %1").arg(h.recordLen));

    // Fields start at byte 1, because the first byte of a record is its deletion mark.
    int offset = 1;
    int nullBits = 0;
    QSet<QString> names;
    bool terminated = false;
    int terminator = -1;
    // The condition asks for one byte only, since the end mark may be the header's last byte. A
    // descriptor needs all 32, which is checked after the mark.
    for (int pos = 32; pos + 1 <= h.headerLen; pos += 32) {
        if (p[pos] == 0x0D) { terminated = true; terminator = pos; break; }
        if (pos + 32 > h.headerLen) break;
        const char* d = p + pos;
        // A name may fill all 11 bytes without a closing zero, so the length is bounded.
        const int nameLen = int(qstrnlen(d, 11));
        const QString name = QString::fromLatin1(d, nameLen).toLower();
        const char type = d[11];
        const int width = quint8(d[16]);
        const int dec = quint8(d[17]);
        const quint8 flags = quint8(d[18]);
        // This column takes room in the record, so the offset moves on, but it is not listed among
        // the fields.
        if (type == '0') {  // _NullFlags
            h.nullFlagsOffset = offset;
            h.nullFlagsLen = width;
            offset += width;
            continue;
        }
        if (nameLen == 0) notTable(path, QStringLiteral("a field has no name"));
        // The limit of 127 is needed as well, because isLetterOrNumber() also accepts accented
        // letters.
        for (QChar c : name)
            if (!(c.isLetterOrNumber() || c == '_') || c.unicode() > 127) notTable(path, QStringLiteral("a field name holds \"%1\"").arg(c));
        if (!isKnownType(type)) notTable(path, QStringLiteral("field %1 has the unknown type \"%2\"").arg(name, QChar::fromLatin1(type)));
        if (width == 0) notTable(path, QStringLiteral("field %1 has no width").arg(name));
        if (names.contains(name)) notTable(path, QStringLiteral("field %1 appears twice").arg(name));
        names.insert(name);
        DbfField f;
        f.def.name = name;
        f.def.type = type;
        f.def.width = width;
        f.def.dec = dec;
        f.def.flags = flags & (FieldDef::System | FieldDef::Nullable | FieldDef::Binary | FieldDef::AutoInc);
        const int fw = fixedWidth(type);
        // A memo pointer may also be ten bytes wide, holding its block number as text; memoBlock
        // reads both forms.
        if (fw && width != fw && !(type == ftype::Memo && width == 10))
            notTable(path, QStringLiteral("field %1 of type %2 is %3 bytes wide").arg(name, QChar::fromLatin1(type)).arg(width));
        // Two limits apply to decimals. A field 5 wide can be written with up to 3, as in "0.125";
        // with 4 it is accepted but makes the table read-only further down; with 5 it is refused
        // here.
        if ((type == ftype::Numeric || type == ftype::Float) && (width > 20 || dec >= width))
            notTable(path, QStringLiteral("field %1 has width %2 and %3 decimals").arg(name).arg(width).arg(dec));
        f.offset = offset;
        offset += width;
        // Bits are dealt out in field order, the length bit before the null bit. A nullable
        // varchar in first place takes bits 0 and 1, and the next nullable field takes bit 2.
        if (type == ftype::Varchar || type == ftype::Varbinary) f.lengthBit = nullBits++;
        if (flags & FieldDef::Nullable) f.nullBit = nullBits++;
        if (type == ftype::Integer && (flags & FieldDef::AutoInc)) {
            f.autoNext = le32(d + 19);
            // A stored step of 0 counts as 1, so the counter moves.
            f.autoStep = quint8(d[23]) ? quint8(d[23]) : 1;
        }
        if (type == ftype::General || type == ftype::Blob || type == ftype::Varchar || type == ftype::Varbinary ||
            (flags & FieldDef::Nullable) || (type == ftype::Memo && width != 4) ||
            // Descriptors no value could be written to: a number field too narrow for its
            // decimals, a counter on a field that is no integer.
            ((type == ftype::Numeric || type == ftype::Float) && dec > 0 && dec > width - 2) ||
            ((flags & FieldDef::AutoInc) && type != ftype::Integer)) {
            // The name is taken only while writable still holds, so onlyRead names the first field
            // that prevents writing.
            if (h.writable) h.onlyRead = name;
            h.writable = false;
        }
        h.fields.append(f);
    }
    if (!terminated) notTable(path, QStringLiteral("its field list has no end mark"));
    // The rows start right after the end mark, or after it and the backlink; a header
    // length anywhere else would read every field shifted.
    if (h.headerLen != terminator + 1 && h.headerLen != terminator + 1 + kBacklinkLength)
        notTable(path, QStringLiteral("its header length %1 does not match its field list (%2 or %3)")
                           .arg(h.headerLen).arg(terminator + 1).arg(terminator + 1 + kBacklinkLength));
    if (h.fields.isEmpty()) notTable(path, QStringLiteral("it has no fields"));
    // The deletion mark and all widths must add up exactly: fields of 10 and 8 bytes need a record
    // length of 19. This keeps every field offset inside the record.
    if (offset != h.recordLen)
        notTable(path, QStringLiteral("its record length %1 does not match its fields (%2)").arg(h.recordLen).arg(offset));
    // decodeField reads these bits without checking the range, so there must be a byte for each: 9
    // bits need two bytes.
    if (nullBits > 0 && (h.nullFlagsOffset < 0 || h.nullFlagsLen * 8 < nullBits))
        notTable(path, QStringLiteral("its null flags are missing"));
    return h;
}

DbfHeader headerFor(const QList<FieldDef>& fields, const QString& table) {
    DbfHeader h;
    if (fields.isEmpty()) throw TableError(QStringLiteral("The table %1 needs at least one field.").arg(table));
    QSet<QString> names;
    int offset = 1;
    bool autoinc = false, memo = false;
    // Taken by value, because the name, width, decimals and flags are normalised before the
    // definition is stored.
    for (FieldDef def : fields) {
        def.name = def.name.toLower();
        const QString where = QStringLiteral("field %1 of %2").arg(def.name, table);
        if (def.name.isEmpty() || def.name.size() > 10 || !def.name[0].isLetter())
            throw TableError(QStringLiteral("The field name \"%1\" of %2 is not allowed (a letter, then letters, digits or _, at most 10).").arg(def.name, table));
        for (QChar c : def.name)
            if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == '_'))
                throw TableError(QStringLiteral("The field name \"%1\" of %2 is not allowed (a letter, then letters, digits or _, at most 10).").arg(def.name, table));
        if (names.contains(def.name)) throw TableError(QStringLiteral("The %1 appears twice.").arg(where));
        names.insert(def.name);
        const int fw = fixedWidth(def.type);
        switch (def.type) {
        case ftype::Char:
            if (def.width < 1 || def.width > 254) throw TableError(QStringLiteral("The %1 must be 1 to 254 characters wide.").arg(where));
            def.dec = 0;
            break;
        case ftype::Numeric: case ftype::Float:
            // Decimals need room for the point and one digit before it, so a width of 5 allows at
            // most 3.
            if (def.width < 1 || def.width > 20 || def.dec < 0 || (def.dec > 0 && def.dec > def.width - 2))
                throw TableError(QStringLiteral("The %1 cannot have width %2 with %3 decimals.").arg(where).arg(def.width).arg(def.dec));
            break;
        case ftype::Logical: case ftype::Date: case ftype::DateTime: case ftype::Integer: case ftype::Currency:
        case ftype::Double: case ftype::Memo:
            // A width of 0 asks for the type's own width; any other value must match it.
            if (def.width != 0 && def.width != fw) throw TableError(QStringLiteral("The %1 must be %2 bytes wide.").arg(where).arg(fw));
            def.width = fw;
            if (def.type == ftype::Currency) def.dec = 4;
            else if (def.type != ftype::Double) def.dec = 0;
            break;
        default:
            throw TableError(QStringLiteral("The %1 has a type (%2) that this program does not write.").arg(where, QChar::fromLatin1(def.type)));
        }
        if ((def.flags & FieldDef::AutoInc) && def.type != ftype::Integer)
            throw TableError(QStringLiteral("The %1 cannot count by itself: only integer fields do.").arg(where));
        // The nullable and system flags are dropped without an error, so a new table needs no null
        // flags column.
        def.flags &= (FieldDef::Binary | FieldDef::AutoInc);
        DbfField f;
        f.def = def;
        f.offset = offset;
        if (def.flags & FieldDef::AutoInc) {
            f.autoNext = 1;
            f.autoStep = 1;
            autoinc = true;
        }
        memo = memo || def.isMemo();
        offset += def.width;
        h.fields.append(f);
    }
    // The record length is stored in 16 bits, which end at 65535. The header length is too, but
    // with 255 fields it is only 8456.
    if (offset > 65500) throw TableError(QStringLiteral("The rows of %1 would be too long (%2 bytes).").arg(table).arg(offset));
    if (h.fields.size() > 255) throw TableError(QStringLiteral("The table %1 would have more than 255 fields.").arg(table));
    h.version = autoinc ? 0x31 : 0x30;
    h.recordLen = offset;
    // The 32-byte start, the end mark and a 263-byte backlink make 296, and each field adds 32:
    // three fields give 392. parseHeader checks the same sum when the file is opened.
    h.headerLen = 296 + 32 * int(h.fields.size());
    h.flags = memo ? 0x02 : 0x00;
    h.codePage = 0x03;
    return h;
}

QDate stampDay() {
    struct Day {
        QDate date;
        qint64 takenAt = 0, validUntil = 0;  // milliseconds since the epoch (UTC)
    };
    // One cached day per thread, so no lock is needed and a date is not worked out on every call.
    static thread_local Day day;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The day is taken anew after a minute, at local midnight, or when the clock has been set back
    // to before it was taken.
    if (!day.date.isValid() || now < day.takenAt || now >= day.validUntil) {
        const QDateTime local = QDateTime::currentDateTime();
        day.date = local.date();
        day.takenAt = local.toMSecsSinceEpoch();
        const qint64 dayEnd = QDateTime(day.date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        day.validUntil = std::min(dayEnd, day.takenAt + 60000);
    }
    return day.date;
}

QByteArray updateStamp(const QDate& d) {
    QByteArray b(3, '\0');
    // Only the last two digits of the year fit the stamp: 2024 is stored as 24.
    b[0] = char(d.year() % 100);
    b[1] = char(d.month());
    b[2] = char(d.day());
    return b;
}

QByteArray encodeHeader(const DbfHeader& h) {
    // The zero fill matters: it ends and pads the names and leaves the unset descriptor bytes and
    // the backlink at zero.
    QByteArray b(h.headerLen, '\0');
    char* p = b.data();
    p[0] = char(h.version);
    const QByteArray stamp = updateStamp(stampDay());
    std::memcpy(p + 1, stamp.constData(), 3);
    put32(p + 4, h.count);
    put16(p + 8, quint16(h.headerLen));
    put16(p + 10, quint16(h.recordLen));
    p[28] = char(h.flags);
    p[29] = char(h.codePage);
    int pos = 32;
    for (const DbfField& f : h.fields) {
        char* d = p + pos;
        const QByteArray name = f.def.name.toUpper().toLatin1();
        // At most 10 bytes are copied, so the 11th stays zero and closes the name.
        std::memcpy(d, name.constData(), qMin<qsizetype>(name.size(), 10));
        d[11] = f.def.type;
        put32(d + 12, quint32(f.offset));
        d[16] = char(f.def.width);
        d[17] = char(f.def.dec);
        d[18] = char(f.def.flags);
        if (f.def.flags & FieldDef::AutoInc) {
            put32(d + 19, f.autoNext);
            d[23] = char(f.autoStep);
        }
        pos += 32;
    }
    p[pos] = 0x0D;
    return b;
}

QByteArray blankRecord(const DbfHeader& h) {
    // Spaces are right for text, numbers, dates and logicals, and in the first byte they mean "not
    // deleted". Types stored as binary need zeros, as spaces there would read as a value.
    QByteArray r(h.recordLen, ' ');
    for (const DbfField& f : h.fields) {
        switch (f.def.type) {
        case ftype::DateTime: case ftype::Integer: case ftype::Currency: case ftype::Double: case ftype::Memo:
        case ftype::General: case ftype::Blob:
            std::memset(r.data() + f.offset, 0, size_t(f.def.width));
            break;
        default: break;
        }
    }
    // Cleared bits mean that no field is null.
    if (h.nullFlagsOffset > 0) std::memset(r.data() + h.nullFlagsOffset, 0, size_t(h.nullFlagsLen));
    return r;
}

quint32 memoBlock(const DbfField& f, const char* record) {
    const char* p = record + f.offset;
    if (f.def.width == 4) return le32(p);
    // A ten-byte memo pointer holds the block number as text.
    bool ok = false;
    // A blank or unreadable pointer gives block 0, the same as the zeroed pointer of a blank
    // record.
    const quint32 v = QByteArray(p, f.def.width).trimmed().toUInt(&ok);
    return ok ? v : 0;
}

// Writes the four-byte binary form only. A table with ten-byte pointers is marked as not writable
// by parseHeader.
void setMemoBlock(const DbfField& f, char* record, quint32 block) { put32(record + f.offset, block); }

// False means that the field is blank or holds something other than a number; use *out only after
// true.
bool parseNumber(const char* p, int width, double* out) {
    // Blanks, tabs and line ends around the digits are no part of the number.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const char* begin = p;
    const char* end = p + width;
    while (begin < end && space(*begin)) ++begin;
    while (end > begin && space(end[-1])) --end;
    if (begin == end) return false;
    // A plus sign may lead, as other programs write it; nothing else may follow it but digits.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+') ++begin;
    // Most stored numbers are a few digits with a point: their digits as a whole number are
    // exact in a double, and one division by an exact power of ten rounds them as a full
    // parse would.
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                       1e11, 1e12, 1e13, 1e14, 1e15};
    {
        const char* c = begin;
        const bool minus = *c == '-';
        if (minus) ++c;
        quint64 digits = 0;
        int count = 0, decimals = -1;
        // Leading zeros count as digits too. The loop stops at the sixteenth, because 15 digits
        // stay below 2^53 and are exact in a double. "-12.50" gives the digits 1250 with 2
        // decimals, and 1250 / 100 is 12.5, negated at the end.
        for (; c < end && count <= 15; ++c) {
            if (*c >= '0' && *c <= '9') {
                digits = digits * 10 + quint64(*c - '0');
                ++count;
                if (decimals >= 0) ++decimals;
            } else if (*c == '.' && decimals < 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        // Reaching the end proves that the text was plain digits with at most one point. Longer
        // numbers, exponents and malformed text go on to the full parse.
        if (c == end && count > 0 && count <= 15) {
            const double whole = double(digits) / kTens[qMax(0, decimals)];
            *out = minus ? -whole : whole;
            return true;
        }
    }
    const auto r = std::from_chars(begin, end, *out, std::chars_format::general);
    // The whole text must be used up, so "12a" is refused and not read as 12.
    return r.ec == std::errc() && r.ptr == end;
}

QDate decodeDate(const char* p) {
    // A blank date fails here at its first space. Eight digits can still name no real day, such as
    // 20240230, and then the result is also an invalid date.
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return {};
    const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    const int m = (p[4] - '0') * 10 + (p[5] - '0');
    const int d = (p[6] - '0') * 10 + (p[7] - '0');
    const QDate date(y, m, d);
    return date.isValid() && y > 0 ? date : QDate();
}

Value decodeField(const DbfHeader& h, const DbfField& f, const char* record) {
    if (f.nullBit >= 0 && h.nullFlagsOffset > 0) {
        const quint8 byte = quint8(record[h.nullFlagsOffset + f.nullBit / 8]);
        // Bits count from the lowest: bit 10 is in byte 1 under mask 4. A field marked null
        // returns before its bytes are looked at.
        if (byte & (1 << (f.nullBit % 8))) return {};
    }
    const char* p = record + f.offset;
    const int w = f.def.width;
    switch (f.def.type) {
    case ftype::Char:
        return Value(cp1252::decode(p, w));
    case ftype::Varchar: case ftype::Varbinary: {
        int len = w;
        if (f.lengthBit >= 0 && h.nullFlagsOffset > 0) {
            const quint8 byte = quint8(record[h.nullFlagsOffset + f.lengthBit / 8]);
            // With the bit set, the value is shorter than the field and its last byte holds the
            // length; with the bit clear, the value fills the field. In a field of 10 a last byte
            // of 3 means three characters, and a larger byte than 9 is cut to 9.
            if (byte & (1 << (f.lengthBit % 8))) len = qMin(int(quint8(p[w - 1])), w - 1);
        }
        return f.def.type == ftype::Varchar ? Value(cp1252::decode(p, len)) : Value(QString::fromLatin1(p, len));
    }
    case ftype::Numeric: case ftype::Float: {
        double v = 0;
        return parseNumber(p, w, &v) ? Value(v) : Value();
    }
    case ftype::Logical:
        switch (*p) {
        case 'T': case 't': case 'Y': case 'y': return Value(true);
        case 'F': case 'f': case 'N': case 'n': return Value(false);
        // A blank or any other letter is null, neither true nor false.
        default: return {};
        }
    case ftype::Date: {
        const QDate date = decodeDate(p);
        return date.isValid() ? Value(date) : Value();
    }
    case ftype::DateTime: {
        const qint32 day = qint32(le32(p));
        const qint32 ms = qint32(le32(p + 4));
        // The day is a Julian day number. 0x20202020 is four spaces, from a field filled with
        // blanks, and it is null just like day 0.
        if (day <= 0 || day == 0x20202020) return {};
        const QDate date = QDate::fromJulianDay(day);
        if (!date.isValid()) return {};
        QTime t = QTime::fromMSecsSinceStartOfDay(qBound(0, ms, 86399999));
        return Value(QDateTime(date, t));
    }
    case ftype::Integer:
        // The step through qint32 keeps the sign: four bytes of 0xFF are -1, not 4294967295.
        return Value(qint64(qint32(le32(p))));
    case ftype::Currency: {
        qint64 raw = 0;
        std::memcpy(&raw, p, 8);  // little-endian hosts only, like the format
        return Value(Money::fromRaw(raw));
    }
    case ftype::Double: {
        double v = 0;
        std::memcpy(&v, p, 8);
        return Value(v);
    }
    default:
        // Memo, general and blob fields give their block number, not their contents.
        return Value(qint64(memoBlock(f, record)));
    }
}

namespace {

// The shortest fixed-point text that reads back as the same (finite) number, in `buf`.
using FixedText = char[400];
// The view points into buf, so it is valid only as long as the caller's buffer is.
QByteArrayView shortestFixed(double d, FixedText& buf) {
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return QByteArrayView(buf, r.ptr - buf);
}

// A number as the dealer would have typed it.
QString shortestText(const Value& v) {
    if (v.kind() != Value::Kind::Number || !std::isfinite(v.toDouble())) return v.toText();
    FixedText buf;
    return QString::fromLatin1(shortestFixed(v.toDouble(), buf));
}

} // namespace

int decimalsOf(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Currency: {
        qint64 raw = v.toMoney().raw();
        if (raw == 0) return 0;
        int dec = 4;
        // The raw amount counts ten-thousandths: 12500 is 1.25, loses two zeros, and so has 2
        // decimals.
        while (dec > 0 && raw % 10 == 0) {
            raw /= 10;
            --dec;
        }
        return dec;
    }
    case Value::Kind::Number: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return 0;
        FixedText buf;
        const QByteArrayView s = shortestFixed(d, buf);
        // Counted on the shortest text, so 2.50 has one decimal, while the sum 0.1 + 0.2 has 17,
        // being 0.30000000000000004.
        const qsizetype dot = s.indexOf('.');
        return dot < 0 ? 0 : int(s.size() - dot - 1);
    }
    default: return 0;
    }
}

// Gives exactly width characters, right-aligned, or an empty text when the number does not fit or
// is not finite. 1234.5 with two decimals is " 1234.50" at width 8 and empty at width 6.
QByteArray formatNumber(const Value& v, int width, int dec) {
    QByteArray t;
    switch (v.kind()) {
    case Value::Kind::Null: return QByteArray(width, ' ');
    case Value::Kind::Currency: t = v.toMoney().toString(dec).toLatin1(); break;
    case Value::Kind::Integer:
        t = QByteArray::number(v.toInt());
        if (dec > 0) t += '.' + QByteArray(dec, '0');
        break;
    default: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return {};
        t = roundedText(d, dec);
        break;
    }
    }
    // "-0" and "-0.00" are plain zero.
    bool allZero = true;
    for (char c : t)
        if (c >= '1' && c <= '9') { allZero = false; break; }
    if (allZero && t.startsWith('-')) t.remove(0, 1);
    if (t.size() > width) return {};
    return QByteArray(width - t.size(), ' ') + t;
}

QString refusalMessage(const FieldDef& def, const FieldRefusal& refusal, const Value& v, const QString& where) {
    using R = FieldRefusal::Reason;
    switch (refusal.reason) {
    case R::None: return {};
    case R::WrongType: {
        const char* wanted = "a number";
        // A memo field is worded as text, since its own type has no case below.
        switch (def.isMemo() ? ftype::Char : def.type) {
        case ftype::Char: case ftype::Varchar: wanted = "text"; break;
        case ftype::Logical: wanted = "true or false"; break;
        case ftype::Date: wanted = "a date"; break;
        case ftype::DateTime: wanted = "a date and time"; break;
        case ftype::Integer: wanted = "a whole number"; break;
        case ftype::Currency: wanted = "an amount"; break;
        default: break;
        }
        return QStringLiteral("The %1 takes %2, not this value (%3).").arg(where, QLatin1String(wanted), v.toText());
    }
    case R::TooLong:
        return QStringLiteral("The text for the %1 is too long: %2 characters, at most %3.").arg(where).arg(refusal.length).arg(def.width);
    case R::ControlCharacter:
        // The position is an index into v.toText(), so v must be the same value the refusal was
        // made for.
        return QStringLiteral("The text for the %1 holds the control character %2, which a text field cannot hold.")
            .arg(where, QStringLiteral("0x%1").arg(v.toText()[refusal.position].unicode(), 2, 16, QLatin1Char('0')));
    case R::Uncodable:
        // A character outside the basic plane takes two QChars; both are needed to show it in the
        // message.
        return QStringLiteral("The character \"%1\" in the %2 cannot be stored; the table's code page has no place for it.")
            .arg(v.toText().mid(refusal.position, v.toText()[refusal.position].isHighSurrogate() ? 2 : 1), where);
    case R::TooManyDecimals:
        // The shortest text shows every decimal the number has, so the reader can see which ones
        // do not fit.
        return QStringLiteral("The number %1 has more decimals than the %2 holds (%3).").arg(shortestText(v), where).arg(def.dec);
    case R::NotANumber:
        return QStringLiteral("The value for the %1 is not a number.").arg(where);
    case R::OutOfRange:
        switch (def.type) {
        case ftype::Date: return QStringLiteral("The date for the %1 is out of range.").arg(where);
        case ftype::Integer: return QStringLiteral("The number %1 is too large for the %2.").arg(v.toText(), where);
        case ftype::Currency: return QStringLiteral("The amount %1 is too large for the %2.").arg(v.toText(), where);
        default:
            return QStringLiteral("The number %1 is too wide for the %2 (%3 characters with %4 decimals).")
                .arg(v.toText(), where)
                .arg(def.width)
                .arg(def.dec);
        }
    }
    return {};
}

// Overwrites only this field's bytes. A value that is refused throws before the record is touched,
// so the buffer keeps its old contents.
void encodeField(const DbfField& f, const Value& v, char* record, const QString& where) {
    char* p = record + f.offset;
    const int w = f.def.width;
    // The value's refusal, if any, as the field words it; a character outside the code page
    // is refused by the encoding itself (cp1252::Unrepresentable).
    const auto refuseUnfit = [&] {
        if (const FieldRefusal r = fieldRefusal(f.def, v, false))
            throw TableError(refusalMessage(f.def, r, v, where));
    };
    switch (f.def.type) {
    case ftype::Char: {
        refuseUnfit();
        // The code page uses one byte per character, so cutting to w characters also limits the
        // bytes, and the padding length cannot go below zero.
        const QByteArray b = cp1252::encode(v.toText().left(w), QStringLiteral("the %1").arg(where));
        std::memcpy(p, b.constData(), size_t(b.size()));
        std::memset(p + b.size(), ' ', size_t(w - b.size()));
        return;
    }
    case ftype::Numeric: case ftype::Float: {
        refuseUnfit();
        // Copies a full w bytes, so it depends on refuseUnfit having turned away every number for
        // which formatNumber returns an empty text.
        std::memcpy(p, formatNumber(v, w, f.def.dec).constData(), size_t(w));
        return;
    }
    case ftype::Logical:
        refuseUnfit();
        *p = v.isNull() ? ' ' : (v.toBool() ? 'T' : 'F');
        return;
    case ftype::Date: {
        refuseUnfit();
        const QDate d = v.toDate();
        // Eight spaces are the empty date, which decodeDate reads back as null.
        if (!d.isValid()) { std::memset(p, ' ', 8); return; }
        const QByteArray t = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(p, t.constData(), 8);
        return;
    }
    case ftype::DateTime: {
        refuseUnfit();
        const QDateTime dt = v.toDateTime();
        // Zero bytes are the empty value here: decodeField takes day 0 as null.
        if (!dt.isValid()) { std::memset(p, 0, 8); return; }
        // The Julian day comes first, then the milliseconds since midnight: noon on 1 January 2000
        // is 2451545 and 43200000. No time zone is stored.
        put32(p, quint32(qint32(dt.date().toJulianDay())));
        put32(p + 4, quint32(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case ftype::Integer: {
        refuseUnfit();
        // An integer field has no blank form, so null is stored as 0 and reads back as 0.
        const qint64 i = v.kind() == Value::Kind::Number ? qint64(v.toDouble()) : v.isNull() ? 0 : v.toInt();
        put32(p, quint32(qint32(i)));
        return;
    }
    case ftype::Currency: {
        refuseUnfit();
        const qint64 raw = v.toMoney().raw();
        std::memcpy(p, &raw, 8);
        return;
    }
    case ftype::Double: {
        refuseUnfit();
        const double d = v.toDouble();
        std::memcpy(p, &d, 8);
        return;
    }
    default:
        // Memo fields end up here too: their pointer is set through setMemoBlock, not from a
        // value.
        throw TableError(QStringLiteral("The %1 cannot be written by this program.").arg(where));
    }
}

} // namespace hl::table
