#pragma once
#include <QString>
#include "platform/forms/progresswindow.h"
#include "platform/core/files.h"

class QWidget;

namespace hl::upkeep {

// The program's progress window for long upkeep work on the event loop's thread: shown
// after a moment, moved on by the callback, closed when this goes.
class ProgressShown {
public:
    ProgressShown(const QString& label, QWidget* parent);
    ~ProgressShown();
    FileProgress callback();

private:
    QString m_label;
    ProgressWindow m_window;
    int m_total = -1;
};

} // namespace hl::upkeep
