/*
 * Declares the dialog for copying a folder, with the two chosen paths readable from outside.
 */
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// `copyfiles`, "Copy folders ": copies one folder with everything in it into another.
class CopyFoldersDialog : public QDialog {
    Q_OBJECT
public:
    CopyFoldersDialog(ScreenServices& services, QWidget* parent = nullptr);

    QString sourceFolder() const { return m_source; }
    QString targetFolder() const { return m_target; }
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

private:
    QString pick(const QString& title);
    void copy();
    void refresh();

    // Held by reference, so the services must outlive the dialog.
    ScreenServices& m_services;
    QString m_source, m_target;
    // Milliseconds for one second of a note's time: at 1000 a two-second note lasts 2000 ms, at 10
    // it lasts 20 ms.
    int m_noteScale = 1000;
    QPushButton* m_pickSource;
    QPushButton* m_pickTarget;
    QLineEdit* m_sourceBox;
    QLineEdit* m_targetBox;
    QPushButton* m_copy;
    QPushButton* m_close;
};

} // namespace hl::transfer
