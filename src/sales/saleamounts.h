#pragma once
#include <QString>
#include "platform/core/money.h"

namespace hl {
class WorkArea;
}

namespace hl::sales {

// The sales tax of a sale: quantity sold x price each x rate / 100, rounded half away
// from zero to cents. Neither the seller's premium nor shipping enters it.
Money salesTax(qint64 qtySold, Money soldForEach, double ratePercent);

// The seller's premium of one piece: price each x premium percentage / 100, rounded to
// cents. Per piece, so that a sale's cost (quantity sold x premium) counts it once a piece.
Money sellerPremiumEach(Money soldForEach, double premiumPercent);

// The rate of the tax code that a sale names, looked up by code in `taxcodes` (compared in
// full, trailing blanks aside); 0 when the code is empty or no row holds it. The table's
// current row is left where it was: the rate never comes from whatever row is current.
double taxRate(WorkArea& taxcodes, const QString& code);

} // namespace hl::sales
