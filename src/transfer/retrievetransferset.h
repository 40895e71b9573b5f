#pragma once
#include "transfer/formparts.h"

class QLineEdit;
class QPushButton;

namespace hl::transfer {

// `retreivetransferset`, "Retreive Collection Transfer Set": the zip to take in, and
// "Retrieve Set".
class RetrieveTransferSetDialog : public CommandForm {
    Q_OBJECT
public:
    RetrieveTransferSetDialog(ScreenServices& services, QWidget* parent = nullptr);

    QString zipFile() const { return m_zipFile; }
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

private:
    void locate();
    void retrieveSet();

    QString m_zipFile;
    int m_noteScale = 1000;
    QLineEdit* m_fileBox;
    QPushButton* m_locate;
    QPushButton* m_retrieve;
    QPushButton* m_close;
};

} // namespace hl::transfer
