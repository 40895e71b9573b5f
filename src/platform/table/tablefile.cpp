/*
 * Implements file access, byte-range locks and file replacement once for Windows and once for
 * POSIX, with RealFile naming the class the build uses. Every read, write and lock carries its own
 * offset, so calls do not depend on a current file position. openFile goes through a replaceable
 * opener and replaceFile through an optional hook, both kept for the whole process. Failed opens,
 * writes, truncations, flushes and replacements throw TableError, while reads and locks report
 * failure through their results.
 */
#include "platform/table/tablefile.h"
#include <QFile>
#include <QFileInfo>
#include "platform/table/workarea.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/core/posixio.h"
#endif

namespace hl::table {
namespace {

// A function-local static is built on first use, so setting the opener works even during the
// start-up of other static objects. It starts empty, which means the real file.
FileOpener& opener() {
    static FileOpener o;
    return o;
}

#ifdef _WIN32

class WinFile : public TableFile {
public:
    WinFile(const QString& path, FileAccess access) {
        m_path = path;
        const DWORD rw = access == FileAccess::ReadOnly ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
        // CREATE_NEW fails when the file exists, so Create never overwrites one.
        const DWORD disp = access == FileAccess::Create ? CREATE_NEW : OPEN_EXISTING;
        // Sharing for read, write and delete lets other handles use the file, and lets it be
        // renamed or deleted, while this one is open; keeping writers apart is left to lock().
        m_h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), rw, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, disp, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The throw leaves the constructor, so the destructor does not run and CloseHandle never
        // sees the invalid handle.
        if (m_h == INVALID_HANDLE_VALUE)
            throw TableError(QStringLiteral("The file %1 cannot be opened.").arg(path));
    }
    ~WinFile() override { CloseHandle(m_h); }
    QByteArray read(qint64 offset, qint64 size) override {
        QByteArray b(size, '\0');
        OVERLAPPED o{};
        // The 64-bit offset travels as two 32-bit halves: 5 GiB is 0x140000000, giving Offset
        // 0x40000000 and OffsetHigh 1.
        o.Offset = DWORD(offset);
        o.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        // A failed read gives an empty array, just as a read starting at the end of the file does;
        // callers cannot tell the two apart here.
        if (!ReadFile(m_h, b.data(), DWORD(size), &got, &o)) got = 0;
        b.resize(got);
        return b;
    }
    bool readInto(qint64 offset, char* out, qint64 size) override {
        OVERLAPPED o{};
        o.Offset = DWORD(offset);
        o.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        return ReadFile(m_h, out, DWORD(size), &got, &o) && got == DWORD(size);
    }
    void write(qint64 offset, const char* data, qint64 size) override {
        OVERLAPPED o{};
        o.Offset = DWORD(offset);
        o.OffsetHigh = DWORD(offset >> 32);
        DWORD put = 0;
        if (!WriteFile(m_h, data, DWORD(size), &put, &o) || put != DWORD(size))
            throw TableError(QStringLiteral("Writing to %1 failed (the disk may be full).").arg(m_path));
    }
    qint64 size() override {
        LARGE_INTEGER s;
        return GetFileSizeEx(m_h, &s) ? s.QuadPart : 0;
    }
    void truncate(qint64 size) override {
        FILE_END_OF_FILE_INFO info;
        info.EndOfFile.QuadPart = size;
        if (!SetFileInformationByHandle(m_h, FileEndOfFileInfo, &info, sizeof info))
            throw TableError(QStringLiteral("The file %1 cannot be shortened.").arg(m_path));
    }
    void sync() override {
        if (!FlushFileBuffers(m_h)) throw TableError(QStringLiteral("Flushing %1 to disk failed.").arg(m_path));
    }
    void stamp(qint64* mtimeNs, qint64* sz) override {
        FILETIME w;
        GetFileTime(m_h, nullptr, nullptr, &w);
        *mtimeNs = ((qint64(w.dwHighDateTime) << 32) | w.dwLowDateTime) * 100;
        *sz = size();
    }
    bool lock(qint64 offset, qint64 len, LockKind kind) override {
        OVERLAPPED o{};
        o.Offset = DWORD(offset);
        o.OffsetHigh = DWORD(offset >> 32);
        // Without the exclusive flag LockFileEx takes a shared lock, which is what a Read lock
        // needs. Failing immediately keeps the call from waiting for another holder.
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        return LockFileEx(m_h, flags, 0, DWORD(len), DWORD(len >> 32), &o);
    }
    void unlock(qint64 offset, qint64 len) override {
        OVERLAPPED o{};
        o.Offset = DWORD(offset);
        o.OffsetHigh = DWORD(offset >> 32);
        UnlockFileEx(m_h, 0, DWORD(len), DWORD(len >> 32), &o);
    }

private:
    HANDLE m_h = INVALID_HANDLE_VALUE;
};
using RealFile = WinFile;

#else

class PosixFile : public TableFile {
public:
    PosixFile(const QString& path, FileAccess access) {
        m_path = path;
        // Kept in a local so that the pointer given to open() stays valid during the call.
        const QByteArray native = QFile::encodeName(path);
        // Close-on-exec keeps the descriptor out of programs this process starts; an inherited
        // copy would also keep the locks below alive after this object closes its own.
        int flags = O_CLOEXEC;
        if (access == FileAccess::ReadOnly) flags |= O_RDONLY;
        else flags |= O_RDWR;
        // O_EXCL turns an existing file into EEXIST instead of opening it.
        if (access == FileAccess::Create) flags |= O_CREAT | O_EXCL;
        m_fd = ::open(native.constData(), flags, 0666);
        if (m_fd < 0) {
            // Saved at once, because building the messages may change errno.
            const int e = errno;
            if (e == EEXIST) throw TableError(QStringLiteral("The file %1 already exists.").arg(path));
            if (e == ENOENT) throw TableError(QStringLiteral("The file %1 does not exist.").arg(path));
            throw TableError(QStringLiteral("The file %1 cannot be opened (%2).").arg(path, QString::fromLocal8Bit(std::strerror(e))));
        }
        struct stat st;
        // A directory can be opened read-only without an error, so the type is checked afterwards.
        // The descriptor is closed by hand, since the destructor does not run when the constructor
        // throws.
        if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            throw TableError(QStringLiteral("%1 is not a file.").arg(path));
        }
    }
    ~PosixFile() override {
        if (m_fd >= 0) ::close(m_fd);
    }
    QByteArray read(qint64 offset, qint64 size) override {
        QByteArray b(size, Qt::Uninitialized);
        b.resize(posixio::readAt(m_fd, b.data(), size, offset));
        return b;
    }
    bool readInto(qint64 offset, char* out, qint64 size) override {
        return posixio::readAt(m_fd, out, size, offset) == size;
    }
    void write(qint64 offset, const char* data, qint64 size) override {
        if (posixio::writeAt(m_fd, data, size, offset) != size)
            throw TableError(QStringLiteral("Writing to %1 failed (%2).").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    qint64 size() override {
        struct stat st;
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    }
    void truncate(qint64 size) override {
        if (::ftruncate(m_fd, off_t(size)) != 0)
            throw TableError(QStringLiteral("The file %1 cannot be shortened (%2).").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    void sync() override {
        if (::fsync(m_fd) != 0)
            throw TableError(QStringLiteral("Flushing %1 to disk failed (%2).").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005. When fstat
    // fails both outputs are 0 and nothing is thrown.
    void stamp(qint64* mtimeNs, qint64* sz) override {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            *mtimeNs = 0;
            *sz = 0;
            return;
        }
        *mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        *sz = st.st_size;
    }
    // Open file description locks belong to this open file, not to the process. Two objects on the
    // same path therefore conflict even within one process, and closing one leaves the other's
    // locks in place, which classic fcntl locks would not do.
    bool lock(qint64 offset, qint64 len, LockKind kind) override {
        struct flock fl{};
        fl.l_type = kind == LockKind::Write ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = off_t(len);
        // The F_OFD commands require l_pid to be 0 and fail otherwise.
        fl.l_pid = 0;
        while (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) {
            // Only an interrupted call is repeated. Any other error counts as not locked,
            // including a Write lock asked of a file opened ReadOnly.
            if (errno != EINTR) return false;
        }
        return true;
    }
    void unlock(qint64 offset, qint64 len) override {
        struct flock fl{};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = off_t(len);
        fl.l_pid = 0;
        ::fcntl(m_fd, F_OFD_SETLK, &fl);
    }

private:
    int m_fd = -1;
};
using RealFile = PosixFile;

#endif

} // namespace

std::unique_ptr<TableFile> openRealFile(const QString& path, FileAccess access) {
    return std::make_unique<RealFile>(path, access);
}

// The opener is looked up at each call, so changing it affects later opens only; files already
// open stay as they are.
std::unique_ptr<TableFile> openFile(const QString& path, FileAccess access) {
    if (opener()) return opener()(path, access);
    return openRealFile(path, access);
}

void setFileOpener(FileOpener o) { opener() = std::move(o); }

namespace {
ReplaceHook& replaceHook() {
    static ReplaceHook h;
    return h;
}
} // namespace

void setReplaceHook(ReplaceHook hook) { replaceHook() = std::move(hook); }

// The hook runs before the rename, so if it throws, both files are left untouched. Both paths must
// lie on the same volume, as neither system call here falls back to copying.
void replaceFile(const QString& from, const QString& to) {
    if (replaceHook()) replaceHook()(from, to);
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists; write-through
    // delays the return until the move is on disk.
    const bool ok = MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool ok = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    if (!ok) throw TableError(QStringLiteral("The file %1 could not replace %2.").arg(from, to));
}

bool removeFile(const QString& path) { return !QFile::exists(path) || QFile::remove(path); }

QString fileBeside(const QString& dbfPath, const char* ext) {
    const QFileInfo fi(dbfPath);
    const QString base = fi.path() + '/' + fi.completeBaseName() + '.';
    const QString lower = QString::fromLatin1(ext);
    // The first match wins: for "cdx" the order is cdx, CDX, Cdx.
    for (const QString& e : {lower, lower.toUpper(), lower.left(1).toUpper() + lower.mid(1)}) {
        const QString p = base + e;
        if (QFileInfo::exists(p)) return p;
    }
    // An empty suffix equals its own upper case, hence the extra test. With "cdx" and no existing
    // file, ORDERS.DBF gives ORDERS.CDX, while orders.Dbf gives orders.cdx.
    return base + (fi.suffix() == fi.suffix().toUpper() && !fi.suffix().isEmpty() ? lower.toUpper() : lower);
}

} // namespace hl::table
