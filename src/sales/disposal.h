#pragma once
#include <QString>
#include "tables/state.h"

namespace hl {
class Workspace;
class WorkArea;
class Ui;
}

namespace hl::sales {

// Posts the sale entered on the sell tab: appends a snapshot of the item row to `disposed`
// (fields matched by name, the stock as the sale leaves it) with the sale's fields, then
// lowers the current item's stock by the quantity sold, clears the item's pending sale and the sale entry values, and shows
// "Sale Recorded........".
//
// Everything is checked before anything is written: with no current item, or with a value
// that a field of `disposed` would refuse, nothing changes and no note is shown. Should a
// write fail half-way (a full disk), the new row is withdrawn and the stock given back, so
// no half-recorded sale stays behind.
class Disposal {
public:
    Disposal(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

    // True when the sale was recorded; `disposed` then stands on the new row.
    bool run();

    // The text of the first value that `disposed` would refuse, or empty when the sale can
    // be recorded as it stands.
    QString check() const;

    static constexpr int kLockAttempts = 3;

private:
    void post();
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
};

// The item's pending sale fields as Record Sale and Cancel leave them: texts empty, the
// date empty, amounts and counts 0. With `keepPremiumAndTax` the seller's premium, its
// percentage and the tax stay (the posting leaves those to Record Sale, after the prompt).
void clearPendingSale(WorkArea& vaultix, bool keepPremiumAndTax = false);

// The sale entry values emptied; the sale date and its lock are not part of them.
void clearSaleEntry(SaleEntry& sale);

} // namespace hl::sales
