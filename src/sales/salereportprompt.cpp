/*
 * Asks whether to print a sale report, prints it, and repeats while the user picks the first
 * button. The record number is fixed before the loop, and print() selects that row afresh each
 * time.
 */
#include "sales/salereportprompt.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl::sales {

QString SaleReportPrompt::pictureOf(const QString& image1) {
    const QString path = image1.trimmed();
    return path.isEmpty() ? QStringLiteral("noimage.bmp") : path;
}

void SaleReportPrompt::run() {
    WorkArea& sold = m_ws[tables::sold];
    if (m_ui.choose(QStringLiteral("Would you like to print a Sale Report for this item?"), title(),
                    {QStringLiteral("Yes"), QStringLiteral("No")}) != 0)
        return;
    // The row is taken once: "Reprint" prints the same row whatever moves `disposed` meanwhile.
    const qint64 rdisp = sold.eof() ? 0 : sold.recno();
    do {
        print(rdisp);
    } while (m_ui.choose(QStringLiteral("Do you need to reprint this report?"), title(),
                         {QStringLiteral("Reprint"), QStringLiteral("No")}) == 0);
}

void SaleReportPrompt::print(qint64 rdisp) {
    WorkArea& sold = m_ws[tables::sold];
    auto salerep = ResultSet::select(sold, [rdisp](const WorkArea& t) { return rdisp > 0 && t.recno() == rdisp; });
    salerep->goTop();
    if (salerep->eof()) {
        m_ui.note(QStringLiteral("No Items meet the criteria"), 0, true);
        return;
    }
    const QString image = pictureOf(salerep->value(QStringLiteral("image1")).toText());
    // An empty callback prints nothing, and the reprint question still follows.
    if (m_run) m_run(*salerep, image);
}

} // namespace hl::sales
