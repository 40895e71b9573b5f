#pragma once
#include "platform/forms/progresswindow.h"
#include "transfer/progress.h"

namespace hl::transfer {

// The transfer screens' progress window.
class ProgressWindow : public hl::ProgressWindow {
public:
    explicit ProgressWindow(QWidget* parent) : hl::ProgressWindow(parent, QStringLiteral("transferProgress")) {}
};

} // namespace hl::transfer
