#include "upkeep/diskbackup.h"
#include <QDir>
#include <QFileInfo>
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"

namespace hl::upkeep {

const QStringList& diskBackupSharedTables() {
    static const QStringList tables{QStringLiteral("company"), QStringLiteral("customer"), QStringLiteral("database"),
                                    QStringLiteral("expcat"),  QStringLiteral("expense"),  QStringLiteral("exptype"),
                                    QStringLiteral("location"), QStringLiteral("reports"), QStringLiteral("sellers"),
                                    QStringLiteral("suppliers")};
    return tables;
}

QString refuseDiskBackupTarget(const QString& target, const QString& datafolder) {
    const QString t = QFileInfo(target).canonicalFilePath();
    const QString d = QFileInfo(datafolder).canonicalFilePath();
    if (t.isEmpty() || d.isEmpty()) return {};
    if (t == d || t.startsWith(d + u'/'))
        return QStringLiteral("The folder %1 lies inside the data folder %2. Choose a folder on another disk for the backup.")
            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(datafolder));
    return {};
}

DiskBackupResult backupToDisk(const QString& collectionFolder, const QString& sharedFolder, const QString& target,
                              const DiskBackupOptions& options, const FileProgress& progress,
                              const std::function<void(const QString&)>& phase) {
    const auto tell = [&phase](const char* note) {
        if (phase) phase(QString::fromLatin1(note));
    };
    DiskBackupResult result;
    const QDir to(target);
    const QString pictures = to.filePath(QStringLiteral("transfer_pictures"));
    if (QFileInfo(pictures).isDir() && !QDir(pictures).removeRecursively())
        throw Error(QStringLiteral("The folder %1 could not be removed.").arg(QDir::toNativeSeparators(pictures)));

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
        copyFile(QDir(collectionFolder).filePath(f), to.filePath(f));
        step();
    }

    if (options.pictures) {
        tell("Copying item images to backup folder.......");
        QStringList linked;
        // In multi-user mode another desktop may hold the item table: that goes to the
        // error trap, and the backup goes on without pictures.
        std::unique_ptr<WorkArea> items;
        ErrorTrap::guard(QStringLiteral("backupcollection"), [&] {
            items = WorkArea::open(QDir(collectionFolder).filePath(QStringLiteral("vaultix.dbf")), OpenMode::Exclusive,
                                   QStringLiteral("vaultix"), layout(QStringLiteral("vaultix")).tags);
        });
        if (items) {
            items->setOrder(QStringLiteral("id"));
            if (!QDir().mkpath(pictures))
                throw Error(QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(pictures)));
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
                result.picturesNotCopied << path;
            }
            step();
        }
    }
    if (options.shared) tell("Now backing up shared files....");
    for (const QString& f : shared) {
        copyFile(QDir(sharedFolder).filePath(f), to.filePath(f));
        step();
    }
    return result;
}

} // namespace hl::upkeep
