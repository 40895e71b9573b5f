#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// `changeimagespath`, "Relink Images": the folder the pictures were moved into, and "Go",
// which relinks the open collection's items to the pictures found there.
class RelinkImagesDialog : public QDialog {
    Q_OBJECT
public:
    RelinkImagesDialog(ScreenServices& services, QWidget* parent = nullptr);

    QString newFolder() const { return m_folder; }
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

private:
    void selectFolder();
    void go();

    ScreenServices& m_services;
    QString m_folder;
    int m_noteScale = 1000;
    QLineEdit* m_folderBox;
    QPushButton* m_select;
    QPushButton* m_go;
    QPushButton* m_close;
};

} // namespace hl::transfer
