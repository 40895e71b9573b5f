#pragma once
#include <QByteArray>
#include <memory>
#include "platform/table/tablefile.h"

namespace hl::table {

// The memo file beside a table: 512-byte header (next free block, block size), then
// blocks of type, length and data, all integers big-endian. Space is only ever appended;
// pack rebuilds the file.
class MemoFile {
public:
    static constexpr int kDefaultBlockSize = 64;

    // Opens an existing memo file; throws TableError naming it when it is no memo file.
    MemoFile(std::unique_ptr<TableFile> file, bool writable);
    // Writes the header of an empty memo file into `file`.
    static void initialise(TableFile& file, int blockSize = kDefaultBlockSize);

    int blockSize() const { return m_blockSize; }
    quint32 firstBlock() const { return quint32((512 + m_blockSize - 1) / m_blockSize); }
    QString path() const { return m_file->path(); }
    TableFile& file() { return *m_file; }

    // The data of the memo at `block`; `ok` false (and empty data) when the block lies
    // outside the file or its length runs past the end.
    QByteArray read(quint32 block, bool* ok = nullptr);
    bool blockValid(quint32 block);
    // Stores `data` and gives its block number (0 for empty data). When `reuse` is a block
    // whose space still holds the data, it is rewritten in place.
    quint32 write(const QByteArray& data, quint32 reuse = 0);
    // Empties the file to its header.
    void reset();
    void sync() { m_file->sync(); }

private:
    quint32 nextFree();
    std::unique_ptr<TableFile> m_file;
    int m_blockSize = kDefaultBlockSize;
};

} // namespace hl::table
