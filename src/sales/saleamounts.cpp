/*
 * Tax is taken from the whole line amount, the premium from the price of one piece.
 */
#include "sales/saleamounts.h"

namespace hl::sales {

Money salesTax(qint64 qtySold, Money soldForEach, double ratePercent) {
    return (soldForEach * qtySold).percentOf(ratePercent);
}

Money sellerPremiumEach(Money soldForEach, double premiumPercent) {
    return soldForEach.percentOf(premiumPercent);
}

} // namespace hl::sales
