/*
 * Asks the questions around quick backups in three modal dialogs, without copying or restoring
 * anything itself. One offers to make a backup, one lets the user pick from a list of existing
 * backups, and one asks for confirmation before the collection is overwritten. The answer comes
 * back as the dialog's result code; the list also holds the picked row for chosen(). The classes
 * do not call each other, so showing the confirmation after the list is up to the caller.
 */
#include "upkeep/backupscreens.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include "platform/forms/dialogparts.h"

namespace hl::upkeep {


// Both kinds share one layout and one behaviour; the kind decides the object name and the wording
// of the two notes.
BackupOffer::BackupOffer(Kind kind, const QString& collection, QWidget* parent) : QDialog(parent) {
    const bool exit = kind == Kind::AtExit;
    modalFrame(this, exit ? "backup" : "backup1", QStringLiteral("Create quick backup for collection ") + collection);

    auto* question = wrappedText(QStringLiteral("Do you want to do a quick backup of this collection?"), this, "lblQuestion");
    QFont f = question->font();
    f.setBold(true);
    question->setFont(f);
    // The exit text speaks of the collection folder and the menu text of the appraisal folder, so
    // a change to one wording has to be weighed for the other.
    auto* note1 = wrappedText(exit ? QStringLiteral("A quick backup creates a backup to your hard disk.  A folder is created named backup in the "
                              "collection folder and all data is copied to this folder.  Use the Restore Quick Backup from "
                              "the Setup menu to restore a quick backup.")
             : QStringLiteral("A quick backup creates a copy of the collection data to your hard disk.  A folder is created "
                              "named backup in the appraisal folder and collection data is copied to this folder.  Use the "
                              "Restore Quick Backup from the Setup menu to restore a quick backup."), this, "lblNote1");
    auto* note2 = wrappedText(exit ? QStringLiteral("This is not a substitute for backing up your disk to removable storage or online backup.  The "
                              "Quick Backups are stored on your disk so to insure safety of all your collections, you should "
                              "backup your hard disk as often as possible.")
             : QStringLiteral("This is not a substitute for backing up your disk to removable storage such as CD-ROM or "
                              "Tape.  The Quick Backups are stored on your disk so to insure safety of all your appraisals, "
                              "you should backup your hard disk as often as possible."), this, "lblNote2");

    auto* yes = dialogButton(this, "cmdYes", QStringLiteral("Yes"));
    auto* no = dialogButton(this, "cmdNo", QStringLiteral("No"));
    // Enter answers Yes.
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // reject() is empty in this class, so wiring No to it, as the other two dialogs do, would
    // leave the button without effect.
    connect(no, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* lay = new QVBoxLayout(this);
    // The heading row takes the question label in, which is why it is not added to the layout
    // again.
    lay->addLayout(iconHeading(this, QStyle::SP_MessageBoxQuestion, question));
    lay->addWidget(note1);
    lay->addWidget(note2);
    lay->addLayout(buttonRow({yes, no}));
    setFixedWidth(520);
}

// Keeps its own copy of the rows, so chosen() does not depend on the caller's list. Grid row r
// stands for m_rows[r]; anything that reorders the grid, such as sorting, would make chosen()
// return the wrong backup.
RestoreBackupList::RestoreBackupList(const QList<quickbackup::Entry>& rows, QWidget* parent)
    : QDialog(parent), m_rows(rows) {
    modalFrame(this, "restorebackup", QStringLiteral("Select Backup to Restore"));
    auto* text = wrappedText(QStringLiteral("Restoring a backup will overwrite all of the existing information about this "
                                     "collection with the information at the time the backup was made.  Click on the "
                                     "backup you wish to restore and click the Restore Selected Backup button."), this, "lblNote");
    m_grid = new QTableWidget(int(rows.size()), 3, this);
    m_grid->setObjectName(QStringLiteral("grdBacktemp"));
    m_grid->setAccessibleName(QStringLiteral("Quick backups"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Backup"), QStringLiteral("Date"), QStringLiteral("Time")});
    // Without editing, the cells cannot drift from the entries in m_rows.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->setVisible(true);  // the record marker
    // The table takes ownership of the items set here, so they are not deleted by hand.
    for (int r = 0; r < rows.size(); ++r) {
        // Cut for display only: a 20-character value shows its first 14, while chosen() returns it
        // whole.
        m_grid->setItem(r, 0, new QTableWidgetItem(rows[r].backup.left(14)));
        m_grid->setItem(r, 1, new QTableWidgetItem(rows[r].date));
        m_grid->setItem(r, 2, new QTableWidgetItem(rows[r].timeback));
        // An empty header item replaces the row number Qt would otherwise show.
        m_grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    }
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Selecting the row also makes it current, and chosen() reads the current row, so pressing
    // Restore straight away picks the first entry.
    if (!rows.isEmpty()) m_grid->selectRow(0);

    auto* restore = dialogButton(this, "cmdRestore", QStringLiteral("Restore Selected Backup"));
    auto* close = dialogButton(this, "cmdClose", QStringLiteral("Close-Do Not Restore"));
    // With an empty list there is nothing to restore, and closing is the one answer left.
    restore->setEnabled(!rows.isEmpty());
    connect(restore, &QPushButton::clicked, this, &QDialog::accept);
    // reject() is not overridden here, so Esc ends the dialog with Rejected just as this button
    // does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttonRow({restore, close}));
    resize(520, 380);
}

// Does not look at how the dialog ended: after Close it still returns the current row, so the
// caller has to check exec() for Accepted first.
quickbackup::Entry RestoreBackupList::chosen() const {
    const int r = m_grid->currentRow();
    // currentRow() is -1 when no row is current, as in an empty list. With 3 rows, 0 to 2 give
    // their entry, and -1 gives a default-made Entry instead of reading outside the list.
    return r >= 0 && r < m_rows.size() ? m_rows[r] : quickbackup::Entry{};
}

// Knows the collection's name but not which backup was picked, so the caller has to hold on to the
// entry from chosen() while this question is open.
RestoreConfirm::RestoreConfirm(const QString& collection, QWidget* parent) : QDialog(parent) {
    modalFrame(this, "restore", QStringLiteral("Restore backup for collection ") + collection);
    auto* text = wrappedText(QStringLiteral("This will restore the backup you selected made for the current collection and will "
                                     "overwrite any information in the collection with the selected backup"), this, "lblNote");
    auto* yes = dialogButton(this, "cmdYes", QStringLiteral("Yes, I want to Restore"));
    auto* no = dialogButton(this, "cmdNo", QStringLiteral("No-Cancel"));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(iconHeading(this, QStyle::SP_MessageBoxWarning, text));
    lay->addLayout(buttonRow({yes, no}));
    setFixedWidth(480);
}

} // namespace hl::upkeep
