#pragma once
#include <QString>

namespace hl {

class WorkArea;

// Looking a row up by its name in a small code table (tax codes, suppliers) without
// moving the table: a sale or an item names its row, and the number must come from that
// row, never from whatever row happens to be current.

// The number in `valueField` of the first row whose `keyField` holds `key` in full
// (trailing blanks aside); 0 when the key is blank or no row holds it. The table's
// current row stays where it was.
double numberOfRowNamed(WorkArea& table, const QString& keyField, const QString& key, const QString& valueField);

// The rate (percent) of the tax code a sale names, from `taxcodes`.
double taxRate(WorkArea& taxcodes, const QString& code);

// The buyer's premium percentage of the supplier an item names (`where_acq`), from
// `suppliers`.
double buyersPremiumPercent(WorkArea& suppliers, const QString& supplierName);

} // namespace hl
