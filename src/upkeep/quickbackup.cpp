/*
 * Makes, lists and restores dated copies of a collection's files, kept in its own `backup`
 * subfolder. folderName() writes the date and time into the name and list() reads them back out.
 * restore() holds the collection, finishes any restore cut short, makes a safety backup through
 * make(), and only then swaps the chosen files in. recover() works on the same work folder as
 * restore(), so the two must agree on its name.
 */
#include "upkeep/quickbackup.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include "platform/core/error.h"
#include "tables/collection.h"
#include "tables/names.h"

namespace hl::upkeep::quickbackup {

namespace {
const QString kBackupFolder = QStringLiteral("backup");
const QString kRestoreWork = swapFolderPrefix + QStringLiteral("restore");
// list() repeats this text in its pattern; change one and the other has to follow.
const QString kPrefix = QStringLiteral("Backup Created ");

QString native(const QString& p) { return QDir::toNativeSeparators(p); }
} // namespace

QString folderName(const QDateTime& when) {
    // Seconds since midnight, padded to five digits so that names of one day sort by time:
    // 14:05:09 gives 50400 + 300 + 9 = 50709, and 00:01:05 gives 00065.
    const int seconds = when.time().msecsSinceStartOfDay() / 1000;
    return kPrefix + when.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(seconds, 5, 10, QLatin1Char('0'));
}

QString make(const QString& collectionFolder, const QDateTime& when, const FileProgress& progress) {
    const QDir source(collectionFolder);
    if (!source.exists()) throw Error(QStringLiteral("The collection folder %1 cannot be found.").arg(native(collectionFolder)));
    const QString backups = source.filePath(kBackupFolder);
    const QString name = folderName(when);
    QString target = name;
    // A second backup within the same second gets "-2", the next "-3", so an existing backup is
    // never written over.
    for (int n = 2; QFileInfo::exists(backups + u'/' + target); ++n) target = name + QStringLiteral("-%1").arg(n);
    if (!QDir().mkpath(backups))
        throw Error(QStringLiteral("The backup folder %1 cannot be made.").arg(native(backups + u'/' + target)));
    return buildFolderWhole(backups, target, [&](const QString& building) { copyFlat(collectionFolder, building, progress); });
}

QList<Entry> list(const QString& collectionFolder) {
    const QDir backups(QDir(collectionFolder).filePath(kBackupFolder));
    QList<Entry> out;
    if (!backups.exists()) return out;
    static const QRegularExpression named(QStringLiteral("^Backup Created (\\d{4})(\\d{2})(\\d{2})-(\\d{5})(-\\d+)?$"));
    // Entries of any name are listed, not just those made here; one that does not fit the pattern
    // keeps its name and has a blank date and time.
    for (const QString& e : backups.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (e.startsWith(u'.')) continue;
        Entry row{e, {}, {}};
        const QRegularExpressionMatch m = named.match(e.trimmed());
        if (m.hasMatch()) {
            row.date = m.captured(2) + u'/' + m.captured(3) + u'/' + m.captured(1);
            // Undoes folderName(): 50709 / 3600 is 14, 50709 / 60 % 60 is 5 and 50709 % 60 is 9,
            // shown as 14:05:09.
            const int s = m.captured(4).toInt();
            row.timeback = QStringLiteral("%1:%2:%3")
                               .arg(s / 3600 % 100, 2, 10, QLatin1Char('0'))
                               .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(s % 60, 2, 10, QLatin1Char('0'));
        }
        out << row;
    }
    return out;
}

RestoreResult restore(const QString& collectionFolder, const QString& backupName, const QDateTime& when,
                      const FileProgress& progress, const QString& collection) {
    RestoreResult result;
    // Only an entry of this collection's backup folder is restored, never a path.
    if (backupName.trimmed().isEmpty() || backupName.contains(u'/') || backupName.contains(u'\\') ||
        backupName.trimmed() == QLatin1String(".."))
        return result;
    const QString chosen = QDir(collectionFolder).filePath(kBackupFolder + u'/' + backupName.trimmed());
    if (!QFileInfo(chosen + u'/' + tables::items + QStringLiteral(".dbf")).isFile()) return result;
    // The files are replaced only while no other desktop has the collection open: what
    // it wrote afterwards would go into files already replaced.
    TablesHeld held = holdCollection(collection.isEmpty() ? QDir(collectionFolder).dirName() : collection, collectionFolder);
    // Done before the safety backup, so that backup holds a finished state and not a mix of two.
    recover(collectionFolder);

    const QStringList files = filesIn(chosen);
    // The collection as it stands is kept first: a restore can itself be undone.
    const auto half = [&](int base) {
        // Backup and restore share one bar of 2 * total steps. With 10 files to restore, step 3 of
        // 6 in the backup shows 0 + 3 * 10 / 6 = 5 of 20, and the fourth restored file shows 14 of
        // 20. qMax avoids a division by zero.
        return [&progress, base, total = int(files.size())](int done, int n) {
            if (progress) progress(base + done * total / qMax(1, n), 2 * total);
        };
    };
    result.safetyBackup = make(collectionFolder, when, half(0));

    FileSwap swap(QDir(collectionFolder).filePath(kRestoreWork));
    int done = 0;
    for (const QString& f : files) {
        swap.stage(QDir(chosen).filePath(f), QDir(collectionFolder).filePath(f));
        half(int(files.size()))(++done, int(files.size()));
    }
    // A table comes back with its index and memo files or without them, never beside
    // the ones of a later state.
    const QStringList present = filesIn(collectionFolder);
    for (const QString& f : files) {
        if (!f.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) continue;
        const QString base = f.left(f.size() - 4);
        for (const QString& p : present) {
            // What follows the table's base name must be exactly the extension: for "items",
            // "items.cdx" leaves ".cdx" and matches, while "items2.cdx" leaves "2.cdx" and does
            // not. If the backup has items.dbf but no items.cdx, the present index is marked for
            // removal.
            const QString ext = p.mid(base.size()).toLower();
            if (!p.startsWith(base, Qt::CaseInsensitive) || (ext != QLatin1String(".cdx") && ext != QLatin1String(".fpt")))
                continue;
            if (!files.contains(p, Qt::CaseInsensitive)) swap.remove(QDir(collectionFolder).filePath(p));
        }
    }
    swap.commit();
    // Let go only after the commit, so no other desktop can open the collection while its files
    // are being replaced.
    held.release();
    result.found = true;
    return result;
}

void recover(const QString& collectionFolder) { FileSwap::recover(QDir(collectionFolder).filePath(kRestoreWork)); }

} // namespace hl::upkeep::quickbackup
