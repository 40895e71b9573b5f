#include "upkeep/diskbackup.h"
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"
#include "tables/names.h"

namespace hl::upkeep {

const QStringList& diskBackupSharedTables() {
    static const QStringList tables{QStringLiteral("company"), QStringLiteral("customer"), QStringLiteral("database"),
                                    QStringLiteral("expcat"),  QStringLiteral("expense"),  QStringLiteral("exptype"),
                                    QStringLiteral("location"), QStringLiteral("reports"), QStringLiteral("sellers"),
                                    QStringLiteral("suppliers")};
    return tables;
}

// Canonical paths are compared, so links and ".." cannot hide that two paths are the same folder.
// canonicalFilePath() is empty for a path that does not exist, and then no reason is given.
QString refuseDiskBackupTarget(const QString& target, const QString& datafolder) {
    const QString t = QFileInfo(target).canonicalFilePath();
    const QString d = QFileInfo(datafolder).canonicalFilePath();
    if (t.isEmpty() || d.isEmpty()) return {};
    // The slash keeps sibling folders apart: with D:/data as data folder, D:/data/old is refused
    // but D:/data2 is not.
    if (t == d || t.startsWith(d + u'/'))
        return QStringLiteral("The folder %1 lies inside the data folder %2. Choose a folder on another disk for the backup.")
            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(datafolder));
    return {};
}

namespace {
// Where a backup is written before it takes its place in the target folder.
const QString kUnfinished = QStringLiteral(".heirloft-backup");
const QString kPictures = QStringLiteral("transfer_pictures");

void removeFolder(const QString& path) {
    const QFileInfo fi(path);
    // A link is removed itself, never what it points to.
    const bool gone = (fi.isSymLink() || (fi.exists() && !fi.isDir())) ? QFile::remove(path) : QDir(path).removeRecursively();
    if (!gone)
        throw Error(QStringLiteral("The folder %1 could not be removed.").arg(QDir::toNativeSeparators(path)));
}

// Puts a finished backup from `work` in place: the earlier picture folder goes, and
// every file replaces its namesake.
void putInPlace(const QDir& to, const QString& work) {
    removeFolder(to.filePath(kPictures));
    const QString pictures = QDir(work).filePath(kPictures);
    if (QFileInfo(pictures).isDir() && !QDir().rename(pictures, to.filePath(kPictures)))
        throw Error(QStringLiteral("The folder %1 could not be moved to %2.")
                        .arg(QDir::toNativeSeparators(pictures), QDir::toNativeSeparators(to.filePath(kPictures))));
    for (const QString& f : filesIn(work)) moveFileOver(QDir(work).filePath(f), to.filePath(f));
}
} // namespace

DiskBackupResult backupToDisk(const QString& collectionFolder, const QString& sharedFolder, const QString& target,
                              const DiskBackupOptions& options, const FileProgress& progress,
                              const std::function<void(const QString&)>& phase) {
    const auto tell = [&phase](const char* note) {
        if (phase) phase(QString::fromLatin1(note));
    };
    DiskBackupResult result;
    const QDir to(target);
    // The backup is written whole beside the target's files first, so that one that cannot
    // finish (a full disk) leaves nothing of itself and an earlier backup as it was.
    const QString work = to.filePath(kUnfinished);
    const QDir into(work);
    removeFolder(work);  // what a backup cut short by a crash left
    makeFolder(work);
    try {
        QStringList shared;
        if (options.shared)
            for (const QString& t : diskBackupSharedTables())
                for (const QString& ext : {QStringLiteral(".dbf"), QStringLiteral(".cdx"), QStringLiteral(".fpt")})
                    if (QFileInfo(QDir(sharedFolder).filePath(t + ext)).isFile()) shared << t + ext;
        const QStringList own = filesIn(collectionFolder);
        // The picture pass adds one step a picture once it knows them.
        int total = int(own.size() + shared.size());
        int done = 0;
        const auto step = [&] {
            if (progress) progress(++done, total);
        };
        tell("Copying collection files to backup folder.......");
        for (const QString& f : own) {
            copyFile(QDir(collectionFolder).filePath(f), into.filePath(f));
            step();
        }

        if (options.pictures) {
            tell("Copying item images to backup folder.......");
            const QString pictures = into.filePath(kPictures);
            QStringList linked;
            // In multi-user mode another desktop may hold the item table: that goes to the
            // error trap, and the backup goes on without pictures.
            std::unique_ptr<WorkArea> items;
            ErrorTrap::guard(QStringLiteral("backupcollection"), [&] {
                items = WorkArea::open(QDir(collectionFolder).filePath(tables::items + QStringLiteral(".dbf")), OpenMode::Exclusive,
                                       tables::items, layout(tables::items).tags);
            });
            if (items) {
                items->setOrder(QStringLiteral("id"));
                makeFolder(pictures);
                for (items->goTop(); !items->eof(); items->skip())
                    for (int slot = 1; slot <= 8; ++slot) {
                        const QString path = items->trimmed(QStringLiteral("image%1").arg(slot));
                        if (!path.isEmpty() && QFileInfo(path).isFile()) linked << path;  // missing pictures are passed over
                    }
                items.reset();
            }
            total += int(linked.size());
            for (const QString& path : linked) {
                try {
                    copyFile(path, QDir(pictures).filePath(QFileInfo(path).fileName()));
                } catch (const Error&) {
                    // A full disk ends the backup; any other picture that cannot be copied is
                    // named at the end.
                    const QStorageInfo disk(pictures);
                    if (disk.isValid() && disk.bytesAvailable() < QFileInfo(path).size()) throw;
                    result.picturesNotCopied << path;
                }
                step();
            }
        }
        if (options.shared) tell("Now backing up shared files....");
        for (const QString& f : shared) {
            copyFile(QDir(sharedFolder).filePath(f), into.filePath(f));
            step();
        }
        try {
            putInPlace(to, work);
        } catch (const Error& e) {
            throw BackupPartlyPlaced(e.message());
        }
        removeFolder(work);
    } catch (...) {
        QDir(work).removeRecursively();
        throw;
    }
    return result;
}

} // namespace hl::upkeep
