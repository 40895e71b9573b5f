/*
 * Shows progress on a fixed scale of 0 to 1000, whatever the total. begin() replaces any window
 * still open, advance() does nothing without one, and end() destroys it.
 */
#include "transfer/progresswindow.h"
#include <QProgressDialog>

namespace hl::transfer {

ProgressWindow::ProgressWindow(QWidget* parent) : m_parent(parent) {}
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::begin(const QString& caption, qint64 total) {
    // At least 1, since advance() divides by it and work may have no steps.
    m_total = qMax<qint64>(1, total);
    m_window = std::make_unique<QProgressDialog>(caption, QString(), 0, 1000, m_parent);
    m_window->setObjectName(QStringLiteral("transferProgress"));
    m_window->setWindowTitle(QStringLiteral("Heirloft"));
    m_window->setAccessibleName(caption);
    m_window->setCancelButton(nullptr);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setMinimumDuration(500);
    m_window->setAutoClose(false);
    m_window->setValue(0);
}

void ProgressWindow::advance(qint64 done) {
    if (!m_window) return;
    // With 3 of 8 steps done this gives 375; byte totals too large for the dialog's int range fit
    // as well.
    const int value = int(qBound(qint64(0), done * 1000 / m_total, qint64(1000)));
    if (value != m_window->value()) m_window->setValue(value);
}

void ProgressWindow::end() { m_window.reset(); }

} // namespace hl::transfer
