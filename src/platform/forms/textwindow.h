#pragma once
#include <QString>

class QWidget;

namespace hl {

// A modal window over `parent` that edits a copy of `text` under `caption`: true when the
// user kept the edited text (then in `text`), false when it was closed without keeping it.
bool editTextInWindow(QString* text, const QString& caption, QWidget* parent);

} // namespace hl
