/*
 * Turns an item or a customer address into label rows and runs the matching layout over them
 * through the given runner. Sheet labels that start partway down a form are made by putting blank
 * rows first, one for each label already used. Label lists instead run over the filtered item
 * table itself, inside a ReportRun. The values that are not in the rows, such as the dealer ID and
 * the label picture, travel beside them as report variables, and the caller's runner decides where
 * the output goes.
 */
#include "reports/labels.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/report/reportwriter.h"
#include "reports/itemrows.h"
#include "reports/reportrun.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl::reports {

namespace {

struct LabelFormat {
    const char* name;
    const char* layout;
};
// The names are both what labelFormatNames offers, in this order, and what a criteria's format is
// matched against, so a changed name no longer matches criteria that hold the old one.
constexpr LabelFormat kLabelFormats[] = {
    {"Avery 5160", "avery5160"}, {"Avery 5524", "avery5524"}, {"Dymo 30330", "dymo30330"}, {"Dymo 30332", "dymo30332"}};

} // namespace

QStringList labelFormatNames() {
    QStringList out;
    for (const LabelFormat& f : kLabelFormats) out << QString::fromLatin1(f.name);
    return out;
}

// Compares the whole name without regard to case or outer spaces: " avery 5160 " gives avery5160,
// while "Avery 516" gives nothing.
std::optional<QString> labelFormatLayout(const QString& formatName) {
    for (const LabelFormat& f : kLabelFormats)
        if (formatName.trimmed().compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.layout);
    return std::nullopt;
}

report::ReportVars labelVars(Workspace& ws, const State& state, const QString& dealerId, const QString& desclab) {
    report::ReportVars v;
    v.set(QStringLiteral("dealerid"), dealerId.left(10));
    // The picture in the settings wins; the one in the config table is used only when the setting
    // is blank.
    QString picture = state.settings.labelPicture.trimmed();
    if (picture.isEmpty()) picture = firstRowText(ws, tables::config, "labelimg");
    v.set(QStringLiteral("img_lab"), picture);
    v.set(QStringLiteral("labeltext"), firstRowText(ws, tables::config, "labeltext"));
    v.set(QStringLiteral("desclab"), desclab);
    return v;
}

bool runItemLabels(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner,
                   const ReportCriteria& criteria) {
    const std::optional<QString> layout = labelFormatLayout(criteria.labformat);
    const report::ReportVars vars = labelVars(ws, state, criteria.dealerid);
    ReportRun run(ws, ui);
    // An unknown format still goes through the run, but the callback prints nothing and the answer
    // is false. The variables are gathered beforehand, outside the run.
    const bool ran = run.run(ReportPage::ItemLabels, criteria, [&](WorkArea& vaultix) {
        if (layout) runner(*layout, vaultix, report::PrintMode::PreviewThenPrintDialog, vars);
    });
    return ran && layout.has_value();
}

MemTable itemLabelRows(const Cursor& vaultix, Sheet sheet, int startPosition) {
    QList<FieldDef> fields{FieldDef::C("name", 25), FieldDef::C("id", 10), FieldDef::C("desc", 50),
                           FieldDef::Y("sellprice"), FieldDef::C("location", 15)};
    // The field lists differ by sheet: 5160 keeps two decimals in the bar code and has no
    // quantity, 5524 keeps none and adds it. The later set of `quantity` must stay under the same
    // condition.
    fields << (sheet == Sheet::Avery5160 ? FieldDef::N("barcode", 20, 2) : FieldDef::N("barcode", 20, 0));
    if (sheet == Sheet::Avery5524) fields << FieldDef::I("quantity");
    MemTable rows(fields);
    // Position 4 puts three blank rows first. A position below 1 counts as 1 and one past the
    // sheet's end as the last, so there is always less than a full sheet of blanks.
    for (int i = 1; i < qBound(1, startPosition, sheetPositions(sheet)); ++i) rows.appendBlank();
    if (vaultix.eof()) return rows;
    const qint64 pieces = vaultix.value(QStringLiteral("quantity")).toInt();
    auto text = [&vaultix](const char* f, int n) { return Value(vaultix.value(QString::fromLatin1(f)).toText().left(n)); };
    // One row per piece in stock: a quantity of 3 makes three equal labels, and 0 or less makes
    // none.
    for (qint64 i = 0; i < pieces; ++i) {
        rows.appendBlank();
        rows.set("name", text("name", 25));
        rows.set("id", text("id", 10));
        rows.set("desc", text("desc", 50));
        rows.set("sellprice", Value(vaultix.value(QStringLiteral("sellprice")).toMoney()));
        rows.set("location", text("location", 15));
        rows.set("barcode", Value(vaultix.value(QStringLiteral("barcode")).toDouble()));
        // Each label carries the full number of pieces, not its own number in the series.
        if (sheet == Sheet::Avery5524) rows.set("quantity", Value(pieces));
    }
    return rows;
}

bool printItemLabels(Workspace& ws, const State& state, Ui& ui, const LayoutRunner& runner, Sheet sheet,
                     int startPosition, const QString& dealerId) {
    WorkArea& vaultix = ws[pageTable(ReportPage::ItemLabels)];
    MemTable rows = itemLabelRows(vaultix, sheet, startPosition);
    if (rows.count() == 0) {
        ui.note(QString::fromLatin1(kNoItems), 3000);
        return false;
    }
    // Read from the item table because the label rows have no such field.
    const QString desclab = vaultix.eof() ? QString() : vaultix.trimmed(QStringLiteral("desclab"));
    const report::ReportVars vars = labelVars(ws, state, dealerId, desclab);
    // The 5160 sheet is previewed; its preview window prints by itself.
    if (sheet == Sheet::Avery5160)
        runner(QStringLiteral("avery5160"), rows, report::PrintMode::PreviewOnly, vars);
    else
        runner(QStringLiteral("avery5524"), rows, report::PrintMode::PreviewThenPrintDialog, vars);
    return true;
}

MemTable customerLabelRows(const CustomerAddress& who, int startPosition) {
    const std::pair<const char*, QString> values[] = {
        {"firstname", who.firstname}, {"lastname", who.lastname}, {"company", who.company},
        {"address1", who.address1},   {"address2", who.address2}, {"city", who.city},
        {"state", who.state},         {"zip", who.zip}};
    // Each field as the customer table keeps it.
    const TableLayout& customer = hl::layout(tables::customer);
    QList<FieldDef> fields;
    // Each name in the list must exist in the customer layout, since the pointer found is
    // dereferenced here.
    for (const auto& [field, value] : values) fields << *customer.field(QString::fromLatin1(field));
    MemTable rows(fields);
    for (int i = 1; i < qBound(1, startPosition, sheetPositions(Sheet::Avery5160)); ++i) rows.appendBlank();
    // The address row is added after the blanks in every case, so the result is never empty and
    // the values land in this last row.
    rows.appendBlank();
    for (const auto& [field, value] : values) rows.set(QString::fromLatin1(field), Value(value.trimmed()));
    return rows;
}

void printCustomerLabelRows(const LayoutRunner& runner, const CustomerAddress& who, int startPosition) {
    MemTable rows = customerLabelRows(who, startPosition);
    runner(QStringLiteral("address"), rows, report::PrintMode::PreviewThenPrintDialog, {});
}

QString oneItemLayout(OneItem kind) {
    switch (kind) {
    case OneItem::Detail: return QStringLiteral("rep001singleitem");
    case OneItem::Summary: return QStringLiteral("rep002singleitem");
    case OneItem::WithImages: return QStringLiteral("rep001singleitemwithimages");
    }
    // Reached only by a value outside the enumeration, which gives an empty layout name.
    return {};
}

void printOneItem(Workspace& ws, const State& state, const LayoutRunner& runner, Cursor& rows, OneItem kind) {
    // Copying the row keeps the report to this one item instead of walking the rest of the table.
    // ItemRows only refers to the copy, so `one` has to live until the runner returns.
    MemTable one = report::ReportWriter::currentRow(rows);
    ItemRows withStock(one);
    addStockColumns(withStock);
    const report::ReportVars vars = itemReportVars(ws, state, QString(), QString());
    runner(oneItemLayout(kind), withStock, report::PrintMode::PreviewThenPrintDialog, vars);
}

void printCurrentItem(Workspace& ws, const State& state, const LayoutRunner& runner, OneItem kind) {
    const QString alias = pageTable(ReportPage::ItemReports);
    WorkArea& vaultix = ws[alias];
    // Past the last row there is no item to print, but the item table is made the current area
    // either way.
    if (!vaultix.eof()) printOneItem(ws, state, runner, vaultix, kind);
    ws.select(alias);
}

} // namespace hl::reports
