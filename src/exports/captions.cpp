#include "exports/captions.h"
#include "exports/exporttables.h"
#include "platform/table/workspace.h"

namespace hl::exports {

QString fieldCaption(const Workspace& ws, const QString& captionField, const QString& builtIn) {
    WorkArea* label = ws.find(table::captions);
    if (!label) return builtIn;
    const int field = label->fieldIndex(captionField);
    if (field < 0) return builtIn;
    // The caption row is the table's first live row; reading it leaves the table where it is.
    const QList<qint64> rows = label->query([](const WorkArea&) { return true; });
    if (rows.isEmpty()) return builtIn;
    const QString caption = label->valueAt(rows.first(), field).toText().trimmed();
    return caption.isEmpty() ? builtIn : caption;
}

} // namespace hl::exports
