/*
 * Keeps one index tag in memory: a fixed-length key for each record, a flag saying whether the
 * record is in the tag, and the record numbers sorted by key and then by number. The order holds
 * no keys itself; its searches read them from the key array by record number, so a key may change
 * only while its record is out of the order. A tag is filled either from the table's rows
 * (beginRebuild, rebuildRun, finishRebuild) or from entries already sorted (beginLoad, add,
 * finish). After that, update follows single row writes. The order is cut into chunks so that an
 * insertion or removal moves few elements.
 */
#include "platform/table/indextag.h"
#include <algorithm>
#include <cstring>
#include "platform/table/workarea.h"

namespace hl::table {

void ChunkedOrder::assign(const std::vector<quint32>& sorted) {
    m_chunks.clear();
    for (size_t i = 0; i < sorted.size(); i += kChunk)
        m_chunks.emplace_back(sorted.begin() + qint64(i), sorted.begin() + qint64(std::min(sorted.size(), i + kChunk)));
    restart();
}

// Recomputes each chunk's first position and the total: chunks of 3, 2 and 4 records start at 0, 3
// and 5, with size 9. Needed whenever a chunk is added or removed, as m_starts must run parallel
// to m_chunks.
void ChunkedOrder::restart() {
    m_starts.resize(m_chunks.size());
    qint64 at = 0;
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        m_starts[c] = at;
        at += qint64(m_chunks[c].size());
    }
    m_size = at;
}

void ChunkedOrder::insert(qint64 pos, quint32 recno) {
    if (m_chunks.empty()) {
        m_chunks.push_back({recno});
        restart();
        return;
    }
    // A position at or past the end lies in no chunk, so it goes to the last one.
    size_t c = pos >= m_size ? m_chunks.size() - 1 : chunkOf(pos);
    auto& ch = m_chunks[c];
    ch.insert(ch.begin() + (pos - m_starts[c]), recno);
    if (ch.size() > 2 * kChunk) {
        // The chunk keeps its first kChunk records and the other kChunk + 1 move to a new one.
        // They are copied out first because inserting into m_chunks can move the chunks and leave
        // ch dangling.
        std::vector<quint32> tail(ch.begin() + qint64(kChunk), ch.end());
        ch.resize(kChunk);
        m_chunks.insert(m_chunks.begin() + qint64(c) + 1, std::move(tail));
        restart();
        return;
    }
    for (size_t k = c + 1; k < m_starts.size(); ++k) ++m_starts[k];
    ++m_size;
}

// The position must exist. Inside a chunk only the starts of later chunks shift.
void ChunkedOrder::erase(qint64 pos) {
    const size_t c = chunkOf(pos);
    auto& ch = m_chunks[c];
    ch.erase(ch.begin() + (pos - m_starts[c]));
    // An emptied chunk is removed, so no two chunks share a start.
    if (ch.empty()) {
        m_chunks.erase(m_chunks.begin() + qint64(c));
        restart();
        return;
    }
    for (size_t k = c + 1; k < m_starts.size(); ++k) --m_starts[k];
    --m_size;
}

IndexTag::IndexTag(const TagDef& def, const DbfHeader& header, const QString& table)
    : m_def(def), m_key(def.key, header, QStringLiteral("tag %1 of %2").arg(def.name, table)) {
    // Without a FOR condition m_for stays null, which holds() takes as every row being in the tag.
    if (!def.forExpr.trimmed().isEmpty()) {
        m_for = std::make_unique<KeyExpr>(def.forExpr, header, QStringLiteral("tag %1 of %2").arg(def.name, table));
        if (m_for->resultType() != 'L')
            throw TableError(QStringLiteral("The FOR condition \"%1\" of tag %2 of %3 is no condition.").arg(def.forExpr, def.name, table));
    }
}

bool IndexTag::holds(const char* record) const { return !m_for || m_for->test(record); }

// Equal keys are ordered by record number, so no two records tie and each has exactly one place.
// positionOf relies on this to find a record by binary search.
bool IndexTag::less(quint32 a, quint32 b) const {
    const int c = std::memcmp(keyOf(a), keyOf(b), size_t(keyLength()));
    return c < 0 || (c == 0 && a < b);
}

void IndexTag::rebuild(const RowSource& rows) {
    beginRebuild(rows.count());
    rows.forEachRun([&](qint64 first, const char* records, qint64 n) { rebuildRun(first, records, n, rows.recordLen()); });
    finishRebuild();
}

void IndexTag::beginRebuild(qint64 count) {
    m_keys.assign(size_t(count) * size_t(keyLength()), '\0');
    m_in.assign(size_t(count), 0);
    m_building.clear();
    m_building.reserve(size_t(count));
}

// Record numbers start at 1 and array slots at 0: with first 101, i = 2 fills slot 102 for record
// 103. Runs may come in any order, since each writes its own slots and the sort comes later.
void IndexTag::rebuildRun(qint64 first, const char* records, qint64 n, int recordLen) {
    const size_t kl = size_t(keyLength());
    for (qint64 i = 0; i < n; ++i) {
        const char* rec = records + i * recordLen;
        const size_t at = size_t(first - 1 + i);
        m_key.key(rec, m_keys.data() + at * kl);
        if (holds(rec)) {
            m_in[at] = 1;
            m_building.push_back(quint32(at + 1));
        }
    }
}

// Call it after the last run, as the sort reads the keys of all collected records.
void IndexTag::finishRebuild() {
    std::sort(m_building.begin(), m_building.end(), [this](quint32 a, quint32 b) { return less(a, b); });
    m_order.assign(m_building);
    m_building.clear();
    m_building.shrink_to_fit();
    unread = false;
}

// Searches with the record's stored key, which must still be the one it was placed under. Gives -1
// for record 0, a number past the end or a record outside the tag.
qint64 IndexTag::positionOf(quint32 recno) const {
    if (recno == 0 || recno > m_in.size() || !m_in[recno - 1]) return -1;
    const qint64 pos = m_order.partitionPoint([this, recno](quint32 r) { return less(r, recno); });
    if (pos >= m_order.size() || m_order.at(pos) != recno) return -1;
    return pos;
}

// Overwrites keys and flags at once, while the tag's order is replaced only by a successful
// finish. After a failed load the tag therefore has to be rebuilt before use.
IndexTag::Loader IndexTag::beginLoad(qint64 count) {
    const size_t kl = size_t(keyLength());
    m_keys.assign(size_t(count) * kl, '\0');
    m_in.assign(size_t(count), 0);
    Loader l(*this, count);
    l.m_order.reserve(size_t(count));
    return l;
}

// Takes entries in strictly rising order of key, then record number: key A with records 3 and 5 is
// accepted, 5 then 3 is not. One bad entry, or a record given twice, makes the whole load fail.
bool IndexTag::Loader::add(const char* key, quint32 recno) {
    if (!m_ok) return false;
    const size_t kl = size_t(m_tag.keyLength());
    if (recno < 1 || qint64(recno) > m_count || m_tag.m_in[recno - 1]) return m_ok = false;
    char* stored = m_tag.m_keys.data() + size_t(recno - 1) * kl;
    if (m_prev) {
        const int c = std::memcmp(m_prev, key, kl);
        if (c > 0 || (c == 0 && m_prevRecno >= recno)) return m_ok = false;
    }
    std::memcpy(stored, key, kl);
    m_tag.m_in[recno - 1] = 1;
    m_order.push_back(recno);
    // Points into the tag's key array, which keeps its size during a load, so the pointer stays
    // valid for the next call.
    m_prev = stored;
    m_prevRecno = recno;
    return true;
}

bool IndexTag::Loader::finish(const RowSource* rows) {
    if (!m_ok || m_tag.m_def.unique) return false;
    IndexTag& t = m_tag;
    const size_t kl = size_t(t.keyLength());
    // add() refuses repeats and numbers out of range, so an equal count proves that each record is
    // there once.
    if (!t.m_for && qint64(m_order.size()) != m_count) return false;
    // Without rows the keys are taken as given, and records outside a FOR tag keep zeroed keys.
    if (rows) {
        // Each entry's key is the key of its row. The rows outside a FOR tag still have a
        // key: a walk from such a row starts where it would be.
        std::vector<char> own(kl);
        bool fits = true;
        rows->forEachRun([&](qint64 first, const char* records, qint64 n) {
            for (qint64 k = 0; k < n && fits; ++k) {
                const size_t i = size_t(first - 1 + k);
                if (qint64(i) >= m_count) break;
                const char* rec = records + k * rows->recordLen();
                char* stored = t.m_keys.data() + i * kl;
                // A record must be in the entries exactly when the FOR condition holds for it.
                if (t.m_for && t.holds(rec) != bool(t.m_in[i])) fits = false;
                else if (!t.m_in[i]) t.m_key.key(rec, stored);
                else {
                    t.m_key.key(rec, own.data());
                    if (std::memcmp(own.data(), stored, kl) != 0) fits = false;
                }
            }
        });
        if (!fits) return false;
    }
    t.m_order.assign(m_order);
    t.unread = false;
    return true;
}

std::vector<cdx::Entry> IndexTag::entries() const {
    std::vector<cdx::Entry> out;
    out.reserve(size_t(size()));
    for (qint64 p = 0; p < size(); ++p) {
        const quint32 r = recnoAt(p);
        out.push_back({QByteArray(keyOf(r), keyLength()), r});
    }
    return out;
}

quint32 IndexTag::firstWithKey(const QByteArray& key) const {
    const qint64 p = lowerBound(key);
    return keyStartsWith(p, key) ? recnoAt(p) : 0;
}

// Brings one record's key and membership up to date. A number past the end grows the arrays, with
// any records skipped over left outside the tag. When nothing differs it returns early and leaves
// change untouched.
void IndexTag::update(quint32 recno, const char* record, Change* change) {
    const size_t kl = size_t(keyLength());
    if (recno > m_in.size()) {
        m_keys.resize(size_t(recno) * kl, '\0');
        m_in.resize(recno, 0);
    }
    std::vector<char> fresh(kl);
    m_key.key(record, fresh.data());
    const bool in = holds(record);
    char* stored = m_keys.data() + size_t(recno - 1) * kl;
    if (bool(m_in[recno - 1]) == in && std::memcmp(stored, fresh.data(), kl) == 0) return;
    if (change) {
        change->changed = true;
        change->wasIn = m_in[recno - 1];
        change->isIn = in;
        change->oldKey = QByteArray(stored, int(kl));
        change->newKey = QByteArray(fresh.data(), int(kl));
    }
    // The removal comes before the new key is stored, because positionOf finds the record by its
    // old one.
    if (m_in[recno - 1]) {
        const qint64 pos = positionOf(recno);
        if (pos >= 0) m_order.erase(pos);
    }
    std::memcpy(stored, fresh.data(), kl);
    m_in[recno - 1] = in;
    if (in) {
        // The record is out of the order here, so the search with its new key gives the place
        // where it belongs.
        m_order.insert(m_order.partitionPoint([this, recno](quint32 r) { return less(r, recno); }), recno);
    }
}

void IndexTag::truncate(qint64 count) {
    if (count >= qint64(m_in.size())) return;
    m_order.filter([count](quint32 r) { return qint64(r) <= count; });
    m_in.resize(size_t(count));
    m_keys.resize(size_t(count) * size_t(keyLength()));
}

// Compares only as many bytes as the key has, so a partial key works: among "AA ", "AB1", "AB2"
// and "AC ", the key "AB" gives 1 here and 3 from upperBound, the range between them being the
// matches. A key longer than the tag's is cut.
qint64 IndexTag::lowerBound(const QByteArray& key) const {
    const size_t n = size_t(qMin<qsizetype>(key.size(), keyLength()));
    return m_order.partitionPoint([&](quint32 r) { return std::memcmp(keyOf(r), key.constData(), n) < 0; });
}

qint64 IndexTag::upperBound(const QByteArray& key) const {
    const size_t n = size_t(qMin<qsizetype>(key.size(), keyLength()));
    return m_order.partitionPoint([&](quint32 r) { return std::memcmp(keyOf(r), key.constData(), n) <= 0; });
}

bool IndexTag::keyStartsWith(qint64 pos, const QByteArray& key) const {
    if (pos < 0 || pos >= size()) return false;
    // Unlike the bounds, a key that is too long is not cut but matches nothing.
    if (key.size() > keyLength()) return false;
    return std::memcmp(keyOf(recnoAt(pos)), key.constData(), size_t(key.size())) == 0;
}

// The order keeps repeated keys even for a unique tag, and only the first of them shows: if
// records 2, 7 and 9 share a key, 7 and 9 are hidden. When record 2 leaves, 7 shows without
// further work.
bool IndexTag::hiddenByUnique(qint64 pos) const {
    if (!m_def.unique || pos <= 0) return false;
    return std::memcmp(keyOf(recnoAt(pos)), keyOf(recnoAt(pos - 1)), size_t(keyLength())) == 0;
}

} // namespace hl::table
