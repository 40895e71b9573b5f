#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include "items/reportcriteria.h"
#include "platform/report/reportwriter.h"

namespace hl {
class Ui;
class WorkArea;
class Workspace;
struct State;
}

namespace hl::reports {

// Runs a layout by name over rows in a print mode: the report writer's run in the
// program, a PDF in tests.
using LayoutRunner =
    std::function<void(const QString& layout, Cursor& rows, report::PrintMode mode, const report::ReportVars& vars)>;
LayoutRunner writerRunner(report::ReportWriter& writer);

// What an item report format runs: its layout, its print mode, and whether the rows are
// grouped (then they are printed sorted by that field first, keeping the chosen order
// inside each group, so every group stands once).
struct ItemFormat {
    QString layout;
    QString title;       // the report's heading
    report::PrintMode mode = report::PrintMode::PreviewThenPrintDialog;
    QString groupBy;     // empty: the rows in the table's order
    bool aging = false;  // the inventory aging report
};

// The format of a format name of `reports` (trimmed, compared without regard to case
// over its whole length), with the one-item-per-page layouts of the detail formats when
// `newPage` is set; nothing for a name that is no item report format.
std::optional<ItemFormat> itemFormat(const QString& formatName, bool newPage);

// A field of the first row of a one-row table of the workspace (`config`, `company`),
// trimmed; empty when the table is not open or holds no row.
QString firstRowText(Workspace& ws, const QString& table, const char* field);

// The values every item layout reads: `_title`, `_company` (the dealer's company, else
// the owner's name), `_collection`, `_selection` (the criteria in words, "All items" when
// none), the print options `_printcost`, `_printretail`, `_printvalue` of the collection's
// preferences, and `_printed` (today).
report::ReportVars itemReportVars(Workspace& ws, const State& state, const QString& title, const QString& selection);

// The criteria of an item report in words, one to a line, for the report's heading.
QString selectionText(const ReportCriteria& c, const State& state, bool labels = false);

// "Preview Item Report": tidies the current item's user-defined fields, then runs the
// chosen format over `vaultix` under the criteria (order, record filter, run, filter
// removed). `today` dates the aging bands. Answers false when the format name is none of
// the item formats (nothing was printed).
bool runItemReport(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria, const QDate& today);

// Runs one item format over rows already filtered and ordered (the table `vaultix`).
void runItemFormat(const LayoutRunner& runner, WorkArea& vaultix, const ItemFormat& format,
                   const report::ReportVars& vars, const QDate& today);

} // namespace hl::reports
