#pragma once
#include <QString>
#include "sales/salereportprompt.h"
#include "tables/state.h"

namespace hl {
class Workspace;
class WorkArea;
class Ui;
}

namespace hl::sales {

// A sale being entered on the current item, from Start Sale to Record Sale or Cancel: the
// item's pending sale fields and the sale entry values of the state object. The sell tab
// presents it; everything that touches the tables is here.
class SaleSession {
public:
    SaleSession(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}
    ~SaleSession();

    bool active() const { return m_active; }

    // Start Sale. Refused (false, nothing changed) with no current item, or in multi-user
    // mode when another desktop holds the item's record: the lock is then held until the
    // sale is recorded or cancelled, so two desktops never overwrite each other's entry.
    bool start();
    // Record Sale: posts the sale of the item it was started on (even when another window
    // moved the item table meanwhile), offers the sale report, and ends the entry. With no
    // current item it records nothing. True when a sale was recorded.
    bool record(const SaleReportRun& report);
    // Cancel: ends the entry; nothing reaches `disposed` and the stock stays.
    void cancel();
    // The main window closes during the entry: the item row keeps its pending sale fields
    // (written to disk), so the next Start Sale on the item shows them again; the entry
    // ends and the record lock is given back.
    void leave();

    // A seller chosen in (or left in) Where Sold, by its record number in `sellers`: the
    // sale takes its name and premium percentage, and the premium is recomputed.
    void chooseSeller(qint64 sellerRecno);
    // The seller's premium of one piece from the price each and the percentage.
    void recomputePremium();
    // The sales tax at the rate of the sale's tax code (0 when no code matches).
    void recomputeTax();
    // The sale's tax code, with the taxcodes row it was chosen from made current, and the tax
    // worked out again.
    void chooseTaxCode(const QString& code, qint64 taxcodeRecno);
    // The buyer values from a `customer` row, by its record number; the tax is not recomputed.
    void takeCustomer(qint64 customerRecno);

    // The sale date as entering the tab sets it: today unless "Lock Date" is ticked.
    void enterTab();
    void setLockDate(bool on);

private:
    void end();
    WorkArea& items() const;
    // Puts `vaultix` back on the item the sale was started on, should another window have
    // moved it meanwhile.
    void backToItem();
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    bool m_active = false;
    qint64 m_itemRec = 0;    // the item being sold
    qint64 m_lockedRec = 0;  // the item record this session locked (multi-user mode)
};

} // namespace hl::sales
