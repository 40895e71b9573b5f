/*
 * Turns plain key presses on a combo box that is not editable into a prefix search. The filter is
 * a child of the box, so it goes when the box does.
 */
#include "platform/forms/listsearch.h"
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>

namespace hl {

ListSearch::ListSearch(QComboBox* list)
    : QObject(list), m_list(list), m_now([] { return QDeadlineTimer::current().deadline(); }) {
    list->installEventFilter(this);
}

ListSearch* ListSearch::install(QComboBox* list) { return new ListSearch(list); }

bool ListSearch::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_list->isEditable()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    if (t.isEmpty() || !t.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const qint64 now = m_now();
    // Below zero means no key has come yet. A gap of exactly 2000 ms still continues the search.
    if (m_last < 0 || now - m_last > kIntervalMs) m_text.clear();
    m_last = now;
    m_text += t;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->itemText(i).startsWith(m_text, Qt::CaseInsensitive)) {
            m_list->setCurrentIndex(i);
            break;
        }
    }
    // Taken even without a match, so the box's own key handling stays out.
    return true;
}

} // namespace hl
