#pragma once
#include <QPointer>
#include <QString>
#include <memory>
#include "platform/core/progress.h"

class QProgressDialog;
class QWidget;

namespace hl {

// The progress of long work in a small window over `parent`. It shows once the work has
// taken a moment, so quick work shows nothing, and it is redrawn only when the bar moves.
class ProgressWindow : public Progress {
public:
    explicit ProgressWindow(QWidget* parent, const QString& objectName = QStringLiteral("progress"),
                            const QString& title = QStringLiteral("Heirloft"));
    ~ProgressWindow() override;
    void begin(const QString& caption, qint64 total) override;
    void advance(qint64 done) override;
    void end() override;

private:
    QPointer<QWidget> m_parent;
    QString m_objectName;
    QString m_title;
    std::unique_ptr<QProgressDialog> m_window;
    qint64 m_total = 0;
};

} // namespace hl
