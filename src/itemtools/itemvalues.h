#pragma once
#include <QString>
#include "platform/core/money.h"

namespace hl {

class WorkArea;

// The buyer's premium of one piece: cost x percent / 100, rounded once, half away from
// zero, to cents (the amount is stored with two decimals).
Money buyersPremium(Money cost, double percent);

// The buyer's premium percentage of the supplier named `supplier` (compared in full,
// trailing blanks ignored), or 0 when no row of `suppliers` carries that name. The
// table's position is kept.
double supplierPremiumPercent(WorkArea& suppliers, const QString& supplier);

// Writes the current item's `bprem` from its `cost` and the premium percentage of the
// supplier that its `where_acq` names (0 without a matching supplier), so a premium never
// comes from whichever supplier row happens to be current.
void refreshPremium(WorkArea& vaultix, WorkArea& suppliers);

// The costs of one piece, as the More Information tab shows them.
struct PieceCosts {
    Money cost, bprem, restcost, shipcost, othcost1, othcost2;
};
// quantity x (cost + premium + restoration + shipping + other costs), exact.
Money extendedTotal(qint64 quantity, const PieceCosts& each);
// Read from the current item.
PieceCosts pieceCosts(const WorkArea& vaultix);
qint64 itemQuantity(const WorkArea& vaultix);

// The appraiser's phone: shown through the mask "(XXX) XXX-XXXX", stored as the ten
// characters typed.
inline constexpr const char* kPhoneMask = "(xxx) xxx-xxxx";
// The stored characters of a text shown through the phone mask (blanks at the end
// dropped): "(555) 123-4567" gives "5551234567".
QString phoneFromMasked(const QString& shown);

} // namespace hl
