#include "platform/forms/stepper.h"
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

namespace hl {

Stepper::Stepper(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(UpDownArrows);
    setReadOnly(true);
    lineEdit()->setVisible(false);
    setFocusPolicy(Qt::NoFocus);
    // No value to show: the sliver beside the arrows takes the button face, so the control
    // never looks like an empty entry box.
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Button));
    setPalette(p);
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
