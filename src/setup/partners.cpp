/*
 * Holds the wording and fields of the supplier and seller pages and moves, edits, saves and
 * deletes on either table through one PartnerNavigator. The PartnerSpec passed in decides which of
 * the two it serves. The row shown is wherever the table stands, so every step works on that
 * position and keeps no copy of the row. In shared use addNew and edit record the locked row in
 * m_held, and save or release gives it back. m_startMarked remembers between calls that Previous
 * was pressed on the first row.
 */
#include "setup/partners.h"
#include "platform/forms/rowlocks.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"

namespace hl::setup {

namespace {
// Edit's tries for the record lock of the row shown.
constexpr int kEditAttempts = 3;
} // namespace

// Both pages share one entry per box, filled in the member order of PartnerBox. The last entry has
// empty supplier texts because only sellers have that box.
const QList<PartnerBox>& partnerBoxes() {
    static const QList<PartnerBox> b{
        {"TxtSupID", "TxtSelID", "Supplier ID", "Seller ID", "supplierid", "sellerid", 0},
        {"txtSupName", "txtSelName", "Supplier Name", "Seller Name", "supplname", "sellername", 20},
        {"txtSupCont", "txtSelCont", "Supplier Contact", "Seller Contact", "contname", "contname", 20},
        {"txtSupTitle", "txtSelTitle", "Title", "Title", "conttitle", "conttitle", 15},
        {"txtSupAddr", "txtSelAddr", "Address", "Address", "address", "address", 80},
        {"txtSupcity", "txtSelcity", "City", "City", "city", "city", 30},
        {"ttSupState", "ttSelState", "State", "State", "state", "state", 2},
        {"txtSupPostal", "txtSelPostal", "Postal Code", "Postal Code", "postalcode", "postalcode", 10},
        {"txtSupCountry", "txtSelCountry", "Country", "Country", "country", "country", 15},
        {"txtSupPhone", "txtSelPhone", "Phone", "Phone", "phonenum", "phonenum", 15},
        {"txtSupFax", "txtSelFax", "Fax", "Fax", "fax", "fax", 15},
        {"txtSupEmail", "txtSelEmail", "Email", "Email", "email", "email", 60},
        {"tstSupWebsite", "tstSelWebsite", "Website", "Website", "web", "web", 80},
        {"txtSupBprem", "txtSelSprem", "Buyers Premium %", "Seller Premium %", "bpremium", "spremium", 0},
        {"", "txtSelMerchID", "", "Merchant ID", "", "merchid", 20},
    };
    return b;
}

// PartnerNavigator keeps a reference to its spec, not a copy, so the spec must outlive it; being
// static, this one does.
const PartnerSpec& supplierSpec() {
    static const PartnerSpec s{
        "pgSuppliers", "suppliers", "supplierid", "supplname", "bpremium", true, "Supplier",
        "Suppliers are used in the item screen in the Where Acquired field.  If you enter a buyers premium, the buyers "
        "premium will be calculated automatically.",
        "delconfirmsupplier", "Delete Supplier Confirmation", "Are you sure you want to delete this supplier?",
        "Browse suppliers, Click on supplier to display and press ESC to close"};
    return s;
}

const PartnerSpec& sellerSpec() {
    static const PartnerSpec s{
        "pgSellers", "sellers", "sellerid", "sellername", "spremium", false, "Seller",
        "Sellers are used in the Sell This Item screen to select the mall or other place the item was sold.  If a "
        "Seller Premium is entered the Sellers Premium will be automatically calculated.",
        "delconfirmseller", "Delete Seller Confirmation", "Are you sure you want to delete this seller?",
        "Browse sellers, Click on seller to display and press ESC to close"};
    return s;
}

WorkArea& PartnerNavigator::table() const { return m_ws[m_spec.table]; }

void PartnerNavigator::first() {
    m_startMarked = false;
    table().goTop();
}

void PartnerNavigator::last() {
    m_startMarked = false;
    table().goBottom();
}

// With three rows, pressing Next on row 3 goes past the end, where empty values show, and the next
// press shows row 1.
void PartnerNavigator::next() {
    m_startMarked = false;
    WorkArea& t = table();
    if (t.eof())
        t.goTop();
    else
        t.skip(1);
}

// From row 2 the presses show row 1, then row 1 again with the start marked, then the last row.
// First, Last, Next and Add New clear the mark, so the jump needs two presses in a row on the
// first row.
void PartnerNavigator::previous() {
    WorkArea& t = table();
    if (t.eof()) {
        m_startMarked = false;
        t.goBottom();
        return;
    }
    if (m_startMarked) {
        m_startMarked = false;
        t.goBottom();
        return;
    }
    t.skip(-1);
    if (t.bof()) {
        // Already on the first row: it stays shown, and the start is marked.
        t.goTop();
        m_startMarked = true;
    }
}

void PartnerNavigator::addNew() {
    m_startMarked = false;
    // Only one lock number is kept, so an earlier row is given back before the new one replaces
    // it.
    release();
    WorkArea& t = table();
    // Held for this desktop until Save: another desktop never edits a row being made.
    rowlocks::appendHeld(t);
    // Outside shared use m_held stays 0, and release then does nothing.
    if (t.mode() == OpenMode::Shared) m_held = t.recno();
    // A new row's premium is zero until one is typed, never a blank number.
    t.put(m_spec.premiumField, Value(0.0));
    m_editing = true;
}

bool PartnerNavigator::edit(Ui& ui) {
    WorkArea& t = table();
    // Past the end there is no record to lock, and outside shared use no lock is needed; both
    // cases go straight to editing.
    if (t.mode() == OpenMode::Shared && !t.eof()) {
        if (!rowlocks::takeForEdit(t, kEditAttempts, ui, m_spec.noun + QStringLiteral(" is being edited by another user try later...."),
                                   QStringLiteral("Object in Edit Mode")))
            return false;
        m_held = t.recno();
    }
    m_editing = true;
    return true;
}

void PartnerNavigator::release() {
    if (!m_held) return;
    if (WorkArea* t = m_ws.find(m_spec.table)) t->unlockRecord(m_held);
    m_held = 0;
}

bool PartnerNavigator::save(Ui& ui) {
    WorkArea& t = table();
    // Cleared before the check below, so the page is browsing again whether or not the save is
    // accepted.
    m_editing = false;
    // Checked before the flush: a refused row gives its lock back and returns without writing
    // here.
    if (rowlocks::refusedAsGone(t, ui)) {
        release();
        return false;
    }
    // A premium left empty is stored as zero.
    if (!t.eof() && t.value(m_spec.premiumField).isNull()) t.put(m_spec.premiumField, Value(0.0));
    // The flush comes before the release, so the lock still covers the row while its changes are
    // written.
    m_ws.flushAll();
    release();
    if (!t.eof()) t.go(t.recno());  // the row as the file holds it now
    ui.note(m_spec.noun + QStringLiteral(" Saved........."), 1000);
    return true;
}

bool PartnerNavigator::confirmAndDelete(Ui& ui) {
    const int answer = ui.choose(m_spec.deleteQuestion, m_spec.deleteTitle,
                                 {QStringLiteral("Yes-Delete It"), QStringLiteral("No")}, Icon::Question);
    // The answer is the button's place in the list: 0 is "Yes-Delete It", and anything else leaves
    // the table untouched.
    if (answer != 0) return false;
    m_startMarked = false;
    WorkArea& t = table();
    if (t.eof()) {
        // Past the end no row is shown: nothing is deleted, and the page says so.
        t.goBottom();
        ui.note(QStringLiteral("No ") + m_spec.noun.toLower() + QStringLiteral(" is shown: nothing was deleted."), 2000);
        return false;
    }
    t.markDeleted();
    t.flush();
    // Steps off the deleted row to the one after it; when the last row was deleted, the table ends
    // past the end and the page shows empty values.
    t.skip(1);
    ui.note(m_spec.noun + QStringLiteral(" Deleted"), 2000);
    return true;
}

} // namespace hl::setup
