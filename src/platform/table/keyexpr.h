#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>
#include "platform/table/dbfformat.h"

namespace hl::table {

// A value inside an index expression. Text stays in the table's code page; dates are
// Julian day numbers (0 = empty); date-times are days with a fraction.
struct ExprValue {
    char type = 'C';  // C, N, D, L, T
    QByteArray s;
    double n = 0;
    bool b = false;
};

// A compiled index key or FOR expression over one table's fields: field names,
// UPPER, LOWER, STR, DTOS, LEFT, RIGHT, SUBSTR, ALLTRIM, TRIM, LTRIM, RTRIM, PADR, VAL,
// YEAR, MONTH, DAY, EMPTY, IIF, DELETED, '+' and '-' of texts and numbers, comparisons,
// .AND., .OR., .NOT. and !
class KeyExpr {
public:
    // Throws TableError naming `what` (the tag) when the text is no expression over
    // the table's fields.
    KeyExpr(const QString& text, const DbfHeader& header, const QString& what);
    ~KeyExpr();
    KeyExpr(KeyExpr&&) noexcept;
    KeyExpr& operator=(KeyExpr&&) noexcept;

    // The kind of key: C, N (numbers, dates, date-times, currency), L, or I (an integer
    // field alone).
    char keyType() const { return m_keyType; }
    int keyLength() const { return m_keyLen; }
    char resultType() const;

    ExprValue eval(const char* record) const;
    bool test(const char* record) const;
    // The index key bytes (keyLength() bytes) of a record.
    void key(const char* record, char* out) const;
    // The key bytes for a value looked up in this expression's order; for text keys the
    // text is not padded when `partial`.
    QByteArray keyFor(const class Value& v, bool partial) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    const DbfHeader* m_header = nullptr;
    char m_keyType = 'C';
    int m_keyLen = 0;
    int m_fastField = -1;   // offset of a plain or upper-cased text field
    bool m_fastUpper = false;
};

// The code page's upper and lower case of one byte.
unsigned char upperByte(unsigned char c);
unsigned char lowerByte(unsigned char c);

} // namespace hl::table
