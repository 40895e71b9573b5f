/*
 * Decides whether a field can store a value and answers with the sentence to show the user, or
 * with an empty string when it fits. Text is judged by its characters and then its length, numbers
 * by a trial formatting, integers by the 32-bit range. Other kinds of field are accepted
 * unchecked.
 */
#include "sales/fieldvalues.h"
#include <limits>
#include "platform/core/cp1252.h"
#include "platform/table/dbfformat.h"
#include "platform/table/fieldvalues.h"

namespace hl::sales {

QString refusal(const FieldDef& def, const Value& v, const QString& caption) {
    if (isTextField(def)) {
        const QString s = v.toText();
        int bad = -1;
        // Comes before the length check: once every character is known to encode, each takes one
        // byte, so the count can be compared with the field's width.
        if (!cp1252::canEncode(s, &bad))
            return QStringLiteral("The sale was not recorded: %1 holds the character \"%2\", which the tables "
                                  "cannot store.")
                .arg(caption, s.mid(bad, 1));
        if (!def.isMemo() && s.size() > def.width)
            return QStringLiteral("The sale was not recorded: %1 holds %2 characters, more than the %3 that the "
                                  "sold-items table keeps.")
                .arg(caption).arg(s.size()).arg(def.width);
        return {};
    }
    if (isNumberField(def)) {
        // The engine's own formatting decides whether the number fits.
        if (table::formatNumber(v, def.width, def.dec).isEmpty())
            return QStringLiteral("The sale was not recorded: %1 (%2) is too large for its field.")
                .arg(caption, v.toText());
        return {};
    }
    if (def.type == ftype::Integer) {
        const qint64 i = v.toInt();
        if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            return QStringLiteral("The sale was not recorded: %1 (%2) is too large for its field.")
                .arg(caption)
                .arg(i);
    }
    return {};
}

} // namespace hl::sales
