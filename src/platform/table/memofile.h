#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>
#include "platform/table/tablefile.h"

namespace hl::table {

// The memo file beside a table: 512-byte header (next free block, block size), then
// blocks of type, length and data, all integers big-endian. Space is only ever appended;
// pack rebuilds the file.
class MemoFile {
public:
    static constexpr int kDefaultBlockSize = 64;
    // Block type words: 0 picture, 1 text, 2 object.
    static constexpr quint32 kMaxBlockType = 2;
    // What one read of a memo takes first: its header and most memos whole.
    static constexpr qint64 kFirstRead = 2048;
    // The most memos one row writes (one piece, see beginBatch), as a cut-short write may
    // leave them past the next free block.
    static constexpr int kCutShortMemos = 256;

    // Opens an existing memo file; throws TableError naming it when it has no header.
    // Nothing is written. `memosPerRow`: the most memos one row holds (a write cut short
    // leaves at most those past the next free block).
    MemoFile(std::unique_ptr<TableFile> file, bool writable, int memosPerRow = kCutShortMemos);
    // What is wrong with a header that disagrees with the file (a next free block outside
    // it or past 2^31 bytes, a block size it was not written with), empty when it agrees.
    // Such a file must not be written: the next memo would land where the header says.
    QString headerFault() const { return m_fault; }
    // Writes the header of an empty memo file into `file`.
    static void initialise(TableFile& file, int blockSize = kDefaultBlockSize);

    int blockSize() const { return m_blockSize; }
    quint32 firstBlock() const { return quint32((512 + m_blockSize - 1) / m_blockSize); }
    QString path() const { return m_file->path(); }
    TableFile& file() { return *m_file; }

    // The data of the memo at `block`; `ok` false (and empty data) when the block lies
    // outside the file, is no memo's start or its length runs past the end.
    QByteArray read(quint32 block, bool* ok = nullptr);
    // The same without a copy: a view of the bytes where this file keeps them, valid only
    // until the next read or write of this memo file.
    QByteArrayView span(quint32 block, bool* ok = nullptr);
    // `fileSize`: the memo file's size when the caller knows it.
    bool blockValid(quint32 block, qint64 fileSize = -1);
    // What a memo pointer leads to: a memo, a place outside the file (or before its first
    // block), or a block whose header is damaged (a type that is none of picture, text,
    // object; a length that runs past the end of the file). The last means the memo's text
    // is there but cannot be told: it must never be written over.
    enum class Lead { Memo, Outside, Damaged };
    Lead lead(quint32 block, qint64 fileSize = -1);
    // What the last read() or span() that failed found.
    Lead lastFault() const { return m_lastFault; }
    // Stores `data` and gives its block number (0 for empty data). When `reuse` is a block
    // whose space still holds the data, it is rewritten in place.
    quint32 write(const QByteArray& data, quint32 reuse = 0);
    // The blocks that hold `data`: type, length, data, zero padding to whole blocks.
    static QByteArray encodeBlocks(const QByteArray& data, int blockSize);
    // A row's new memos as one piece: between beginBatch and endBatch new memos are kept
    // (their block numbers given as where they will lie), and endBatch writes them with
    // one write, then the next free block once; dropBatch forgets them (the row failed).
    // The caller holds the header lock throughout in shared use.
    void beginBatch();
    void endBatch();
    void dropBatch();
    // The next free block is remembered from one write to the next; a shared user forgets
    // it whenever another copy may have written (each new hold of the header lock).
    void forgetNextFree() { m_knownNext = 0; }
    // Empties the file to its header.
    void reset();
    void sync() { m_file->sync(); }

private:
    quint32 nextFree();
    friend class MemoBuilder;
    std::unique_ptr<TableFile> m_file;
    int m_blockSize = kDefaultBlockSize;
    // Pieces of the file already read, oldest first. Memo space is only ever appended while
    // other copies may write (a memo is rewritten in place in exclusive use alone, and then
    // the pieces are dropped), so the bytes of a piece once read stay true; the file's last
    // piece holds what the file held then, and is read again for a memo past its end.
    struct Chunk {
        qint64 index;
        QByteArray bytes;
    };
    static constexpr qint64 kChunk = 64 * 1024;
    static constexpr size_t kChunksKept = 32;
    const char* cachedSpan(qint64 pos, qint64 len);
    std::vector<Chunk> m_chunks;
    size_t m_lastHit = 0;  // the piece the last memo came from
    QByteArray m_spill;    // a memo that lies across two pieces, as last read
    QByteArray m_spare;    // memory for the next piece
    QString m_fault;
    Lead m_lastFault = Lead::Memo;
    quint32 m_knownNext = 0;  // 0: read it from the header
    bool m_batching = false;
    quint32 m_batchAt = 0;  // where the batch's first memo goes
    QByteArray m_batch;     // the batch's blocks
};

// Writes a new memo file from the start in large pieces (pack, restructure).
class MemoBuilder {
public:
    MemoBuilder(TableFile& file, int blockSize);
    quint32 add(const QByteArray& data);
    // Writes what is left and the header's next free block.
    void finish();

private:
    TableFile& m_file;
    int m_blockSize;
    qint64 m_written = 0;   // bytes already in the file
    QByteArray m_buffer;    // bytes after them
};

} // namespace hl::table
