/*
 * Swaps a control's background as the focus comes and goes, through an event filter that the
 * control owns as its child.
 */
#include "itemtools/focuscolours.h"
#include <QEvent>
#include <QWidget>

namespace hl {

namespace {
void paint(QWidget* w, const QColor& c) {
    // Changes one role in a copy of the palette, leaving the other colours alone.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
} // namespace

FocusColours::FocusColours(QWidget* control, const QColor& get, const QColor& lost)
    : QObject(control), m_get(get), m_lost(lost) {}

void FocusColours::install(QWidget* control, const QColor& get, const QColor& lost) {
    auto* f = new FocusColours(control, get, lost);
    control->installEventFilter(f);
    // Shows the unfocused colour at once, before any focus event arrives.
    paint(control, lost);
}

bool FocusColours::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) paint(static_cast<QWidget*>(watched), m_get);
    else if (event->type() == QEvent::FocusOut) paint(static_cast<QWidget*>(watched), m_lost);
    return QObject::eventFilter(watched, event);
}

} // namespace hl
