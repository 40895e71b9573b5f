// The item report formats over the Sample collection, written to PDF and read back; the
// inventory aging bands on items with known dates.
#include <gtest/gtest.h>
#include <QDir>
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "recorders.h"
#include "reportfixture.h"
#include "reports/aging.h"
#include "reports/itemreports.h"

using namespace hl;
using namespace hl::reports;

namespace {

// Runs item reports through runItemReport with a recorder that writes PDFs, then searches the PDF
// text for expected wording and amounts, so criteria, layout choice and arithmetic are checked
// together. The recorder names each PDF after its layout, and that name is how a test finds the
// file again. gtest builds this fixture anew for each TEST_F, while the heading and stock aging
// tests fill a ReportWorld with items of their own. The aging tests at the end call the band
// arithmetic directly and print nothing.
class ItemReportsTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test goes on with a collection
    // that did not open.
    void SetUp() override {
        ASSERT_TRUE(s.ok);
        out.setUp(s.tmp.programDir(), s.tmp.path("pdf/"));
        WorkArea& c = s.ws["company"];
        // put writes to the current record, so the area has to stand on the company row first.
        c.goTop();
        c.put("orgname", QStringLiteral("Riverside Antiques"));
    }
    // Expects success and exactly one layout run, and returns that layout's name. Clearing the
    // recorder first lets a test call this repeatedly; value(0) gives an empty string when nothing
    // ran, so a failure shows up as a mismatch instead of a crash.
    QString run(const QString& format, bool newPage = false) {
        ReportCriteria c;
        c.repformat = format;
        c.newpage = newPage;
        out.runs.clear();
        EXPECT_TRUE(runItemReport(s.ws, s.st, s.ui, out.runner(), c, QDate(2024, 7, 1)));
        EXPECT_EQ(out.runs.size(), 1);
        return out.runs.value(0);
    }

    test::OpenSample s;
    test::PdfRunner out;
};

// Each format's layout, its title, a column heading and a total: the Sample items' cost
// of stock is 180 + 220 + 2 x 15 + 140 + 90 + 0 x 120 = $660.00.
TEST_F(ItemReportsTest, EveryFormatPrintsTitleHeadingsAndTotals) {
    // newPage picks the "-1perpage" layout for the detail formats, but the summary format gives
    // rep002 even with it set. The mixed-case names show that the format is matched without regard
    // to case.
    struct Case { const char* format; bool newPage; const char* layout; QStringList texts; };
    const QStringList stock{"Report totals", "$660.00"};
    // The partial sums come from the same stock: Lighting is 180 + 220 = $400.00 and Booth 12 is
    // 30 + 90 = $120.00.
    const QList<Case> cases = {
        {"Item Detail Report", false, "rep001", QStringList{"Item Detail Report", "Category:", "Leaded Glass Table Lamp"} + stock},
        {"item detail report", true, "rep001-1perpage", QStringList{"Item Detail Report", "Cost:"} + stock},
        {"ITEM DETAIL REPORT WITH ALL IMAGES", false, "rep001withimages", QStringList{"with All Images", "Location:"} + stock},
        {"ITEM DETAIL REPORT WITH ALL IMAGES", true, "rep001withimages-1perpage", stock},
        {"ITEM DETAIL REPORT WITH 4 IMAGES", false, "rep001with4images", QStringList{"with 4 Images"} + stock},
        {"ITEM DETAIL REPORT WITH 4 IMAGES", true, "rep001with4images-1perpage", stock},
        {"ITEM SUMMARY REPORT", true, "rep002", QStringList{"Item Summary Report", "Item Name", "Retail"} + stock},
        {"ITEM SUMMARY REPORT WITH ALL IMAGES", false, "rep002withimages", QStringList{"Item Summary Report with All Images", "Item Name"} + stock},
        {"ITEM SUMMARY REPORT WITH 4 IMAGES", false, "rep002with4images", QStringList{"Item Name"} + stock},
        {"ITEM INVENTORY COUNT REPORT", false, "inv", {"Inventory Count Report", "On Hand", "Counted", "Items to count", "Counted by:"}},
        {"ITEM BY LOCATION REPORT", false, "locrep", QStringList{"Items by Location", "Showroom", "Total Booth 12", "$120.00"} + stock},
        {"INVENTORY ANALYSIS", false, "analysis", {"Inventory Analysis", "Stock Cost", "Lighting", "$400.00", "All categories", "$660.00"}},
        {"INVENTORY AGING", false, "aging", {"Inventory Aging", "Age since acquisition", "More than 360 days or no date", "All items in stock", "$660.00"}},
    };
    for (const Case& k : cases) {
        // Each pass leaves its PDF on disk, and the checks after the loop read two of them again,
        // so the analysis and rep001-1perpage cases must stay in the list.
        EXPECT_EQ(run(k.format, k.newPage), k.layout) << k.format;
        const QString text = test::pdfText(out.pdf(k.layout));
        for (const QString& t : k.texts + QStringList{"Riverside Antiques"})
            EXPECT_TRUE(text.contains(t)) << k.layout << ": " << t.toStdString() << "\n" << text.toStdString();
    }
    // The analysis is printed as a summary: its item rows are left out.
    EXPECT_FALSE(test::pdfText(out.pdf("analysis")).contains("Brass Student Lamp"));
    // One item per page: six items, six pages (the totals share the last).
    EXPECT_EQ(test::pdfPages(out.pdf("rep001-1perpage")), 6);
}

TEST_F(ItemReportsTest, PrintOptionsOfThePreferencesLeaveAmountsOut) {
    WorkArea& cfg = s.ws["config"];
    cfg.goTop();
    // Must be set before the run, since the report takes its print options from this row.
    cfg.put("costprice", false);
    run("Item Summary Report");
    const QString text = test::pdfText(out.pdf("rep002"));
    EXPECT_FALSE(text.contains("$660.00")) << text.toStdString();
    // $180.00 is the cost of a single item, so this covers the detail rows where the check above
    // covers the total.
    EXPECT_FALSE(text.contains("$180.00"));
    EXPECT_TRUE(text.contains("$1,705.00"));  // the retail price of the stock still prints
}

TEST_F(ItemReportsTest, AnUnknownFormatPrintsNothingAndLiftsTheFilter) {
    ReportCriteria c;
    c.repformat = "Item Price List";
    // Asks for items with stock only, so that the run has a filter to lift when it gives up on the
    // format.
    c.allqty = false;
    out.runs.clear();
    // Called directly because the fixture's run() expects success and one printed layout.
    EXPECT_FALSE(runItemReport(s.ws, s.st, s.ui, out.runner(), c, QDate(2024, 7, 1)));
    EXPECT_TRUE(out.runs.isEmpty());
    EXPECT_FALSE(s.v().hasFilter());
}

// Four criteria in the heading of an item report, the analysis and the aging: each
// prints whole, one to a line, however narrow the heading.
TEST(ItemReportHeading, FourCriteriaPrintWhole) {
    test::ReportWorld w;
    ASSERT_TRUE(w.ok);
    using I = test::ReportWorld::Item;
    // The item has to meet all four criteria below: with no match the run would return false and
    // the ASSERT in the loop would end the test.
    w.add(I{"F-1", "Walnut Highboy", "Furniture", "Booth 12", QDate(2024, 2, 15), 1, 90000});
    test::PdfRunner out;
    out.setUp(w.tmp.programDir(), w.tmp.path("pdf/"));
    ReportCriteria c;
    c.allcat = false;
    c.rcat = "Furniture";
    c.allloc = false;
    c.rloc = "Booth 12";
    c.alldate = false;
    c.bacqdate = QDate(2024, 2, 1);
    c.eacqdate = QDate(2024, 3, 31);
    c.allqty = false;
    const QStringList criteria{"Category: Furniture", "Location: Booth 12",
                               "Acquisition Date 01 Feb 2024 through 31 Mar 2024", "Quantity above zero"};
    for (const char* format : {"Item Detail Report", "INVENTORY ANALYSIS", "INVENTORY AGING"}) {
        c.repformat = format;
        out.runs.clear();
        ASSERT_TRUE(runItemReport(w.ws, w.st, w.ui, out.runner(), c, QDate(2024, 7, 1))) << format;
        const QString text = test::pdfText(out.pdf(out.runs.value(0)), 1);
        // Each criterion is searched for as one unbroken string, so a line cut short or wrapped in
        // the PDF fails.
        for (const QString& t : criteria) EXPECT_TRUE(text.contains(t)) << format << ": " << t.toStdString() << "\n" << text.toStdString();
    }
}

// Ages from the acquisition date in whole days, on a known day.
TEST(AgingBands, BandEdges) {
    // A fixed day keeps the ages independent of the clock.
    const QDate today(2024, 7, 1);
    struct Case { int daysAgo; int band; };
    // bandOf counts from zero, hence the + 1. Bands span 30 days with the upper edge included: 30
    // days is still band 1, 31 starts band 2, 360 ends band 12 and 361 falls in band 13. The -7
    // case is a date a week ahead, which counts as newest.
    for (const Case& k : {Case{0, 1}, Case{30, 1}, Case{31, 2}, Case{60, 2}, Case{61, 3}, Case{360, 12}, Case{361, 13},
                          Case{-7, 1}})
        EXPECT_EQ(AgingBands::bandOf(today.addDays(-k.daysAgo), today) + 1, k.band) << k.daysAgo;
    // An item without an acquisition date joins the oldest band.
    EXPECT_EQ(AgingBands::bandOf(QDate(), today) + 1, 13);
}

TEST(AgingBands, CountsAndCostsOfTheFilteredStock) {
    test::ReportWorld w;
    ASSERT_TRUE(w.ok);
    const QDate today(2024, 7, 1);
    using I = test::ReportWorld::Item;
    w.add(I{"A", "Lamp", "Lighting", "", today.addDays(-10), 4, 2500});   // band 1: 1 item, $100.00
    w.add(I{"B", "Sconce", "Lighting", "", today.addDays(7), 1, 1000});   // band 1 (acquired next week)
    w.add(I{"C", "Shade", "Lighting", "", today.addDays(-45), 0, 5000});  // no stock: no band
    w.add(I{"D", "Chest", "Furniture", "", today.addDays(-45), 1, 9000}); // another category
    w.add(I{"E", "Globe", "Lighting", "", QDate(), 2, 150});              // band 13
    WorkArea& v = w.v();
    // ageStock walks the area through its current filter, so this has to be set first; it is what
    // keeps D out.
    v.setFilter([](const WorkArea& r) { return r.trimmed("category") == "Lighting"; });
    const AgingBands b = ageStock(v, today);
    // Items are counted, not pieces: A has four pieces but adds one, and B adds the other. The
    // cost does multiply by quantity: 4 x 2500 + 1 x 1000 = 11000 cents.
    EXPECT_EQ(b.count[0], 2);
    EXPECT_EQ(b.cost[0], Money::fromCents(11000));
    // C and D are both 45 days old and would land here, but one has no stock and the other is
    // filtered out.
    EXPECT_EQ(b.count[1], 0);
    EXPECT_EQ(b.count[12], 1);
    EXPECT_EQ(b.cost[12], Money::fromCents(300));
    report::ReportVars vars;
    b.addTo(vars);
    // The report variables carry the same figures by name: _30 is the count of the first band and
    // _o360cost the cost of the last. The totals add up all bands: 2 + 1 = 3 items and 11000 + 300
    // = 11300 cents.
    EXPECT_EQ(vars.value("_30").toInt(), 2);
    EXPECT_EQ(vars.value("_o360cost").toMoney(), Money::fromCents(300));
    EXPECT_EQ(vars.value("agingcount").toInt(), 3);
    EXPECT_EQ(vars.value("agingcost").toMoney(), Money::fromCents(11300));
}

} // namespace
