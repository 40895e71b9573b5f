#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include "platform/core/files.h"

namespace hl::upkeep {

// Quick backups: flat copies of a collection folder's files into dated folders of its
// `backup/` folder, and their restore over the collection folder.
namespace quickbackup {

// "Backup Created " + YYYYMMDD + "-" + the seconds since midnight as five digits.
QString folderName(const QDateTime& when);

// Copies every file directly in `collectionFolder` (not its subfolders) into a new
// folder backup/<folderName(when)>; a second backup in the same second gets its own
// folder, the name followed by "-2", "-3", ... Answers the new folder's path. The copy is
// made under a hidden name and takes its own only when every file is in, so a backup cut
// short (a full disk) is never listed. Throws hl::Error naming what failed; the
// collection folder is only read.
QString make(const QString& collectionFolder, const QDateTime& when, const FileProgress& progress = {});

// One row of the restore list: the folder's name and the date (MM/DD/YYYY) and time
// (hh:mm:ss, 24-hour clock) read back from it; both empty for an entry that is no
// backup's name.
struct Entry {
    QString backup, date, timeback;
    bool operator==(const Entry&) const = default;
};
// The entries of the collection's backup folder (folders and stray files alike, hidden
// ones excepted) ascending by name, oldest first; empty when there is no backup folder.
QList<Entry> list(const QString& collectionFolder);

struct RestoreResult {
    bool found = false;      // the chosen backup held vaultix.dbf: the collection was restored
    QString safetyBackup;    // the quick backup of the collection as it was just before
};
// Restores the quick backup `backupName` over the collection folder: first a quick
// backup of the collection as it stands (at `when`), then every file of the backup
// replaces its same-named file, all in one step (a failed copy leaves the collection as
// it was). A table's index and memo files that the backup does not hold are removed
// with it, so no index or memo is left beside a table it no longer matches; every other
// file of the collection folder stays. A backup without vaultix.dbf restores nothing.
// The collection's tables must be closed here; when another desktop has one of them
// open, CollectionInUse is thrown and nothing changes (no safety backup either).
// `collection` names the collection in that message (the folder's name when empty).
RestoreResult restore(const QString& collectionFolder, const QString& backupName, const QDateTime& when,
                      const FileProgress& progress = {}, const QString& collection = {});

// Finishes or throws away a restore that was cut short in the collection folder.
void recover(const QString& collectionFolder);

} // namespace quickbackup
} // namespace hl::upkeep
