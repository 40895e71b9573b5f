#pragma once
#include <QDate>
#include <array>
#include "platform/core/money.h"
#include "platform/report/expr.h"

namespace hl {
class WorkArea;
}

namespace hl::reports {

// How long the items in stock have been held, in thirteen bands of age since
// acquisition: 30 days or less (later acquisitions included), then 31 to 60 and so on in
// steps of 30 up to 331 to 360, then more than 360 days with the items that have no
// acquisition date.
struct AgingBands {
    static constexpr int kBands = 13;
    std::array<int, kBands> count{};
    std::array<Money, kBands> cost{};  // cost times quantity

    // The band (0..12) of an item acquired on `acquired`, seen on `today`.
    static int bandOf(const QDate& acquired, const QDate& today);
    // The values the layout `aging` prints: `_30` .. `_360`, `_o360` and the same names
    // followed by "cost", with the totals `_agingcount` and `_agingcost`.
    void addTo(report::ReportVars& vars) const;
};

// Walks the rows of `vaultix` that pass its record filter, in its order, and sorts those
// with a quantity above 0 into the bands. The work area ends at its first row.
AgingBands ageStock(WorkArea& vaultix, const QDate& today);

} // namespace hl::reports
