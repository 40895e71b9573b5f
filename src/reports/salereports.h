#pragma once
#include <optional>
#include "reports/itemreports.h"

namespace hl::reports {

// The sale report formats: "Sales Report Detail" and "Sales Report Summary" (compared
// without regard to case over the whole name).
QStringList saleFormatNames();
// The layout of a sale format name, or nothing.
std::optional<QString> saleFormatLayout(const QString& formatName);

// The criteria of a sale report in words, for its heading.
QString saleSelectionText(const ReportCriteria& c, const State& state);

// "Preview Sale Report": the chosen format over `disposed` under the criteria (order,
// count when something is chosen, record filter, run, filter removed). Answers false
// when nothing matched (the user was told) or the format is none of the sale formats.
bool runSaleReport(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria);

} // namespace hl::reports
