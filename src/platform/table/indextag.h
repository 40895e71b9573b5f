#pragma once
#include <QByteArray>
#include <memory>
#include <vector>
#include "platform/table/keyexpr.h"
#include "platform/table/layout.h"

namespace hl::table {

// One index tag kept in memory: every record's key bytes, and the record numbers of
// the records the tag holds in key order (memcmp of the keys, then record number),
// as a compound index file holds them.
class IndexTag {
public:
    IndexTag(const TagDef& def, const DbfHeader& header, const QString& table);

    const TagDef& def() const { return m_def; }
    const KeyExpr& expr() const { return m_key; }
    int keyLength() const { return m_key.keyLength(); }

    // Builds the tag over `count` records laid out one after the other.
    void rebuild(const char* records, qint64 count, int recordLen);
    // A record was written (or appended, when recno is one past the last).
    void update(quint32 recno, const char* record);
    // The table holds only `count` records now.
    void truncate(qint64 count);

    qint64 size() const { return qint64(m_order.size()); }
    quint32 recnoAt(qint64 pos) const { return m_order[size_t(pos)]; }
    const char* keyOf(quint32 recno) const { return m_keys.data() + size_t(recno - 1) * size_t(keyLength()); }
    // The position of a record in the order, or -1 when the tag does not hold it.
    qint64 positionOf(quint32 recno) const;
    // The first position whose key, compared over the length of `key`, is not less than it.
    qint64 lowerBound(const QByteArray& key) const;
    // The first position whose key, compared over the length of `key`, is greater.
    qint64 upperBound(const QByteArray& key) const;
    bool keyStartsWith(qint64 pos, const QByteArray& key) const;
    // A unique tag shows only the first record of each key.
    bool hiddenByUnique(qint64 pos) const;

private:
    bool less(quint32 a, quint32 b) const;
    bool holds(const char* record) const;
    TagDef m_def;
    KeyExpr m_key;
    std::unique_ptr<KeyExpr> m_for;
    std::vector<char> m_keys;     // keyLength() bytes per record, record 1 first
    std::vector<quint8> m_in;     // 1 when the record is in the tag (its FOR condition holds)
    std::vector<quint32> m_order;
};

} // namespace hl::table
