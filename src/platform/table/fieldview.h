#pragma once
#include <QByteArrayView>
#include <QDate>
#include <cstring>
#include "platform/core/money.h"
#include "platform/table/dbfformat.h"
#include "platform/table/value.h"

namespace hl {

class WorkArea;

// One field of a row as the table stores it, decoded only when asked: a walk can look at
// every field of every row without making a string of each text or allocating anything.
// It points at the row's bytes where they are (a memo field: its memo's bytes), so it is
// good until the work area moves or reads another row or memo.
class FieldView {
public:
    // The stored bytes: text as stored (code page 1252, blank padded), a number as its
    // digits, a memo field its memo's bytes. Empty for no field.
    QByteArrayView bytes() const { return {m_data, m_size}; }
    // The stored bytes without the blanks that pad a text to its field's width.
    QByteArrayView trimmedBytes() const {
        qsizetype n = m_size;
        // Eight bytes at a time while they are all blanks (a blank field is most of them).
        for (quint64 word; n >= 8 && (std::memcpy(&word, m_data + n - 8, 8), word == 0x2020202020202020ull);) n -= 8;
        while (n > 0 && m_data[n - 1] == ' ') --n;
        return {m_data, n};
    }
    // The field's type letter (ftype), 0 for no field.
    char type() const { return m_field ? m_field->def.type : 0; }
    // What value().isNull() says, found without decoding a text.
    bool isNull() const;
    // Typed reads straight from the stored bytes, nothing allocated; a blank (or a field of
    // another kind) gives 0, the empty date, false. number(): numeric, float, double,
    // integer and currency fields; date(): date and datetime fields.
    double number() const;
    Money money() const;
    QDate date() const;
    bool logical() const;
    // The value as WorkArea::value gives it (a text decoded into a string).
    Value value() const;

private:
    friend class RowView;
    friend class WorkArea;
    Q_ALWAYS_INLINE bool nullFlagSet() const {
        return m_field->nullBit >= 0 && m_header->nullFlagsOffset > 0 &&
               (quint8(m_record[m_header->nullFlagsOffset + m_field->nullBit / 8]) & (1 << (m_field->nullBit % 8)));
    }
    const table::DbfHeader* m_header = nullptr;
    const table::DbfField* m_field = nullptr;
    const char* m_record = nullptr;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
};

// The current row of a work area, reached once: each of its fields' views is then taken
// from the row's bytes without asking the work area again (a memo's bytes excepted). Good
// while the work area stays on the row, as its field views are.
class RowView {
public:
    // The fields of the row (0 when the work area stands on no row).
    int size() const { return m_record ? int(m_header->fields.size()) : 0; }
    FieldView field(int i) const {
        FieldView v;
        if (!m_record || i < 0 || i >= m_header->fields.size()) return v;
        const table::DbfField& f = m_header->fields[i];
        v.m_header = m_header;
        v.m_field = &f;
        v.m_record = m_record;
        if (f.def.isMemo()) {
            // No memo (a zero pointer, the most of a row's memo fields) needs no look at the memo file.
            if (f.def.width != 4 || std::memcmp(m_record + f.offset, "\0\0\0\0", 4) != 0) memoInto(f, v);
        } else {
            v.m_data = m_record + f.offset;
            v.m_size = f.def.width;
        }
        return v;
    }

private:
    friend class WorkArea;
    void memoInto(const table::DbfField& f, FieldView& v) const;
    const WorkArea* m_area = nullptr;
    const table::DbfHeader* m_header = nullptr;
    const char* m_record = nullptr;
    qint64 m_recno = 0;
};

Q_ALWAYS_INLINE bool FieldView::isNull() const {
    if (!m_field) return true;
    const char type = m_field->def.type;
    // A text and a memo (the most of a table's fields) are never null, unless the row's null
    // flags say so for a text.
    if (type == ftype::Char) return nullFlagSet();
    if (type == ftype::Memo || type == ftype::General || type == ftype::Blob) return false;
    if (nullFlagSet()) return true;
    switch (type) {
    case ftype::Numeric: case ftype::Float: {
        double d;
        return !table::parseNumber(m_data, int(m_size), &d);
    }
    case ftype::Date: return !table::decodeDate(m_data).isValid();
    case ftype::Logical:
        switch (*m_data) {
        case 'T': case 't': case 'Y': case 'y': case 'F': case 'f': case 'N': case 'n': return false;
        default: return true;
        }
    case ftype::DateTime: return value().isNull();
    default: return false;  // an integer, a currency, a double, a varchar
    }
}

} // namespace hl
