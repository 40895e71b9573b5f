#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl {
struct FieldRefusal;
}

namespace hl::table {

// One field as it lies in the record, with the parts of its descriptor that the
// layout does not carry.
struct DbfField {
    FieldDef def;
    int offset = 0;        // from the start of the record (the deletion flag is byte 0)
    int nullBit = -1;      // bit in _NullFlags that marks the field null
    int lengthBit = -1;    // V/Q: bit that says the last byte holds the length
    quint32 autoNext = 0;  // autoincrement: the next value
    quint8 autoStep = 1;
};

struct DbfHeader {
    quint8 version = 0x30;
    quint32 count = 0;
    int headerLen = 0;
    int recordLen = 1;
    quint8 flags = 0;
    quint8 codePage = 0x03;
    QList<DbfField> fields;   // visible fields, _NullFlags excluded
    int nullFlagsOffset = -1;
    int nullFlagsLen = 0;
    bool writable = true;     // false when the table has fields this engine only reads
    QString onlyRead;         // then the first of them

    qint64 recordOffset(qint64 recno) const { return headerLen + (recno - 1) * qint64(recordLen); }
    qint64 expectedSize() const { return headerLen + qint64(count) * recordLen + 1; }
    // The largest record count that keeps the file below the lock bytes.
    qint64 maxRecords() const { return (qint64(0x80000000) - headerLen - 2) / (recordLen + 1); }
};

inline constexpr qint64 kHeaderLockOffset = 0x7FFFFFFE;
// Held shared by every shared user and exclusively by an exclusive one.
inline constexpr qint64 kUseLockOffset = 0x7FFFFFFF;
inline constexpr int kDescriptorOffsetOfAutoNext = 19;
// The container backlink after the field list's end mark.
inline constexpr int kBacklinkLength = 263;

// Parses the header and descriptors (`head` holds at least the header's stated
// length or the whole file when shorter). Throws TableError naming `path` when the
// bytes are not a table this engine can read.
DbfHeader parseHeader(const QByteArray& head, qint64 fileSize, const QString& path);
// Checks a layout's fields and gives the header of an empty table with them.
// Throws TableError naming the field on a bad definition.
DbfHeader headerFor(const QList<FieldDef>& fields, const QString& table);
// The header bytes (header, descriptors, terminator, backlink) for `h`.
QByteArray encodeHeader(const DbfHeader& h);
// The 3 bytes of the last-update date.
QByteArray updateStamp(const QDate& d);
// Today as the header's last-update date: the local date, asked of the time zone once for
// each local day (and at least once a minute, or when the clock went back), not at every row.
QDate stampDay();

// Reads a non-memo field of a record. Memo fields give their block number as Integer.
Value decodeField(const DbfHeader& h, const DbfField& f, const char* record);
// The number a numeric or float field's stored text holds (blanks around it allowed);
// false when it is blank or holds no number. Nothing is allocated.
bool parseNumber(const char* p, int width, double* out);
// The eight digits of a date field; the empty date when they are blank or no valid date.
QDate decodeDate(const char* p);
// Block number of a memo field (0 when empty).
quint32 memoBlock(const DbfField& f, const char* record);
void setMemoBlock(const DbfField& f, char* record, quint32 block);
// Writes a non-memo field into a record, refusing what fieldRefusal finds (a value of the
// wrong type, a text too long, a number too wide, a character outside the code page...)
// with a TableError naming `where`, e.g. "field name of vaultix".
void encodeField(const DbfField& f, const Value& v, char* record, const QString& where);
// The table's message for a refusal of `v` by a field of `def` named `where`.
QString refusalMessage(const FieldDef& def, const FieldRefusal& refusal, const Value& v, const QString& where);
// The blank record: the deletion flag live, text blank, binary fields zero.
QByteArray blankRecord(const DbfHeader& h);

// The decimals a number needs to be written as it is (0 for a whole number).
int decimalsOf(const Value& v);
// The stored text of a number for a field of `width` and `dec`, or empty when it does
// not fit.
QByteArray formatNumber(const Value& v, int width, int dec);

} // namespace hl::table
