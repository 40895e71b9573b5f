/*
 * Computes an item's costs, buyer's premium and quantity from its table row, and turns a masked
 * phone number back into its stored characters. The premium is written to the item, while the
 * extended total is only calculated from costs read earlier, so refresh the premium before reading
 * the costs.
 */
#include "itemtools/itemvalues.h"
#include <cmath>
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

Money buyersPremium(Money cost, double percent) {
    // The percentage to four decimals, as the mask and the field hold it; one rounding of
    // cost x percent / 100 straight to cents (rounding to ten-thousandths first could
    // lift a half cent that is not there).
    const Money p = Money::fromDouble(percent);
    // The divisor makes the raw result a count of cents: 100.00 at 15 percent gives 1500, which
    // fromCents() turns into 15.00.
    const Money cents = cost.mulDiv(p.raw(), qint64(100) * Money::kScale * 100);
    return Money::fromCents(cents.raw());
}

double supplierPremiumPercent(WorkArea& suppliers, const QString& supplier) {
    const QString wanted = supplier.trimmed();
    if (wanted.isEmpty()) return 0.0;
    // Zero marks a table that stood past its last row, as there is no row number to go back to.
    const qint64 here = suppliers.eof() ? 0 : suppliers.recno();
    double percent = 0.0;
    for (suppliers.goTop(); !suppliers.eof(); suppliers.skip()) {
        // The first match in the table's order wins when a name occurs twice.
        if (text::equalsExactly(suppliers.text(QStringLiteral("supplname")).trimmed(), wanted)) {
            percent = suppliers.number(QStringLiteral("bpremium"));
            break;
        }
    }
    if (here > 0) {
        suppliers.go(here);
    } else {
        suppliers.goBottom();
        // Stepping past the last row restores the end position; an empty table is already there.
        if (!suppliers.eof()) suppliers.skip();
    }
    return percent;
}

void refreshPremium(WorkArea& vaultix, WorkArea& suppliers) {
    if (vaultix.eof()) return;
    const double percent = supplierPremiumPercent(suppliers, vaultix.text(QStringLiteral("where_acq")));
    vaultix.put(QStringLiteral("bprem"), buyersPremium(vaultix.money(QStringLiteral("cost")), percent));
}

Money extendedTotal(qint64 quantity, const PieceCosts& e) {
    return e.cost * quantity + e.restcost * quantity + e.shipcost * quantity + e.othcost1 * quantity +
           e.othcost2 * quantity + e.bprem * quantity;
}

PieceCosts pieceCosts(const WorkArea& v) {
    if (v.eof()) return {};
    // The order must follow the members of PieceCosts: all are Money, so a swapped pair would
    // still compile.
    return {v.money(QStringLiteral("cost")),     v.money(QStringLiteral("bprem")),
            v.money(QStringLiteral("restcost")), v.money(QStringLiteral("shipcost")),
            v.money(QStringLiteral("othcost1")), v.money(QStringLiteral("othcost2"))};
}

qint64 itemQuantity(const WorkArea& v) {
    return v.eof() ? 0 : qint64(std::llround(v.number(QStringLiteral("quantity"))));
}

QString phoneFromMasked(const QString& shown) {
    static const int positions[] = {1, 2, 3, 6, 7, 8, 10, 11, 12, 13};
    QString out;
    // A short text gives blanks for its absent places, so "(555) 12" becomes "55512" once the end
    // is trimmed. Blanks between digits stay, which keeps later digits in place.
    for (int p : positions) out += p < shown.size() ? shown.at(p) : QChar(' ');
    return text::rtrim(out);
}

} // namespace hl
