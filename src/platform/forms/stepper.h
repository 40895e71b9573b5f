#pragma once
#include <QAbstractSpinBox>

namespace hl {

// A spinner without a value: only its arrows matter. up() and down() fire for the
// arrows, the arrow keys and the mouse wheel.
class Stepper : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);
    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    void up();
    void down();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

} // namespace hl
