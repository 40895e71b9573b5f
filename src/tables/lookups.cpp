/*
 * Fetches one number from the row of a table that bears a given name, through a separate result
 * set; the tax and premium lookups differ only in the fields they pass.
 */
#include "tables/lookups.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

double numberOfRowNamed(WorkArea& table, const QString& keyField, const QString& key, const QString& valueField) {
    const QString wanted = text::rtrim(key);
    // Without this, a blank key would match a row whose name is blank.
    if (wanted.trimmed().isEmpty()) return 0;
    const int kf = table.fieldIndex(keyField);
    if (kf < 0) return 0;
    // A query reads the table without moving its current row.
    auto rows = ResultSet::select(table, [kf, &wanted](const WorkArea& t) {
        return text::equalsExactly(t.value(kf).toText(), wanted);
    });
    rows->goTop();
    // A result of 0 can also be the stored value, so callers cannot tell it from a missing row.
    return rows->eof() ? 0 : rows->value(valueField).toDouble();
}

double taxRate(WorkArea& taxcodes, const QString& code) {
    return numberOfRowNamed(taxcodes, QStringLiteral("taxcode"), code, QStringLiteral("rate"));
}

double buyersPremiumPercent(WorkArea& suppliers, const QString& supplierName) {
    return numberOfRowNamed(suppliers, QStringLiteral("supplname"), supplierName, QStringLiteral("bpremium"));
}

} // namespace hl
