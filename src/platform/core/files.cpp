/*
 * Copies files, builds folders and swaps sets of files, and carries each result through a
 * temporary name and a rename, so that an unfinished one can be told from a finished one. FileSwap
 * gathers new files in a work folder, writes a journal of what goes where, then moves old files
 * aside and new ones in. After a kill, recover reads that journal and finishes the change, or
 * drops the work folder when there is no whole journal. Byte-range locks tell a live swap or build
 * from an abandoned one. Syncs to disk come before the step that relies on them.
 */
#include "platform/core/files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "platform/core/error.h"
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hl {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The order matters: flush hands Qt's own buffer to the system, and the sync then pushes the
// system's pages to the disk. A sync alone would miss bytes still held in the QFile.
bool syncFile(QFile& f) {
    if (!f.flush()) return false;
#ifdef _WIN32
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// Renames in one step, replacing `to`; the text of why when it could not.
QString renameOver(const QString& from, const QString& to) {
    // The error code form reports failure without throwing. Unlike QFile::rename, which refuses an
    // existing target, this rename replaces it.
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
}

// Why writing failed, in plain words where the cause is known (`err` is errno just after
// the failing call).
QString writeFailure(int err, const QString& fallback) {
#ifdef EDQUOT
    if (err == EDQUOT) return QStringLiteral("the disk is full");
#endif
    if (err == ENOSPC) return QStringLiteral("the disk is full");
    if (err == EFBIG) return QStringLiteral("the file is too large for the disk");
    // A zero `err` means the system gave no reason, so Qt's own text is used instead. Callers set
    // errno to 0 before the call, or an older failure could be reported here.
    if (err != 0) return QString::fromLocal8Bit(std::strerror(err));
    return fallback;
}

// QFileInfo::exists follows links, so a link to a missing file counts as absent there. The second
// test catches it, since such a link still occupies the name.
bool existsOrLink(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// A byte-range lock on one file that other processes respect (and that ends with the
// process): held by a live swap or folder build, tried by the start-up's clean-up.
class FileLock {
public:
    // Creates the file when `create`; answers whether the lock was taken.
    bool take(const QString& path, bool create) {
#ifdef _WIN32
        m_handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) return false;
        OVERLAPPED o{};
        // Locks one byte at offset 0 (the zeroed OVERLAPPED) and gives up at once when another
        // holder has it, so a caller gets an answer instead of waiting.
        if (!LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
            release();
            return false;
        }
        return true;
#else
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (m_fd < 0) return false;
        struct flock fl{};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
#ifdef F_OFD_SETLK
        // This kind of lock belongs to the open file, not to the process: a second open in the
        // same process is refused too, and closing another descriptor of the file does not drop
        // it. It needs l_pid to be 0, which the zeroed struct gives.
        const int cmd = F_OFD_SETLK;
#else
        const int cmd = F_SETLK;
#endif
        if (::fcntl(m_fd, cmd, &fl) != 0) {
            release();
            return false;
        }
        return true;
#endif
    }
    // Closing the handle is what ends the lock. The handle is reset afterwards, so a second call,
    // or the destructor after an explicit release, does nothing.
    void release() {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
#else
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
#endif
    }
    ~FileLock() { release(); }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

const QString kBuildingLock = QStringLiteral(".building");
const QString kSwapLock = QStringLiteral("lock");
const QString kJournal = QStringLiteral("journal");
// Must be the journal's first line for recover to act on it. Changing this text makes a journal
// already on disk count as unreadable, and its pending change is then dropped.
const QString kJournalHead = QStringLiteral("heirloft file swap 1");
// The last line of a journal; recover carries out nothing from a journal without it.
const QString kJournalEnd = QStringLiteral("end");

FileSwap::MoveHook& moveHook() {
    static FileSwap::MoveHook h;
    return h;
}

// Moves `from` to `to` for a swap, through the tests' hook; the text of why when it could not.
QString swapMove(const QString& from, const QString& to) {
    // The hook runs before the rename, so one that throws stops the move with nothing changed. The
    // put-back in commit calls renameOver directly and does not pass through here.
    if (moveHook()) moveHook()(from, to);
    return renameOver(from, to);
}

} // namespace

// Gives bare names, sorted, not paths. The System filter also lists broken links and special files
// such as pipes on Unix; the tests in the loop drop those, along with links to real files.
QStringList filesIn(const QString& folder) {
    QStringList out;
    const QFileInfoList list =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : list)
        if (!fi.isSymLink() && fi.isFile()) out << fi.fileName();
    return out;
}

// A real folder already there is left alone with its contents. Missing parents are made too; a
// plain file in the way makes mkpath fail, and so throws.
void makeFolder(const QString& folder) {
    const QFileInfo fi(folder);
    if (fi.isDir() && !fi.isSymLink()) return;
    if (fi.isSymLink()) QFile::remove(folder);  // a link goes, never what it points to
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("The folder %1 cannot be made.").arg(native(folder)));
}

// A file's own sync does not cover its name in the folder: on POSIX a rename or a new entry is
// sure to outlast a power cut once the folder is synced as well. A failure here is not reported.
void syncFolder(const QString& folder) {
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;  // MoveFileEx and the file's own flush carry the entry on Windows
#endif
}

namespace {
CopyHook& copyHook() {
    static CopyHook h;
    return h;
}
} // namespace

void setCopyHook(CopyHook hook) { copyHook() = std::move(hook); }

// Writes to `to` plus ".part", syncs it, then renames it into place, so until the rename `to`
// keeps its earlier contents. A read, write or rename that fails removes the part file and throws
// with the reason.
void copyFile(const QString& from, const QString& to) {
    const auto fail = [&](const QString& why) {
        return Error(QStringLiteral("The file %1 could not be copied to %2: %3").arg(native(from), native(to), why));
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) throw fail(in.errorString());
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    // Unbuffered, so that a write the disk refuses fails at once and says why.
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) throw fail(out.errorString());
    QByteArray buf(1 << 20, Qt::Uninitialized);
    QString why;
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0) {
            why = in.errorString();
            break;
        }
        // Zero bytes read is the end of the file. An empty source ends here at the first pass, and
        // still yields an empty target, since the part file is already open.
        if (n == 0) break;
        // Called before each block of at most 1 MiB, with the final target's name, not the part
        // file's.
        if (copyHook()) copyHook()(to);
        errno = 0;
        if (out.write(buf.constData(), n) != n) {
            why = writeFailure(errno, out.errorString());
            break;
        }
    }
    errno = 0;
    if (why.isEmpty() && !syncFile(out)) why = writeFailure(errno, out.errorString());
    out.close();
    // Closing can fail as well, and the rename must not put such a file in place.
    if (why.isEmpty() && out.error() != QFileDevice::NoError) why = out.errorString();
    if (why.isEmpty()) {
        // Gives the owner read and write access on top of what the new file has. The source's
        // permissions are not carried over, so a copy of a read-only file can be changed.
        QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        // A link at the target is itself removed; the file it points to keeps its contents.
        if (QFileInfo(to).isSymLink()) QFile::remove(to);
        why = renameOver(part, to);
    }
    if (!why.isEmpty()) {
        QFile::remove(part);
        throw fail(why);
    }
    syncFolder(QFileInfo(to).absolutePath());
}

// With three names, progress hears (1, 3), (2, 3), (3, 3), each after that file is in place. An
// exception from progress ends the copy like a failed file does.
void copyFiles(const QString& from, const QStringList& names, const QString& to, const FileProgress& progress) {
    makeFolder(to);
    int done = 0;
    QStringList added;
    try {
        for (const QString& n : names) {
            const QString target = QDir(to).filePath(n);
            // Asked before the copy, since afterwards the target exists either way. Files that
            // were there before are not in `added`, so a failure does not delete them; those
            // already replaced keep their new contents.
            const bool isNew = !existsOrLink(target);
            copyFile(QDir(from).filePath(n), target);
            if (isNew) added << target;
            if (progress) progress(++done, int(names.size()));
        }
    } catch (...) {
        // A copy cut short takes back the files it added.
        for (const QString& f : added) QFile::remove(f);
        throw;
    }
}

// Only a rename, with no sync of the folder. On Linux a move to another file system fails and
// throws, because a rename copies no data.
void moveFileOver(const QString& from, const QString& to) {
    const QString why = renameOver(from, to);
    if (!why.isEmpty())
        throw Error(QStringLiteral("The file %1 could not be moved to %2: %3").arg(native(from), native(to), why));
}

void copyFlat(const QString& from, const QString& to, const FileProgress& progress) {
    copyFiles(from, filesIn(from), to, progress);
}

// The folder itself stays. Names in `keep` are compared at the top level only. The first entry
// that cannot be deleted throws, and what was deleted before it stays deleted.
void emptyFolder(const QString& folder, const QStringList& keep) {
    const QFileInfoList list =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : list) {
        if (keep.contains(fi.fileName())) continue;
        // A link to a folder is deleted as a link, so the removal does not descend into the folder
        // it points to.
        const bool gone = (fi.isDir() && !fi.isSymLink()) ? QDir(fi.filePath()).removeRecursively()
                                                          : QFile::remove(fi.filePath());
        if (!gone) throw Error(QStringLiteral("Cannot delete %1.").arg(native(fi.filePath())));
    }
}

// A link or plain file under this name is deleted, a real folder is emptied but kept, and a
// missing one is left missing.
void emptySubFolder(const QString& folder) {
    const QFileInfo fi(folder);
    if (fi.isSymLink() || (fi.exists() && !fi.isDir())) {
        if (!QFile::remove(folder)) throw Error(QStringLiteral("Cannot delete %1.").arg(native(folder)));
    } else if (fi.isDir()) {
        emptyFolder(folder);
    }
}

// Fills a sibling folder under a prefixed name and renames it to `name` at the end, so the final
// name appears with its contents complete. Being in the same parent, the rename stays on one file
// system. If `fill` throws, the half-built folder is removed and the exception passes on.
QString buildFolderWhole(const QString& parent, const QString& name,
                         const std::function<void(const QString& building)>& fill) {
    const QDir dir(parent);
    const QString target = dir.filePath(name);
    const QString building = dir.filePath(unfinishedFolderPrefix + name);
    if (existsOrLink(building) && !QDir(building).removeRecursively() && !QFile::remove(building))
        throw Error(QStringLiteral("The folder %1 cannot be made.").arg(native(target)));
    try {
        makeFolder(building);
        {
            // Held while the folder fills, so that a copy of the program starting meanwhile
            // does not take it for one left by a kill.
            FileLock lock;
            lock.take(building + u'/' + kBuildingLock, true);
            fill(building);
            // Deleted before the rename, so that the finished folder does not contain it. The
            // lock's handle closes at the end of this block, since Windows does not rename a
            // folder with an open file inside.
            QFile::remove(building + u'/' + kBuildingLock);
        }
        syncFolder(building);
        if (moveHook()) moveHook()(building, target);
        // An existing target is refused, not replaced.
        if (existsOrLink(target) || !QDir().rename(building, target))
            throw Error(QStringLiteral("The folder %1 cannot be made.").arg(native(target)));
        syncFolder(parent);
    } catch (...) {
        QDir(building).removeRecursively();
        throw;
    }
    return target;
}

// Deletes folders with the unfinished prefix unless their lock is held. One with no lock file
// counts as abandoned. The result names just those that were removed completely.
QStringList removeUnfinishedFolders(const QString& parent) {
    QStringList removed;
    const QFileInfoList list = QDir(parent).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : list) {
        if (!fi.fileName().startsWith(unfinishedFolderPrefix) || fi.isSymLink()) continue;
        const QString lockFile = fi.filePath() + u'/' + kBuildingLock;
        FileLock lock;
        if (QFileInfo::exists(lockFile) && !lock.take(lockFile, false)) continue;  // still being filled
        // The lock file lies inside the folder about to be deleted, and Windows does not remove a
        // folder while a file in it is open.
        lock.release();
        if (QDir(fi.filePath()).removeRecursively()) removed << fi.filePath();
    }
    return removed;
}

// Gives the nested type a complete definition here, so the class can own one through a pointer
// while FileLock stays private to this source file.
class FileSwap::Lock : public FileLock {};

// First settles what an earlier swap left in the same work folder. If the folder is still there
// afterwards, recover found its lock held or could not delete it, and the constructor throws.
FileSwap::FileSwap(QString work) : m_work(QDir::cleanPath(std::move(work))) {
    if (QFileInfo(m_work).isDir()) recover(m_work);
    if (QFileInfo(m_work).isDir())
        throw Error(QStringLiteral("Another copy of Heirloft is changing these tables right now (%1). Please try again "
                                   "when it has finished.")
                        .arg(native(m_work)));
    makeFolder(m_work + QStringLiteral("/new"));
    m_lock = std::make_unique<Lock>();
    m_lock->take(m_work + u'/' + kSwapLock, true);
}

FileSwap::~FileSwap() {
    // Without a commit the staged files are dropped and the targets are as they were. `m_done` is
    // also set when a failed commit could not be undone: then the folder must stay, as its journal
    // and files are needed by recover.
    if (!m_done) QDir(m_work).removeRecursively();
}

// Compares cleaned absolute paths, so "a/./b" and "a/b" are one entry. Gives -1 for a target not
// yet named.
int FileSwap::indexOf(const QString& target) const {
    const QString t = QFileInfo(QDir::cleanPath(target)).absoluteFilePath();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].target == t) return i;
    return -1;
}

QString FileSwap::newPath(int i) const { return m_work + QStringLiteral("/new/") + m_entries[i].slot; }
QString FileSwap::oldPath(int i) const { return m_work + QStringLiteral("/old/") + m_entries[i].slot; }

// Gives the place for a target's new file, and the same place when asked again. For /d/a.dbf as
// the first target the slot is "0/a.dbf" and the path new/0/a.dbf; /d/a.fpt joins folder 0, and a
// target in /e gets folder 1. The entry starts as Reserved, which commit skips until staged or
// remove is called.
QString FileSwap::stagingPath(const QString& target) {
    int i = indexOf(target);
    if (i < 0) {
        // A target folder's new files wait together under their own names, so that a
        // table staged there opens with its memo and index files beside it.
        const QFileInfo fi(QDir::cleanPath(target));
        qsizetype k = m_folders.indexOf(fi.absolutePath());
        if (k < 0) {
            m_folders << fi.absolutePath();
            k = m_folders.size() - 1;
            makeFolder(m_work + QStringLiteral("/new/%1").arg(k));
        }
        m_entries.append({fi.absoluteFilePath(), QStringLiteral("%1/").arg(k) + fi.fileName(), Change::Reserved});
        i = int(m_entries.size()) - 1;
    }
    return newPath(i);
}

void FileSwap::stage(const QString& source, const QString& target) {
    copyFile(source, stagingPath(target));
    staged(target);
}

void FileSwap::staged(const QString& target) {
    // Called for its side effect: it makes sure the entry exists, so that indexOf cannot give -1
    // on the next line. If both staged and remove are called for a target, the later one decides.
    stagingPath(target);
    m_entries[indexOf(target)].change = Change::Put;
}

void FileSwap::remove(const QString& target) {
    stagingPath(target);
    const int i = indexOf(target);
    m_entries[i].change = Change::Remove;
    // A new file staged earlier for this target is dropped.
    QFile::remove(newPath(i));
}

QStringList FileSwap::targets() const {
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.change == Change::Put) out << e.target;
    return out;
}

// Until the journal is renamed into place, a failure leaves the targets untouched. After that the
// old files move aside and the new ones go in; a failure undoes the moves in this call, while a
// kill leaves the journal for recover, which goes forward.
void FileSwap::commit() {
    // Every new file whole on disk before the journal says it goes in.
    QByteArray journal = kJournalHead.toUtf8() + '\n';
    const QDir work(m_work);
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.change == Change::Reserved) continue;
        const bool put = e.change == Change::Put;
        if (put) {
            QFile f(newPath(i));
            if (!f.open(QIODevice::ReadWrite) || !syncFile(f))
                throw Error(QStringLiteral("The new file for %1 could not be written. Every table was left as it was.")
                                .arg(native(e.target)));
        }
        // The target is stored relative to the work folder, so the journal still fits when both
        // are reached by another path. With work folder /d/w, a new /d/a.dbf reads "put",
        // "0/a.dbf", "../a.dbf", separated by tabs.
        journal += QStringLiteral("%1\t%2\t%3\n")
                       .arg(put ? QStringLiteral("put") : QStringLiteral("remove"), e.slot, work.relativeFilePath(e.target))
                       .toUtf8();
    }
    journal += kJournalEnd.toUtf8() + '\n';
    for (int k = 0; k < m_folders.size(); ++k) {
        syncFolder(m_work + QStringLiteral("/new/%1").arg(k));
        // The old files' folders mirror the numbering under new/, and must exist before the first
        // move, since a rename does not create them.
        makeFolder(m_work + QStringLiteral("/old/%1").arg(k));
    }
    {
        const QString part = m_work + u'/' + kJournal + QStringLiteral(".part");
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(journal) != journal.size() || !syncFile(f))
            throw Error(QStringLiteral("The journal %1 could not be written. Every table was left as it was.").arg(native(part)));
        f.close();
        // The turning point: once the journal has its final name, a start after a kill completes
        // the change instead of dropping it. The sync of the folder after it makes that name last
        // before any target is touched.
        const QString why = renameOver(part, m_work + u'/' + kJournal);
        if (!why.isEmpty())
            throw Error(QStringLiteral("The journal %1 could not be written: %2. Every table was left as it was.")
                            .arg(native(part), why));
        syncFolder(m_work);
    }

    struct Move {
        QString from, to;
    };
    // Moves completed so far, in order, so that a failure can reverse exactly these.
    QList<Move> done;
    QSet<QString> folders;
    try {
        for (int i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            if (e.change == Change::Reserved) continue;
            folders.insert(QFileInfo(e.target).absolutePath());
            const auto move = [&](const QString& from, const QString& to) {
                const QString why = swapMove(from, to);
                if (!why.isEmpty())
                    throw Error(QStringLiteral("The file %1 cannot be replaced: %2.").arg(native(e.target), why));
                done.append({from, to});
            };
            // The old file is moved aside rather than overwritten, so it can be put back. A target
            // that does not exist yet has no such move, and removing a missing one does nothing.
            if (existsOrLink(e.target)) move(e.target, oldPath(i));
            if (e.change == Change::Put) move(newPath(i), e.target);
        }
    } catch (...) {
        QString message = QStringLiteral("The tables could not be replaced.");
        try {
            // Throws the caught exception again just to learn its type: an Error gives its own
            // text, anything else keeps the general message.
            throw;
        } catch (const Error& err) {
            message = err.message();
        } catch (...) {
        }
        QStringList stuck;
        // Backwards, because a replaced file has two moves. The new file must first leave the
        // target's name for new/; then the old one returns from old/. In the other order the old
        // file would land on the new one and then be moved away itself.
        for (qsizetype i = done.size() - 1; i >= 0; --i)
            if (!renameOver(done[i].to, done[i].from).isEmpty()) stuck << native(done[i].from);
        if (!stuck.isEmpty()) {
            // The journal stays: the next start carries the change to its end.
            m_done = true;
            throw Error(QStringLiteral("%1 Some files could not be put back as they were: %2. The next start of Heirloft "
                                       "finishes the change; the files wait in %3.")
                            .arg(message, stuck.join(QStringLiteral(", ")), native(m_work)));
        }
        // With the old files back, the journal has to go, or the next recover would carry out the
        // change that was just undone. The destructor clears the rest.
        QFile::remove(m_work + u'/' + kJournal);
        throw Error(message + QStringLiteral(" Every table was left as it was."));
    }
    // The moves must be on disk before the journal goes. Otherwise a power cut could keep the
    // removal but lose a move, with nothing left to finish it from.
    for (const QString& f : folders) syncFolder(f);
    QFile::remove(m_work + u'/' + kJournal);
    syncFolder(m_work);
    m_done = true;
    // Closes the lock file before the folder that contains it is deleted.
    m_lock.reset();
    QDir(m_work).removeRecursively();
}

// Gives false when there is no such folder or its swap is still alive, and true when the leftover
// has been dealt with. A move that fails throws and leaves the journal and files, so a later call
// can try again.
bool FileSwap::recover(const QString& workFolder) {
    const QString work = QDir::cleanPath(workFolder);
    if (!QFileInfo(work).isDir()) return false;
    FileLock lock;
    const QString lockFile = work + u'/' + kSwapLock;
    if (QFileInfo::exists(lockFile) && !lock.take(lockFile, false)) return false;  // alive in another copy

    QFile journal(work + u'/' + kJournal);
    // With no journal, either no target was touched yet or all moves were finished and synced, so
    // deleting the work folder is enough.
    if (journal.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(journal.readAll()).split(u'\n');
        journal.close();
        // Both the first line and the end line must be there; otherwise no line is acted on.
        const bool whole = !lines.isEmpty() && lines.first() == kJournalHead && lines.contains(kJournalEnd);
        QSet<QString> folders;
        for (const QString& line : lines) {
            if (!whole) break;
            const QString kind = line.section(u'\t', 0, 0);
            if (kind != QLatin1String("put") && kind != QLatin1String("remove")) continue;
            const QString n = line.section(u'\t', 1, 1);
            const QString target = QDir::cleanPath(QDir(work).absoluteFilePath(line.section(u'\t', 2)));
            if (n.contains(QLatin1String(".."))) continue;
            const QString fresh = work + QStringLiteral("/new/") + n, old = work + QStringLiteral("/old/") + n;
            folders.insert(QFileInfo(target).absolutePath());
            // Each move is done once: a file already moved is where the commit put it.
            if (existsOrLink(target) && !existsOrLink(old) && (kind == QLatin1String("remove") || existsOrLink(fresh))) {
                // Reached when the old file is still in its place. If a put was already done,
                // `fresh` is gone, so the new file at the target is not mistaken for the old one,
                // even where there was no old file. If the kill came between the two moves, `old`
                // exists and just the second move remains.
                const QString why = renameOver(target, old);
                if (!why.isEmpty())
                    throw Error(QStringLiteral("An unfinished change of the tables could not be finished: %1 cannot be moved "
                                               "(%2). Its files wait in %3.")
                                    .arg(native(target), why, native(work)));
            }
            if (kind == QLatin1String("put") && existsOrLink(fresh)) {
                const QString why = renameOver(fresh, target);
                if (!why.isEmpty())
                    throw Error(QStringLiteral("An unfinished change of the tables could not be finished: %1 cannot be put "
                                               "in place (%2). Its files wait in %3.")
                                    .arg(native(target), why, native(work)));
            }
        }
        // As in commit, the moves reach the disk before the journal is deleted along with the work
        // folder.
        for (const QString& f : folders) syncFolder(f);
    }
    lock.release();
    QDir(work).removeRecursively();
    return true;
}

// One hook for the whole process, called before the moves of a commit and before the final rename
// in buildFolderWhole.
void FileSwap::setMoveHook(MoveHook hook) { moveHook() = std::move(hook); }

// Lists the work folders that were finished or dropped; those whose swap is still alive are left
// out. An Error from one of them ends the search and passes to the caller.
QStringList recoverSwapsIn(const QString& folder) {
    QStringList out;
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : list)
        if (fi.fileName().startsWith(swapFolderPrefix) && !fi.isSymLink() && FileSwap::recover(fi.filePath()))
            out << fi.filePath();
    return out;
}

} // namespace hl
