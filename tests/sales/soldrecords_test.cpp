#include <gtest/gtest.h>
#include <QProcess>
#include "platform/forms/rowlocks.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "tables/collection.h"
#include "sales/soldrecords.h"
#include "salefixture.h"

using namespace hl;

namespace {

Money dollars(const char* s) { return Money::parse(QString::fromLatin1(s)); }

class SoldRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        ASSERT_TRUE(w.build(&why)) << why.toStdString();
        // Start from an empty sold-items table: the Sample collection's own sales go.
        WorkArea& d = w.sold();
        for (d.goTop(); !d.eof(); d.skip(1)) d.markDeleted();
        d.goTop();
    }
    // Appends a sold row and answers its record number.
    qint64 sale(qint64 serial, const QString& name, const QDate& sold = {}) {
        WorkArea& d = w.sold();
        d.appendBlank();
        d.put("serialno", serial);
        d.put("name", name);
        if (sold.isValid()) d.put("dispdate", sold);
        return d.recno();
    }
    QString currentName() { return w.sold().eof() ? QStringLiteral("<past end>") : w.sold().trimmed("name"); }

    test::SaleWorld w;
};

TEST_F(SoldRecordsTest, TotalsAreExactAndCountEveryCostOncePerPiece) {
    struct Case {
        const char* what;
        qint64 qty;
        const char *soldfor, *cost, *shipcost, *bprem, *restcost, *oth1, *oth2, *sprem, *shipping, *tax;
        const char *sell, *totalCost, *profit;
    } cases[] = {
        {"two pieces", 2, "50.00", "10.00", "2.00", "1.00", "0", "0", "0", "0", "5.00", "8.25", "100.00", "31.00", "69.00"},
        {"nothing sold", 0, "50.00", "10.00", "2.00", "1.00", "0", "0", "0", "0", "5.00", "0", "0", "5.00", "-5.00"},
        {"a loss with premiums", 3, "19.99", "15.00", "0.10", "1.50", "2.00", "0.33", "0.01", "1.00", "4.95", "4.95", "59.97",
         "64.77", "-4.80"},
        {"zero cost", 1, "0.10", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0.10", "0", "0.10"},
    };
    for (const Case& c : cases) {
        sale(900, QString::fromLatin1(c.what));
        WorkArea& d = w.sold();
        d.put("qty_sold", c.qty);
        d.put("soldfor", dollars(c.soldfor));
        d.put("cost", dollars(c.cost));
        d.put("shipcost", dollars(c.shipcost));
        d.put("bprem", dollars(c.bprem));
        d.put("restcost", dollars(c.restcost));
        d.put("othcost1", dollars(c.oth1));
        d.put("othcost2", dollars(c.oth2));
        d.put("sprem", dollars(c.sprem));
        d.put("shipping", dollars(c.shipping));
        d.put("tax_collec", dollars(c.tax));
        d.put("tax_colle2", dollars("1.00"));
        const SaleTotals t = saleTotals(d);
        EXPECT_EQ(t.sell, dollars(c.sell)) << c.what;
        EXPECT_EQ(t.cost, dollars(c.totalCost)) << c.what;
        EXPECT_EQ(t.profit, dollars(c.profit)) << c.what;
        // The tax enters no total; both tax amounts make the tax total.
        EXPECT_EQ(t.tax, dollars(c.tax) + dollars("1.00")) << c.what;
    }
    // A blank row, and past the end: every total 0.
    w.sold().appendBlank();
    EXPECT_EQ(saleTotals(w.sold()).cost, Money());
    w.sold().goBottom();
    w.sold().skip(1);
    EXPECT_EQ(saleTotals(w.sold()).sell, Money());
}

TEST_F(SoldRecordsTest, NextAndPreviousWrapThroughTheEnds) {
    sale(1, "A");
    sale(2, "B");
    SoldRecords r(w.ws, w.state, w.ui);
    r.first();
    EXPECT_EQ(currentName(), "A");
    r.next();
    EXPECT_EQ(currentName(), "B");
    r.next();
    EXPECT_EQ(currentName(), "<past end>");
    r.next();
    EXPECT_EQ(currentName(), "A");
    r.previous();  // on the first row: stays
    EXPECT_EQ(currentName(), "A");
    r.previous();  // and then the last
    EXPECT_EQ(currentName(), "B");
    EXPECT_EQ(w.ws.selected(), "disposed");
}

TEST_F(SoldRecordsTest, TheSaleHistoryShowsTheItemsSalesAndKeepsARowAddedThere) {
    sale(900, "Clock 1");
    sale(777, "Other item");
    sale(900, "Clock 2");
    sale(900, "Clock 3");
    SoldRecords r(w.ws, w.state, w.ui);
    r.limitToItem(900);
    EXPECT_EQ(w.sold().count(), 3);
    QStringList seen;
    for (r.first(); r.hasCurrent(); r.next()) seen << currentName();
    EXPECT_EQ(seen, (QStringList{"Clock 1", "Clock 2", "Clock 3"}));
    r.next();  // from past the end: the first of the three
    EXPECT_EQ(currentName(), "Clock 1");

    // Add New gives the row the item's serial number, so it stays in view.
    r.addNew();
    w.sold().put("name", QStringLiteral("Added"));
    EXPECT_EQ(w.sold().value("serialno").toInt(), 900);
    r.last();
    r.first();  // in the sold-items order, by name
    EXPECT_EQ(currentName(), "Added");
    EXPECT_EQ(w.sold().count(), 4);

    // A search hit of another item leaves the history on the item's first sale.
    r.last();
    r.goToSerial(777);
    EXPECT_EQ(currentName(), "Added");

    r.liftLimit();
    EXPECT_EQ(w.sold().count(), 5);
    // The full screen's Add New: no serial number.
    r.addNew();
    EXPECT_EQ(w.sold().value("serialno").toInt(), 0);
}

TEST_F(SoldRecordsTest, DeletingTheLastRowGoesToTheOneBeforeAndTheOnlyRowLeavesThePastEnd) {
    sale(1, "A");
    sale(2, "B");
    SoldRecords r(w.ws, w.state, w.ui);
    r.last();
    ASSERT_TRUE(r.deleteCurrent());
    EXPECT_EQ(currentName(), "A");
    EXPECT_EQ(w.ui.last().text, "Item Deleted......");
    EXPECT_EQ(w.ui.last().timeoutMs, 2000);
    ASSERT_TRUE(r.deleteCurrent());
    EXPECT_FALSE(r.hasCurrent());
    EXPECT_FALSE(r.deleteCurrent());
}

TEST_F(SoldRecordsTest, SearchFindsEveryItemsSalesIgnoringCaseButNotTheProvenance) {
    const qint64 color = sale(1, "Vase");
    w.sold().put("color", QStringLiteral("cobalt blue"));
    const qint64 memo = sale(2, "Plate");
    w.sold().put("apprasmemo", QStringLiteral("glaze is BLUEISH in places"));
    sale(3, "Bowl");
    w.sold().put("provenance", QStringLiteral("blue estate"));
    SoldRecords r(w.ws, w.state, w.ui);
    r.limitToItem(3);  // the history's limit does not narrow the search
    EXPECT_EQ(searchSold(w.sold(), QStringLiteral("  BLUE ")), (QList<qint64>{color, memo}));
    EXPECT_TRUE(searchSold(w.sold(), QString()).isEmpty());
}

TEST_F(SoldRecordsTest, DeleteByDateTakesTheRangeWithItsEdgesAndKeepsTheRest) {
    const QDate b(2026, 3, 10), e(2026, 3, 20);
    sale(1, "day before", b.addDays(-1));
    sale(2, "first day", b);
    sale(3, "middle", b.addDays(4));
    sale(4, "last day", e);
    sale(5, "day after", e.addDays(1));
    sale(6, "no date");
    WorkArea& items = w.items();
    const qint64 itemsBefore = items.count();

    int n = -1;
    // An empty end would select every row: refused, nothing marked.
    EXPECT_EQ(deleteSoldBetween(w.ws, false, b, QDate(), &n), RangeDeletion::EmptyDate);
    EXPECT_EQ(deleteSoldBetween(w.ws, false, QDate(), e, &n), RangeDeletion::EmptyDate);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(w.sold().count(), 6);
    // Beginning after the end: nothing, but no failure.
    EXPECT_EQ(deleteSoldBetween(w.ws, false, e, b, &n), RangeDeletion::Deleted);
    EXPECT_EQ(n, 0);

    w.ws.select("vaultix");
    EXPECT_EQ(deleteSoldBetween(w.ws, false, b, e, &n), RangeDeletion::Deleted);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(items.count(), itemsBefore);

    // What another reader sees in the file.
    const QString script = QStringLiteral(
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1]); t.open()\n"
        "print(','.join(sorted(r.name.strip() for r in t if not dbf.is_deleted(r) and r.serialno)))\n");
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, w.sold().path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "day after,day before,no date");
}

TEST_F(SoldRecordsTest, DeleteByDateWaitsForNoOtherDesktopsLock) {
    QString why;
    test::SaleWorld multi;
    ASSERT_TRUE(multi.build(&why, true)) << why.toStdString();
    const QDate day(2026, 5, 1);
    multi.sold().appendBlank();
    multi.sold().put("dispdate", day);
    multi.sold().put("serialno", qint64(42));
    multi.sold().flush();
    // Another desktop: the same table opened shared a second time, holding its lock.
    auto other = WorkArea::open(multi.sold().path(), OpenMode::Shared, QStringLiteral("disposed2"));
    ASSERT_TRUE(other->lockTable());
    EXPECT_EQ(deleteSoldBetween(multi.ws, true, day, day), RangeDeletion::Locked);
    other->unlockAll();
    int n = 0;
    EXPECT_EQ(deleteSoldBetween(multi.ws, true, day, day, &n), RangeDeletion::Deleted);
    EXPECT_EQ(n, 1);
    // The lock is given back: the other desktop can take it again.
    EXPECT_TRUE(other->lockTable());
}

// Two desktops on one shared folder: a sale being added here is not the other's to edit,
// and a sale the other deleted after this desktop showed it takes no edit.
TEST(SoldRecordsTwoDesktops, ARowBeingAddedOrDeletedElsewhereTakesNoEdit) {
    QString why;
    test::SaleWorld w;
    ASSERT_TRUE(w.build(&why, true)) << why.toStdString();
    State theirState = w.state;
    Workspace theirWs;
    ScriptedUi theirUi;
    usemulti(theirWs, theirState, theirUi);
    config(theirWs, theirState);
    SoldRecords mine(w.ws, w.state, w.ui), theirs(theirWs, theirState, theirUi);
    WorkArea& here = w.sold();
    WorkArea& there = theirWs["disposed"];

    mine.addNew();
    const qint64 r = here.recno();
    here.put("name", QStringLiteral("Walnut clock"));
    there.go(r);
    EXPECT_FALSE(theirs.edit());
    EXPECT_EQ(theirUi.last().text, soldtext::editLocked);
    EXPECT_ANY_THROW(there.put("name", QStringLiteral("Blank row taken")));
    ASSERT_TRUE(mine.save());
    ASSERT_TRUE(theirs.edit());
    there.put("soldfor", Money::parse("310"));
    ASSERT_TRUE(theirs.save());
    // The saving desktop shows the file's row.
    EXPECT_EQ(there.trimmed("name"), QStringLiteral("Walnut clock"));

    // Editing here holds the sale: a delete by date on the other desktop waits.
    const QDate day(2026, 5, 1);
    here.go(r);
    ASSERT_TRUE(mine.edit());
    here.put("dispdate", day);
    EXPECT_EQ(deleteSoldBetween(theirWs, true, day, day), RangeDeletion::Locked);
    ASSERT_TRUE(mine.save());
    EXPECT_EQ(here.money("soldfor"), Money::parse("310"));

    // Both show it; the other deletes it; Edit here is refused and a live row shown.
    there.go(r);
    ASSERT_EQ(deleteSoldBetween(theirWs, true, day, day), RangeDeletion::Deleted);
    w.ui.clear();
    EXPECT_FALSE(mine.edit());
    EXPECT_EQ(w.ui.last().text, rowlocks::goneText);
    EXPECT_TRUE(here.eof() || !here.isDeleted());
}

} // namespace
