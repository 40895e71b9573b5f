#pragma once
#include <QString>
#include <memory>
#include "platform/core/files.h"

class QProgressDialog;
class QWidget;

namespace hl::upkeep {

// A progress window for long work on the event loop's thread: shown after a moment,
// moved on by the callback, closed when this goes.
class ProgressShown {
public:
    ProgressShown(const QString& label, QWidget* parent);
    ~ProgressShown();
    FileProgress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace hl::upkeep
