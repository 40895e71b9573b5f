#include "platform/forms/focuscolors.h"
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace hl {

void FocusColors::install(QWidget* w, const QColor& get, const QColor& lost) {
    auto* f = new FocusColors(w, get, lost);
    w->installEventFilter(f);
    paint(w, w->hasFocus() ? get : lost);
}

QColor FocusColors::background(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

void FocusColors::paint(QWidget* w, const QColor& c) {
    // Only the enabled looks take the colour: a disabled box keeps the style's disabled
    // background, so it never looks as if it could be typed in.
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    w->setPalette(p);
}

bool FocusColors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        paint(static_cast<QWidget*>(watched), m_get);
    else if (event->type() == QEvent::FocusOut)
        paint(static_cast<QWidget*>(watched), m_lost);
    return false;
}

} // namespace hl
