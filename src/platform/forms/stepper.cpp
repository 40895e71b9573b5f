#include "platform/forms/stepper.h"
#include <QLineEdit>
#include <QStyle>

namespace hl {

Stepper::Stepper(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(UpDownArrows);
    setReadOnly(true);
    lineEdit()->setVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void Stepper::stepBy(int steps) {
    for (int i = 0; i < steps; ++i) emit up();
    for (int i = 0; i > steps; --i) emit down();
}

QSize Stepper::sizeHint() const {
    QSize s = QAbstractSpinBox::sizeHint();
    s.setWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6);
    return s;
}

} // namespace hl
