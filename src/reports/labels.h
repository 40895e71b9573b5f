#pragma once
#include "tables/customeraddress.h"
#include <optional>
#include "platform/table/memtable.h"
#include "reports/itemreports.h"

namespace hl::reports {

// The label formats of the Item Labels page, in its list order.
QStringList labelFormatNames();
// The label layout of a format name ("Avery 5160" .. "Dymo 30332", trimmed, without
// regard to case), or nothing.
std::optional<QString> labelFormatLayout(const QString& formatName);

// The values the label layouts read beside the rows: `_dealerid`, the collection's label
// picture `_img_lab` and common label text `_labeltext`, and `_desclab` (the item's label
// description, for the labels of one item).
report::ReportVars labelVars(Workspace& ws, const State& state, const QString& dealerId,
                             const QString& desclab = QString());

// "Preview Item Labels" (and the stand-alone label selection): one label for each item in
// stock that meets the criteria, in their order. Answers false when a count found nothing
// (the user was told) or the format is no label format.
bool runItemLabels(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria);

// The two Avery sheets the labels of one item go on.
enum class Sheet { Avery5160, Avery5524 };
inline int sheetPositions(Sheet s) { return s == Sheet::Avery5160 ? 30 : 6; }

// The label rows of the current item for a sheet whose first free position is
// `startPosition` (1-based): a blank row for each position before it, then one row per
// piece in stock (none for a quantity of 0 or below). Held in memory for this run only.
MemTable itemLabelRows(const Cursor& vaultix, Sheet sheet, int startPosition);

// Prints the labels of the current item of `vaultix` from `startPosition`: the note "No
// Items Meet the Selection Criteria" when there are no rows at all, else `avery5160` in
// preview (whose window can still print) or `avery5524` with preview, then the printer
// dialog. Answers whether a layout ran.
bool printItemLabels(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner, Sheet sheet,
                     int startPosition, const QString& dealerId);

// The address of one customer as the customer screen shows it (saved or not).
using hl::CustomerAddress;
// The one-customer label rows: blank rows before `startPosition`, then the address. Built
// in memory for this run, so two desktops printing at once never share them.
MemTable customerLabelRows(const CustomerAddress& who, int startPosition);
// Prints them with the customer mail-label layout `address`, preview, then the printer dialog.
void printCustomerLabelRows(const LayoutRunner& runner, const CustomerAddress& who, int startPosition);

// The one-item layouts of "Print Item": "Detail", "Summary", "With Images".
enum class OneItem { Detail, Summary, WithImages };
QString oneItemLayout(OneItem kind);
// Runs the layout on the current row of `rows` alone, preview, then the printer dialog;
// the rows stay on that row.
void printOneItem(Workspace& ws, const State& state, const LayoutRunner& runner, Cursor& rows, OneItem kind);
// "Print Item": the current item of `vaultix` alone (nothing when it has no current row),
// which is then the selected table.
void printCurrentItem(Workspace& ws, const State& state, const LayoutRunner& runner, OneItem kind);

} // namespace hl::reports
