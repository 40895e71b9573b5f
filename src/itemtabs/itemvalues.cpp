/*
 * Computes the values derived from the current item: costs, whole quantity, extended total and the
 * bare phone characters.
 */
#include "itemtabs/itemvalues.h"
#include <cmath>
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

Money extendedTotal(qint64 quantity, const PieceCosts& e) {
    return e.cost * quantity + e.restcost * quantity + e.shipcost * quantity + e.othcost1 * quantity +
           e.othcost2 * quantity + e.bprem * quantity;
}

// Past the end of the table all costs are empty. The values below must keep the field order of
// PieceCosts, where the premium comes second.
PieceCosts pieceCosts(const WorkArea& v) {
    if (v.eof()) return {};
    return {v.money(QStringLiteral("cost")),     v.money(QStringLiteral("bprem")),
            v.money(QStringLiteral("restcost")), v.money(QStringLiteral("shipcost")),
            v.money(QStringLiteral("othcost1")), v.money(QStringLiteral("othcost2"))};
}

qint64 itemQuantity(const WorkArea& v) {
    // Rounds halves away from zero: 2.5 becomes 3.
    return v.eof() ? 0 : qint64(std::llround(v.number(QStringLiteral("quantity"))));
}

QString phoneFromMasked(const QString& shown) {
    static const int positions[] = {1, 2, 3, 6, 7, 8, 10, 11, 12, 13};
    QString out;
    // Skips the mask's punctuation at 0, 4, 5 and 9. Missing positions become blanks, so later
    // characters keep their place.
    for (int p : positions) out += p < shown.size() ? shown.at(p) : QChar(' ');
    return text::rtrim(out);
}

} // namespace hl
