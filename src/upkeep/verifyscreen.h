#pragma once
#include <QDialog>

class QCheckBox;

namespace hl {
class ScreenServices;
}

namespace hl::upkeep {

// `verify`: the three checks of "Verify Collection"; Continue runs the check over the
// open collection and prints what it found through the layout `verify`.
class VerifyScreen : public QDialog {
    Q_OBJECT
public:
    VerifyScreen(ScreenServices& services, QWidget* parent = nullptr);

    // Continue: asks, checks, repairs and prints; then the screen closes.
    void runCheck();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    ScreenServices& m_s;
    QCheckBox* m_category;
    QCheckBox* m_value;
    QCheckBox* m_images;
};

} // namespace hl::upkeep
