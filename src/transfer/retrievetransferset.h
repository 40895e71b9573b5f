#pragma once
#include <QDialog>
#include "transfer/files.h"

class QLineEdit;
class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// `retreivetransferset`, "Retreive Collection Transfer Set": the zip to take in, and
// "Retrieve Set".
class RetrieveTransferSetDialog : public QDialog {
    Q_OBJECT
public:
    RetrieveTransferSetDialog(ScreenServices& services, QWidget* parent = nullptr);

    QString zipFile() const { return m_zipFile; }
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

protected:
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void locate();
    void retrieveSet();

    ScreenServices& m_services;
    QString m_zipFile;
    bool m_busy = false;
    int m_noteScale = 1000;
    QLineEdit* m_fileBox;
    QPushButton* m_locate;
    QPushButton* m_retrieve;
    QPushButton* m_close;
};

} // namespace hl::transfer
