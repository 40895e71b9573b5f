/*
 * Prints the item reports: a format name is looked up to get a layout, the criteria and settings
 * become report variables, and the item rows are handed to a runner that does the output.
 * runItemReport() ties these together, with ReportRun calling back to print. runItemFormat() then
 * chooses between aging totals, plain table order and sorted groups. The runner is passed in as a
 * function, so the same path works with whatever output the caller supplies.
 */
#include "reports/itemreports.h"
#include <QSet>
#include <algorithm>
#include "items/longtext.h"
#include "platform/core/dates.h"
#include "platform/table/workspace.h"
#include "reports/aging.h"
#include "reports/itemrows.h"
#include "reports/reportrun.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl::reports {

using report::PrintMode;

// The writer is captured by reference, so it must outlive the returned runner.
LayoutRunner writerRunner(report::ReportWriter& writer) {
    return [&writer](const QString& layout, Cursor& rows, PrintMode mode, const report::ReportVars& vars) {
        writer.run(layout, rows, mode, vars);
    };
}

// Matches the whole name, ignoring case and outer spaces, and returns nothing for an unknown one.
// A format without a one-per-page layout ignores newPage: "Item Detail Report" with newPage gives
// rep001-1perpage, while "Item Summary Report" gives rep002 either way.
std::optional<ItemFormat> itemFormat(const QString& formatName, bool newPage) {
    struct Row {
        const char* name;
        const char* layout;
        const char* onePerPage;
        const char* groupBy;
        const char* title;
    };
    static const Row kFormats[] = {
        {"ITEM DETAIL REPORT", "rep001", "rep001-1perpage", "", "Item Detail Report"},
        {"ITEM DETAIL REPORT WITH ALL IMAGES", "rep001withimages", "rep001withimages-1perpage", "", "Item Detail Report with All Images"},
        {"ITEM DETAIL REPORT WITH 4 IMAGES", "rep001with4images", "rep001with4images-1perpage", "", "Item Detail Report with 4 Images"},
        {"ITEM SUMMARY REPORT WITH ALL IMAGES", "rep002withimages", nullptr, "", "Item Summary Report with All Images"},
        {"ITEM SUMMARY REPORT WITH 4 IMAGES", "rep002with4images", nullptr, "", "Item Summary Report with 4 Images"},
        {"ITEM SUMMARY REPORT", "rep002", nullptr, "", "Item Summary Report"},
        {"ITEM INVENTORY COUNT REPORT", "inv", nullptr, "", "Inventory Count Report"},
        {"ITEM BY LOCATION REPORT", "locrep", nullptr, "location", "Items by Location"},
        {"INVENTORY AGING", "aging", nullptr, "", "Inventory Aging"},
        {"INVENTORY ANALYSIS", "analysis", nullptr, "category", "Inventory Analysis"},
    };
    const QString wanted = formatName.trimmed();
    for (const Row& r : kFormats) {
        if (wanted.compare(QLatin1String(r.name), Qt::CaseInsensitive) != 0) continue;
        ItemFormat f;
        f.layout = QString::fromLatin1(newPage && r.onePerPage ? r.onePerPage : r.layout);
        f.groupBy = QString::fromLatin1(r.groupBy);
        f.title = QString::fromLatin1(r.title);
        // Aging and analysis are recognised by layout name, so renaming either layout in the table
        // means changing these tests as well.
        f.aging = f.layout == QLatin1String("aging");
        if (f.layout == QLatin1String("analysis")) f.mode = PrintMode::SummaryOnly;
        return f;
    }
    return std::nullopt;
}

// Reads the row the table stands on and goes to the top only when it is at the end. A missing or
// empty table gives an empty string.
QString firstRowText(Workspace& ws, const QString& table, const char* field) {
    WorkArea* t = ws.find(table);
    if (!t) return {};
    if (t->eof()) t->goTop();
    return t->eof() ? QString() : t->trimmed(QString::fromLatin1(field));
}

namespace {

// A missing or empty table counts as switched on, so amounts are printed unless a row turns them
// off.
bool configSwitch(Workspace& ws, const char* field) {
    WorkArea* t = ws.find(tables::config);
    if (!t) return true;
    if (t->eof()) t->goTop();
    return t->eof() || t->logical(QString::fromLatin1(field));
}

} // namespace

report::ReportVars itemReportVars(Workspace& ws, const State& state, const QString& title, const QString& selection) {
    report::ReportVars v;
    QString company = firstRowText(ws, tables::company, "orgname");
    // Without an organisation name the first and last names are used; trimming removes the joining
    // space when one or both are blank.
    if (company.isEmpty())
        company = (firstRowText(ws, tables::company, "firstname") + QLatin1Char(' ') + firstRowText(ws, tables::company, "lastname"))
                      .trimmed();
    v.set(QStringLiteral("title"), title);
    v.set(QStringLiteral("company"), company);
    v.set(QStringLiteral("collection"), state.global);
    v.set(QStringLiteral("selection"), selection);
    // The user's field captions, for the column heads.
    v.set(QStringLiteral("cat"), state.captions.category);
    v.set(QStringLiteral("sub"), state.captions.subcategory);
    v.set(QStringLiteral("pat"), state.captions.pattern);
    v.set(QStringLiteral("mfg"), state.captions.manufacturer);
    v.set(QStringLiteral("loc"), state.captions.location);
    v.set(QStringLiteral("acq"), state.captions.acquisitionDate);
    v.set(QStringLiteral("printcost"), configSwitch(ws, "costprice"));
    v.set(QStringLiteral("printretail"), configSwitch(ws, "sellprice"));
    v.set(QStringLiteral("printvalue"), configSwitch(ws, "value"));
    // The same switches turned round, for the one-item layouts that the sold-items screens
    // also run without them (an unpassed value is empty, so the amounts print there).
    v.set(QStringLiteral("nocost"), !configSwitch(ws, "costprice"));
    v.set(QStringLiteral("noretail"), !configSwitch(ws, "sellprice"));
    v.set(QStringLiteral("novalue"), !configSwitch(ws, "value"));
    return v;
}

QString selectionText(const ReportCriteria& c, const State& state, bool labels) {
    QStringList parts;
    // Only a narrowed criterion gets a line. A blank value is a real choice, items with that field
    // empty, and shows as "(none)".
    auto lookup = [&parts](bool all, const QString& caption, const QString& value) {
        if (!all) parts << caption + QStringLiteral(": ") + (value.trimmed().isEmpty() ? QStringLiteral("(none)") : value.trimmed());
    };
    lookup(c.allcat, state.captions.category, c.rcat);
    lookup(c.allscat, state.captions.subcategory, c.rscat);
    lookup(c.allpat, state.captions.pattern, c.rpat);
    lookup(c.allman, state.captions.manufacturer, c.rman);
    lookup(c.allloc, state.captions.location, c.rloc);
    if (!c.alldate)
        parts << state.captions.acquisitionDate + QStringLiteral(" ") + dates::format(c.bacqdate) + QStringLiteral(" through ") +
                     dates::format(c.eacqdate);
    // Labels always carry this line, even when the criteria ask for all quantities.
    if (labels || !c.allqty) parts << QStringLiteral("Quantity above zero");
    // One criterion to a line: the report header grows to show each one whole.
    return parts.isEmpty() ? QStringLiteral("All items") : parts.join(QLatin1Char('\n'));
}

void runItemFormat(const LayoutRunner& runner, WorkArea& vaultix, const ItemFormat& format,
                   const report::ReportVars& vars, const QDate& today) {
    if (format.aging) {
        // The variables arrive as const, so the aging totals are added to a copy.
        report::ReportVars all = vars;
        ageStock(vaultix, today).addTo(all);
        runner(format.layout, vaultix, format.mode, all);
        return;
    }
    if (format.groupBy.isEmpty()) {
        ItemRows rows(vaultix);
        addStockColumns(rows);
        runner(format.layout, rows, format.mode, vars);
        return;
    }
    // A grouped layout: the rows that pass the filter, in the table's order, sorted by the
    // group field (in capitals, trimmed) and kept in order within each group.
    const int by = vaultix.fieldIndex(format.groupBy);
    QList<std::pair<QString, qint64>> keyed;
    // The walk visits only rows that pass the filter, and it leaves the table at its end.
    for (vaultix.goTop(); !vaultix.eof(); vaultix.skip(1))
        keyed.append({vaultix.value(by).toText().trimmed().toUpper(), vaultix.recno()});
    // The sort must be stable to keep table order inside a group: locations "b2", "A1", " B2 "
    // come out as "A1", "b2", " B2 ", because the last two share the key "B2". Blank locations
    // come first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qint64> recnos;
    recnos.reserve(keyed.size());
    for (const auto& k : keyed) recnos << k.second;
    std::unique_ptr<ResultSet> set = ResultSet::fromRecords(vaultix, recnos);
    ItemRows rows(*set);
    addStockColumns(rows);
    runner(format.layout, rows, format.mode, vars);
    // Undoes the walk above, which would otherwise leave the table past its last row.
    vaultix.goTop();
}

bool runItemReport(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria, const QDate& today) {
    WorkArea& vaultix = ws[pageTable(ReportPage::ItemReports)];
    if (!vaultix.eof()) removeblanklines(vaultix);
    const std::optional<ItemFormat> format = itemFormat(criteria.repformat, criteria.newpage);
    const report::ReportVars vars =
        itemReportVars(ws, state, format ? format->title : QString(), selectionText(criteria, state));
    ReportRun run(ws, ui);
    // An unknown format still goes through the run, but the callback prints nothing.
    run.run(ReportPage::ItemReports, criteria, [&](WorkArea& table) {
        if (format) runItemFormat(runner, table, *format, vars, today);
    });
    // True means that the format name was known, not that any rows were printed.
    return format.has_value();
}

} // namespace hl::reports
