#pragma once
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace hl::table {

// The rows of a table that are in memory: chunks of rows one after the other, each read
// from the file when one of its rows is first reached. When more chunks are held than the
// window allows, the chunk used longest ago is let go; the file holds every row (each change
// is written to it at once), so a chunk let go is read again when next reached. Memory is the
// window, whatever the table's size.
//
// A walk that reads chunk after chunk of a table larger than the window would let every
// chunk go before it is reached again: such a run keeps only its last few chunks (about
// kRunBytes), each new one taking the memory of the one read that many chunks before, so
// that a scan touches little memory and the chunks held before it stay.
class RowWindow {
public:
    static constexpr qint64 kRunBytes = 1 << 20;

    void reset(int recordLen, qint64 rowsPerChunk, qint64 windowBytes) {
        m_len = recordLen;
        m_per = qMax<qint64>(1, rowsPerChunk);
        m_limit = size_t(qMax<qint64>(2, windowBytes / qMax<qint64>(1, m_per * recordLen)));
        m_runChunks = qBound<qint64>(2, kRunBytes / (m_per * recordLen), qMax<qint64>(2, qint64(m_limit) / 2));
        clear();
    }
    // Every chunk let go.
    void clear() {
        m_chunks.clear();
        m_held.clear();
        m_tick = 0;
        m_lastTaken = -2;
        m_run = 0;
        ++m_generation;
    }
    // Changes whenever a chunk comes or goes: a row's place in memory found under one
    // generation holds while it lasts.
    quint64 generation() const { return m_generation; }
    qint64 rowsPerChunk() const { return m_per; }
    qint64 chunkOf(qint64 r) const { return (r - 1) / m_per; }
    qint64 firstOfChunk(qint64 c) const { return c * m_per + 1; }

    // Whether row r is in memory.
    bool holds(qint64 r) const {
        const size_t c = size_t(chunkOf(r));
        return r >= 1 && c < m_chunks.size() && m_chunks[c].bytes && r - firstOfChunk(qint64(c)) < m_chunks[c].rows;
    }
    // Row r, which holds(r); counts as a use of its chunk.
    char* at(qint64 r) {
        Chunk& ch = m_chunks[size_t(chunkOf(r))];
        ch.used = ++m_tick;
        return ch.bytes.get() + (r - firstOfChunk(chunkOf(r))) * m_len;
    }
    // Room for chunk c's first `rows` rows, to be filled by the caller, in a table of
    // `tableRows` rows; a chunk used longest ago (or the one a run read before) may be let
    // go to make it.
    char* take(qint64 c, qint64 rows, qint64 tableRows) {
        if (size_t(c) >= m_chunks.size()) m_chunks.resize(size_t(c) + 1);
        ++m_generation;
        const bool larger = tableRows > qint64(m_limit) * m_per;
        m_run = larger && c == m_lastTaken + 1 ? m_run + 1 : 0;
        m_lastTaken = c;
        Chunk& ch = m_chunks[size_t(c)];
        if (!ch.bytes) {
            // The chunk let go lends its memory: no new block per chunk read.
            if (m_run >= m_runChunks && holds(firstOfChunk(c - m_runChunks))) ch.bytes = letGo(c - m_runChunks);
            else if (m_held.size() >= m_limit) ch.bytes = letGo(oldest());
            else ch.bytes = std::make_unique_for_overwrite<char[]>(size_t(m_per * m_len));
            m_held.push_back(c);
        }
        ch.rows = rows;
        ch.used = ++m_tick;
        return ch.bytes.get();
    }
    // Row r appended to the table (it was written to the file): kept when its chunk is in
    // memory and holds every row before it; else read with its chunk when reached.
    void appended(qint64 r, const char* bytes) {
        const qint64 c = chunkOf(r);
        if (size_t(c) >= m_chunks.size() || !m_chunks[size_t(c)].bytes) return;
        Chunk& ch = m_chunks[size_t(c)];
        if (r - firstOfChunk(c) != ch.rows) return;
        std::memcpy(ch.bytes.get() + ch.rows * m_len, bytes, size_t(m_len));
        ++ch.rows;
    }
    // Rows past `count` are gone (another copy packed or zapped the table).
    void cutTo(qint64 count) {
        ++m_generation;
        for (size_t i = 0; i < m_held.size();) {
            Chunk& ch = m_chunks[size_t(m_held[i])];
            const qint64 first = firstOfChunk(m_held[i]);
            if (first > count) {
                ch = Chunk();
                m_held[i] = m_held.back();
                m_held.pop_back();
                continue;
            }
            ch.rows = qMin(ch.rows, count - first + 1);
            ++i;
        }
    }
    // Chunk c let go (its read failed).
    void forget(qint64 c) {
        ++m_generation;
        for (size_t i = 0; i < m_held.size(); ++i)
            if (m_held[i] == c) {
                m_chunks[size_t(c)] = Chunk();
                m_held[i] = m_held.back();
                m_held.pop_back();
                return;
            }
    }
    size_t heldChunks() const { return m_held.size(); }

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        qint64 rows = 0;   // rows of the chunk in memory, from its first
        quint64 used = 0;  // when last used
    };
    // The chunk in memory used longest ago.
    qint64 oldest() const {
        size_t oldest = 0;
        for (size_t i = 1; i < m_held.size(); ++i)
            if (m_chunks[size_t(m_held[i])].used < m_chunks[size_t(m_held[oldest])].used) oldest = i;
        return m_held[oldest];
    }
    // Lets go chunk c, which is in memory; its memory.
    std::unique_ptr<char[]> letGo(qint64 c) {
        const size_t at = size_t(std::find(m_held.begin(), m_held.end(), c) - m_held.begin());
        std::unique_ptr<char[]> bytes = std::move(m_chunks[size_t(c)].bytes);
        m_chunks[size_t(c)] = Chunk();
        m_held[at] = m_held.back();
        m_held.pop_back();
        return bytes;
    }
    int m_len = 1;
    qint64 m_per = 1;
    size_t m_limit = std::numeric_limits<size_t>::max();
    qint64 m_runChunks = 2;  // the chunks a run keeps
    qint64 m_lastTaken = -2;
    qint64 m_run = 0;        // chunks taken one after the other, the last one's successor each
    std::vector<Chunk> m_chunks;
    std::vector<qint64> m_held;  // the chunks in memory
    quint64 m_tick = 0;
    quint64 m_generation = 0;
};

} // namespace hl::table
