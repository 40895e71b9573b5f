/*
 * Styles tab captions by state and lets one page be swapped for another in place. Caption colours
 * are stored on the tabs and refreshed when the current tab changes and again at the start of each
 * paint, while the bold font is set on the painter only as each tab is drawn. Because the bar's
 * own font stays plain, the width hint adds the room bold needs.
 */
#include "platform/forms/tabframe.h"
#include <QStyleOptionTab>
#include <QStylePainter>

namespace hl {

ActiveTabBar::ActiveTabBar(QWidget* parent) : QTabBar(parent) {
    connect(this, &QTabBar::currentChanged, this, [this] { restyle(); });
}

QFont ActiveTabBar::captionFont(int index) const {
    QFont f = font();
    f.setBold(index == currentIndex());
    return f;
}

QColor ActiveTabBar::captionColor(int index) const {
    // A disabled tab keeps the style's disabled (grey) caption, the active one is blue.
    if (!isTabEnabled(index)) return palette().color(QPalette::Disabled, foregroundRole());
    return index == currentIndex() ? QColor(0, 0, 255) : QColor(0, 0, 0);
}

void ActiveTabBar::restyle() {
    for (int i = 0; i < count(); ++i) setTabTextColor(i, captionColor(i));
    update();
}

QSize ActiveTabBar::tabSizeHint(int index) const {
    QSize s = QTabBar::tabSizeHint(index);
    QFont bold = font();
    bold.setBold(true);
    const QString t = tabText(index);
    // A caption 50 pixels wide in the plain font and 56 in bold adds 6, for inactive tabs too, so
    // widths stay put when the current tab changes.
    const int extra = QFontMetrics(bold).horizontalAdvance(t) - fontMetrics().horizontalAdvance(t);
    if (extra > 0) s.rwidth() += extra;
    return s;
}

void ActiveTabBar::paintEvent(QPaintEvent*) {
    // Keep the colours right for tabs added, enabled or disabled since the last change of tab.
    for (int i = 0; i < count(); ++i) {
        const QColor want = captionColor(i);
        // Setting a tab's colour asks for another repaint, so an unconditional call here would
        // keep the bar painting without end.
        if (tabTextColor(i).rgba() != want.rgba()) setTabTextColor(i, want);
    }
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        p.setFont(captionFont(i));
        p.drawControl(QStyle::CE_TabBarTab, opt);
    }
}

TabFrame::TabFrame(QWidget* parent) : QTabWidget(parent), m_bar(new ActiveTabBar(this)) {
    setTabBar(m_bar);
}

int TabFrame::indexOfPage(const QString& objectName) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == objectName) return i;
    return -1;
}

int TabFrame::replacePage(int index, QWidget* page) {
    QWidget* old = widget(index);
    const QString caption = tabText(index);
    const QString tip = tabToolTip(index);
    const bool wasCurrent = currentIndex() == index;
    // Removing the current tab briefly makes a neighbour current; listeners of this widget must
    // not see that change.
    blockSignals(true);
    removeTab(index);
    const int at = insertTab(index, page, caption);
    setTabToolTip(at, tip);
    if (wasCurrent) setCurrentIndex(at);
    blockSignals(false);
    // removeTab() only detaches the page, so it still has to be deleted here.
    delete old;
    return at;
}

} // namespace hl
