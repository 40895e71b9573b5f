/*
 * Makes a quick backup of a collection and holds the dialog that offers one. The dialog copies
 * nothing itself: it reports Yes or No through its result, and make() does the work when called.
 * make() fills a staging folder, then renames it to the final name, and signals failure by
 * throwing.
 */
#include "shell/backup.h"
#include "shell/dialogparts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "platform/core/error.h"

namespace hl {

namespace quickbackup {
// The seconds are padded to five digits, enough for the day's last value 86399, so names sort by
// time. At 01:02:03 the count is 3723 and the name ends in "-03723".
QString folderName(const QDateTime& when) {
    const int seconds = when.time().msecsSinceStartOfDay() / 1000;
    return QStringLiteral("Backup Created ") + when.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(seconds, 5, 10, QLatin1Char('0'));
}

QString make(const QString& collectionFolder, const QDateTime& when) {
    const QDir source(collectionFolder);
    if (!source.exists()) throw Error(QStringLiteral("The collection folder %1 cannot be found.").arg(collectionFolder));
    const QString target = source.filePath(QStringLiteral("backup/") + folderName(when));
    // The copy is made beside the backup and takes its name only when every file is in:
    // a backup that failed half way (a full disk) never looks like a whole one.
    const QString staging = target + QStringLiteral(".incomplete");
    // Leftovers of an interrupted run with the same name must go first, because QFile::copy
    // refuses to overwrite an existing file.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) throw Error(QStringLiteral("The backup folder %1 cannot be made.").arg(target));
    try {
        // Taking files and no folders also keeps the backup folder, which lies inside the source,
        // from being copied into itself. Hidden files are included.
        const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& f : files)
            if (!QFile::copy(f.absoluteFilePath(), QDir(staging).filePath(f.fileName())))
                throw Error(QStringLiteral("The file %1 could not be copied into %2.").arg(f.absoluteFilePath(), target));
        // A backup made in the same second keeps one folder: the newer copy wins.
        if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
            throw Error(QStringLiteral("The backup folder %1 cannot be replaced.").arg(target));
        // Staging and target share the parent folder, so this is a change of name and no file is
        // copied again.
        if (!QDir().rename(staging, target)) throw Error(QStringLiteral("The backup folder %1 cannot be made.").arg(target));
    } catch (...) {
        // Whatever failed, the partial copy is removed and the same exception goes on to the
        // caller.
        QDir(staging).removeRecursively();
        throw;
    }
    return target;
}
} // namespace quickbackup

// Since reject() is overridden to do nothing, Esc and a close request leave the dialog open, and
// the caller gets a deliberate answer.
BackupOffer::BackupOffer(const QString& collection, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("backup"));
    setWindowTitle(QStringLiteral("Create quick backup for collection ") + collection);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* question = new QLabel(QStringLiteral("Do you want to do a quick backup of this collection?"), this);
    question->setObjectName(QStringLiteral("lblQuestion"));
    QFont f = question->font();
    f.setBold(true);
    question->setFont(f);
    auto* note1 = new QLabel(
        QStringLiteral("A quick backup creates a backup to your hard disk.  A folder is created named backup in the "
                       "collection folder and all data is copied to this folder.  Use the Restore Quick Backup from "
                       "the Setup menu to restore a quick backup."),
        this);
    note1->setObjectName(QStringLiteral("lblNote1"));
    auto* note2 = new QLabel(
        QStringLiteral("This is not a substitute for backing up your disk to removable storage or online backup.  The "
                       "Quick Backups are stored on your disk so to insure safety of all your collections, you should "
                       "backup your hard disk as often as possible."),
        this);
    note2->setObjectName(QStringLiteral("lblNote2"));
    for (QLabel* l : {note1, note2}) l->setWordWrap(true);

    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("cmdYes"));
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // Calls done() directly: connected to reject(), which is empty here, the No button would have
    // no effect.
    connect(no, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(iconHeading(this, QStyle::SP_MessageBoxQuestion, question));
    lay->addWidget(note1);
    lay->addWidget(note2);
    lay->addLayout(buttonRow({yes, no}));
    setFixedWidth(520);
}

} // namespace hl
