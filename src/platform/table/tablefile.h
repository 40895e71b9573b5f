#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace hl::table {

// The one place where the table engine touches files and locks. Everything above
// works through this interface, so a test can put a failing file underneath.
class TableFile {
public:
    virtual ~TableFile() = default;
    // Reads up to `size` bytes at `offset`; returns the bytes read (fewer at the end).
    virtual QByteArray read(qint64 offset, qint64 size) = 0;
    // Reads exactly into `out`; false when the file ends first.
    virtual bool readInto(qint64 offset, char* out, qint64 size) = 0;
    // Throws TableError when not every byte was written.
    virtual void write(qint64 offset, const char* data, qint64 size) = 0;
    void write(qint64 offset, const QByteArray& b) { write(offset, b.constData(), b.size()); }
    virtual qint64 size() = 0;
    virtual void truncate(qint64 size) = 0;
    virtual void sync() = 0;
    // A change stamp of the file (modification time in nanoseconds and size), so a
    // shared reader can tell that another process wrote.
    virtual void stamp(qint64* mtimeNs, qint64* size) = 0;

    enum class LockKind { Read, Write };
    // Byte-range locks that other handles of this process and other processes respect.
    // Never waits; false when another holder has a conflicting lock.
    virtual bool lock(qint64 offset, qint64 len, LockKind kind) = 0;
    virtual void unlock(qint64 offset, qint64 len) = 0;

    QString path() const { return m_path; }

protected:
    QString m_path;
};

enum class FileAccess { ReadOnly, ReadWrite, Create };

// Opens a file through the current opener; throws TableError naming the file.
std::unique_ptr<TableFile> openFile(const QString& path, FileAccess access);

// Tests replace the opener to put a faulty file under the engine; an empty function
// restores the real one.
using FileOpener = std::function<std::unique_ptr<TableFile>(const QString& path, FileAccess access)>;
void setFileOpener(FileOpener opener);
// The real file, bypassing any test opener.
std::unique_ptr<TableFile> openRealFile(const QString& path, FileAccess access);

// Puts `from` in the place of `to` in one step (the file system's rename, replacing).
// Throws TableError naming both.
void replaceFile(const QString& from, const QString& to);
// Tests look at the files just before each replacement (a copy cut short between two of
// them leaves what they see); an empty function removes the hook.
using ReplaceHook = std::function<void(const QString& from, const QString& to)>;
void setReplaceHook(ReplaceHook hook);
// The file of a table's base name with extension `ext` (lower case, no dot) beside it:
// an existing one in any of the usual cases, else one in the case of the table's name.
QString fileBeside(const QString& dbfPath, const char* ext);
// Removes a file; false when it could not be removed (missing counts as removed).
bool removeFile(const QString& path);

} // namespace hl::table
