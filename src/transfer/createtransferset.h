#pragma once
#include "transfer/formparts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hl::transfer {

// `createtransferset`, "Create Collection Transfer Set": the folder for the zip, whether
// the pictures go along, and "Create Set".
class CreateTransferSetDialog : public CommandForm {
    Q_OBJECT
public:
    CreateTransferSetDialog(ScreenServices& services, QWidget* parent = nullptr);

    // The zip's folder, or the placeholder while none is chosen.
    QString zipFolder() const { return m_zipFolder; }
    // Status notes last this long per second of their time-out (tests shorten them).
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

private:
    void changeLocation();
    void createSet();
    void showFolder();

    QString m_zipFolder;
    QString m_pictLoc;
    int m_noteScale = 1000;
    QLineEdit* m_folderBox;
    QPushButton* m_location;
    QCheckBox* m_images;
    QPushButton* m_create;
    QPushButton* m_close;
    QLabel* m_creating;
};

} // namespace hl::transfer
