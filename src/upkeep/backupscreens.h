#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include "upkeep/quickbackup.h"

class QTableWidget;

namespace hl::upkeep {

// `backup` (offered at exit) and `backup1` (from the menu): the quick-backup question.
// exec() answers Accepted for Yes.
class BackupOffer : public QDialog {
    Q_OBJECT
public:
    enum class Kind { AtExit, FromMenu };
    BackupOffer(Kind kind, const QString& collection, QWidget* parent = nullptr);

protected:
    void reject() override {}  // closes only through Yes and No
};

// `restorebackup`: the list of the collection's quick backups. exec() answers Accepted
// when "Restore Selected Backup" was pressed; chosen() is then the current row.
class RestoreBackupList : public QDialog {
    Q_OBJECT
public:
    explicit RestoreBackupList(const QList<quickbackup::Entry>& rows, QWidget* parent = nullptr);
    quickbackup::Entry chosen() const;

private:
    QList<quickbackup::Entry> m_rows;
    QTableWidget* m_grid;
};

// `restore`: the confirmation before a restore. exec() answers Accepted for
// "Yes, I want to Restore"; Esc presses "No-Cancel".
class RestoreConfirm : public QDialog {
    Q_OBJECT
public:
    explicit RestoreConfirm(const QString& collection, QWidget* parent = nullptr);
};

} // namespace hl::upkeep
