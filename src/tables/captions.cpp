/*
 * Answers what a field is called in the open collection, reading the current row of the `label`
 * table and falling back to the caller's word. The lookups share one helper that turns each kind
 * of absence into an empty string, so the callers have a single case to test.
 */
#include "tables/captions.h"
#include "platform/core/text.h"
#include "platform/table/workspace.h"

namespace hl::captions {

namespace {
const char* const kLabel = "label";

QString stored(const Cursor* label, const QString& field) {
    // The order of the tests matters: the pointer is checked before the cursor is used, and the
    // field before its value is read.
    if (!label || label->eof() || !label->hasField(field)) return {};
    return text::rtrim(label->value(field).toText());
}
} // namespace

const QList<CaptionField>& fields() {
    static const QList<CaptionField> f = [] {
        QList<CaptionField> out{{"category", "Category", 15},        {"subcat", "SubCategory", 15},
                                {"pattern", "Pattern", 15},          {"manufactur", "Manufacturer", 15},
                                {"location", "Location", 15},        {"id", "ID", 15},
                                {"color", "Color", 15},              {"dimensions", "Dimensions", 15},
                                {"condition", "Condition", 15},      {"where", "Where Acquired", 15},
                                {"acqdate", "Acquisition Date", 15}};
        // The number is padded to two digits: 1 gives userdef01 and 10 gives userdef10.
        for (int i = 1; i <= 10; ++i)
            out.append({QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("USERDEF%1").arg(i, 2, 10, QLatin1Char('0')), 10});
        return out;
    }();
    return f;
}

QString caption(const Cursor* label, const QString& field, const QString& fallback) {
    const QString c = stored(label, field).trimmed();
    return c.isEmpty() ? fallback : c;
}

QString caption(Workspace& ws, const QString& field, const QString& fallback) {
    return caption(ws.find(QString::fromLatin1(kLabel)), field, fallback);
}

QString storedCaption(Workspace& ws, const QString& field, const QString& fallback) {
    // Leading blanks survive and trailing ones are cut: "  Maker " comes back as "  Maker". The
    // trimmed copy below only decides whether there is a caption.
    const QString c = stored(ws.find(QString::fromLatin1(kLabel)), field);
    return c.trimmed().isEmpty() ? fallback : c;
}

} // namespace hl::captions
