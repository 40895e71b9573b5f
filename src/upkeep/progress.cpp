/*
 * Shows a modal window without a cancel button while a long job reports its file counts, and lets
 * the window repaint from inside each report.
 */
#include "upkeep/progress.h"
#include <QCoreApplication>
#include <QProgressDialog>

namespace hl::upkeep {

ProgressShown::ProgressShown(const QString& label, QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent)) {
    m_dialog->setObjectName(QStringLiteral("progress"));
    m_dialog->setWindowTitle(QStringLiteral("Heirloft"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

ProgressShown::~ProgressShown() = default;

FileProgress ProgressShown::callback() {
    QProgressDialog* d = m_dialog.get();
    // The callback holds a plain pointer to the dialog, so it must not outlive the ProgressShown
    // that gave it.
    return [d](int done, int total) {
        if (d->maximum() != total) d->setMaximum(total);
        d->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace hl::upkeep
