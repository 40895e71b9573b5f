#pragma once
#include "transfer/progress.h"
#include <QString>
#include <QStringList>

namespace hl::transfer {

// What copying a folder came to: the files copied and, for every file or folder that
// could not be copied, its path and why.
struct FolderCopyResult {
    int copied = 0;
    QStringList failures;
};

// Why `source` cannot be copied into `target`, or empty when it can: a source that is no
// folder, a target that is the source itself or lies inside it.
QString folderCopyRefusal(const QString& source, const QString& target);

// Copies every file and sub-folder of `source`, at any depth, into `target` (made when
// missing), replacing files of the same names; files of other names in the target stay.
// A file that cannot be copied is listed and the copy goes on. Links to folders are not
// followed (so the copy always ends). Throws hl::Error when folderCopyRefusal() refuses.
FolderCopyResult copyFolder(const QString& source, const QString& target, Progress& progress);

} // namespace hl::transfer
