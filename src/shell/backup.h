#pragma once
#include <QDateTime>
#include <QDialog>
#include <QString>

namespace hl {

// Quick backups: flat copies of a collection folder's files into its `backup/` folder.
namespace quickbackup {
// "Backup Created " + YYYYMMDD + "-" + the seconds since midnight as five digits.
QString folderName(const QDateTime& when);
// Copies every file directly in `collectionFolder` (not its subfolders) into
// backup/<folderName(when)>, replacing same-named files of a backup made in the same
// second. Answers the backup's folder. Throws hl::Error naming the file or folder that
// failed; the collection folder itself is only read.
QString make(const QString& collectionFolder, const QDateTime& when);
} // namespace quickbackup

// `backup`: the quick backup offered at exit. exec() answers Accepted for Yes.
class BackupOffer : public QDialog {
    Q_OBJECT
public:
    explicit BackupOffer(const QString& collection, QWidget* parent = nullptr);

protected:
    void reject() override {}  // closes only through Yes and No
};

} // namespace hl
