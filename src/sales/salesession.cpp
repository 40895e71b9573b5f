/*
 * Carries one sale of the current item from start to its end through record, cancel or leave. The
 * pending figures live partly in the item row and partly in the shared sale entry, and the
 * recompute methods read them back from there. The session remembers the item's record number,
 * because other work may move the table, and separately the record it locked itself. Outside an
 * active session, record, cancel and leave do nothing.
 */
#include "sales/salesession.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "sales/disposal.h"
#include "platform/table/fieldvalues.h"
#include "sales/saleamounts.h"
#include "tables/names.h"

namespace hl::sales {

// Releases a lock still held if the session is destroyed midway; the table is looked up with find,
// so a missing one is simply skipped.
SaleSession::~SaleSession() {
    if (m_lockedRec > 0) {
        if (WorkArea* t = m_ws.find(tables::items)) t->unlockRecord(m_lockedRec);
    }
}

WorkArea& SaleSession::items() const { return m_ws[tables::items]; }

bool SaleSession::start() {
    WorkArea& item = items();
    if (m_active || !hasCurrentRow(item)) return false;
    const qint64 rec = item.recno();
    m_itemRec = rec;
    // The lock is taken only on a shared table whose row is not locked yet. Otherwise m_lockedRec
    // stays 0, so ending the session does not release a lock that was there before it.
    if (item.mode() == OpenMode::Shared && !item.isRecordLocked(rec)) {
        if (!item.lockRecord(rec, Disposal::kLockAttempts)) {
            m_ui.message(QStringLiteral("Item is being edited by another user try later...."),
                         QStringLiteral("Object in Edit Mode"), Icon::Warning);
            return false;
        }
        m_lockedRec = rec;
        item.go(rec);  // the stored row, as another desktop may have left it
    }
    // The entry is cleared before the defaults go in, so nothing typed for an earlier sale carries
    // over into them.
    clearSaleEntry(m_state.sale);
    putField(item, QStringLiteral("qty_sold"), qint64(1));
    putField(item, QStringLiteral("soldfor"), item.money(QStringLiteral("sellprice")));
    // The first seller of the list goes into Where Sold; the premium stays as it is until a
    // seller is chosen.
    if (WorkArea* sellers = m_ws.find(tables::sellers)) {
        sellers->goTop();
        if (!sellers->eof()) putField(item, QStringLiteral("wheredisp"), sellers->trimmed(QStringLiteral("sellername")));
    }
    if (!m_state.sale.lockdate) m_state.sale.saledate = QDate::currentDate();
    m_active = true;
    return true;
}

// Returns whether the disposal was recorded. The session ends in both cases, so after a false
// result a new start is needed.
bool SaleSession::record(const SaleReportRun& report) {
    if (!m_active) return false;
    backToItem();
    bool recorded = false;
    {
        Disposal disposal(m_ws, m_state, m_ui);
        recorded = disposal.run();
    }
    // The inner block has destroyed the Disposal by now, and the prompt runs before end clears the
    // pending sale.
    if (recorded) SaleReportPrompt(m_ws, m_ui, report).run();
    end();
    return recorded;
}

void SaleSession::cancel() {
    if (m_active) end();
}

// Unlike end, this keeps the pending figures in the row and the sale entry; it only writes the row
// out and gives up the lock.
void SaleSession::leave() {
    if (!m_active) return;
    backToItem();
    WorkArea& item = items();
    item.flush();
    if (m_lockedRec > 0) {
        item.unlockRecord(m_lockedRec);
        m_lockedRec = 0;
    }
    m_itemRec = 0;
    m_active = false;
}

void SaleSession::backToItem() {
    WorkArea& item = items();
    // A record number beyond the table's count is not gone to: with 11 rows left, a remembered 12
    // leaves the position alone.
    if (m_itemRec > 0 && item.recno() != m_itemRec && m_itemRec <= item.recCount()) item.go(m_itemRec);
}

void SaleSession::end() {
    backToItem();
    WorkArea& item = items();
    // Must follow backToItem, since it clears the pending fields of whichever row is current.
    if (hasCurrentRow(item)) clearPendingSale(item);
    clearSaleEntry(m_state.sale);
    if (!m_state.sale.lockdate) m_state.sale.saledate = QDate();
    if (m_lockedRec > 0) {
        // Flushed while the lock is still held, so the cleared row is written before others can
        // take it.
        item.flush();
        item.unlockRecord(m_lockedRec);
        m_lockedRec = 0;
    }
    m_itemRec = 0;
    m_active = false;
}

void SaleSession::chooseSeller(qint64 sellerRecno) {
    WorkArea& item = items();
    WorkArea& sellers = m_ws[tables::sellers];
    if (!hasCurrentRow(item) || sellerRecno <= 0) return;
    sellers.go(sellerRecno);
    if (!hasCurrentRow(sellers)) return;
    putField(item, QStringLiteral("wheredisp"), sellers.trimmed(QStringLiteral("sellername")));
    putField(item, QStringLiteral("spremperc"), sellers.number(QStringLiteral("spremium")));
    // Comes last because it reads the percentage just put into the row.
    recomputePremium();
}

// Premium per piece, whatever the quantity: 200.00 at 10 percent gives 20.00. It reads the row, so
// a changed price must be stored there first.
void SaleSession::recomputePremium() {
    WorkArea& item = items();
    if (!hasCurrentRow(item)) return;
    putField(item, QStringLiteral("sprem"),
             sellerPremiumEach(item.money(QStringLiteral("soldfor")), item.number(QStringLiteral("spremperc"))));
}

void SaleSession::recomputeTax() {
    WorkArea& item = items();
    if (!hasCurrentRow(item)) return;
    WorkArea* codes = m_ws.find(tables::taxcodes);
    // Without a tax code table the rate is 0 and so is the tax. With one, 3 pieces at 19.99 and
    // 8.25 percent give 4.95.
    const double rate = codes ? taxRate(*codes, m_state.sale.taxcode) : 0;
    m_state.sale.taxcollected = salesTax(item.value(QStringLiteral("qty_sold")).toInt(),
                                         item.money(QStringLiteral("soldfor")), rate);
}

void SaleSession::chooseTaxCode(const QString& code, qint64 taxcodeRecno) {
    // Stored before recomputeTax, which takes the code from the entry.
    m_state.sale.taxcode = code;
    if (WorkArea* codes = m_ws.find(tables::taxcodes)) codes->go(taxcodeRecno);
    recomputeTax();
}

void SaleSession::takeCustomer(qint64 customerRecno) {
    WorkArea& c = m_ws[tables::customer];
    c.go(customerRecno);
    if (!hasCurrentRow(c)) return;
    SaleEntry& s = m_state.sale;
    s.custid = c.trimmed(QStringLiteral("customerid"));
    s.company = c.trimmed(QStringLiteral("company"));
    s.name = c.trimmed(QStringLiteral("firstname")) + QLatin1Char(' ') + c.trimmed(QStringLiteral("lastname"));
    s.address = c.trimmed(QStringLiteral("address1"));
    s.address2 = c.trimmed(QStringLiteral("address2"));
    s.city = c.trimmed(QStringLiteral("city"));
    s.state = c.trimmed(QStringLiteral("state"));
    s.zip = c.trimmed(QStringLiteral("zip"));
    // Only the code is taken over here; the tax amount changes when recomputeTax next runs.
    s.taxcode = c.trimmed(QStringLiteral("ctaxcode"));
}

void SaleSession::enterTab() {
    if (!m_state.sale.lockdate) m_state.sale.saledate = QDate::currentDate();
}

void SaleSession::setLockDate(bool on) {
    m_state.sale.lockdate = on;
    // Unlocking empties the date, and enterTab then fills in today's; locking keeps the date as it
    // stands.
    if (!on) m_state.sale.saledate = QDate();
}

} // namespace hl::sales
