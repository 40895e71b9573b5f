/*
 * Runs a backup of one collection from a modal dialog: a folder is picked, checked and remembered,
 * then backupToDisk copies into it while the collection's tables are closed. m_folder links the
 * two halves: changeLocation fills it after the checks, and startBackup does nothing while it is
 * empty. The closeTables, reopen and freeBytes callbacks come from the creator of the dialog and
 * are skipped when unset. Once a run has begun the dialog ends itself, whether the backup
 * finished, failed with an Error or was declined.
 */
#include "upkeep/backupcollection.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/ui/ui.h"
#include "platform/forms/dialogparts.h"
#include "upkeep/diskbackup.h"
#include "upkeep/progress.h"
#include "tables/names.h"

namespace hl::upkeep {


// Stands in the box while no folder is chosen. The constructor and changeLocation both take it
// from here; whether a folder is chosen is read from m_folder, not from the box's text.
QString BackupCollectionScreen::placeholder() { return QStringLiteral("Click Change Location below to select a disk for backup"); }

BackupCollectionScreen::BackupCollectionScreen(Ui& ui, Setup setup, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_setup(std::move(setup)) {
    modalFrame(this, "backupcollection", QStringLiteral("Backup Current Appraisal"));
    // The setup argument has been moved from by now, so the body reads m_setup. mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(QDir(m_setup.datafolder).filePath(QStringLiteral("transfer")));

    auto* heading = wrappedText(QStringLiteral("Backup this Collection"), this, "lblHeading");
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    auto* n1 = wrappedText(QStringLiteral("Click the Change Location button to select the removable disk you wish to backup the "
                                    "collection to."), this, "lblNote1");
    auto* n2 = wrappedText(QStringLiteral("A backup is a way to copy the entire collection to a removable disk for safe keeping."), this, "lblNote2");
    auto* n3 = wrappedText(QStringLiteral("Including Shared files will also copy the expense and time entries to the backup."), this, "lblNote3");
    m_box = new QLineEdit(placeholder(), this);
    m_box->setObjectName(QStringLiteral("txtBackupFolder"));
    // Typing is shut out so that a path can enter only through changeLocation, which checks it.
    m_box->setReadOnly(true);
    m_box->setToolTip(QStringLiteral("This is the folder you have selected"));
    m_box->setAccessibleName(QStringLiteral("Backup folder"));
    m_change = dialogButton(this, "cmdChange", QStringLiteral("Change Location"));
    m_shared = new QCheckBox(QStringLiteral("Include shared files (expenses, sellers, suppliers)"), this);
    m_shared->setObjectName(QStringLiteral("chkShared"));
    m_shared->setToolTip(QStringLiteral("Check this box to include shared files like categories, subcategories, expenses, and "
                                        "time entries in the transfer set"));
    m_images = new QCheckBox(QStringLiteral("Include item images"), this);
    m_images->setObjectName(QStringLiteral("chkImages"));
    m_start = dialogButton(this, "cmdStart", QStringLiteral("Start Backup "));
    m_start->setToolTip(QStringLiteral("Click here to start the backup"));
    m_start->setEnabled(false);
    m_close = dialogButton(this, "cmdClose", QStringLiteral("Close"));
    m_creating = wrappedText(QStringLiteral("Creating backup...."), this, "lblCreating");
    m_creating->hide();

    // An Error thrown in either handler has to be caught before it reaches Qt's event loop, which
    // is not built to carry exceptions through signal delivery.
    connect(m_change, &QPushButton::clicked, this, [this] { ErrorTrap::guard(QStringLiteral("backupcollection.cmdChange"), [this] { changeLocation(); }); });
    connect(m_start, &QPushButton::clicked, this, [this] { ErrorTrap::guard(QStringLiteral("backupcollection.cmdStart"), [this] { startBackup(); }); });
    // reject() is overridden to do nothing, so the button has to end the dialog through done().
    connect(m_close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(n1);
    lay->addWidget(n2);
    lay->addWidget(n3);
    lay->addWidget(m_box);
    lay->addWidget(m_change, 0, Qt::AlignLeft);
    lay->addWidget(m_shared);
    lay->addWidget(m_images);
    lay->addWidget(m_creating);
    lay->addLayout(buttonRow({m_start, m_close}));
    // With the width fixed, adjustSize in setBusy changes the height alone.
    setFixedWidth(520);
}

void BackupCollectionScreen::changeLocation() {
    QString picked = m_ui.pickFolder(QStringLiteral("Select disk to backup collection to"), QDir::rootPath(), true,
                                    QStringLiteral("Locate the disk to create the backup to"));
    // Cleared before the verdict, so an empty pick or a refusal also drops a folder chosen
    // earlier, and the box and Start Backup fall back to their first state.
    m_folder.clear();
    if (!picked.isEmpty()) {
        // The reason comes back as text, empty when there is no objection. With a data folder
        // C:/data, C:/data/transfer is refused, while C:/database passes because the comparison
        // includes the slash. The free space test after it turns away a count below 1 and nothing
        // more; a disk too small for the copy shows itself during the copy.
        const QString refused = refuseDiskBackupTarget(picked, m_setup.datafolder);
        if (!refused.isEmpty()) {
            m_ui.message(refused, QStringLiteral("Backup Current Appraisal"), Icon::Warning);
        } else if (m_setup.freeBytes && m_setup.freeBytes(picked) < 1) {
            m_ui.message(QStringLiteral("Not enough space on this disk for a backup.  Try another disk"),
                         QStringLiteral("Not enough space"));
        } else {
            m_folder = picked;
        }
    }
    // Native separators are for show; m_folder keeps the path as picked.
    m_box->setText(m_folder.isEmpty() ? placeholder() : QDir::toNativeSeparators(m_folder));
    m_start->setEnabled(!m_folder.isEmpty());
}

void BackupCollectionScreen::setBusy(bool busy) {
    m_creating->setVisible(busy);
    // The screen grows and shrinks with the note, so no wrapped text above it is cut.
    adjustSize();
    for (QWidget* w : std::initializer_list<QWidget*>{m_close, m_start, m_change, m_shared, m_images}) w->setEnabled(!busy);
    // The loop enables Start Backup along with the rest, so the rule that it needs a folder is
    // applied again.
    if (!busy) m_start->setEnabled(!m_folder.isEmpty());
}

void BackupCollectionScreen::startBackup() {
    if (m_folder.isEmpty()) return;
    setBusy(true);
    // Comes before the overwrite question, so a declined backup also has to pass through reopen
    // below. backupToDisk needs the tables closed: it copies their files and, when pictures are
    // wanted, opens the item table exclusively.
    if (m_setup.closeTables) m_setup.closeTables();
    // The item table's file marks an earlier backup, since the collection's files are copied flat
    // into the folder. It is looked up before the copy because the failure text below depends on
    // what was there at the start.
    const bool earlier = QFileInfo(QDir(m_folder).filePath(tables::items + QStringLiteral(".dbf"))).isFile();
    if (earlier && !m_ui.yesNo(QStringLiteral("A backup exists in this folder, do you want to overwrite?"),
                               QStringLiteral("Backup exists"), Icon::Question)) {
        m_ui.message(QStringLiteral("Backup Cancelled"),
                     QStringLiteral("Backup of ") + m_setup.collection + QStringLiteral(" Collection cancelled"),
                     Icon::Information, 4000);
    } else {
        // BackupPartlyPlaced derives from Error, so its handler has to stand first; the other way
        // round, a half-replaced backup would be reported as the earlier one kept as it was.
        try {
            DiskBackupResult r;
            {
                // The inner block ends the progress display before a message opens; on a throw,
                // unwinding destroys it before the handler runs. r is declared outside because it
                // is read afterwards.
                ProgressShown progress(QStringLiteral("Creating backup...."), this);
                // The braces fill DiskBackupOptions by position, pictures first and shared second.
                // Both are bool, so swapped values would compile unnoticed.
                r = backupToDisk(m_setup.collectionFolder, m_setup.sharedFolder, m_folder,
                                 {m_images->isChecked(), m_shared->isChecked()}, progress.callback(),
                                 [this](const QString& note) { m_ui.note(note, 2000); });
            }
            // Pictures that could not be copied do not fail the backup: they are listed first, and
            // the completion message still follows.
            if (!r.picturesNotCopied.isEmpty())
                m_ui.message(QStringLiteral("These pictures could not be copied to the backup:\n") +
                                 r.picturesNotCopied.join(u'\n'),
                             QStringLiteral("Backup Current Appraisal"), Icon::Warning);
            m_ui.message(QStringLiteral("Backup Complete"),
                         QStringLiteral("Backup Complete for ") + m_setup.collection + QStringLiteral(" Collection"),
                         Icon::Information, 4000);
        } catch (const BackupPartlyPlaced& e) {
            // The finished backup could not wholly replace the earlier one.
            m_ui.message(QStringLiteral("The backup could not be completed: ") + e.message() +
                             QStringLiteral("\n\nThe backup folder now holds part of this backup and part of the "
                                            "earlier one. Run the backup again before relying on it."),
                         QStringLiteral("Backup Current Appraisal"), Icon::Warning);
        } catch (const Error& e) {
            // A full or removed disk: said plainly, and never reported as complete.
            m_ui.message(QStringLiteral("The backup could not be completed: ") + e.message() +
                             (earlier ? QStringLiteral("\n\nNothing of this backup was left on the disk, and the "
                                                       "earlier backup in the folder is kept as it was.")
                                      : QStringLiteral("\n\nNothing of this backup was left on the disk.")),
                         QStringLiteral("Backup Current Appraisal"), Icon::Warning);
        }
    }
    // Reached after a finished, a declined and a failed backup alike, since the tables were closed
    // in each case.
    if (m_setup.reopen) m_setup.reopen();
    setBusy(false);
    // Accepted says that a run took place, not that a backup was made; the messages above have
    // told the user the outcome.
    done(QDialog::Accepted);
}

} // namespace hl::upkeep
