#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hl {
class Ui;
}

namespace hl::upkeep {

// `backupcollection` "Backup Current Appraisal": copies the open collection's folder
// into a chosen folder, optionally with its pictures and the shared tables.
class BackupCollectionScreen : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString collection;        // the collection's name
        QString collectionFolder;
        QString sharedFolder;
        QString datafolder;
        // Closes the collection's tables before the copy and reopens them afterwards.
        std::function<void()> closeTables, reopen;
        // The free bytes of the disk a folder lies on (the program's: QStorageInfo).
        std::function<qint64(const QString&)> freeBytes;
    };
    BackupCollectionScreen(Ui& ui, Setup setup, QWidget* parent = nullptr);

    static QString placeholder();
    // "Change Location" and "Start Backup ".
    void changeLocation();
    void startBackup();

protected:
    void reject() override {}  // no window control box: only "Close" closes it

private:
    void setBusy(bool busy);
    Ui& m_ui;
    Setup m_setup;
    QString m_folder;
    QLineEdit* m_box;
    QCheckBox* m_shared;
    QCheckBox* m_images;
    QPushButton* m_start;
    QPushButton* m_change;
    QPushButton* m_close;
    QLabel* m_creating;
};

} // namespace hl::upkeep
