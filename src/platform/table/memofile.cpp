#include "platform/table/memofile.h"
#include <algorithm>
#include <QtGlobal>
#include <utility>
#include "platform/table/workarea.h"

namespace hl::table {
namespace {

quint32 be32(const char* p) {
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) | quint32(quint8(p[3]));
}
void putBe32(char* p, quint32 v) { for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xFF); }

} // namespace

MemoFile::MemoFile(std::unique_ptr<TableFile> file, bool, int memosPerRow) : m_file(std::move(file)) {
    const QByteArray h = m_file->read(0, 8);
    if (h.size() < 8)
        throw TableError(QStringLiteral("The memo file %1 is damaged (its header is missing).").arg(m_file->path()));
    const int bs = (quint8(h[6]) << 8) | quint8(h[7]);
    m_blockSize = bs == 0 ? 1 : bs;
    // The next free block must lie within the file: a pointer past the end would make the
    // next memo grow the file to any size, and a block size other than the one the file
    // was written with moves it away from the end as well.
    const quint32 next = be32(h.constData());
    const qint64 size = m_file->size();
    const qint64 end = (size + m_blockSize - 1) / m_blockSize;
    if (qint64(next) * m_blockSize >= qint64(0x80000000) || next < firstBlock() || qint64(next) > end) {
        m_fault = QStringLiteral("its next free block %1 does not fit its size of %2 bytes in blocks of %3")
                      .arg(next).arg(size).arg(m_blockSize);
        return;
    }
    // Space past the next free block is the memos of one row whose pointer a writer cut
    // short never stored: memo after memo (no more than a row holds, none empty: an empty
    // memo is never stored), each block saying so, the last reaching the end. A block size
    // changed to a smaller one shows as such space that is no row's memos.
    if (qint64(next) < end) {
        qint64 pos = qint64(next) * m_blockSize;
        bool cutShort = false;
        for (int memos = 0; memos < std::max(1, memosPerRow); ++memos) {
            const QByteArray b = m_file->read(pos, 8);
            if (b.size() != 8 || be32(b.constData()) > kMaxBlockType || be32(b.constData() + 4) == 0) break;
            const qint64 memoEnd = pos + 8 + qint64(be32(b.constData() + 4));
            if (memoEnd > size - m_blockSize) {
                cutShort = true;
                break;
            }
            pos = (memoEnd + m_blockSize - 1) / m_blockSize * m_blockSize;
        }
        if (!cutShort)
            m_fault = QStringLiteral("it holds data past its next free block %1 in blocks of %2").arg(next).arg(m_blockSize);
    }
}

void MemoFile::initialise(TableFile& file, int blockSize) {
    QByteArray h(512, '\0');
    const quint32 first = quint32((512 + blockSize - 1) / blockSize);
    putBe32(h.data(), first);
    h[6] = char((blockSize >> 8) & 0xFF);
    h[7] = char(blockSize & 0xFF);
    file.write(0, h);
    file.truncate(512);
}

quint32 MemoFile::nextFree() {
    if (m_knownNext) return m_knownNext;
    const QByteArray h = m_file->read(0, 4);
    quint32 next = h.size() == 4 ? be32(h.constData()) : 0;
    // A next-free pointer that disagrees with the file size (a crash after the data was
    // written) moves to the end, so no memo is ever overwritten.
    const qint64 size = m_file->size();
    const quint32 end = quint32((size + m_blockSize - 1) / m_blockSize);
    if (next < firstBlock()) next = firstBlock();
    if (next < end) next = end;
    return next;
}

bool MemoFile::blockValid(quint32 block, qint64 fileSize) {
    if (block == 0) return true;
    if (block < firstBlock()) return false;
    return qint64(block) * m_blockSize + 8 <= (fileSize < 0 ? m_file->size() : fileSize);
}

const char* MemoFile::cachedSpan(qint64 pos, qint64 len) {
    const qint64 chunk = pos / kChunk, at = pos - chunk * kChunk;
    if (at + len > kChunk) return nullptr;  // it crosses into the next piece
    // A walk reads memo after memo from the same piece.
    if (m_lastHit < m_chunks.size() && m_chunks[m_lastHit].index == chunk && at + len <= m_chunks[m_lastHit].bytes.size())
        return m_chunks[m_lastHit].bytes.constData() + at;
    auto it = std::find_if(m_chunks.begin(), m_chunks.end(), [&](const Chunk& c) { return c.index == chunk; });
    if (it == m_chunks.end() || at + len > it->bytes.size()) {
        // Not read yet, or read when the file ended before the span (it may have grown since).
        m_spare.resize(kChunk);
        if (!m_file->readInto(chunk * kChunk, m_spare.data(), kChunk)) {
            m_spare = m_file->read(chunk * kChunk, kChunk);  // the file's last piece
            if (at + len > m_spare.size()) return nullptr;
        }
        if (it != m_chunks.end()) {
            std::swap(it->bytes, m_spare);
        } else {
            // The piece read longest ago lends its memory to the next one.
            QByteArray freed;
            if (m_chunks.size() >= kChunksKept) {
                freed = std::move(m_chunks.front().bytes);
                m_chunks.erase(m_chunks.begin());
            }
            m_chunks.push_back({chunk, std::exchange(m_spare, std::move(freed))});
            it = m_chunks.end() - 1;
        }
    }
    m_lastHit = size_t(it - m_chunks.begin());
    return it->bytes.constData() + at;
}

QByteArray MemoFile::read(quint32 block, bool* ok) {
    QByteArray data = span(block, ok).toByteArray();
    m_spill = QByteArray();  // a copy was asked for: a big memo read across pieces is not kept
    return data;
}

MemoFile::Lead MemoFile::lead(quint32 block, qint64 fileSize) {
    if (block == 0) return Lead::Memo;
    if (block < firstBlock()) return Lead::Outside;
    const qint64 size = fileSize < 0 ? m_file->size() : fileSize;
    const qint64 pos = qint64(block) * m_blockSize;
    if (pos + 8 > size) return Lead::Outside;
    const char* head = cachedSpan(pos, 8);
    QByteArray read;
    if (!head) {
        read = m_file->read(pos, 8);
        if (read.size() != 8) return Lead::Outside;
        head = read.constData();
    }
    if (be32(head) > kMaxBlockType || pos + 8 + qint64(be32(head + 4)) > size) return Lead::Damaged;
    return Lead::Memo;
}

QByteArrayView MemoFile::span(quint32 block, bool* ok) {
    if (ok) *ok = true;
    if (block == 0) return {};
    const auto fault = [&](Lead why) {
        m_lastFault = why;
        if (ok) *ok = false;
        return QByteArrayView();
    };
    const auto outside = [&] { return fault(Lead::Outside); };
    const auto bad = [&] { return fault(Lead::Damaged); };
    if (block < firstBlock()) return outside();
    const qint64 pos = qint64(block) * m_blockSize;
    // A memo within one piece of the file already read is taken from it.
    if (const char* head = cachedSpan(pos, 8)) {
        const quint32 len = be32(head + 4);
        if (be32(head) > kMaxBlockType) return bad();
        if (const char* data = cachedSpan(pos, 8 + qint64(len)))
            return QByteArrayView(data + 8, qsizetype(len));
    }
    // Else one read takes the block header and, for most memos, the whole memo; a read
    // that comes back short is the end of the file. The bytes stay until the next such read.
    QByteArray& data = m_spill;
    data = m_file->read(pos, kFirstRead);
    if (data.size() < 8) return outside();
    const quint32 len = be32(data.constData() + 4);
    // A block that is no memo's start (its type word is none of picture, text, object) is
    // never read as one.
    if (be32(data.constData()) > kMaxBlockType || len > quint32(0x7FFFFFF0)) return bad();
    const qint64 have = data.size() - 8;
    if (qint64(len) > have) {
        if (data.size() < kFirstRead) return bad();  // the length runs past the end
        const QByteArray rest = m_file->read(pos + data.size(), qint64(len) - have);
        if (rest.size() != qint64(len) - have) return bad();
        data.append(rest);
    }
    return QByteArrayView(data.constData() + 8, qsizetype(len));
}

QByteArray MemoFile::encodeBlocks(const QByteArray& data, int blockSize) {
    const qint64 blocks = (8 + data.size() + blockSize - 1) / blockSize;
    QByteArray buf(blocks * blockSize, '\0');
    putBe32(buf.data(), 1);
    putBe32(buf.data() + 4, quint32(data.size()));
    memcpy(buf.data() + 8, data.constData(), size_t(data.size()));
    return buf;
}

quint32 MemoFile::write(const QByteArray& data, quint32 reuse) {
    if (data.isEmpty()) return 0;
    if (!m_fault.isEmpty())
        throw TableError(QStringLiteral("The memo file %1 is damaged (%2): nothing is written to it.").arg(m_file->path(), m_fault));
    const QByteArray buf = encodeBlocks(data, m_blockSize);
    const qint64 blocks = buf.size() / m_blockSize;
    if (reuse >= firstBlock()) {
        const qint64 pos = qint64(reuse) * m_blockSize;
        const QByteArray h = m_file->read(pos, 8);
        if (h.size() == 8) {
            const qint64 oldBlocks = (8 + qint64(be32(h.constData() + 4)) + m_blockSize - 1) / m_blockSize;
            if (blocks <= oldBlocks && pos + oldBlocks * m_blockSize <= m_file->size() + m_blockSize) {
                m_chunks.clear();  // a memo rewritten in place (exclusive use) is read anew
                m_file->write(pos, buf);
                return reuse;
            }
        }
    }
    if (m_batching && m_batch.isEmpty()) m_batchAt = nextFree();
    const quint32 at = m_batching ? quint32(m_batchAt + m_batch.size() / m_blockSize) : nextFree();
    if (qint64(at) + blocks > qint64(0xFFFFFFFF))
        throw TableError(QStringLiteral("The memo file %1 is full.").arg(m_file->path()));
    if (m_batching) {
        m_batch += buf;
        return at;
    }
    // Data first, then the pointer: a crash in between leaves only unused space.
    m_file->write(qint64(at) * m_blockSize, buf);
    char next[4];
    putBe32(next, quint32(at + blocks));
    m_file->write(0, next, 4);
    m_knownNext = quint32(at + blocks);
    return at;
}

void MemoFile::beginBatch() {
    m_batching = true;
    m_batch.clear();
}

void MemoFile::endBatch() {
    m_batching = false;
    if (m_batch.isEmpty()) return;
    const QByteArray buf = std::exchange(m_batch, {});
    // Data first, then the pointer, as for a single memo.
    m_file->write(qint64(m_batchAt) * m_blockSize, buf);
    const quint32 end = quint32(m_batchAt + buf.size() / m_blockSize);
    char next[4];
    putBe32(next, end);
    m_file->write(0, next, 4);
    m_knownNext = end;
}

void MemoFile::dropBatch() {
    m_batching = false;
    m_batch.clear();
}

void MemoFile::reset() {
    m_chunks.clear();
    initialise(*m_file, m_blockSize);
    m_knownNext = 0;
}

MemoBuilder::MemoBuilder(TableFile& file, int blockSize) : m_file(file), m_blockSize(blockSize) {
    MemoFile::initialise(file, blockSize);
    const qint64 first = (512 + blockSize - 1) / blockSize * blockSize;
    m_written = 512;
    m_buffer = QByteArray(first - 512, '\0');
}

quint32 MemoBuilder::add(const QByteArray& data) {
    if (data.isEmpty()) return 0;
    const qint64 at = m_written + m_buffer.size();
    if (at / m_blockSize + (8 + data.size()) / m_blockSize + 1 > qint64(0xFFFFFFFF))
        throw TableError(QStringLiteral("The memo file %1 would be too large.").arg(m_file.path()));
    m_buffer.append(MemoFile::encodeBlocks(data, m_blockSize));
    if (m_buffer.size() > (8 << 20)) {
        m_file.write(m_written, m_buffer);
        m_written += m_buffer.size();
        m_buffer.clear();
    }
    return quint32(at / m_blockSize);
}

void MemoBuilder::finish() {
    if (!m_buffer.isEmpty()) m_file.write(m_written, m_buffer);
    m_written += m_buffer.size();
    m_buffer.clear();
    char next[4];
    putBe32(next, quint32(m_written / m_blockSize));
    m_file.write(0, next, 4);
}

} // namespace hl::table
