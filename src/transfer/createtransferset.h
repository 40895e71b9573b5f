#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// `createtransferset`, "Create Collection Transfer Set": the folder for the zip, whether
// the pictures go along, and "Create Set".
class CreateTransferSetDialog : public QDialog {
    Q_OBJECT
public:
    CreateTransferSetDialog(ScreenServices& services, QWidget* parent = nullptr);

    // The zip's folder, or the placeholder while none is chosen.
    QString zipFolder() const { return m_zipFolder; }
    // Status notes last this long per second of their time-out (tests shorten them).
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

protected:
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void changeLocation();
    void createSet();
    void showFolder();

    ScreenServices& m_services;
    QString m_zipFolder;
    QString m_pictLoc;
    bool m_busy = false;
    int m_noteScale = 1000;
    QLineEdit* m_folderBox;
    QPushButton* m_location;
    QCheckBox* m_images;
    QPushButton* m_create;
    QPushButton* m_close;
    QLabel* m_creating;
};

} // namespace hl::transfer
