#pragma once
#include <QDialog>
#include "finding/itemfind.h"

class QLineEdit;
class QPushButton;

namespace hl {

class ScreenServices;

// The find dialogs `find`, `find1`, `find2` and `findonlineid`: one box for the key, "Find"
// and "Close" (Esc). A found item stays the current row of the item table and the dialog
// closes; a key not found shows its note and the box takes the next key.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(ScreenServices& services, FindKey key, QWidget* parent = nullptr);
    // Opens the dialog modally; the item table's current row is its answer.
    static void run(ScreenServices& services, FindKey key, QWidget* parent);

    QLineEdit* keyBox() const { return m_box; }
    QPushButton* findButton() const { return m_find; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void find();
    ScreenServices& m_services;
    FindCase m_case;
    QString m_idCaption;
    QLineEdit* m_box;
    QPushButton* m_find;
};

} // namespace hl
