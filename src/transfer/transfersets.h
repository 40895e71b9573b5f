#pragma once
#include <QDialog>
#include <functional>

class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// `transferset`, "Transfer Sets": leads to making a set or retrieving one; either screen
// closes the chooser when it has closed.
class TransferSetsDialog : public QDialog {
    Q_OBJECT
public:
    TransferSetsDialog(ScreenServices& services, QWidget* parent = nullptr);

    QPushButton* createButton() const { return m_create; }
    QPushButton* retrieveButton() const { return m_retrieve; }

private:
    ScreenServices& m_services;
    QPushButton* m_create;
    QPushButton* m_retrieve;
};

} // namespace hl::transfer
