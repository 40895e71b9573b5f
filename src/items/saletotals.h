#pragma once
#include "platform/core/money.h"

namespace hl {

class Cursor;

// The totals of one sold row: what it sold for, what the pieces cost, the profit (negative
// for a loss) and the tax collected. Every cost captioned "Each" counts once a piece, the
// seller's premium too (the sell tab stores it per piece); the outbound shipping counts
// once; the tax enters neither total. The sold-items screen shows them and the sale reports
// add them up, so the two agree to the cent.
struct SaleTotals {
    Money sell, cost, profit, tax;
    Money premiums;  // the seller's premium of every piece sold (part of the cost)
};
// The totals of the current row of `row`; all zero past the end.
SaleTotals saleTotals(const Cursor& row);

} // namespace hl
