#pragma once
#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/cdx/node.h"
#include "platform/table/keyexpr.h"
#include "platform/table/layout.h"

namespace hl::table {

// A table's rows handed over a run at a time, so that building a tag never needs every
// row in memory at once.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual qint64 count() const = 0;
    virtual int recordLen() const = 0;
    // Copies rows first..first+n-1 (1-based) into `into`, one after the other. Several
    // threads may call it at once.
    virtual void copy(qint64 first, qint64 n, char* into) const = 0;
    // Calls each(first, records, n) for every row in order, runs of about `runBytes`.
    template <class F>
    void forEachRun(F each, qint64 runBytes = kRunBytes) const {
        const qint64 per = qMax<qint64>(1, runBytes / qMax(1, recordLen()));
        std::vector<char> buf(size_t(qMin(per, count()) * recordLen()));
        for (qint64 first = 1; first <= count(); first += per) {
            const qint64 n = qMin(per, count() - first + 1);
            copy(first, n, buf.data());
            each(first, buf.data(), n);
        }
    }
    static constexpr qint64 kRunBytes = 1 << 20;
};

// Rows laid out one after the other in one block.
class BlockRows : public RowSource {
public:
    BlockRows(const char* records, qint64 count, int recordLen) : m_records(records), m_count(count), m_len(recordLen) {}
    qint64 count() const override { return m_count; }
    int recordLen() const override { return m_len; }
    void copy(qint64 first, qint64 n, char* into) const override {
        if (n > 0) std::memcpy(into, m_records + (first - 1) * m_len, size_t(n * m_len));
    }

private:
    const char* m_records;
    qint64 m_count;
    int m_len;
};

// Record numbers in an order, kept in chunks so that an insert or an erase moves a few
// kilobytes, not the whole order.
class ChunkedOrder {
public:
    void assign(const std::vector<quint32>& sorted);
    qint64 size() const { return m_size; }
    quint32 at(qint64 pos) const {
        const size_t c = chunkOf(pos);
        return m_chunks[c][size_t(pos - m_starts[c])];
    }
    // The first position whose record fails `pred`, for a predicate that holds for a
    // leading part of the order only.
    template <class Pred>
    qint64 partitionPoint(Pred pred) const {
        const auto c = std::partition_point(m_chunks.begin(), m_chunks.end(), [&](const std::vector<quint32>& ch) { return pred(ch.back()); });
        if (c == m_chunks.end()) return m_size;
        const size_t ci = size_t(c - m_chunks.begin());
        return m_starts[ci] + qint64(std::partition_point(c->begin(), c->end(), pred) - c->begin());
    }
    void insert(qint64 pos, quint32 recno);
    void erase(qint64 pos);
    // Keeps only the records for which `keep` holds.
    template <class Pred>
    void filter(Pred keep) {
        std::vector<quint32> all;
        all.reserve(size_t(m_size));
        for (const auto& ch : m_chunks)
            for (quint32 r : ch)
                if (keep(r)) all.push_back(r);
        assign(all);
    }

private:
    static constexpr size_t kChunk = 1024;
    size_t chunkOf(qint64 pos) const {
        return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
    }
    void restart();
    std::vector<std::vector<quint32>> m_chunks;  // never an empty chunk
    std::vector<qint64> m_starts;                // the position of each chunk's first record
    qint64 m_size = 0;
};

// One index tag kept in memory: every record's key bytes, and the record numbers of
// the records the tag holds in key order (memcmp of the keys, then record number),
// as a compound index file holds them.
class IndexTag {
public:
    IndexTag(const TagDef& def, const DbfHeader& header, const QString& table);

    const TagDef& def() const { return m_def; }
    const KeyExpr& expr() const { return m_key; }
    int keyLength() const { return m_key.keyLength(); }

    // Builds the tag over the rows.
    void rebuild(const RowSource& rows);
    // The same in steps, for building several tags in one pass over the rows: begin, then
    // every row in order (runs of rows one after the other), then finish (the sort).
    void beginRebuild(qint64 count);
    void rebuildRun(qint64 first, const char* records, qint64 n, int recordLen);
    void finishRebuild();
    // Takes the order from an index file's entries instead of working out every key, fed
    // one entry at a time as the file's leaves are read: add() each entry in ascending
    // order (false once they do not fit), then finish() with the rows. A plain tag keeps
    // only the keys, a FOR tag checks its condition on every row; given the rows, each
    // entry's key is checked against its row's. finish() is false when the entries do not
    // fit the `count` rows (missing or extra records, keys out of order, a key that is not
    // its row's) or the tag is unique (its file holds one record per key, the order here
    // every record): then rebuild. A FOR tag needs the rows.
    class Loader {
    public:
        bool add(const char* key, quint32 recno);
        // `rows` null: the entries' keys are taken as they are (a FOR tag needs the rows).
        bool finish(const RowSource* rows);

    private:
        friend class IndexTag;
        Loader(IndexTag& tag, qint64 count) : m_tag(tag), m_count(count) {}
        IndexTag& m_tag;
        qint64 m_count;
        std::vector<quint32> m_order;
        const char* m_prev = nullptr;
        quint32 m_prevRecno = 0;
        bool m_ok = true;
    };
    Loader beginLoad(qint64 count);
    // The entries an index file holds for the tag, in ascending order (a unique tag's
    // later duplicates included: the file keeps the first).
    std::vector<cdx::Entry> entries() const;
    // How a record's place in the tag changed with a write.
    struct Change {
        bool changed = false;
        bool wasIn = false, isIn = false;
        QByteArray oldKey, newKey;
    };
    // A record was written (or appended, when recno is one past the last).
    void update(quint32 recno, const char* record, Change* change = nullptr);
    // The table holds only `count` records now.
    void truncate(qint64 count);

    qint64 size() const { return m_order.size(); }
    quint32 recnoAt(qint64 pos) const { return m_order.at(pos); }
    const char* keyOf(quint32 recno) const { return m_keys.data() + size_t(recno - 1) * size_t(keyLength()); }
    // Whether the tag holds the record (its FOR condition holds).
    bool contains(quint32 recno) const { return recno >= 1 && recno <= m_in.size() && m_in[recno - 1]; }
    // The position of a record in the order, or -1 when the tag does not hold it.
    qint64 positionOf(quint32 recno) const;
    // The first position whose key, compared over the length of `key`, is not less than it.
    qint64 lowerBound(const QByteArray& key) const;
    // The first position whose key, compared over the length of `key`, is greater.
    qint64 upperBound(const QByteArray& key) const;
    bool keyStartsWith(qint64 pos, const QByteArray& key) const;
    // A unique tag shows only the first record of each key.
    bool hiddenByUnique(qint64 pos) const;
    // The record a unique tag shows for a full key, 0 when no record has it.
    quint32 firstWithKey(const QByteArray& key) const;
    // Kept current for the index file but not offered as an order (a tag the file holds
    // that the table was not opened with).
    bool hidden = false;
    // Its keys are still only in the index file, which holds it as defined: they are read
    // when the tag is first needed (an order, a seek, a change of rows). rebuild() and a
    // finished load() clear it.
    bool unread = false;

private:
    bool less(quint32 a, quint32 b) const;
    bool holds(const char* record) const;
    TagDef m_def;
    KeyExpr m_key;
    std::unique_ptr<KeyExpr> m_for;
    std::vector<char> m_keys;     // keyLength() bytes per record, record 1 first
    std::vector<quint8> m_in;     // 1 when the record is in the tag (its FOR condition holds)
    std::vector<quint32> m_building;  // a rebuild's records, in record order until the sort
    ChunkedOrder m_order;
};

} // namespace hl::table
