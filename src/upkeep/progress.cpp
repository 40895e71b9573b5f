/*
 * Feeds per-file progress to a window, starting it afresh whenever the total changes; the callback
 * holds `this`, so it must not be called after the object is gone.
 */
#include "upkeep/progress.h"
#include <QCoreApplication>

namespace hl::upkeep {

ProgressShown::ProgressShown(const QString& label, QWidget* parent) : m_label(label), m_window(parent) {}

ProgressShown::~ProgressShown() { m_window.end(); }

FileProgress ProgressShown::callback() {
    return [this](int done, int total) {
        if (total != m_total) {
            m_total = total;
            m_window.begin(m_label, total);
        }
        m_window.advance(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace hl::upkeep
