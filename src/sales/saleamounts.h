#pragma once
#include <QString>
#include "platform/core/money.h"
#include "tables/lookups.h"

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

// The rate of the tax code that a sale names: hl::taxRate (tables/lookups.h), which the
// item screen uses too.
using hl::taxRate;

} // namespace hl::sales
