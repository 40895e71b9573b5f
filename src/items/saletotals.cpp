/*
 * Works out the totals of one sold row from its piece count and money fields, or answers the
 * initial totals when the cursor is past the end.
 */
#include "items/saletotals.h"
#include "platform/table/cursor.h"

namespace hl {

namespace {
Money moneyOf(const Cursor& row, const char* field) { return row.value(QString::fromLatin1(field)).toMoney(); }
} // namespace

SaleTotals saleTotals(const Cursor& row) {
    SaleTotals t;
    if (row.eof()) return t;
    const qint64 pieces = row.value(QStringLiteral("qty_sold")).toInt();
    const Money each = moneyOf(row, "cost") + moneyOf(row, "shipcost") + moneyOf(row, "othcost1") +
                       moneyOf(row, "othcost2") + moneyOf(row, "restcost") + moneyOf(row, "bprem") +
                       moneyOf(row, "sprem");
    // 3 pieces sold at 10.00 that cost 4.00 each, with 5.00 shipping, give sell 30.00, cost 17.00
    // and profit 13.00.
    t.sell = moneyOf(row, "soldfor") * pieces;
    t.cost = each * pieces + moneyOf(row, "shipping");
    t.profit = t.sell - t.cost;
    t.tax = moneyOf(row, "tax_collec") + moneyOf(row, "tax_colle2");
    // Already contained in the cost through `each`, so it must not be subtracted from the profit
    // again.
    t.premiums = moneyOf(row, "sprem") * pieces;
    return t;
}

} // namespace hl
