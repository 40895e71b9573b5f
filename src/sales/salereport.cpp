/*
 * Works out the values that a printed sale needs beyond its own row, then hands them with that row
 * to the report writer. Amounts and the buyer's address come from the first row of the cursor, the
 * dealer's details from the current row of the company table. Either source may be empty: its
 * values are still set, but blank or default, so the layout finds every name.
 */
#include "sales/salereport.h"
#include <QDir>
#include <QFileInfo>
#include "platform/table/workspace.h"
#include "platform/table/fieldvalues.h"
#include "tables/names.h"

namespace hl::sales {

namespace {

// Whether the picture names a file the report can show, as the report writer looks for
// it: the path as written, with / for \, or relative to the program folder.
bool pictureExists(const QString& path, const QString& programdir) {
    QString p = path.trimmed();
    if (p.isEmpty()) return false;
    if (QFileInfo(p).isFile()) return true;
    // The path is tried as written first; only then are backslashes turned, so "pics\a.jpg" is
    // also looked for as "pics/a.jpg".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isFile()) return true;
    // Only a relative path is joined to the program folder, and only when that folder is known.
    return QFileInfo(p).isRelative() && !programdir.isEmpty() && QFileInfo(QDir(programdir).filePath(p)).isFile();
}

// The parts that hold something, joined.
QString joined(const QStringList& parts, const QString& sep) {
    // Blank parts are dropped before joining, so no separator is left without a neighbour.
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(sep);
}

} // namespace

// Moves the cursor to its first row, whatever row the caller had it on, and leaves it there.
report::ReportVars saleReportVars(Workspace& ws, Cursor& salerep, const QString& salerepimage,
                                  const QString& programdir) {
    report::ReportVars vars;
    vars.set(QStringLiteral("salerepimage"), salerepimage);
    vars.set(QStringLiteral("nopicture"), !pictureExists(salerepimage, programdir));

    salerep.goTop();
    Money line, total;
    QString buyer;
    if (!salerep.eof()) {
        auto f = [&salerep](const char* name) { return salerep.value(QLatin1String(name)).toText().trimmed(); };
        // City and state are joined first, then the zip: "Austin", "TX" and "78701" give "Austin,
        // TX 78701", and without a state "Austin 78701".
        const QString place = joined({joined({f("soldcity"), f("soldstate")}, QStringLiteral(", ")), f("soldzip")},
                                     QStringLiteral(" "));
        buyer = joined({f("soldcomp"), f("soldaddr"), f("soldaddr1"), place}, QStringLiteral("\n"));
        line = salerep.value(QStringLiteral("soldfor")).toMoney() * salerep.value(QStringLiteral("qty_sold")).toInt();
        // Two pieces at 50.00 give a line of 100.00; with 8.00 tax and 5.00 shipping the total is
        // 113.00.
        total = line + salerep.value(QStringLiteral("tax_collec")).toMoney() +
                salerep.value(QStringLiteral("shipping")).toMoney();
    }
    vars.set(QStringLiteral("buyeraddress"), buyer);
    vars.set(QStringLiteral("lineamount"), line);
    vars.set(QStringLiteral("saletotal"), total);

    QString company, address, place, contact;
    if (WorkArea* c = ws.find(tables::company); c && hasCurrentRow(*c)) {
        company = c->trimmed(QStringLiteral("orgname"));
        // First and last name stand in only when the organisation name is blank.
        if (company.isEmpty())
            company = joined({c->trimmed(QStringLiteral("firstname")), c->trimmed(QStringLiteral("lastname"))},
                             QStringLiteral(" "));
        address = c->trimmed(QStringLiteral("address"));
        const QString cityState =
            joined({c->trimmed(QStringLiteral("city")), c->trimmed(QStringLiteral("state"))}, QStringLiteral(", "));
        place = joined({cityState, c->trimmed(QStringLiteral("postalcode"))}, QStringLiteral(" "));
        contact = joined({c->trimmed(QStringLiteral("workphone")), c->trimmed(QStringLiteral("emailname")),
                          c->trimmed(QStringLiteral("website"))},
                         QStringLiteral("   "));
    }
    vars.set(QStringLiteral("company"), company);
    vars.set(QStringLiteral("companyaddress"), address);
    vars.set(QStringLiteral("companyplace"), place);
    vars.set(QStringLiteral("companycontact"), contact);
    salerep.goTop();
    return vars;
}

void runSaleReport(report::ReportWriter& writer, Workspace& ws, Cursor& salerep, const QString& salerepimage,
                   const QString& programdir) {
    const report::ReportVars vars = saleReportVars(ws, salerep, salerepimage, programdir);
    writer.run(QStringLiteral("salereport"), salerep, report::PrintMode::PreviewThenPrintDialog, vars);
}

} // namespace hl::sales
