#pragma once
#include <QString>
#include "platform/core/money.h"

namespace hl {

class WorkArea;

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
