#include "platform/table/cursor.h"
#include "platform/core/error.h"

namespace hl {

int Cursor::fieldIndex(const QString& name) const {
    const auto& f = fields();
    // Field names are kept in lower case and most callers write them so: an exact match
    // first is cheap.
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name == name) return i;
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value Cursor::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("There is no field named %1.").arg(name));
    return value(i);
}

} // namespace hl
