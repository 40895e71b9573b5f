#pragma once
#include <QDate>
#include <QString>
#include <memory>
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "reports/itemreports.h"
#include "reports/reportrun.h"

namespace hl::reports {

// The stand-alone report selections of the Reports/Labels menu and the programs the
// command window starts by name. Each builds its read-only set anew from the whole table
// (deleted rows left out, a record filter of another screen not applied), in memory for
// this run only.

// A selection's set and what runs on it.
struct Selection {
    std::unique_ptr<Cursor> rows;  // a result set or an in-memory set
    QString layout;
    report::PrintMode mode = report::PrintMode::PreviewThenPrintDialog;
    QString nothingFound;  // the note when the set is empty; empty: no count, the layout runs anyway
    qint64 count() const;
};

inline constexpr const char* kNoTax = "No Tax recorded in the specified date range...";
inline constexpr const char* kNoCodeGroup = "No customers in this code group....";

// Runs a selection: with nothing in its set (where it counts) the note for 3 seconds and
// no layout; otherwise the layout on the whole set. Answers whether a layout ran.
bool runSelection(Ui& ui, const LayoutRunner& runner, Selection& s, const report::ReportVars& vars = {});

// Items in stock acquired on or before `date` (an item without a date too); nothing when
// no date is given. `INVOLD`.
Selection slowSellingByDate(Workspace& ws, const QDate& date);
// Items acquired before `cutoff` (`dayss`), in name order; `inStockOnly`: quantity above 0
// (the menu's screen), else any quantity (`qury037d`). `invold1`.
Selection slowSellingBefore(Workspace& ws, const QDate& cutoff, bool inStockOnly);
// The sales from `from` through `to` totalled by tax code in capitals (`tax3`: `code`,
// `sum_tax1`, `saleamt`), in code order. `taxreport`.
Selection salesTaxByCode(Workspace& ws, const QDate& from, const QDate& to);
// `qury032d`: the sales from `from` through `to` whose trimmed first tax code, then those
// whose trimmed second tax code, equals `code` exactly, by sale date and name, as rows of
// the tax report (`code`, `sum_tax1` the tax of that code, `saleamt`, `dispdate`, `name`),
// held in memory (never files in the current folder). `taxreport`.
Selection salesWithTaxCode(Workspace& ws, const QDate& from, const QDate& to, const QString& code);
// The expenses purchased from `from` through `to`, by category. `expense`.
Selection expenses(Workspace& ws, const QDate& from, const QDate& to);
// A lookup list in its open order ("category", "subcat", "manuf", "pattern", "location").
Selection lookupList(Workspace& ws, const QString& table);
// Every customer by last name, preview only. `customer`.
Selection customerList(Workspace& ws);
// Customer mail labels by customer ID: every customer, or those whose code group matches
// `group` over the shorter of the two (an empty code matches every customer). `address`.
Selection customerLabels(Workspace& ws, const QString& group = QString(), bool everyone = true,
                         const QString& nothingFound = QString::fromLatin1(kNoItems));
// Items appraised from `from` through `to`, by name. `appraise`.
Selection appraisedItems(Workspace& ws, const QDate& from, const QDate& to);
// Every item by category, then name, summary only, no count. `analysis`.
Selection inventoryAnalysis(Workspace& ws);

// The layout values of a selection screen: `_b`, `_e` (a range), `_acq_date`, `_days`,
// `_gro`, with the report heading values of the item reports.
report::ReportVars selectionVars(Workspace& ws, const State& state, const QString& title);

} // namespace hl::reports
