/*
 * Looks for a text in the stored bytes of a table file and its memo file, and copies the rows
 * found into a table in memory. ItemSearch folds the text to capitals and prepares its skips once;
 * run() then walks the records in large pieces and passes each wanted field, or the memo
 * MemoReader fetches for it, to occursIn(). Text and data are folded through the same foldTable(),
 * so a change there reaches both. The hits are record numbers counted from 1, which copyRows()
 * reads back through a WorkArea.
 */
#include "items/search.h"
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>
#include "platform/core/cp1252.h"
#include "platform/table/dbfformat.h"
#include "platform/table/memtable.h"
#include "platform/table/tablefile.h"
#include "platform/table/workarea.h"

namespace hl {

namespace {

// Capitals of the code page: a-z, the accented small letters and the three pairs that
// live in 0x80..0x9F (Š, Œ, Ž) and Ÿ.
const std::array<unsigned char, 256>& foldTable() {
    static const std::array<unsigned char, 256> t = [] {
        std::array<unsigned char, 256> f{};
        for (int i = 0; i < 256; ++i) f[size_t(i)] = (unsigned char)i;
        for (int c = 'a'; c <= 'z'; ++c) f[size_t(c)] = (unsigned char)(c - 32);
        // In this range a capital lies 32 below its small letter: é, 0xE9, becomes É, 0xC9. 0xF7
        // is the division sign; folding it would make it equal to the multiplication sign at 0xD7.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) f[size_t(c)] = (unsigned char)(c - 32);
        f[0x9A] = 0x8A;
        f[0x9C] = 0x8C;
        f[0x9E] = 0x8E;
        f[0xFF] = 0x9F;
        return f;
    }();
    return t;
}

constexpr qint64 kChunkBytes = 4 << 20;
// A memo file up to this size is read whole; a larger one memo by memo into one buffer.
constexpr qint64 kWholeMemoBytes = qint64(512) << 20;

quint32 bigEndian32(const unsigned char* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// The memos of the table, read as the search asks for them.
class MemoReader {
public:
    // An empty path, a missing memo file or one under 512 bytes leaves the reader without data,
    // and get() then answers false for every block.
    MemoReader(const QString& dbfPath) {
        if (dbfPath.isEmpty()) return;
        const QString path = table::fileBeside(dbfPath, "fpt");
        if (!QFileInfo(path).isFile()) return;
        m_file = table::openFile(path, table::FileAccess::ReadOnly);
        m_size = m_file->size();
        unsigned char head[8];
        if (m_size < 512 || !m_file->readInto(0, reinterpret_cast<char*>(head), 8)) {
            m_file.reset();
            return;
        }
        // The block size is stored high byte first: 00 40 gives 64. A stored 0 is taken as 1, so
        // block numbers are then plain byte positions.
        m_blockSize = (int(head[6]) << 8) | head[7];
        if (m_blockSize == 0) m_blockSize = 1;
        if (m_size <= kWholeMemoBytes) {
            m_whole.resize(size_t(m_size));
            if (!m_file->readInto(0, m_whole.data(), m_size)) m_whole.clear();
            m_file.reset();
        }
    }
    // The data of the memo at `block`, or false when there is none or it lies outside the file.
    bool get(quint32 block, const char** data, qint64* size) {
        // With 64-byte blocks, block 10 starts at byte 640. Its first 8 bytes are a header whose
        // last four give the length; the data follows. The product is made in 64 bits because a
        // large memo file passes the range of int.
        const qint64 at = qint64(block) * m_blockSize;
        if (block == 0 || at + 8 > m_size) return false;
        if (!m_whole.empty()) {
            const auto* p = reinterpret_cast<const unsigned char*>(m_whole.data() + at);
            const qint64 len = bigEndian32(p + 4);
            if (at + 8 + len > m_size) return false;
            *data = m_whole.data() + at + 8;
            *size = len;
            return true;
        }
        if (!m_file) return false;
        unsigned char head[8];
        if (!m_file->readInto(at, reinterpret_cast<char*>(head), 8)) return false;
        const qint64 len = bigEndian32(head + 4);
        if (at + 8 + len > m_size) return false;
        // The buffer only grows, and the next get() writes over it, so the caller must be done
        // with the data before asking for another memo.
        if (qint64(m_buffer.size()) < len) m_buffer.resize(size_t(len));
        if (len > 0 && !m_file->readInto(at + 8, m_buffer.data(), len)) return false;
        *data = m_buffer.data();
        *size = len;
        return true;
    }

private:
    std::unique_ptr<table::TableFile> m_file;
    qint64 m_size = 0;
    int m_blockSize = 64;
    std::vector<char> m_whole;
    std::vector<char> m_buffer;
};

} // namespace

const QStringList& searchedItemFields() {
    static const QStringList f = [] {
        QStringList out{"name",     "desc",       "category",   "scategory",  "manuf",      "pattern",
                        "condition", "memo1",     "location",   "circa",      "where_acq",  "dimension",
                        "namesource", "appsource", "provenance", "disposmemo", "conditmemo", "restormemo"};
        for (int i = 1; i <= 10; ++i) out << QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0'));
        out << QStringList{"weight", "material", "restsource"};
        return out;
    }();
    return f;
}

// A blank text, or one with a character outside the code page, leaves the needle empty; run() then
// returns no hits without opening the file.
ItemSearch::ItemSearch(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !cp1252::canEncode(t)) return;
    m_needle = cp1252::encode(t);
    const auto& fold = foldTable();
    for (char& c : m_needle) c = char(fold[(unsigned char)c]);
    // Horspool's skips over the folded text: how far the window may move when its last
    // byte (folded) is a given one.
    const int m = int(m_needle.size());
    for (int& s : m_shift) s = m;
    // The last byte is left out, or its own skip would be 0 and occursIn() would stand still. For
    // ANNA the skips are 3 for A, 1 for N (the later N replaces the earlier 2) and 4 for every
    // other byte.
    for (int i = 0; i < m - 1; ++i) m_shift[(unsigned char)m_needle[i]] = m - 1 - i;
}

bool ItemSearch::occursIn(const char* bytes, qint64 size) const {
    const qint64 m = m_needle.size();
    if (m == 0 || size < m) return false;
    const auto& fold = foldTable();
    const auto* hay = reinterpret_cast<const unsigned char*>(bytes);
    const auto* needle = reinterpret_cast<const unsigned char*>(m_needle.constData());
    const unsigned char last = needle[m - 1];
    // Looking for ANNA in Joanna, the window at 0 ends on n and moves by 1, so does the one at 1,
    // and the one at 2 ends on a, where the other three bytes match from right to left.
    for (qint64 at = 0; at + m <= size;) {
        const unsigned char tail = fold[hay[at + m - 1]];
        if (tail == last) {
            qint64 j = m - 2;
            while (j >= 0 && fold[hay[at + j]] == needle[j]) --j;
            if (j < 0) return true;
        }
        at += m_shift[tail];
    }
    return false;
}

QList<qint64> ItemSearch::run(const QString& dbfPath, const QStringList& fields) const {
    QList<qint64> hits;
    if (!isSearchable()) return hits;
    auto file = table::openFile(dbfPath, table::FileAccess::ReadOnly);
    const qint64 fileSize = file->size();
    QByteArray head = file->read(0, qMin<qint64>(fileSize, 32));
    if (head.size() < 32) throw TableError(QStringLiteral("The table %1 is no table: it is too short.").arg(dbfPath));
    // The header length is stored low byte first: 28 03 is 0x0328, or 808. It must be known before
    // the whole header can be read for parseHeader().
    const int headerLen = quint8(head[8]) | (quint8(head[9]) << 8);
    head = file->read(0, qMin<qint64>(fileSize, qMax(headerLen, 32)));
    const table::DbfHeader h = table::parseHeader(head, fileSize, dbfPath);

    // The fields to look at, once: where each lies in the record and whether it is a memo.
    struct Place {
        const table::DbfField* field;
        bool memo;
    };
    std::vector<Place> places;
    for (const table::DbfField& f : h.fields)
        if (fields.contains(f.def.name, Qt::CaseInsensitive)) places.push_back({&f, f.def.isMemo()});
    const bool anyMemo = std::any_of(places.begin(), places.end(), [](const Place& p) { return p.memo; });
    MemoReader memos(anyMemo ? dbfPath : QString());

    // Whole rows only: a file cut short ends at its last whole row.
    const qint64 rows = qMin<qint64>(h.count, qMax<qint64>(0, (fileSize - h.headerLen) / h.recordLen));
    const qint64 perChunk = qMax<qint64>(1, kChunkBytes / h.recordLen);
    std::vector<char> chunk(size_t(perChunk * h.recordLen));
    for (qint64 first = 1; first <= rows; first += perChunk) {
        const qint64 n = qMin(perChunk, rows - first + 1);
        if (!file->readInto(h.recordOffset(first), chunk.data(), n * h.recordLen))
            throw TableError(QStringLiteral("The table %1 could not be read to its end.").arg(dbfPath));
        for (qint64 i = 0; i < n; ++i) {
            const char* rec = chunk.data() + i * h.recordLen;
            // The first byte of a record is its deletion mark.
            if (rec[0] == '*') continue;
            for (const Place& p : places) {
                bool hit;
                if (p.memo) {
                    const char* data = nullptr;
                    qint64 size = 0;
                    hit = memos.get(table::memoBlock(*p.field, rec), &data, &size) && occursIn(data, size);
                } else {
                    hit = occursIn(rec + p.field->offset, p.field->def.width);
                }
                // One matching field is enough: the row is listed once, and its remaining memos
                // are not read.
                if (hit) {
                    hits << first + i;
                    break;
                }
            }
        }
    }
    return hits;
}

// The copy follows the order of `recnos`. Numbers outside 1 to recCount() are skipped, so it can
// hold fewer rows than were asked for.
std::unique_ptr<MemTable> copyRows(WorkArea& table, const QList<qint64>& recnos) {
    auto out = std::make_unique<MemTable>(table.fields());
    const int n = int(table.fields().size());
    const qint64 known = table.recCount();
    for (qint64 r : recnos) {
        if (r < 1 || r > known) continue;
        out->appendBlank();
        for (int f = 0; f < n; ++f) out->set(f, table.valueAt(r, f));
    }
    out->goTop();
    return out;
}

} // namespace hl
