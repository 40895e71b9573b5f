// The sale reports over a collection with sales, the label rows and where they land on the
// sheet, the labels of the Item Labels page, the customer label and the one-item layouts.
#include <gtest/gtest.h>
#include <QDir>
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "recorders.h"
#include "reportfixture.h"
#include "reports/labels.h"
#include "reports/reportrun.h"
#include "reports/salereports.h"
#include "items/saletotals.h"
#include "tables/layouts.h"

using namespace hl;
using namespace hl::reports;

namespace {

// Each test starts from a ReportWorld emptied of its own items and sales, then given three sales.
// Their values are picked to separate the criteria: sellers and sale codes differ in upper and
// lower case, customer IDs share the prefixes C0 and C1, and the dates sit on both ends of March
// 2024 and the day after it.
class SaleReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a collection that did not open
        // is never queried.
        ASSERT_TRUE(w.ok);
        out.setUp(w.tmp.programDir(), w.tmp.path("pdf/"));
        using S = test::ReportWorld::Sale;
        // Prices are in cents and for one piece. The order of the values follows the members of
        // Sale, with quantity, price, tax and shipping before the category.
        w.sell(S{"LMP-001", "Leaded Glass Table Lamp", QDate(2024, 3, 1), "C0001", "Pat Sample", "Online Auction", "A1",
                 1, 59500, 4165, 1500, "Lighting"});
        w.sell(S{"GLS-001", "Pressed Glass Cake Stand", QDate(2024, 3, 31), "C0002", "Lee Jones", "Shop", "B", 2, 2750,
                 0, 0, "Glassware"});
        w.sell(S{"FUR-001", "Oak Washstand", QDate(2024, 4, 1), "C1001", "Ann Carter", "online store", "a2", 1, 35000,
                 0, 5000, "Furniture"});
    }
    // Runs the criteria through the same ReportRun as a real report, but the callback collects the
    // item IDs instead of printing. The list therefore shows both which sales pass and the order
    // they come in; it stays empty when no row is handed over.
    QStringList ids(const ReportCriteria& c) {
        QStringList printed;
        ReportRun(w.ws, w.ui).run(ReportPage::SaleReports, c, [&](WorkArea& d) {
            for (d.goTop(); !d.eof(); d.skip(1)) printed << d.trimmed("id");
        });
        return printed;
    }
    test::ReportWorld w;
    test::PdfRunner out;
};

TEST_F(SaleReportsTest, DetailAndSummaryReadBack) {
    ReportCriteria c;
    EXPECT_TRUE(runSaleReport(w.ws, w.st, w.ui, out.runner(), c));
    const QString detail = test::pdfText(out.pdf("disposaldetail"));
    // 595.00 + 41.65 + 15.00; 2 x 27.50; 350.00 + 50.00: $1,106.65 in all.
    for (const char* s : {"Sales Report Detail", "Sale Date", "Customer", "C0001 Pat Sample", "$651.65", "$55.00",
                          "Report totals", "$1,106.65", "$1,000.00"})
        EXPECT_TRUE(detail.contains(s)) << s << "\n" << detail.toStdString();
    c.repformat_s = "sales report summary";
    EXPECT_TRUE(runSaleReport(w.ws, w.st, w.ui, out.runner(), c));
    const QString summary = test::pdfText(out.pdf("disposalsummary"));
    // Total cost as the sale page counts it: the costs each (here half the price) for every
    // piece, and the outbound shipping once: 500.00 + 65.00.
    for (const char* s : {"Sales Report Summary", "Sales recorded", "Total received", "$1,106.65", "Total Cost", "$565.00",
                          "$435.00"})
        EXPECT_TRUE(summary.contains(s)) << s << "\n" << summary.toStdString();
    EXPECT_FALSE(summary.contains("Oak Washstand"));  // no detail rows
}

// The summary adds up what the sold-items screen shows for each sale: the seller's premium
// counts once a piece, and cost and profit are the sale page's Total Cost and Total
// Profit/Loss to the cent.
TEST_F(SaleReportsTest, SummaryTotalsAreTheSalePages) {
    using S = test::ReportWorld::Sale;
    w.sell(S{"CLK-002", "Mantel Clock", QDate(2024, 6, 1), "C0009", "Pat Sample", "Shop", "", 2, 5000, 0, 500, ""});
    WorkArea& d = w.ws["disposed"];
    d.put("sprem", Money::fromCents(300));
    d.put("shipcost", Money::fromCents(200));
    const SaleTotals page = saleTotals(d);
    EXPECT_EQ(page.cost, Money::fromCents(6500));  // 2 x (25.00 + 2.00 + 3.00) + 5.00
    EXPECT_EQ(page.profit, Money::fromCents(3500));
    ReportCriteria c;
    c.repformat_s = "Sales Report Summary";
    c.allcus = false;
    c.rcus = "C0009";
    ASSERT_TRUE(runSaleReport(w.ws, w.st, w.ui, out.runner(), c));
    const QString summary = test::pdfText(out.pdf("disposalsummary"));
    for (const char* s : {"Seller's premiums $6.00", "$65.00", "$35.00"})
        EXPECT_TRUE(summary.simplified().contains(s)) << s << "\n" << summary.toStdString();
}

// The criteria in c build up from step to step, so each expected list is the result of all the
// settings made so far. Changing or moving one step changes what the later ones mean.
TEST_F(SaleReportsTest, CriteriaOfTheSalePage) {
    ReportCriteria c;
    c.ord = "Sold For";
    EXPECT_EQ(ids(c), (QStringList{"GLS-001", "FUR-001", "LMP-001"}));
    c.ord = "Sale Date";
    // Clearing the "all" switch is what brings the two dates into force. FUR-001, sold on April 1,
    // is one day past the range.
    c.alldat = false;
    c.bsdate = QDate(2024, 3, 1);
    c.esdate = QDate(2024, 3, 31);
    EXPECT_EQ(ids(c), (QStringList{"LMP-001", "GLS-001"}));  // both ends of the month
    c.allsellers = false;
    // The text matches the start of the seller's name in either case. "online store" matches as
    // well, but its sale is still shut out by the dates until alldat is set again below.
    c.rsel = "online";
    EXPECT_EQ(ids(c), (QStringList{"LMP-001"}));
    c.alldat = true;
    EXPECT_EQ(ids(c), (QStringList{"LMP-001", "FUR-001"}));
    c.allcus = false;
    // A prefix is enough: C1 finds C1001 but not C0001 or C0002.
    c.rcus = "C1";
    EXPECT_EQ(ids(c), (QStringList{"FUR-001"}));
    c.rcus = "c1";  // the customer ID compares case-sensitively
    // Drops the messages of earlier runs, so the check below sees just the note of this one.
    w.ui.clear();
    EXPECT_TRUE(ids(c).isEmpty());
    EXPECT_EQ(w.ui.texts(), QStringList{kNothingMatches});
    // Fresh criteria, because the date, seller and customer settings above would otherwise still
    // narrow the result.
    ReportCriteria code;
    code.allsalc = false;
    code.scode = "a";
    EXPECT_EQ(ids(code), (QStringList{"FUR-001", "LMP-001"}));  // item-ID order, either case
    // The fixture's sell() fills in no location, so these sales have an empty one.
    code.allloc = false;
    code.rloc = "";
    EXPECT_EQ(ids(code), (QStringList{"FUR-001", "LMP-001"}));  // an empty location passes empty fields
}

// Where the labels of one item land: the position of each label on its sheet.
QList<std::pair<int, int>> placed(report::ReportWriter& writer, const QString& layout, MemTable& rows, Sheet sheet) {
    // Measures the rendered page rather than the rows, so a wrong margin or label pitch in the
    // layout shows up as a wrong position. The lengths below are inches times 72, which gives
    // points.
    const report::Document doc = writer.render(layout, rows, {});
    const double left = (sheet == Sheet::Avery5160 ? 0.1875 : 0.15625) * 72, top = 0.5 * 72;
    const double hp = (sheet == Sheet::Avery5160 ? 2.75 : 4.1875) * 72, vp = (sheet == Sheet::Avery5160 ? 1.0 : 3.3333) * 72;
    const int columns = sheet == Sheet::Avery5160 ? 3 : 2;
    QList<std::pair<int, int>> out;  // (sheet, position)
    // Blank rows carry no name and so add nothing to the list. Pages count from 0 here, while
    // sheets and positions in the result count from 1.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::Op& op : doc.pages[p].ops)
            if (op.kind == report::Op::Text && op.text == QLatin1String("Brass Student Lamp")) {
                // The cast drops the fraction, so a text anywhere inside a label gives that
                // label's column and row. On the 5160 sheet a name at 220 points across and 690
                // down gives column (220 - 13.5) / 198 = 1 and row (690 - 36) / 72 = 9, which is
                // position 9 x 3 + 1 + 1 = 29.
                const int col = int((op.rect.left() - left) / hp), row = int((op.rect.top() - top) / vp);
                out.append({p + 1, row * columns + col + 1});
            }
    return out;
}

// Checks the row count and the printed place of the labels for several start positions, then the
// field widths, then an item with no stock. All of it works on the one current record, whose
// fields are overwritten as the test goes.
TEST(LabelRows, PositionsOnTheSheet) {
    test::OpenSample s;
    ASSERT_TRUE(s.ok);
    report::ReportWriter writer;
    writer.setLayoutFolder(s.tmp.programDir() + "layouts");
    WorkArea& v = s.v();
    // The seek below looks for an item ID, so the ID order has to be set first.
    v.setOrder("id");
    ASSERT_TRUE(v.seek(QStringLiteral("LMP-002")));
    struct Case { Sheet sheet; int start; int pieces; QList<std::pair<int, int>> expected; };
    // A sheet holds 30 labels on the 5160 (3 columns of 10) and 6 on the 5524 (2 columns of 3).
    // Starting at 30 with 3 pieces makes 29 blanks and 3 labels, 32 rows in all; rows 31 and 32
    // run over to positions 1 and 2 of the second sheet.
    const QList<Case> cases = {
        {Sheet::Avery5160, 1, 1, {{1, 1}}},
        {Sheet::Avery5160, 29, 2, {{1, 29}, {1, 30}}},
        {Sheet::Avery5160, 30, 3, {{1, 30}, {2, 1}, {2, 2}}},
        {Sheet::Avery5524, 6, 2, {{1, 6}, {2, 1}}},
    };
    for (const Case& k : cases) {
        // The quantity in stock decides how many labels are made. The value goes into the current
        // record, so the table must still stand on LMP-002.
        v.put("quantity", double(k.pieces));
        MemTable rows = itemLabelRows(v, k.sheet, k.start);
        // One blank row stands for each position skipped before the start, followed by one row for
        // each piece.
        EXPECT_EQ(rows.count(), k.start - 1 + k.pieces);
        const QString layout = k.sheet == Sheet::Avery5160 ? "avery5160" : "avery5524";
        EXPECT_EQ(placed(writer, layout, rows, k.sheet), k.expected) << layout.toStdString() << " from " << k.start;
    }
    // Cut to the label fields; the barcode kept as a number.
    v.put("name", QString(60, 'N'));
    v.put("id", QString(20, 'I'));
    v.put("barcode", 42.0);
    // Starting at position 1 puts no blank rows in front, so the top row is a real label. The
    // quantity is still 2 from the last case above.
    MemTable rows = itemLabelRows(v, Sheet::Avery5524, 1);
    rows.goTop();
    // The cast reads the row through Cursor, the type in which a layout runner receives its rows.
    EXPECT_EQ(static_cast<const Cursor&>(rows).value(QStringLiteral("name")).toText().size(), 25);
    EXPECT_EQ(static_cast<const Cursor&>(rows).value(QStringLiteral("id")).toText().size(), 10);
    EXPECT_EQ(static_cast<const Cursor&>(rows).value(QStringLiteral("barcode")).toDouble(), 42.0);
    // No stock from position 1: nothing to print, the note.
    v.put("quantity", 0.0);
    // Counts the calls of the runner, which prints nothing itself; it has to stay at 0.
    int ran = 0;
    s.ui.clear();
    EXPECT_FALSE(printItemLabels(s.ws, s.st, s.ui, [&](const QString&, Cursor&, report::PrintMode, const report::ReportVars&) { ++ran; },
                                 Sheet::Avery5160, 1, {}));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(s.ui.texts(), QStringList{"No Items Meet the Selection Criteria"});
}

// Covers the three ways to print items: labels for all items that meet the criteria, labels for
// the current item, and a single item in a one-item layout. The recorder is shared, so its lists
// are cleared wherever a later check compares them whole.
TEST(LabelRuns, PageLabelsAndPrintModes) {
    test::OpenSample s;
    ASSERT_TRUE(s.ok);
    test::PdfRunner out;
    out.setUp(s.tmp.programDir(), s.tmp.path("pdf/"));
    // The page: one label per item in stock (the clock has none), the dealer ID on them.
    ReportCriteria c;
    c.dealerid = "D-77";
    for (const QString& format : labelFormatNames()) {
        c.labformat = format;
        // Without this the list would still hold the layouts of the earlier formats, and the
        // comparison with a single layout would fail.
        out.runs.clear();
        EXPECT_TRUE(runItemLabels(s.ws, s.st, s.ui, out.runner(), c));
        // The result is dereferenced without a test, so each name in labelFormatNames() needs a
        // layout of its own.
        const QString layout = *labelFormatLayout(format);
        EXPECT_EQ(out.runs, QStringList{layout});
        const QString text = test::pdfText(out.pdf(layout));
        EXPECT_TRUE(text.contains("Oak Washstand")) << layout.toStdString();
        EXPECT_FALSE(text.contains("Walnut Mantel Clock")) << layout.toStdString();
        // The dealer ID is checked just on the layouts whose name starts with "avery".
        if (layout.startsWith("avery")) {
            EXPECT_TRUE(text.contains("D-77")) << layout.toStdString() << text.toStdString();
        }
    }
    // A category whose items have no stock: the note, nothing printed.
    c.allcat = false;
    // The clock seen missing from the labels above is in this category, so with its zero quantity
    // no label remains.
    c.rcat = "Clocks";
    out.runs.clear();
    s.ui.clear();
    EXPECT_FALSE(runItemLabels(s.ws, s.st, s.ui, out.runner(), c));
    EXPECT_TRUE(out.runs.isEmpty());
    EXPECT_EQ(s.ui.texts(), QStringList{kNothingMatches});

    // The current item's labels: 5160 previewed (its window prints), 5524 preview then dialog.
    WorkArea& v = s.v();
    v.setOrder("id");
    ASSERT_TRUE(v.seek(QStringLiteral("LMP-001")));
    out.runs.clear();
    // The page runs above recorded their print modes too, and the loop cleared only the layouts.
    out.modes.clear();
    EXPECT_TRUE(printItemLabels(s.ws, s.st, s.ui, out.runner(), Sheet::Avery5160, 1, "D-1"));
    EXPECT_TRUE(printItemLabels(s.ws, s.st, s.ui, out.runner(), Sheet::Avery5524, 1, "D-1"));
    EXPECT_EQ(out.runs, (QStringList{"avery5160", "avery5524"}));
    EXPECT_EQ(out.modes, (QList<report::PrintMode>{report::PrintMode::PreviewOnly,
                                                    report::PrintMode::PreviewThenPrintDialog}));
    // The whole name shows on the large label, wrapped where it must be.
    EXPECT_TRUE(test::pdfText(out.pdf("avery5524")).simplified().contains("Leaded Glass Table Lamp"));

    // One item alone in each one-item layout.
    for (OneItem k : {OneItem::Detail, OneItem::Summary, OneItem::WithImages}) {
        // Each layout starts from the same item again, whatever order or position the run before
        // it left behind.
        v.setOrder("id");
        ASSERT_TRUE(v.seek(QStringLiteral("LMP-001")));
        printOneItem(s.ws, s.st, out.runner(), v, k);
        const QString text = test::pdfText(out.pdf(oneItemLayout(k)));
        EXPECT_TRUE(text.contains("Leaded Glass Table Lamp")) << oneItemLayout(k).toStdString();
        EXPECT_FALSE(text.contains("Oak Washstand"));
        // Printing one item must leave the table on that item, since the caller goes on working
        // with the same WorkArea.
        EXPECT_EQ(v.trimmed("id"), "LMP-001");
    }
}

// Checks the rows first without printing, then the printed place of the address.
TEST(CustomerLabel, BlankPositionsThenTheAddress) {
    CustomerAddress who{"Pat", "Sample", "", "12 Elm Street", "", "Springfield", "IL", "62701"};
    MemTable rows = customerLabelRows(who, 30);
    // Position 30 gives 29 blank rows and the address as the last one. Record numbers start at 1,
    // so go(30) reaches the address and go(29) the blank just before it.
    ASSERT_EQ(rows.count(), 30);
    rows.go(30);
    EXPECT_EQ(static_cast<const Cursor&>(rows).value(QStringLiteral("lastname")).toText(), "Sample");
    rows.go(29);
    EXPECT_EQ(static_cast<const Cursor&>(rows).value(QStringLiteral("lastname")).toText(), "");
    EXPECT_EQ(customerLabelRows(who, 1).count(), 1);
    // Each field of the label rows has the type and width of its customer field.
    const TableLayout& customer = hl::layout(QStringLiteral("customer"));
    // Comparing whole field definitions catches a customer field that was changed in its table but
    // not in the label rows. The assertion comes first because the next check dereferences the
    // pointer.
    for (const FieldDef& f : rows.fields()) {
        ASSERT_NE(customer.field(f.name), nullptr) << f.name.toStdString();
        EXPECT_EQ(f, *customer.field(f.name)) << f.name.toStdString();
    }

    // The program files with their layouts are enough here: the address is passed in directly, so
    // no collection is opened.
    test::TempFolders tmp;
    ASSERT_TRUE(tmp.copyProgramFiles());
    test::PdfRunner out;
    out.setUp(tmp.programDir(), tmp.path("pdf/"));
    printCustomerLabelRows(out.runner(), who, 4);
    const auto words = test::pdfWords(out.pdf("address"));
    const auto found = test::findWords(words, "62701");
    // The ZIP code must be found exactly once, which also makes found[0] valid for the checks
    // below.
    ASSERT_EQ(found.size(), 1);
    // Position 4: the first label of the second row.
    EXPECT_LT(found[0].box.left(), 2.75 * 72);
    // The second row starts at the top margin of half an inch plus one label of one inch, and ends
    // one inch further down.
    EXPECT_GT(found[0].box.top(), 1.5 * 72);
    EXPECT_LT(found[0].box.top(), 2.5 * 72);
    EXPECT_EQ(out.modes, QList<report::PrintMode>{report::PrintMode::PreviewThenPrintDialog});
}

} // namespace
