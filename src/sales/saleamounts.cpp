#include "sales/saleamounts.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl::sales {

Money salesTax(qint64 qtySold, Money soldForEach, double ratePercent) {
    return (soldForEach * qtySold).percentOf(ratePercent);
}

Money sellerPremiumEach(Money soldForEach, double premiumPercent) {
    return soldForEach.percentOf(premiumPercent);
}

double taxRate(WorkArea& taxcodes, const QString& code) {
    const QString wanted = text::rtrim(code);
    if (wanted.trimmed().isEmpty()) return 0;
    // A query reads the table without moving its current row.
    auto rows = ResultSet::select(taxcodes, [&wanted](const WorkArea& t) {
        return text::equalsExactly(t.text(QStringLiteral("taxcode")), wanted);
    });
    rows->goTop();
    return rows->eof() ? 0 : rows->value(QStringLiteral("rate")).toDouble();
}

} // namespace hl::sales
