#include "reports/reportrun.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl::reports {

namespace {

struct OrderKey {
    const char* name;
    const char* tag;
};

// Every order name with its tag, in the item pages' list order; the sale page's order and
// its two own names follow below.
constexpr OrderKey kKeys[] = {
    {"Item ID", "id"},           {"Item Name", "name"},     {"Location", "location"},   {"Acquisition Date", "acq_date"},
    {"Serial Number", "serialno"}, {"Where Acquired", "where_acq"}, {"Category", "category"},
    {"Subcategory", "scategory"}, {"Manufacturer", "manuf"}, {"Pattern", "pattern"}, {"Description", "desc"},
    {"Color", "color"},          {"Cost", "cost"},          {"Retail Price", "sellprice"}, {"Dealer Price", "dlrprice"},
    {"Sale Date", "dispdate"},   {"Sold For", "soldfor"},
};
constexpr int kItemKeys = 15;

constexpr const char* kSaleOrder[] = {"Item ID", "Item Name", "Sale Date", "Location", "Acquisition Date",
                                      "Serial Number", "Where Acquired", "Category", "Subcategory", "Manufacturer",
                                      "Pattern", "Description", "Color", "Cost", "Sold For", "Dealer Price",
                                      "Retail Price"};

} // namespace

QStringList orderNames(ReportPage page) {
    QStringList out;
    if (page == ReportPage::SaleReports) {
        for (const char* n : kSaleOrder) out << QString::fromLatin1(n);
    } else {
        for (int i = 0; i < kItemKeys; ++i) out << QString::fromLatin1(kKeys[i].name);
    }
    return out;
}

QString orderTag(const QString& orderName, ReportPage page) {
    const QString wanted = orderName.trimmed();
    const int n = page == ReportPage::SaleReports ? int(std::size(kKeys)) : kItemKeys;
    for (int i = 0; i < n; ++i)
        if (wanted.compare(QLatin1String(kKeys[i].name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(kKeys[i].tag);
    return {};
}

QString pageTable(ReportPage page) {
    return page == ReportPage::SaleReports ? tables::sold : tables::items;
}

bool applyOrder(WorkArea& table, const QString& orderName, ReportPage page) {
    const QString tag = orderTag(orderName, page);
    if (tag.isEmpty() || !table.tagNames().contains(tag, Qt::CaseInsensitive)) return false;
    table.setOrder(tag);
    table.goTop();
    return true;
}

bool ReportRun::run(ReportPage page, const ReportCriteria& criteria, const std::function<void(WorkArea&)>& layout) {
    return run(page, collectConditions(criteria, page), criteria.ord, layout);
}

bool ReportRun::run(ReportPage page, const ConditionSet& conditions, const QString& orderName,
                    const std::function<void(WorkArea&)>& layout) {
    m_counted = -1;
    const QString alias = pageTable(page);
    WorkArea& table = m_ws[alias];
    m_ws.select(alias);
    applyOrder(table, orderName, page);

    // Item reports never count; the other pages count once something is chosen (the
    // labels' quantity condition alone is no choice).
    if (page != ReportPage::ItemReports && conditions.hasChoice()) {
        m_counted = table.query(conditions.predicate(table)).size();
        if (m_counted == 0) {
            m_ui.note(QString::fromLatin1(kNothingMatches), 3000);
            return false;
        }
    }
    if (conditions.isEmpty())
        table.clearFilter();
    else
        table.setFilter(conditions.predicate(table));
    table.goTop();
    // The layout walks the rows to their end; afterwards the screens show the first row in
    // the report's order rather than an empty record.
    try {
        layout(table);
    } catch (...) {
        table.clearFilter();
        table.goTop();
        throw;
    }
    table.clearFilter();
    table.goTop();
    return true;
}

} // namespace hl::reports
