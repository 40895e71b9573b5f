/*
 * Turns a sale format name and the criteria of the sale screen into a report run. The format name
 * gives the layout, the criteria give the heading text, and `ReportRun` hands the matching rows to
 * a callback that adds the sale columns and starts the layout.
 */
#include "reports/salereports.h"
#include "platform/core/dates.h"
#include "platform/table/workspace.h"
#include "reports/itemrows.h"
#include "reports/reportrun.h"
#include "tables/state.h"

namespace hl::reports {

QStringList saleFormatNames() {
    return {QStringLiteral("Sales Report Detail"), QStringLiteral("Sales Report Summary")};
}

std::optional<QString> saleFormatLayout(const QString& formatName) {
    const QString wanted = formatName.trimmed();
    if (wanted.compare(QLatin1String("Sales Report Detail"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("disposaldetail");
    if (wanted.compare(QLatin1String("Sales Report Summary"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("disposalsummary");
    return std::nullopt;
}

// The item wording is made from a copy with `alldate` and `allqty` set, so it says nothing of
// those two choices; the sale parts follow, one per line. With only a customer chosen, the text is
// the single "Customer: " line.
QString saleSelectionText(const ReportCriteria& c, const State& state) {
    ReportCriteria itemPart = c;
    itemPart.alldate = true;
    itemPart.allqty = true;
    QString text = selectionText(itemPart, state);
    QStringList parts;
    if (text != QLatin1String("All items")) parts << text;
    if (!c.alldat)
        parts << QStringLiteral("Sold ") + dates::format(c.bsdate) + QStringLiteral(" through ") + dates::format(c.esdate);
    if (!c.allcus) parts << QStringLiteral("Customer: ") + c.rcus.trimmed();
    if (!c.allsalc) parts << QStringLiteral("Sale code: ") + c.scode.trimmed();
    if (!c.allsellers) parts << QStringLiteral("Sold at: ") + c.rsel.trimmed();
    return parts.isEmpty() ? QStringLiteral("All sales") : parts.join(QLatin1Char('\n'));
}

bool runSaleReport(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria) {
    const std::optional<QString> layout = saleFormatLayout(criteria.repformat_s);
    // A name that is no sale format also takes the Detail title here, but the callback returns
    // before `vars` reaches the runner.
    const QString title = layout == QLatin1String("disposalsummary") ? QStringLiteral("Sales Report Summary")
                                                                     : QStringLiteral("Sales Report Detail");
    const report::ReportVars vars = itemReportVars(ws, state, title, saleSelectionText(criteria, state));
    ReportRun run(ws, ui);
    const bool ran = run.run(ReportPage::SaleReports, criteria, [&](WorkArea& disposed) {
        if (!layout) return;
        ItemRows rows(disposed);
        addSaleColumns(rows);
        runner(*layout, rows, report::PrintMode::PreviewThenPrintDialog, vars);
    });
    // `run` alone is not enough: it can succeed on rows for which no layout was started.
    return ran && layout.has_value();
}

} // namespace hl::reports
