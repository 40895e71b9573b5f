/*
 * Keeps receipts and their lines in two tables and moves the stock of the items table along with
 * them. The receipt worked on is the row on which the receipts table stands: the navigation calls
 * choose it, the others read or change it. open() has to come first, since it opens both tables
 * and sets the order they are walked in. A line belongs to its receipt by the receipt number and
 * to its item by the serial number. Stock changes and voiding run under record locks, and totals
 * are worked out from the stored lines.
 */
#include "sales/receiptbook.h"
#include <QFileInfo>
#include <QLockFile>
#include <cmath>
#include "platform/forms/fieldentry.h"
#include "platform/core/error.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl::sales {

namespace {
constexpr int kNumberRetryMs = 3000;
// Edit Receipt's tries for the lock of the receipt shown.
constexpr int kHoldAttempts = 3;
// A stock change holds the item's lock only for the change itself, so it waits for it up
// to about three seconds (20 ms between attempts), as the numbering waits for its lock.
constexpr int kItemLockAttempts = 150;

const QString fInvoiceId = QStringLiteral("invoiceid");
const QString fVoid = QStringLiteral("void");
const QString fQuantity = QStringLiteral("quantity");
const QString fSerial = QStringLiteral("serialno");

// Rounds n / d half away from zero (d > 0).
qint64 roundedDivide(__int128 n, __int128 d) {
    // Doubling before the division keeps the half visible in whole numbers: 5 / 10 gives q = 1 and
    // r = 1, 4 / 10 gives q = 0 and r = 0, and -5 / 10 gives -1.
    const __int128 q = (n < 0 ? -n : n) * 2 / d;
    const __int128 r = (q + 1) / 2;
    return qint64(n < 0 ? -r : r);
}

bool shared(const WorkArea& t) { return t.mode() == OpenMode::Shared; }

// Record locks held until the end of the scope (shared tables only).
struct HeldLocks {
    QList<std::pair<WorkArea*, qint64>> held;
    bool take(WorkArea& t, qint64 rec) {
        // A lock that is already there is not added to the list, so the destructor leaves it to
        // its holder: the receipt kept by hold() stays locked after voiding, and an item sold on
        // two lines is locked and unlocked once. A table that is not shared needs no lock and
        // passes at once.
        if (!shared(t) || t.isRecordLocked(rec)) return true;
        if (!t.lockRecord(rec, kItemLockAttempts)) return false;
        held.append({&t, rec});
        return true;
    }
    ~HeldLocks() {
        for (const auto& [t, rec] : held) t->unlockRecord(rec);
    }
};
} // namespace

// Kept as whole thousandths of a percent, so 8.25 becomes 8250 and the tax itself is worked out
// without floating point.
TaxRate TaxRate::fromPercent(double percent) { return TaxRate{qint64(std::llround(percent * 1000.0))}; }

// At 8.25 percent, 10.00 has the raw value 100000, and 100000 × 8250 / 10000000 is 82.5, which
// becomes 83 cents. The product is widened to 128 bits before multiplying, so a large amount does
// not overflow.
Money TaxRate::of(Money amount) const {
    // raw is in ten-thousandths; cents = raw × thousandths / (1000 × 100 × 100).
    return Money::fromCents(roundedDivide(__int128(amount.raw()) * thousandths, __int128(10000000)));
}

// Uses the percentage rounded to hundredths, as addLine() stores it, so that the amount agrees
// with the stored percentage: 12.346 counts as 12.35.
Money LineEntry::discountEach() const { return priceEach.percentOf(std::round(discount * 100.0) / 100.0); }

// Gives the first reason why the line cannot be stored, or an empty string. A negative quantity is
// accepted; addLine() then raises the stock instead of lowering it.
QString LineEntry::problem() const {
    if (priceEach < Money() || priceEach > Money::fromCents(99999999999))
        return receipttext::badPrice;
    if (discount < 0 || discount > 99.99)
        return receipttext::badDiscount;
    if (quantity > 99999999 || quantity < -99999999)
        return QStringLiteral("Quantity: please enter a quantity of at most 8 digits.");
    const FieldDef& type = *layout(tables::invoiceDetails).field(QStringLiteral("type"));
    if (const Entry e = readEntry(type, description.trimmed(), QStringLiteral("Item Name")); !e.ok) return e.error;
    // Both amounts are worked out only to see whether they throw: price and quantity can each be
    // within their limits while their product is too large.
    try {
        (void)extended();
        (void)lineDiscount();
    } catch (const Error&) {
        return QStringLiteral("The extended price of this line is too large: lower the quantity or the price.");
    }
    return QString();
}

ReceiptBook::ReceiptBook(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

// The folder text is joined directly with the table names, so it has to end with its separator.
void ReceiptBook::open() {
    const QString folder = m_state.collectionFolder();
    const auto pathOf = [&](const QString& name) { return folder + name + QStringLiteral(".dbf"); };
    if (!QFileInfo::exists(pathOf(tables::invoices)) || !QFileInfo::exists(pathOf(tables::invoiceDetails))) {
        // Made once: two desktops opening the screen at once must not both make them.
        QLockFile making(folder + QStringLiteral("invoices.lck"));
        if (!making.tryLock(10000)) throw Error(QStringLiteral("The receipt tables are being made by another user, try again."));
        // Looks again for each table under the lock, because another desktop may have made it
        // while this one waited.
        for (const QString& name : {tables::invoices, tables::invoiceDetails})
            if (!QFileInfo::exists(pathOf(name))) WorkArea::create(pathOf(name), layout(name));
    }
    for (const QString& name : {tables::invoices, tables::invoiceDetails})
        m_ws.open(pathOf(name), OpenMode::Shared, name, layout(name).tags);
    // previous(), next() and find() depend on this order. It is set before goBottom(), so the
    // receipt shown first is the one with the highest number.
    lines().setOrder(fInvoiceId);
    receipts().setOrder(fInvoiceId);
    receipts().goBottom();
}

void ReceiptBook::close() {
    m_ws.close(tables::invoiceDetails);
    m_ws.close(tables::invoices);
}

WorkArea& ReceiptBook::receipts() const { return m_ws[tables::invoices]; }
WorkArea& ReceiptBook::lines() const { return m_ws[tables::invoiceDetails]; }

// An empty table, a position past either end and a deleted row all count as no receipt; number()
// then gives 0, and the methods that change lines or totals do nothing.
bool ReceiptBook::hasReceipt() const {
    WorkArea& r = receipts();
    return !r.eof() && !r.bof() && !r.isDeleted();
}

qint64 ReceiptBook::number() const { return hasReceipt() ? receipts().value(fInvoiceId).toInt() : 0; }
bool ReceiptBook::isVoid() const { return hasReceipt() && receipts().logical(fVoid); }

// Uses the row on which the company table stands and goes to the first one only when it stands
// past the end. With the table not open or empty, the result is a default TaxRate.
TaxRate ReceiptBook::defaultRate() const {
    WorkArea* c = m_ws.find(tables::company);
    if (!c) return {};
    if (c->eof()) c->goTop();
    return c->eof() ? TaxRate{} : TaxRate::fromPercent(c->number(QStringLiteral("taxrate")));
}

// The trimmed codes must be equal, case included. An empty or unknown code is reported to the user
// and answered with the default rate, so the caller gets a rate in either case.
TaxRate ReceiptBook::rateOfCustomer(const QString& ctaxcode) {
    const QString code = ctaxcode.trimmed();
    if (code.isEmpty()) {
        m_ui.message(receipttext::noTaxCode, receipttext::taxCodeTitle);
        return defaultRate();
    }
    WorkArea& codes = m_ws[tables::taxcodes];
    const QList<qint64> hit =
        codes.query([&](const WorkArea& t) { return t.trimmed(QStringLiteral("taxcode")) == code; }, QStringLiteral("taxcode"));
    if (hit.isEmpty()) {
        m_ui.message(receipttext::unknownTaxCode, receipttext::taxCodeTitle);
        return defaultRate();
    }
    codes.go(hit.first());
    return TaxRate::fromPercent(codes.number(QStringLiteral("rate")));
}

// Gives four lines whatever is filled in: an empty second address leaves a blank third line.
QString ReceiptBook::soldToOf(const WorkArea& c) {
    const auto t = [&](const char* f) { return c.trimmed(QString::fromLatin1(f)); };
    return QStringList{t("firstname") + u' ' + t("lastname"), t("address1"), t("address2"),
                       t("city") + u' ' + t("state") + u' ' + t("zip")}
        .join(u'\n');
}

// Copies the address into the receipt, so a later change to the customer leaves the receipt as it
// was. The rate is only returned; save() is what stores it.
TaxRate ReceiptBook::sellTo(const WorkArea& customer) {
    WorkArea& r = receipts();
    r.put(QStringLiteral("walkin"), Value(false));
    r.put(QStringLiteral("customerid"), Value(customer.trimmed(QStringLiteral("customerid"))));
    r.put(QStringLiteral("soldto"), Value(soldToOf(customer)));
    return rateOfCustomer(customer.text(QStringLiteral("ctaxcode")));
}

// Switching the cash sale off changes the flag alone: customer and address keep their texts until
// sellTo() replaces them.
void ReceiptBook::setCashSale(bool cash) {
    WorkArea& r = receipts();
    r.put(QStringLiteral("walkin"), Value(cash));
    if (cash) {
        r.put(QStringLiteral("customerid"), Value(receipttext::cashSale));
        r.put(QStringLiteral("soldto"), Value(receipttext::cashSale));
    }
}

// Returns the new number, or nothing when the table lock cannot be had. In that case the receipt
// held before is still held, since release() comes only after the lock.
std::optional<qint64> ReceiptBook::newReceipt(const QDate& today) {
    WorkArea& r = receipts();
    // The number and its row under one lock of the table, so two desktops never take the
    // same number; deleted rows count, so a number is never given twice.
    if (!r.lockTable(kNumberRetryMs)) {
        m_ui.message(receipttext::numberBusy, receipttext::title, Icon::Warning);
        return std::nullopt;
    }
    release();
    // The guard drops the table lock when the lambda ends, also when appending throws. hold() has
    // to follow it, because unlockAll() would take the new record lock away too.
    const qint64 made = [&] {
        struct Unlock {
            WorkArea& t;
            ~Unlock() { t.unlockAll(); }
        } unlock{r};
        return appendNumbered(today);
    }();
    // The new receipt stays this desktop's until Save or Cancel.
    hold(made);
    r.go(made);
    return r.value(fInvoiceId).toInt();
}

// Call it only with the table locked. It reads the rows by record number, whatever the current
// order: with 1, 2 and 5 stored the next number is 6, and an empty table starts at 1.
qint64 ReceiptBook::appendNumbered(const QDate& today) {
    WorkArea& r = receipts();
    r.goBottom();  // sees the rows other desktops appended
    const int field = r.fieldIndex(fInvoiceId);
    qint64 highest = 0;
    for (qint64 rec = 1; rec <= r.recCount(); ++rec) highest = qMax(highest, r.valueAt(rec, field).toInt());
    const qint64 n = highest + 1;
    // The receipt reaches the file whole: no other desktop sees a number without the rest.
    r.append({{fInvoiceId, Value(n)},
              {QStringLiteral("invdate"), Value(today)},
              {fVoid, Value(false)},
              {QStringLiteral("walkin"), Value(true)},
              {QStringLiteral("customerid"), Value(receipttext::cashSale)},
              {QStringLiteral("soldto"), Value(receipttext::cashSale)},
              {QStringLiteral("pmttype"), Value(QStringLiteral("Cash"))},
              {QStringLiteral("taxrate"), Value(defaultRate().percent())}});
    r.flush();
    return r.recno();
}

// One receipt at most is held; m_held is its record, 0 for none. The old lock is given up before
// the new one is tried, so after a failure neither is held. For a table that is not shared, true
// means only that no lock is needed.
bool ReceiptBook::hold(qint64 rec) {
    WorkArea& r = receipts();
    if (r.mode() != OpenMode::Shared || rec < 1) return true;
    if (m_held == rec) return true;
    release();
    if (!r.lockRecord(rec, kHoldAttempts)) return false;
    m_held = rec;
    return true;
}

bool ReceiptBook::holdShown() { return hasReceipt() && hold(receipts().recno()); }

// Looks the table up with find(), so a table that is no longer open is passed over and only m_held
// is reset.
void ReceiptBook::release() {
    if (!m_held) return;
    if (WorkArea* r = m_ws.find(tables::invoices)) r->unlockRecord(m_held);
    m_held = 0;
}

bool ReceiptBook::isOpen() const { return m_ws.isOpen(tables::invoices) && m_ws.isOpen(tables::invoiceDetails); }

// Finds out by trying to take the lock and giving it straight back, so the answer holds for that
// moment only. A lock of this desktop is recognised first; otherwise the trial would end by
// releasing it.
bool ReceiptBook::heldElsewhere() {
    if (!hasReceipt()) return false;
    WorkArea& r = receipts();
    const qint64 rec = r.recno();
    if (r.mode() != OpenMode::Shared || r.isRecordLocked(rec)) return false;
    if (!r.lockRecord(rec, 1)) return true;
    r.unlockRecord(rec);
    return false;
}

// Stops at the first item, in the table's current order, whose ID begins with the text: "A1" also
// finds "A10", and an empty text matches the first row. Without a match the table stands past its
// end, and currentItemRecord() gives 0.
bool ReceiptBook::findItem(const QString& typed) {
    WorkArea& items = m_ws[tables::items];
    for (items.goTop(); !items.eof(); items.skip())
        if (items.text(QStringLiteral("id")).startsWith(typed, Qt::CaseSensitive)) return true;
    return false;
}

qint64 ReceiptBook::currentItemRecord() const {
    WorkArea& items = m_ws[tables::items];
    return items.eof() || items.bof() || items.isDeleted() ? 0 : items.recno();
}

// Serial number 0 is what addLine() stores for a line without a stock item, so it is not looked
// up; it could otherwise match an item that has no number.
qint64 ReceiptBook::itemBySerial(qint64 serial) const {
    if (serial == 0) return 0;
    const QList<qint64> hit =
        m_ws[tables::items].query([serial](const WorkArea& t) { return t.value(fSerial).toInt() == serial; });
    return hit.isEmpty() ? 0 : hit.first();
}

// False means that the lock was not obtained and nothing changed, so callers must stop there. The
// quantity is read under the lock: from a stock of 10, two desktops selling 2 and 3 leave 5, not 7
// or 8.
bool ReceiptBook::changeStock(qint64 itemRecord, qint64 delta) {
    if (itemRecord == 0 || delta == 0) return true;
    WorkArea& items = m_ws[tables::items];
    HeldLocks locks;
    if (!locks.take(items, itemRecord)) {
        m_ui.message(receipttext::itemBusy, receipttext::itemBusyTitle, Icon::Warning);
        return false;
    }
    const qint64 here = items.recno();
    items.go(itemRecord);  // the stored row, as it is under the lock
    items.put(fQuantity, Value(items.value(fQuantity).toInt() + delta));
    items.flush();
    items.go(here);
    return true;
}

// The stock changes before the line is written, so a busy item leaves no line behind. Quantity 2
// lowers the stock by 2, and quantity -1 raises it by 1. Item record 0 makes a line without an
// item: empty ID, serial number 0, no cost and no stock change.
bool ReceiptBook::addLine(const LineEntry& e, qint64 itemRecord) {
    if (!hasReceipt()) return false;
    // Checked before the stock changes, so a line the table cannot hold changes nothing.
    if (const QString why = e.problem(); !why.isEmpty()) {
        m_ui.message(why, kEntryRefusedTitle, Icon::Warning);
        return false;
    }
    WorkArea& items = m_ws[tables::items];
    QString id;
    qint64 serial = 0;
    Money cost;
    if (itemRecord) {
        items.go(itemRecord);
        id = items.trimmed(QStringLiteral("id"));
        serial = items.value(fSerial).toInt();
        // The cost is copied into the line, so the receipt's total cost does not follow later
        // changes to the item.
        cost = items.money(QStringLiteral("cost"));
    }
    if (!changeStock(itemRecord, -e.quantity)) return false;
    WorkArea& l = lines();
    // The line reaches the file whole (the discount rounded to hundredths first, as shown).
    l.append({{fInvoiceId, Value(number())},
              {QStringLiteral("productid"), Value(id)},
              {QStringLiteral("type"), Value(e.description.trimmed())},
              {fQuantity, Value(e.quantity)},
              {QStringLiteral("priceeach"), Value(e.priceEach)},
              {QStringLiteral("discount"), Value(std::round(e.discount * 100.0) / 100.0)},
              {QStringLiteral("discamt"), Value(e.lineDiscount())},
              {QStringLiteral("discprice"), Value(e.netEach())},
              {QStringLiteral("extended"), Value(e.extended())},
              {QStringLiteral("taxable"), Value(e.taxable)},
              {fSerial, Value(serial)},
              {QStringLiteral("costeach"), Value(cost)}});
    l.flush();
    return true;
}

QList<qint64> ReceiptBook::lineRecords() const {
    if (!hasReceipt()) return {};
    const qint64 n = number();
    return lines().query([n](const WorkArea& t) { return t.value(fInvoiceId).toInt() == n; });
}

// Returns the line to select next: the one after the deleted line, or the one before it when the
// last was deleted. Of records 4, 7 and 9, deleting 7 gives 9 and deleting 9 gives 7. The result
// is 0 when no line is left or the record is not of this receipt, and the same record when a busy
// item kept the line from being deleted.
qint64 ReceiptBook::deleteLine(qint64 lineRecord) {
    const QList<qint64> before = lineRecords();
    const int at = int(before.indexOf(lineRecord));
    if (at < 0) return 0;
    WorkArea& l = lines();
    l.go(lineRecord);
    // The item is the one the line sold, by its serial number: never another item whose
    // ID merely begins like the line's.
    const qint64 item = itemBySerial(l.value(fSerial).toInt());
    // A line without a matching item is still deleted, with a note that the stock was not
    // adjusted; only a busy item stops the deletion.
    if (!item) {
        m_ui.note(receipttext::stockItemMissing, 0, true);
    } else if (!changeStock(item, l.value(fQuantity).toInt())) {
        return lineRecord;
    }
    l.go(lineRecord);
    l.markDeleted();
    l.flush();
    if (before.size() == 1) return 0;
    return at + 1 < before.size() ? before[at + 1] : before[at - 1];
}

// Sign +1 voids the receipt and puts the sold quantities back; -1 takes them out again and lifts
// the void. False means that nothing was changed: no receipt, a busy record, or a receipt already
// in the wanted state.
bool ReceiptBook::restoreStock(int sign) {
    if (!hasReceipt()) return false;
    WorkArea& r = receipts();
    WorkArea& items = m_ws[tables::items];
    const qint64 rec = r.recno();
    HeldLocks locks;
    // The receipt's row under its lock: two desktops voiding at once give the stock back once.
    if (!locks.take(r, rec)) {
        m_ui.message(receipttext::receiptBusy, receipttext::itemBusyTitle, Icon::Warning);
        return false;
    }
    r.go(rec);
    const bool wantVoid = sign > 0;
    // The flag is read only after the lock and the go() above, so a desktop that had to wait sees
    // that the other has already voided the receipt.
    if (r.logical(fVoid) == wantVoid) return false;
    // Every item first under its lock, then every change: all lines or none.
    QList<std::pair<qint64, qint64>> changes;
    WorkArea& l = lines();
    for (qint64 line : lineRecords()) {
        l.go(line);
        const qint64 item = itemBySerial(l.value(fSerial).toInt());
        // An item that no longer exists does not prevent voiding; its line just moves no stock.
        if (!item) continue;
        if (!locks.take(items, item)) {
            m_ui.message(receipttext::itemBusy, receipttext::itemBusyTitle, Icon::Warning);
            return false;
        }
        changes.append({item, sign * l.value(fQuantity).toInt()});
    }
    const qint64 here = items.recno();
    // Each change starts from the quantity as it stands then, so two lines of one item, with 2 and
    // 3, add 5 together.
    for (const auto& [item, delta] : changes) {
        items.go(item);
        items.put(fQuantity, Value(items.value(fQuantity).toInt() + delta));
    }
    items.flush();
    if (here > 0 && here <= items.recCount()) items.go(here);
    // The flag is written after the stock, while the locks are still held; they are released when
    // the method returns.
    r.go(rec);
    r.put(fVoid, Value(wantVoid));
    r.flush();
    return true;
}

bool ReceiptBook::voidReceipt() { return restoreStock(+1); }
bool ReceiptBook::unvoidReceipt() { return restoreStock(-1); }

// The discount is summed for information and not taken off the grand total, which is subtotal plus
// tax. Without a receipt there are no lines, and only the tax of a zero amount is worked out. The
// lines table is left on the last line read.
ReceiptTotals ReceiptBook::totals(const TaxRate& rate) const {
    ReceiptTotals t;
    Money taxable;
    WorkArea& l = lines();
    for (qint64 line : lineRecords()) {
        l.go(line);
        const Money ext = l.money(QStringLiteral("extended"));
        t.sub += ext;
        t.discount += l.money(QStringLiteral("discamt"));
        t.cost += l.money(QStringLiteral("costeach")) * l.value(fQuantity).toInt();
        if (l.logical(QStringLiteral("taxable"))) taxable += ext;
    }
    // The tax of the taxable lines together, rounded once.
    t.tax = rate.of(taxable);
    t.grand = t.sub + t.tax;
    return t;
}

// Without withCost the stored total cost stays as it was, although totals() has worked out a new
// one.
void ReceiptBook::storeTotals(const TaxRate& rate, bool withCost) {
    if (!hasReceipt()) return;
    const ReceiptTotals t = totals(rate);
    WorkArea& r = receipts();
    r.put(QStringLiteral("totsub"), Value(t.sub));
    r.put(QStringLiteral("tottax"), Value(t.tax));
    r.put(QStringLiteral("totdisc"), Value(t.discount));
    r.put(QStringLiteral("totgrand"), Value(t.grand));
    if (withCost) r.put(QStringLiteral("totcost"), Value(t.cost));
    r.flush();
}

void ReceiptBook::save(const TaxRate& rate, const QString& soldTo) {
    if (!hasReceipt()) return;
    storeTotals(rate, true);
    WorkArea& r = receipts();
    // On a cash sale the address passed in is ignored, so text left over from a customer is not
    // stored with it.
    r.put(QStringLiteral("soldto"), Value(r.logical(QStringLiteral("walkin")) ? receipttext::cashSale : soldTo));
    r.put(QStringLiteral("taxrate"), Value(rate.percent()));
    r.flush();
}

bool ReceiptBook::first() {
    WorkArea& r = receipts();
    r.goTop();
    return !r.eof();
}

bool ReceiptBook::last() {
    WorkArea& r = receipts();
    r.goBottom();
    return !r.eof();
}

// At the first receipt the step runs off the table; going back to the remembered row keeps a
// receipt current while false reports that there was no earlier one.
bool ReceiptBook::previous() {
    WorkArea& r = receipts();
    const qint64 here = r.recno();
    r.skip(-1);
    if (r.bof() || r.eof()) {
        if (here > 0) r.go(here);
        return false;
    }
    return true;
}

bool ReceiptBook::next() {
    WorkArea& r = receipts();
    const qint64 here = r.recno();
    r.skip(1);
    if (r.eof()) {
        if (here > 0) r.go(here);
        else r.goBottom();
        return false;
    }
    return true;
}

// Text that is not a whole number above 0 is not searched for. The search relies on the number
// order set by open(). When it fails, the last receipt becomes the current one, so the caller has
// to show it anew.
bool ReceiptBook::find(const QString& typed) {
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    WorkArea& r = receipts();
    if (ok && n > 0 && r.seek(Value(n), true)) return true;
    r.goBottom();
    return false;
}

// Makes one row per line, each repeating the receipt's own fields. A field name found in both
// tables appears once and carries the receipt's value. Without a receipt the table has its fields
// but no rows.
MemTable ReceiptBook::printRows() const {
    const TableLayout& head = layout(tables::invoices);
    const TableLayout& line = layout(tables::invoiceDetails);
    QList<FieldDef> fields = head.fields;
    for (const FieldDef& f : line.fields)
        if (!head.field(f.name)) fields << f;
    MemTable out(fields);
    if (!hasReceipt()) return out;
    WorkArea& r = receipts();
    WorkArea& l = lines();
    const auto fillHeader = [&] {
        for (const FieldDef& f : head.fields) out.set(f.name, r.value(f.name));
    };
    const QList<qint64> recs = lineRecords();
    for (qint64 rec : recs) {
        out.appendBlank();
        fillHeader();
        l.go(rec);
        for (const FieldDef& f : line.fields)
            if (!head.field(f.name)) out.set(f.name, l.value(f.name));
    }
    // A receipt without lines still gets one row, so that its number, customer and totals can be
    // printed.
    if (recs.isEmpty()) {
        out.appendBlank();
        fillHeader();
    }
    out.goTop();
    return out;
}

} // namespace hl::sales
