#pragma once
#include <QList>
#include <QString>

namespace hl {

class Cursor;
class Workspace;

// The field captions of the open collection: the one row of its `label` table renames
// eleven item fields and names the ten user-defined fields. A caption holding nothing but
// blanks is no caption: the screen's own word stands. Every screen, export and menu entry
// that names one of these fields asks here.
namespace captions {

// One renamable field: the `label` field, the word it replaces and the longest caption
// the editors take.
struct CaptionField {
    QString field;
    QString builtIn;
    int maxLength;
};
// The 21 fields in the editors' order: the eleven item fields, then userdef01..userdef10.
const QList<CaptionField>& fields();

// The caption stored for `field`, trimmed; `fallback` when there is none (no label table,
// no row, no such field, or only blanks).
QString caption(const Cursor* label, const QString& field, const QString& fallback);
QString caption(Workspace& ws, const QString& field, const QString& fallback);
// As stored (blanks kept), for the screens that show it untouched; `fallback` when blank.
QString storedCaption(Workspace& ws, const QString& field, const QString& fallback);

} // namespace captions
} // namespace hl
