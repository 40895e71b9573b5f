/*
 * Filters a list's key presses and gathers printable characters into one search text, so "s"
 * followed soon by "m" looks for "sm".
 */
#include "platform/forms/listsearch.h"
#include <QComboBox>
#include <QKeyEvent>

namespace hl {

ListSearch::ListSearch(QComboBox* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

ListSearch* ListSearch::install(QComboBox* list) { return new ListSearch(list); }

bool ListSearch::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    // Arrows, Return, Backspace and Ctrl or Alt combinations pass through to the list.
    if (t.isEmpty() || !t.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (!m_last.isValid() || m_last.elapsed() > kIntervalMs) m_text.clear();
    m_last.restart();
    m_text += t;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->itemText(i).startsWith(m_text, Qt::CaseInsensitive)) {
            m_list->setCurrentIndex(i);
            break;
        }
    }
    // Consumed even without a match, so the list's own key search stays out.
    return true;
}

} // namespace hl
