#pragma once
#include <QPointer>
#include <memory>
#include "transfer/progress.h"

class QProgressDialog;
class QWidget;

namespace hl::transfer {

// The progress of long work in a small window over `parent`; it shows once the work has
// taken a moment, so quick work shows nothing.
class ProgressWindow : public Progress {
public:
    explicit ProgressWindow(QWidget* parent);
    ~ProgressWindow() override;
    void begin(const QString& caption, qint64 total) override;
    void advance(qint64 done) override;
    void end() override;

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<QProgressDialog> m_window;
    qint64 m_total = 0;
};

} // namespace hl::transfer
