#pragma once
#include <QString>

namespace hl {
class Workspace;
}

namespace hl::exports {

// The user's caption for a field, as the collection's caption table `label` keeps it:
// the trimmed caption of `captionField`, or `builtIn` when the caption is empty (a caption
// of blanks counts as empty), when the field does not exist or the table is not open.
// The one place the exports read captions from.
QString fieldCaption(const Workspace& ws, const QString& captionField, const QString& builtIn);

} // namespace hl::exports
