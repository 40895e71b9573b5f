/*
 * Copies files through to the disk and replaces a set of files in one folder by way of a work
 * folder with a journal. New files gather under `new`; commit() flushes them, puts the journal in
 * place by a rename, then moves each old file to `old` and each new one in. recover() replays that
 * journal when a commit was cut short. It has to run before a FileSwap is made on the same work
 * folder, since the constructor empties that folder, journal included.
 */
#include "upkeep/files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "platform/core/error.h"
#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hl::upkeep {

namespace {

// Names inside the work folder, shared by commit() and recover(). Changing one would leave
// recover() unable to find what an earlier run left on disk.
const QString kJournal = QStringLiteral("journal");
const QString kNew = QStringLiteral("new");
const QString kOld = QStringLiteral("old");

// Both steps are needed: flush() hands Qt's own buffer to the system, and the sync then asks the
// system to push its copy to the disk. The sync alone would miss bytes still held in the QFile.
bool syncFile(QFile& f) {
    if (!f.flush()) return false;
#ifdef _WIN32
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// A folder's entries (renames, new files) reach the disk.
void syncFolder(const QString& folder) {
#ifndef _WIN32
    // On POSIX, syncing a file does not promise that its name in the folder is on disk too. This
    // is best effort: a folder that cannot be opened is passed over without an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// Renames, replacing `to` (one step on the same disk).
void moveOver(const QString& from, const QString& to) {
    // std::filesystem::rename replaces an existing target, where QFile::rename would refuse. The
    // error_code form keeps a failure from surfacing as a filesystem_error, so callers have only
    // Error to catch.
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        throw Error(QStringLiteral("The file %1 could not be moved to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), QString::fromLocal8Bit(ec.message().c_str())));
}

// Why writing failed, in plain words where the cause is known (`err` is errno just after
// the failing call).
QString writeFailure(int err, const QString& fallback) {
#ifdef EDQUOT
    if (err == EDQUOT) return QStringLiteral("the disk is full");
#endif
    if (err == ENOSPC) return QStringLiteral("the disk is full");
    if (err == EFBIG) return QStringLiteral("the file is too large for the disk");
    // An `err` of 0 means no system call left a reason, and the caller's own text is used instead.
    if (err != 0) return QString::fromLocal8Bit(std::strerror(err));
    return fallback;
}

void writeWhole(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !syncFile(f))
        throw Error(QStringLiteral("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace

void copyFile(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file %1 could not be read: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
    // Unbuffered, so that a write the disk refuses fails at once and says why.
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Error(QStringLiteral("The file %1 could not be copied to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), out.errorString()));
    // One block of 1,048,576 bytes serves the whole copy, so memory use does not grow with the
    // file. With full reads, a 2.5 MiB file takes three writes, then a read of 0 ends the loop.
    // Only the first `n` bytes of the block are valid.
    QByteArray buf(1 << 20, Qt::Uninitialized);
    bool ok = true;
    QString why;
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0) {
            ok = false;
            why = in.errorString();
            break;
        }
        if (n == 0) break;
        // errno keeps its value when calls succeed, so it is cleared here and again before the
        // sync; otherwise an older failure could be reported as the cause.
        errno = 0;
        if (out.write(buf.constData(), n) != n) {
            ok = false;
            why = writeFailure(errno, out.errorString());
            break;
        }
    }
    errno = 0;
    if (ok && !syncFile(out)) {
        ok = false;
        why = writeFailure(errno, out.errorString());
    }
    // Closing can itself fail, so the error state is read once more afterwards. It also comes
    // before the removal below because Windows does not delete a file that is still open.
    out.close();
    if (ok && out.error() != QFileDevice::NoError) {
        ok = false;
        why = out.errorString();
    }
    if (!ok) {
        QFile::remove(to);
        throw Error(QStringLiteral("The file %1 could not be copied to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), why));
    }
}

void moveFileOver(const QString& from, const QString& to) { moveOver(from, to); }

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void copyFlat(const QString& from, const QString& to, const FileProgress& progress) {
    if (!QDir().mkpath(to)) throw Error(QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(to)));
    const QStringList files = filesIn(from);
    int done = 0;
    for (const QString& f : files) {
        copyFile(QDir(from).filePath(f), QDir(to).filePath(f));
        if (progress) progress(++done, int(files.size()));
    }
    // One sync after the loop covers the names of all the files copied. When a copy throws, the
    // files already copied stay in `to`.
    syncFolder(to);
}

// Absolute paths keep the swap on the same folder should the current directory change before
// commit().
FileSwap::FileSwap(const QString& folder, const QString& workName)
    : m_folder(QDir(folder).absolutePath()), m_work(QDir(folder).absoluteFilePath(workName)) {
    QDir(m_work).removeRecursively();
    if (!QDir().mkpath(m_work + u'/' + kNew))
        throw Error(QStringLiteral("The work folder %1 cannot be made.").arg(QDir::toNativeSeparators(m_work)));
}

FileSwap::~FileSwap() {
    if (!m_done) QDir(m_work).removeRecursively();
}

QString FileSwap::stagingPath(const QString& name) const { return m_work + u'/' + kNew + u'/' + name; }

void FileSwap::stage(const QString& source, const QString& name) {
    copyFile(source, stagingPath(name));
    staged(name);
}

void FileSwap::staged(const QString& name) {
    // The last call wins for a staged name: staging cancels an earlier removal, while remove()
    // ignores a name already staged. So no name stands in both lists or twice in one, which
    // commit() relies on; a second pass over a name would move the new file aside.
    if (!m_replace.contains(name)) m_replace << name;
    m_remove.removeAll(name);
}

void FileSwap::remove(const QString& name) {
    if (!m_replace.contains(name) && !m_remove.contains(name)) m_remove << name;
}

void FileSwap::commit() {
    // Every new file whole on disk before the journal says they go in.
    for (const QString& name : m_replace) {
        // Files written by the caller at stagingPath() may not have been synced yet. They are
        // opened for writing, not just reading, because _commit on Windows needs a writable
        // handle.
        QFile f(stagingPath(name));
        if (!f.open(QIODevice::ReadWrite) || !syncFile(f))
            throw Error(QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(stagingPath(name))));
    }
    syncFolder(m_work + u'/' + kNew);
    QByteArray journal;
    for (const QString& n : m_replace) journal += "replace " + n.toUtf8() + '\n';
    for (const QString& n : m_remove) journal += "remove " + n.toUtf8() + '\n';
    // Written under another name and then renamed, so a file called `journal` is a whole one. Its
    // lines look like "replace a.dbf" or "remove a.cdx".
    writeWhole(m_work + u'/' + kJournal + QStringLiteral(".new"), journal);
    moveOver(m_work + u'/' + kJournal + QStringLiteral(".new"), m_work + u'/' + kJournal);
    syncFolder(m_work);

    // The old files step aside, so that a failure here can put them back.
    QDir().mkpath(m_work + u'/' + kOld);
    QStringList movedAside, movedIn;
    try {
        for (const QString& n : m_replace + m_remove) {
            const QString target = m_folder + u'/' + n;
            // A name with no old file skips the step aside, and rollback then has only the new
            // file to delete.
            if (QFileInfo::exists(target)) {
                moveOver(target, m_work + u'/' + kOld + u'/' + n);
                movedAside << n;
            }
            if (m_replace.contains(n)) {
                moveOver(stagingPath(n), target);
                movedIn << n;
            }
        }
    } catch (...) {
        for (const QString& n : movedIn) QFile::remove(m_folder + u'/' + n);
        for (const QString& n : movedAside) {
            try {
                moveOver(m_work + u'/' + kOld + u'/' + n, m_folder + u'/' + n);
            } catch (...) {
            }
        }
        // Without this, a later recover() would take the rolled-back commit for one cut short and
        // push the staged files in.
        QFile::remove(m_work + u'/' + kJournal);
        throw;
    }
    // The renames must be on disk before the journal goes, as it is the only record from which
    // they could be repeated.
    syncFolder(m_folder);
    QFile::remove(m_work + u'/' + kJournal);
    m_done = true;
    QDir(m_work).removeRecursively();
}

bool FileSwap::recover(const QString& folder, const QString& workName) {
    const QString work = QDir(folder).absoluteFilePath(workName);
    if (!QFileInfo(work).isDir()) return false;
    QFile journal(work + u'/' + kJournal);
    if (journal.open(QIODevice::ReadOnly)) {
        // The commit had begun: it is carried to its end.
        const QList<QByteArray> lines = journal.readAll().split('\n');
        journal.close();
        for (const QByteArray& line : lines) {
            const QString l = QString::fromUtf8(line);
            // Everything after the first space is the name, so "replace my list.txt" gives "my
            // list.txt".
            const QString name = l.section(u' ', 1);
            // The journal ends in a newline, so the split yields an empty last piece. A name with
            // a slash is skipped, which keeps the targets directly in the folder.
            if (name.isEmpty() || name.contains(u'/')) continue;
            const QString target = QDir(folder).absoluteFilePath(name);
            if (l.startsWith(QLatin1String("replace "))) {
                const QString staged = work + u'/' + kNew + u'/' + name;
                // A staged file that is gone was already moved in before the cut, so replaying a
                // journal a second time does no harm.
                if (QFileInfo::exists(staged)) moveOver(staged, target);
            } else if (l.startsWith(QLatin1String("remove "))) {
                QFile::remove(target);
            }
        }
        syncFolder(folder);
        QFile::remove(work + u'/' + kJournal);
    }
    // Without a journal nothing in the folder had been touched, and the staged files are simply
    // dropped. After a replay, the old files under `old` go as well.
    QDir(work).removeRecursively();
    return true;
}

} // namespace hl::upkeep
