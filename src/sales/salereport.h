#pragma once
#include <QString>
#include "platform/report/reportwriter.h"

namespace hl {
class Cursor;
class Workspace;
}

namespace hl::sales {

// The values the layout `salereport` reads beside the sold row: the picture (`_salerepimage`,
// with the switch `_nopicture` when there is no picture file to show), the amounts worked
// out in exact currency (`_lineamount` = quantity sold x price each, `_saletotal` = that
// plus tax and shipping), the buyer's company and address without blank lines
// (`_buyeraddress`) and the dealer's name and address from `company`.
report::ReportVars saleReportVars(Workspace& ws, Cursor& salerep, const QString& salerepimage,
                                  const QString& programdir);

// Runs `salereport` on the one sold row in preview, then the printer dialog.
void runSaleReport(report::ReportWriter& writer, Workspace& ws, Cursor& salerep, const QString& salerepimage,
                   const QString& programdir);

} // namespace hl::sales
