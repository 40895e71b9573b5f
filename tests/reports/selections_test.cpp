// The stand-alone selections over a fixture with known dates, sales under two tax codes,
// expenses and customers in two code groups: each set, its order, its layout read back.
#include <gtest/gtest.h>
#include <QDir>
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "reportfixture.h"
#include "reports/selections.h"

using namespace hl;
using namespace hl::reports;

namespace {

// Fills the emptied collection with items, sales, expenses and customers for one shared table of
// cases. Each group holds rows just inside and just outside a limit, entered in an order that
// differs from the sorted ones, so a wrong comparison or a missing sort changes an expected list.
class SelectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        writer.setLayoutFolder(w.tmp.programDir() + "layouts");
        folder = w.tmp.path("pdf/");
        QDir().mkpath(folder);
        using I = test::ReportWorld::Item;
        // The purchase dates are counted back from today around a limit of 30 days: EDGE is on the
        // day itself, D31 one day before it, and NONE has no date. ZERO is the oldest but has no
        // stock, which shows whether a selection looks at the quantity.
        w.add(I{"OLD", "Zinc tub", "Metal", "", today.addDays(-400), 1, 1000});
        w.add(I{"EDGE", "Oak chair", "Furniture", "", today.addDays(-30), 2, 2000});
        w.add(I{"D31", "Brass lamp", "Lighting", "", today.addDays(-31), 1, 3000});
        w.add(I{"NONE", "Apple crate", "Furniture", "", QDate(), 1, 500});
        w.add(I{"ZERO", "Clock", "Clocks", "", today.addDays(-500), 0, 900});
        WorkArea& v = w.v();
        v.setOrder("id");
        // The appraisal fields are not part of Item, so they are written straight into the record
        // found here.
        ASSERT_TRUE(v.seek(QStringLiteral("OLD")));
        v.put("appdate", QDate(2024, 5, 1));
        v.put("appamt", Money::fromUnits(250));
        using S = test::ReportWorld::Sale;
        // The tax of the first two sales adds up to 8.00 + 4.00 = $12.00, and the sales of all
        // three to 100.00 + 2 x 25.00 + 50.00 = $200.00.
        w.sell(S{"S1", "Bowl", QDate(2024, 3, 1), "C1", "A", "Shop", "", 1, 10000, 800});
        w.sell(S{"S2", "Vase", QDate(2024, 3, 15), "C1", "A", "Shop", "", 2, 2500, 400});
        w.sell(S{"S3", "Jug", QDate(2024, 4, 2), "C1", "A", "Shop", "", 1, 5000, 0});
        WorkArea& d = w.ws["disposed"];
        // The sales fixture does not fill the two tax codes, so this writes them afterwards by
        // record number.
        auto code = [&d](int rec, const char* c1, const char* c2) {
            d.go(rec);
            d.put("ctaxcode", QString(c1));
            d.put("ctaxcode2", QString(c2));
        };
        d.goTop();
        // The number of the first new sale is read, not taken to be 1, because the collection's
        // own sale was only marked deleted. The three sales were appended one after another, so
        // the next two follow it.
        const qint64 first = d.recno();
        // The first two codes differ only in case: the tax summary joins them under NY, while the
        // search for the exact code leaves out "ny". The third sale has NY as its second code, and
        // must not be counted twice in the total.
        code(first, "ny", "");
        code(first + 1, "NY", "");
        code(first + 2, "CT", "NY");
        WorkArea& e = w.ws["expense"];
        // The large amount, in cents, is above 2 to the power of 53, where a double can no longer
        // hold every whole number, so it prints to the cent only if it is never passed through
        // one. The LL suffixes give all three tuples the same type, which the list needs.
        for (auto [cat, day, cents] : {std::tuple{"TRAVEL", QDate(2024, 3, 31), 1200LL}, std::tuple{"ADS", QDate(2024, 3, 1), 12345678901234567LL},
                                       std::tuple{"ADS", QDate(2024, 4, 1), 500LL}}) {
            e.appendBlank();
            e.put("categoryid", QString(cat));
            e.put("datepurch", day);
            e.put("amtspent", Money::fromCents(cents));
        }
        WorkArea& c = w.ws["customer"];
        // The customers of the Sample collection go as well, since the expected lists name each
        // customer found.
        for (c.goTop(); !c.eof(); c.skip(1)) c.markDeleted();
        // Entered with neither the IDs nor the last names in order, and with XY as the group that
        // a choice of AB must leave out.
        for (auto [id, last, group] : {std::tuple{"C3", "Young", "AB"}, std::tuple{"C1", "Adams", "AB"},
                                       std::tuple{"C2", "Moss", "XY"}}) {
            c.appendBlank();
            c.put("customerid", QString(id));
            c.put("lastname", QString(last));
            c.put("codegroup", QString(group));
            c.put("city", QString("Hudson"));
        }
    }
    // The values of one field over a selection's rows, in order.
    static QStringList column(Selection& s, const char* field) {
        QStringList out;
        for (s.rows->goTop(); !s.rows->eof(); s.rows->skip(1)) out << s.rows->value(QString::fromLatin1(field)).toText().trimmed();
        // Back to the top, because the same rows are rendered next.
        s.rows->goTop();
        return out;
    }
    // Renders with the selection's own layout and print mode. The file is named after the layout,
    // so a later selection with the same layout replaces it; the text is therefore read back at
    // once.
    QString pdf(Selection& s, const report::ReportVars& vars = {}) {
        const QString path = folder + s.layout + ".pdf";
        report::RunOptions o;
        o.summaryOnly = s.mode == report::PrintMode::SummaryOnly;
        writer.renderToPdf(s.layout, *s.rows, path, vars, o);
        return test::pdfText(path);
    }

    // Read once when the fixture is built, so all dates in a test count from the same day even if
    // midnight passes while it runs.
    const QDate today = QDate::currentDate();
    test::ReportWorld w;
    report::ReportWriter writer;
    QString folder;
};

TEST_F(SelectionsTest, SetsOrdersAndLayouts) {
    // A case holds a function instead of a finished Selection, so each selection is made only when
    // the loop reaches it.
    struct Case {
        const char* what;
        std::function<Selection()> select;
        const char* field;
        QStringList expected;
        QStringList printed;
    };
    Workspace& ws = w.ws;
    // Expected lists give both the rows and their order. With the limit 30 days back, the first
    // selection keeps EDGE, which is on the day itself, and the second drops it; its last argument
    // decides whether ZERO, without stock, stays out. An empty printed list means that the layout
    // only has to render. The category list also shows names from the Sample collection, as the
    // fixture leaves the lookup tables alone.
    const QList<Case> cases = {
        {"slow selling by date: the day itself and no date included, no stock never",
         [&] { return slowSellingByDate(ws, today.addDays(-30)); }, "id", {"OLD", "EDGE", "D31", "NONE"}, {"Oak chair", "Total"}},
        {"slow selling by 30 days: 31 days ago in, 30 out, by name",
         [&] { return slowSellingBefore(ws, today.addDays(-30), true); }, "id", {"NONE", "D31", "OLD"}, {"Zinc tub"}},
        {"qury037d: any quantity", [&] { return slowSellingBefore(ws, today.addDays(-30), false); }, "id",
         {"NONE", "D31", "ZERO", "OLD"}, {}},
        {"sales tax by code in capitals", [&] { return salesTaxByCode(ws, QDate(2024, 3, 1), QDate(2024, 4, 30)); },
         "code", {"CT", "NY"}, {"Tax Collected", "NY", "$12.00", "$200.00"}},
        {"qury032d: exact code, first then second", [&] { return salesWithTaxCode(ws, QDate(2024, 1, 1), QDate(2024, 12, 31), "NY"); },
         "name", {"Vase", "Jug"}, {"NY"}},
        {"expenses in the range by category", [&] { return expenses(ws, QDate(2024, 3, 1), QDate(2024, 3, 31)); },
         "categoryid", {"ADS", "TRAVEL"},
         {"TRAVEL", "$12.00", "$123,456,789,012,345.67", "$123,456,789,012,357.67"}},  // the largest amounts whole
        {"customer list by last name", [&] { return customerList(ws); }, "lastname", {"Adams", "Moss", "Young"},
         {"Customer ID", "Hudson"}},
        {"all customer labels by ID", [&] { return customerLabels(ws); }, "customerid", {"C1", "C2", "C3"}, {"Hudson"}},
        {"one code group", [&] { return customerLabels(ws, "AB", false); }, "customerid", {"C1", "C3"}, {}},
        {"an empty code matches everyone", [&] { return customerLabels(ws, "", false); }, "customerid", {"C1", "C2", "C3"}, {}},
        {"appraised items", [&] { return appraisedItems(ws, QDate(2024, 5, 1), QDate(2024, 5, 1)); }, "id", {"OLD"},
         {"Appraised", "$250.00"}},
        {"inventory analysis", [&] { return inventoryAnalysis(ws); }, "category",
         {"Clocks", "Furniture", "Furniture", "Lighting", "Metal"}, {"All categories"}},
        {"category list", [&] { return lookupList(ws, "category"); }, "category", {"Clocks", "Furniture", "Glassware", "Lighting", "None", "Pottery"},
         {"Wall, shelf and mantel clocks"}},
    };
    // The rows are compared before rendering, so a failure tells whether the selection or its
    // layout is wrong.
    for (const Case& k : cases) {
        Selection s = k.select();
        EXPECT_EQ(column(s, k.field), k.expected) << k.what;
        const QString text = pdf(s, selectionVars(ws, w.st, QStringLiteral("Selection")));
        for (const QString& p : k.printed) EXPECT_TRUE(text.contains(p)) << k.what << ": " << p.toStdString() << "\n" << text.toStdString();
    }
    // Lists of the other four tables render too.
    for (const char* t : {"subcat", "manuf", "pattern", "location"}) {
        Selection s = lookupList(ws, t);
        EXPECT_TRUE(pdf(s).contains("Total")) << t;
    }
}

// Three selections come up empty for different reasons: no sales in the range, no date, and an
// unknown code group. Each must give its own message without calling the runner.
TEST_F(SelectionsTest, NothingFoundTellsAndPrintsNothing) {
    int ran = 0;
    LayoutRunner runner = [&](const QString&, Cursor&, report::PrintMode, const report::ReportVars&) { ++ran; };
    Selection tax = salesTaxByCode(w.ws, QDate(2020, 1, 1), QDate(2020, 1, 31));
    EXPECT_FALSE(runSelection(w.ui, runner, tax));
    Selection none = slowSellingByDate(w.ws, QDate());  // no date given: nothing
    EXPECT_FALSE(runSelection(w.ui, runner, none));
    // The last argument is the message shown when no customer has the code group.
    Selection group = customerLabels(w.ws, "QQ", false, kNoCodeGroup);
    EXPECT_FALSE(runSelection(w.ui, runner, group));
    EXPECT_EQ(ran, 0);
    // The messages are compared in the order of the runs above, so moving one run means moving its
    // text.
    EXPECT_EQ(w.ui.texts(), (QStringList{kNoTax, kNoItems, kNoCodeGroup}));
    // A list does not count: an empty list still previews.
    for (WorkArea& p = w.ws["pattern"]; !p.eof(); p.skip(1)) p.markDeleted();
    // Selected after all patterns were marked deleted, so the list has no rows. The runner's
    // counter must still go from 0 to 1.
    Selection list = lookupList(w.ws, "pattern");
    EXPECT_TRUE(runSelection(w.ui, runner, list));
    EXPECT_EQ(ran, 1);
}

} // namespace
