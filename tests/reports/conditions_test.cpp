// The report conditions, orders and runs over a small item table: what a record filter of
// the criteria lets through, in which order, and what the run leaves behind.
#include <gtest/gtest.h>
#include "reportfixture.h"
#include "reports/conditions.h"
#include "reports/reportrun.h"

using namespace hl;
using namespace hl::reports;

namespace {

// Gives each test its own five items. They differ in just the ways the conditions must tell apart:
// letter case, a blank after a category, a category that only begins like another, an empty
// location, an empty date, and quantities above, at and below zero.
class ConditionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a table
        // that could not be set up.
        ASSERT_TRUE(w.ok);
        using I = test::ReportWorld::Item;
        w.add(I{"A1", "Oil lamp", "Lighting", "Showroom", QDate(2024, 3, 1), 1, 1000, "Eastlake", "Bradley", "Oil"});
        w.add(I{"A2", "Table lamp", "lighting ", "Booth 12", QDate(2024, 2, 29), 0, 2000, "", "Handel", "Electric"});
        w.add(I{"A3", "Lamp chimney", "Lighting Parts", "Showroom", QDate(2024, 3, 2), 3, 300, "", "", ""});
        w.add(I{"B1", "Washstand", "Furniture", "Warehouse", QDate(), -1, 14000, "Eastlake", "", ""});
        w.add(I{"B2", "Blanket chest", "Furniture", "", QDate(2024, 3, 1), 2, 9000, "", "", ""});
    }

    // Returns the ids that the criteria let through. They are sorted, so a case says which items
    // pass and nothing about their order, and the filter is lifted again before the next case.
    QStringList passing(const ReportCriteria& c, ReportPage page = ReportPage::ItemReports) {
        WorkArea& t = w.v();
        const ConditionSet set = collectConditions(c, page);
        t.setFilter(set.predicate(t));
        QStringList ids = w.walk();
        t.clearFilter();
        ids.sort();
        return ids;
    }

    test::ReportWorld w;
};

// The choose function changes only what its case is about; everything else keeps the defaults of a
// new ReportCriteria, which let every item through.
struct Case {
    const char* what;
    std::function<void(ReportCriteria&)> choose;
    QStringList expected;
    ReportPage page = ReportPage::ItemReports;
};

TEST_F(ConditionsTest, EachCriterionAloneAndAllTogether) {
    // A criterion counts only when its "all" flag is false. The flag with an empty text is
    // therefore a choice of its own: no item has an empty category, so nothing passes, while an
    // empty location finds B2.
    const QList<Case> cases = {
        {"no criteria: every item", [](ReportCriteria&) {}, {"A1", "A2", "A3", "B1", "B2"}},
        // Whole-length equality in capitals: "Lighting Parts" is another category.
        {"category", [](ReportCriteria& c) { c.allcat = false; c.rcat = "LIGHTING"; }, {"A1", "A2"}},
        {"empty category chosen: only empty fields", [](ReportCriteria& c) { c.allcat = false; }, {}},
        {"subcategory", [](ReportCriteria& c) { c.allscat = false; c.rscat = "oil"; }, {"A1"}},
        {"pattern", [](ReportCriteria& c) { c.allpat = false; c.rpat = "Eastlake"; }, {"A1", "B1"}},
        {"manufacturer", [](ReportCriteria& c) { c.allman = false; c.rman = "handel"; }, {"A2"}},
        {"empty location chosen", [](ReportCriteria& c) { c.allloc = false; c.rloc = ""; }, {"B2"}},
        {"location", [](ReportCriteria& c) { c.allloc = false; c.rloc = "Showroom"; }, {"A1", "A3"}},
        {"one-day range holds that day",
         [](ReportCriteria& c) { c.alldate = false; c.bacqdate = c.eacqdate = QDate(2024, 3, 1); }, {"A1", "B2"}},
        {"range edges both inside",
         [](ReportCriteria& c) { c.alldate = false; c.bacqdate = QDate(2024, 2, 29); c.eacqdate = QDate(2024, 3, 1); },
         {"A1", "A2", "B2"}},
        {"range ending before it starts",
         [](ReportCriteria& c) { c.alldate = false; c.bacqdate = QDate(2024, 3, 2); c.eacqdate = QDate(2024, 3, 1); }, {}},
        {"empty start: open at the start, never an empty date",
         [](ReportCriteria& c) { c.alldate = false; c.eacqdate = QDate(2024, 3, 1); }, {"A1", "A2", "B2"}},
        {"quantity above zero", [](ReportCriteria& c) { c.allqty = false; }, {"A1", "A3", "B2"}},
        {"labels always take the quantity condition", [](ReportCriteria&) {}, {"A1", "A3", "B2"},
         ReportPage::ItemLabels},
        {"category then date range",
         [](ReportCriteria& c) {
             // Furniture alone gives B1 and B2, the day alone A1 and B2. Both conditions must
             // hold, which leaves B2.
             c.allcat = false; c.rcat = "Furniture";
             c.alldate = false; c.bacqdate = c.eacqdate = QDate(2024, 3, 1);
         },
         {"B2"}},
        {"all together",
         [](ReportCriteria& c) {
             // The letter case differs from the stored texts in several criteria, and A1 must
             // still pass all seven.
             c.allcat = false; c.rcat = "lighting";
             c.allscat = false; c.rscat = "Oil";
             c.allpat = false; c.rpat = "EASTLAKE";
             c.allman = false; c.rman = "Bradley";
             c.allloc = false; c.rloc = "showroom";
             c.alldate = false; c.bacqdate = QDate(2024, 1, 1); c.eacqdate = QDate(2024, 12, 31);
             c.allqty = false;
         },
         {"A1"}},
    };
    for (const Case& k : cases) {
        // New criteria for every case, so that no flag set by one case leaks into the next.
        ReportCriteria c;
        k.choose(c);
        EXPECT_EQ(passing(c, k.page), k.expected) << k.what;
    }
}

// The sale conditions: prefixes, case-sensitive for the customer, in capitals for the
// sale code and the seller; an empty text passes every row.
TEST(SaleConditions, PrefixComparisons) {
    struct Row { const char* soldid; const char* salecode; const char* seller; };
    // The second id begins with a small c and the third has a 1 after the C, so the prefix C0
    // fails on both for different reasons.
    const Row rows[] = {{"C0001", "Abc", "Online Auction"}, {"c0002", "ax", "Shop"}, {"C1001", "B", "online store"}};
    struct Check { ReportField field; Comparison cmp; const char* value; QList<bool> expected; };
    // A single blank counts as empty and passes every row. "Online Auction House" is longer than
    // any stored seller, and the prefix test must not pass when only the shorter stored text
    // agrees.
    const Check checks[] = {
        {ReportField::Customer, Comparison::CaseSensitivePrefix, "C0", {true, false, false}},
        {ReportField::Customer, Comparison::CaseSensitivePrefix, "", {true, true, true}},
        {ReportField::SaleCode, Comparison::UpperPrefix, "a", {true, true, false}},
        {ReportField::SaleCode, Comparison::UpperPrefix, " ", {true, true, true}},
        {ReportField::Seller, Comparison::UpperPrefix, "ONLINE", {true, false, true}},
        {ReportField::Seller, Comparison::UpperPrefix, "Online Auction House", {false, false, false}},
    };
    for (const Check& k : checks) {
        const Condition c{k.field, k.cmp, QString::fromUtf8(k.value), {}, {}};
        for (int i = 0; i < 3; ++i) {
            const char* stored = k.field == ReportField::Customer ? rows[i].soldid
                                 : k.field == ReportField::SaleCode ? rows[i].salecode
                                                                    : rows[i].seller;
            // The stored text is padded to 30 characters, as a value read from a fixed-width field
            // would be, so the comparison has to cope with trailing blanks.
            EXPECT_EQ(c.passesText(QString::fromUtf8(stored).leftJustified(30)), k.expected[i]) << k.value << " " << i;
        }
    }
}

TEST_F(ConditionsTest, CollectedInTheCriteriaOrderForEachPage) {
    ReportCriteria c;
    // The flags are cleared in another order than the conditions are expected in, which shows that
    // the order comes from collectConditions.
    c.allloc = false;
    c.allcat = false;
    // alldat and alldate are separate flags: the first brings in the sale date on the sale page,
    // the second the acquisition date on the item page. Both are cleared here, and each page must
    // take only its own.
    c.alldat = false;
    c.alldate = false;
    c.allcus = c.allsalc = c.allsellers = false;
    auto fields = [](const ConditionSet& s) {
        QList<ReportField> out;
        for (const Condition& k : s.conditions()) out << k.field;
        return out;
    };
    EXPECT_EQ(fields(collectConditions(c, ReportPage::ItemReports)),
              (QList<ReportField>{ReportField::Category, ReportField::Location, ReportField::AcqDate}));
    EXPECT_EQ(fields(collectConditions(c, ReportPage::SaleReports)),
              (QList<ReportField>{ReportField::Category, ReportField::Location, ReportField::SaleDate,
                                  ReportField::Customer, ReportField::SaleCode, ReportField::Seller}));
    // The labels page adds its quantity condition by itself, and that does not count as a choice.
    EXPECT_FALSE(collectConditions(ReportCriteria(), ReportPage::ItemLabels).hasChoice());
}

TEST_F(ConditionsTest, OrderNamesPickTheirTags) {
    EXPECT_EQ(orderNames(ReportPage::ItemReports).size(), 15);
    EXPECT_EQ(orderNames(ReportPage::SaleReports).size(), 17);
    // Blanks around the name and letter case do not matter.
    EXPECT_EQ(orderTag("  retail price ", ReportPage::ItemReports), "sellprice");
    // An order that the page does not offer gives an empty tag, which the run below takes as a
    // sign to leave the order alone.
    EXPECT_EQ(orderTag("Sale Date", ReportPage::ItemReports), "");
    EXPECT_EQ(orderTag("Sale Date", ReportPage::SaleReports), "dispdate");
    // Every order name of both pages names a tag of its table.
    for (ReportPage page : {ReportPage::ItemReports, ReportPage::SaleReports})
        for (const QString& name : orderNames(page))
            EXPECT_TRUE(w.ws[pageTable(page)].tagNames().contains(orderTag(name, page), Qt::CaseInsensitive))
                << name.toStdString();
}

// The run: the order stays, the filter (the item screen's zero-quantity one too) is gone,
// a count of nothing tells the user and runs nothing.
TEST_F(ConditionsTest, TheRunOrdersFiltersAndLiftsTheFilter) {
    WorkArea& t = w.v();
    // Set before the run to show that the run replaces it: B1 has quantity -1 and would stay
    // hidden if both filters applied.
    t.setFilter([](const WorkArea& r) { return r.number("quantity") > 0; });  // "Hide items with zero qty"
    ReportCriteria c;
    c.ord = "Item Name";
    c.allcat = false;
    c.rcat = "Furniture";
    QStringList printed;
    ReportRun run(w.ws, w.ui);
    EXPECT_TRUE(run.run(ReportPage::ItemReports, c, [&](WorkArea& rows) {
        for (rows.goTop(); !rows.eof(); rows.skip(1)) printed << rows.trimmed("id");
    }));
    // Blanket chest comes before Washstand, so the ids are in reverse.
    EXPECT_EQ(printed, (QStringList{"B2", "B1"}));  // by name, the negative quantity included
    EXPECT_FALSE(t.hasFilter());
    EXPECT_EQ(t.order().toLower(), "name");
    // Item reports run without counting first, and -1 says that no count was made. It differs from
    // 0, which means a count found nothing.
    EXPECT_EQ(run.counted(), -1);

    // "Sale Date" is no item order: the item table keeps its order.
    c.ord = "Sale Date";
    run.run(ReportPage::ItemReports, c, [](WorkArea&) {});
    EXPECT_EQ(t.order().toLower(), "name");

    // Labels count: nothing matches, the note shows, nothing runs, the filter stays.
    t.setFilter([](const WorkArea& r) { return r.number("quantity") > 0; });
    c.rcat = "Toys";
    c.ord = "Cost";
    bool ran = false;
    // Empties the record of shown texts, so that the check below sees only the note from this run.
    w.ui.clear();
    EXPECT_FALSE(run.run(ReportPage::ItemLabels, c, [&](WorkArea&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(run.counted(), 0);
    EXPECT_EQ(w.ui.texts(), QStringList{kNothingMatches});
    EXPECT_TRUE(t.hasFilter());
    EXPECT_EQ(t.order().toLower(), "cost");  // the order is applied before the count

    // A category whose items all have no stock gives the note on the labels page too.
    c.rcat = "lighting";
    // Lighting in Booth 12 is A2 alone. It meets both choices, but its quantity of 0 fails the
    // condition that labels add.
    c.allloc = false;
    c.rloc = "Booth 12";
    EXPECT_FALSE(run.run(ReportPage::ItemLabels, c, [&](WorkArea&) { ran = true; }));
    EXPECT_FALSE(ran);
}

} // namespace
