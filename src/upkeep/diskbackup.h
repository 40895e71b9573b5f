#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace hl {
class Workspace;
}

namespace hl::upkeep {

// The shared tables a removable-disk backup takes along when asked to.
const QStringList& diskBackupSharedTables();

// The folder a removable-disk backup may not be written to: the data folder itself
// or anything inside it (a backup there is lost with the disk it should protect, and
// may overwrite the collection's own files). Answers the reason, empty when `target` is fine.
QString refuseDiskBackupTarget(const QString& target, const QString& datafolder);

struct DiskBackupOptions {
    bool pictures = false;  // the linked picture files into transfer_pictures/
    bool shared = false;    // the shared tables beside the collection's own
};

// Putting a finished backup in place failed part way (a file or folder in the target could
// not be replaced): the target now holds some files of this backup beside some of the
// earlier one, and the dealer must be told so rather than that the earlier one is kept.
class BackupPartlyPlaced : public Error {
public:
    using Error::Error;
};

struct DiskBackupResult {
    QStringList picturesNotCopied;  // each linked picture that exists but could not be copied
};

// Copies the collection folder's files flat into `target` (replacing same-named ones),
// with the options' pictures and shared tables. The backup is written whole into a work
// folder inside `target` and only then put in place (an earlier transfer_pictures/ going
// then), so one that cannot finish leaves nothing of itself and an earlier backup as it
// was. The collection's tables must be closed; the item table is opened exclusively for
// the picture pass. `phase` is told the status note of each part as it begins. Throws
// hl::Error, naming the cause (a full disk as such), when a collection or shared file, or
// a picture on a full disk, cannot be copied; BackupPartlyPlaced when putting the finished
// backup in place fails after it has begun.
DiskBackupResult backupToDisk(const QString& collectionFolder, const QString& sharedFolder, const QString& target,
                              const DiskBackupOptions& options, const FileProgress& progress = {},
                              const std::function<void(const QString& note)>& phase = {});

} // namespace hl::upkeep
