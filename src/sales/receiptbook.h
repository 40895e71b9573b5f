#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include "platform/core/money.h"

namespace hl {
class Cursor;
class MemTable;
class Ui;
class WorkArea;
class Workspace;
struct State;
}

namespace hl::sales {

// The texts the receipt screen and its logic show.
namespace receipttext {
inline const QString title = QStringLiteral("Create Receipts");
inline const QString cashSale = QStringLiteral("Cash Sale");
inline const QString isVoid = QStringLiteral("RECEIPT IS VOID");
inline const QString firstReceipt = QStringLiteral("This is the first receipt.");
inline const QString lastReceipt = QStringLiteral("This is the last receipt.");
inline const QString notFound = QStringLiteral("Receipt not found with receipt number ");
inline const QString quantityZero = QStringLiteral("Quantity is zero");
inline const QString itemNotFound = QStringLiteral("Item not found");
inline const QString priceZero = QStringLiteral("Price is zero!  Is this OK?");
inline const QString priceZeroTitle = QStringLiteral("Price is zero warning");
inline const QString noTaxCode = QStringLiteral("No tax rate set on this customer");
inline const QString unknownTaxCode = QStringLiteral("Could not find the tax code for this customer, using the default");
inline const QString taxCodeTitle = QStringLiteral("Tax Code Warning");
inline const QString stockItemMissing = QStringLiteral("Could not update quantity-item not found");
inline const QString saved = QStringLiteral("Receipt Saved...");
inline const QString askVoid = QStringLiteral("Are you sure you want to void the receipt ");
inline const QString askCancel = QStringLiteral("Are you sure you want to cancel receipt ");
inline const QString askUnvoid = QStringLiteral("Are you sure you wish to un-void this receipt?");
inline const QString unvoidTitle = QStringLiteral("Un-void Receipt Confirmation");
inline const QString itemBusy = QStringLiteral("Item is being edited by another user try later....");
inline const QString itemBusyTitle = QStringLiteral("Object in Edit Mode");
inline const QString receiptBusy = QStringLiteral("Receipt is being edited by another user try later....");
inline const QString numberBusy = QStringLiteral("The receipts are being numbered by another user, try again.");
inline const QString badPrice = QStringLiteral("Price Each: please enter an amount from 0 to 999,999,999.99.");
inline const QString badDiscount = QStringLiteral("Disc. %: please enter a percentage from 0 to 99.99.");
} // namespace receipttext

// A tax rate in percent as the receipts keep it: thousandths of a percent (8.125 % is
// 8125), so a rate with three decimals is never rounded on its way to the tax.
struct TaxRate {
    qint64 thousandths = 0;
    static TaxRate fromPercent(double percent);
    double percent() const { return double(thousandths) / 1000.0; }
    // amount × rate / 100, rounded half away from zero to cents.
    Money of(Money amount) const;
};

// One line being prepared in the entry area. The discount is taken off each unit once,
// rounded to cents, and the line's discount is that times the quantity: the screen, the
// totals and the printout all read these same figures.
struct LineEntry {
    QString itemId;
    QString description;
    qint64 quantity = 0;
    Money priceEach;
    double discount = 0;   // percent, two decimals
    bool taxable = true;

    Money discountEach() const;
    Money netEach() const { return priceEach - discountEach(); }
    Money extended() const { return netEach() * quantity; }
    Money lineDiscount() const { return discountEach() * quantity; }
    // Why the line cannot be stored, for the user; empty when it can. A line takes a price
    // each up to 999,999,999.99, a discount from 0 to 99.99 %, a quantity of at most eight
    // digits and a description of at most 80 characters, and its amounts must fit an amount.
    QString problem() const;
};

struct ReceiptTotals {
    Money sub, tax, discount, grand, cost;
};

// The receipts of the open collection: the tables `invoices` and `invoice_details` in the
// collection folder (made empty when missing), opened shared so that several desktops
// write receipts at once. The receipt number is taken under the lock of the receipt
// table; every stock change is made under the item's record lock, on the item found by
// its serial number.
class ReceiptBook {
public:
    ReceiptBook(Workspace& ws, State& state, Ui& ui);

    // Opens both tables (creating them when missing), orders the receipts by number and
    // rests on the last one.
    void open();
    void close();

    WorkArea& receipts() const;
    WorkArea& lines() const;
    bool hasReceipt() const;
    qint64 number() const;
    bool isVoid() const;

    // The company's default rate (0 when empty).
    TaxRate defaultRate() const;
    // The rate of a customer: its tax code matched exactly, else the default with the
    // warning that says why.
    TaxRate rateOfCustomer(const QString& ctaxcode);
    // The sold-to text of the current customer row.
    static QString soldToOf(const WorkArea& customer);
    // The shown receipt sold to the current customer row: its ID and sold-to text stored,
    // no longer a cash sale; answers the customer's rate.
    TaxRate sellTo(const WorkArea& customer);
    // The shown receipt made a cash sale again (or not); a cash sale's rate is the default.
    void setCashSale(bool cash);

    // New Receipt: the next number (the highest of all rows, deleted ones counted, plus 1)
    // under the table lock, appended as a cash sale of today. Nothing when the lock
    // could not be had (the user was told).
    std::optional<qint64> newReceipt(const QDate& today);

    // Finds the first item (the item table's order, deleted rows skipped) whose ID begins
    // with `typed`, case counting, and makes it current. False: none, and no item current.
    bool findItem(const QString& typed);
    // The current item, or 0.
    qint64 currentItemRecord() const;

    // Add to Receipt: lowers the stock of the item at `itemRecord` (0: no item, no stock
    // change) by the quantity and appends the line to the shown receipt. False when the
    // line cannot be stored or the item's lock could not be had (nothing changed; the user
    // was told).
    bool addLine(const LineEntry& entry, qint64 itemRecord);
    // Delete Selected Item: gives the line's quantity back to its item (found by serial
    // number) and marks the line deleted. Answers the line to show next (0: none).
    qint64 deleteLine(qint64 lineRecord);
    // The visible lines of the shown receipt, in the order they were added.
    QList<qint64> lineRecords() const;

    // Void and un-void: voiding gives every line's stock back, un-voiding takes it out
    // again, so the stock is given back once however often the two alternate. False when
    // the receipt was already in that state or an item's lock could not be had.
    bool voidReceipt();
    bool unvoidReceipt();

    ReceiptTotals totals(const TaxRate& rate) const;
    // Stores the totals in the shown receipt (the total cost only when asked).
    void storeTotals(const TaxRate& rate, bool withCost);
    // Save: the totals, the sold-to text ("Cash Sale" for a cash sale) and the rate.
    void save(const TaxRate& rate, const QString& soldTo);

    // The receipt being made or edited here is held for this desktop (its record lock in
    // shared use) from New Receipt or Edit Receipt until Save or Cancel, so no other desktop
    // edits, voids or writes it meanwhile. holdShown() false: another desktop holds it.
    bool holdShown();
    void release();
    // Whether another desktop holds the shown receipt now.
    bool heldElsewhere();
    bool isOpen() const;

    // Moves in number order; false when there was no further receipt.
    bool first();
    bool last();
    bool previous();
    bool next();
    // Rests on the receipt of that number; on a miss on the last receipt.
    bool find(const QString& typed);

    // The shown receipt joined with its lines, one row per line (a receipt without lines
    // gives one row with its header only), for the layout `receipt`.
    MemTable printRows() const;

private:
    qint64 appendNumbered(const QDate& today);
    bool hold(qint64 rec);
    bool changeStock(qint64 itemRecord, qint64 delta);
    bool restoreStock(int sign);
    qint64 itemBySerial(qint64 serial) const;

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    qint64 m_held = 0;  // the receipt held for this desktop
};

} // namespace hl::sales
