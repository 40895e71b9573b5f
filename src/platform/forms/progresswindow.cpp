#include "platform/forms/progresswindow.h"
#include <QProgressDialog>

namespace hl {

namespace {
// The bar's resolution: a redraw for each of many thousand rows would take longer than
// the work itself, so the window moves in thousandths.
constexpr int kSteps = 1000;
} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& objectName, const QString& title)
    : m_parent(parent), m_objectName(objectName), m_title(title) {}
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::begin(const QString& caption, qint64 total) {
    m_total = qMax<qint64>(1, total);
    m_window = std::make_unique<QProgressDialog>(caption, QString(), 0, kSteps, m_parent);
    m_window->setObjectName(m_objectName);
    m_window->setWindowTitle(m_title);
    m_window->setAccessibleName(caption);
    m_window->setCancelButton(nullptr);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setMinimumDuration(500);
    m_window->setAutoClose(false);
    m_window->setAutoReset(false);
    m_window->setValue(0);
}

void ProgressWindow::advance(qint64 done) {
    if (!m_window) return;
    const int value = int(qBound(qint64(0), done * kSteps / m_total, qint64(kSteps)));
    if (value != m_window->value()) m_window->setValue(value);
}

void ProgressWindow::end() { m_window.reset(); }

} // namespace hl
