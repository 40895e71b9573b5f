#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include "reports/conditions.h"

namespace hl {
class Ui;
class Workspace;
}

namespace hl::reports {

// The order names a page offers, in the order its list shows them.
QStringList orderNames(ReportPage page);
// The index tag an order name picks on the page's table (the name trimmed, compared
// without regard to case); empty when the name is none of the page's.
QString orderTag(const QString& orderName, ReportPage page);
// The table a page reports on: `vaultix` for the item pages, `disposed` for sale reports.
QString pageTable(ReportPage page);

// Puts the table into the order the name picks and onto its first row in that order. A
// name that is not one of the page's leaves the order and the current row as they were;
// answers whether the order was applied.
bool applyOrder(WorkArea& table, const QString& orderName, ReportPage page);

// The note shown when a counted selection holds nothing.
inline constexpr const char* kNothingMatches = "No items match your selection criteria...Try again.";
// The note shown when a selection or the labels of one item hold no row.
inline constexpr const char* kNoItems = "No Items Meet the Selection Criteria";

// One print run of a reports page over its table: the order of the criteria, the count
// where the page counts, the record filter of the conditions around the layout run, and
// the filter removed afterwards (whatever filter stood before is gone too). The run keeps
// the order on the table and leaves it on its first row in that order.
class ReportRun {
public:
    ReportRun(Workspace& ws, Ui& ui) : m_ws(ws), m_ui(ui) {}

    // Answers false when a count found nothing (the user was told; no filter was set and
    // nothing ran), else true after `layout` ran on the filtered, ordered table. A failure
    // of `layout` still removes the filter and then goes on to the caller.
    bool run(ReportPage page, const ReportCriteria& criteria, const std::function<void(WorkArea&)>& layout);
    // The same with the conditions given.
    bool run(ReportPage page, const ConditionSet& conditions, const QString& orderName,
             const std::function<void(WorkArea&)>& layout);

    // How many rows the last run counted (-1 when it did not count).
    qint64 counted() const { return m_counted; }

private:
    Workspace& m_ws;
    Ui& m_ui;
    qint64 m_counted = -1;
};

} // namespace hl::reports
