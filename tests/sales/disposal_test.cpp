/*
 * Posts sales against real tables built by the fixture and checks what ends up on the item row, on
 * the sold row and on the scripted screen. A pending sale lives partly on the item row (quantity,
 * price, seller, premium) and partly in the state's sale entry (customer, tax, shipping), and
 * Disposal reads both for the item the table stands on. It appends the sold row first, then lowers
 * the stock, then clears the pending values, and the failure tests depend on that order.
 * SaleSession wraps this from start to record or cancel and holds the item's lock meanwhile.
 * SaleReportPrompt runs after a posting and works from the row where the sold table then stands.
 */
#include <gtest/gtest.h>
#include <QDateTime>
#include <QProcess>
#include "sales/disposal.h"
#include "sales/salereportprompt.h"
#include "sales/saleamounts.h"
#include "sales/salesession.h"
#include "salefixture.h"

using namespace hl;
using hl::sales::Disposal;

namespace {

// Amounts are written as text and parsed, so an expected value such as 0.01 never passes through a
// binary double.
Money dollars(const char* s) { return Money::parse(QString::fromLatin1(s)); }

class SaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a
        // half-built world; the text in why is then the only clue to the cause.
        QString why;
        ASSERT_TRUE(w.build(&why)) << why.toStdString();
    }
    // The pending sale of the current item, as the sell tab leaves it.
    void enterPending(qint64 qty, Money each) {
        // Both values go to the row where the item table stands, so a test must have added or gone
        // to its item first.
        w.items().put("qty_sold", qty);
        w.items().put("soldfor", each);
    }
    // count() leaves out rows marked deleted, whereas recCount() includes them. The withdrawal
    // test relies on this difference.
    qint64 soldRows() { return w.sold().count(); }

    // GoogleTest makes a new fixture object for each test, so tables, state and recorded messages
    // do not carry over from one test to another.
    test::SaleWorld w;
};

TEST_F(SaleTest, StockGoesDownAndTheSoldRowKeepsWhatIsLeft) {
    // Selling more than is there is allowed: 7 out of 5 leaves -2. A quantity of 0 is posted too,
    // with a sold row and an unchanged stock of 5.
    struct { qint64 stock, sold, left; } cases[] = {{5, 2, 3}, {5, 7, -2}, {5, 0, 5}, {1, 1, 0}};
    for (const auto& c : cases) {
        // A new item in each pass gives the case its own starting stock, whatever the case before
        // left behind.
        w.addItem(c.stock, dollars("10.00"));
        enterPending(c.sold, dollars("10.00"));
        const qint64 before = soldRows();
        // Shown messages pile up in the scripted screen, so without this the count of one further
        // down would fail from the second case on.
        w.ui.clear();
        ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run()) << c.stock << "-" << c.sold;
        EXPECT_EQ(w.items().value("quantity").toInt(), c.left);
        // One posting adds one row, whether it sells 0, 2 or 7 pieces; the number of pieces stands
        // in qty_sold.
        EXPECT_EQ(soldRows(), before + 1);
        // `disposed` stands on the new row: a snapshot of the item with its lowered stock.
        EXPECT_EQ(w.sold().value("quantity").toInt(), c.left);
        EXPECT_EQ(w.sold().value("qty_sold").toInt(), c.sold);
        EXPECT_EQ(w.sold().value("serialno").toInt(), 900);
        EXPECT_EQ(w.sold().trimmed("name"), "Mantel Clock");
        // The cost comes over with the snapshot of the item; it is not taken from the selling
        // price entered for the sale.
        EXPECT_EQ(w.sold().money("cost"), Money::fromUnits(40));
        ASSERT_EQ(w.ui.shown().size(), 1);
        EXPECT_EQ(w.ui.last().kind, ScriptedUi::Kind::Note);
        EXPECT_EQ(w.ui.last().text, "Sale Recorded........");
        EXPECT_EQ(w.ui.last().timeoutMs, 2000);
    }
}

TEST_F(SaleTest, TheSaleEntryLandsInItsSoldFields) {
    w.addItem(4, dollars("25.00"));
    // This is a reference to the live table, not a copy, so the checks after run() read the row as
    // the posting left it.
    WorkArea& item = w.items();
    enterPending(2, dollars("22.50"));
    item.put("howdisp", QStringLiteral("sold"));
    item.put("wheredisp", QStringLiteral("Online Auction"));
    item.put("salecode", QStringLiteral("A1"));
    // The figures agree with one another: 10 % of 22.50 is 2.25 for one piece, and the tax below
    // is 8.25 % of 2 x 22.50 = 45.00, which is 3.7125 and rounds to 3.71.
    item.put("sprem", dollars("2.25"));
    item.put("spremperc", 10.0);
    item.put("disposmemo", QStringLiteral("Paid by cheque"));
    SaleEntry& s = w.state.sale;
    s.custid = "C0001";
    s.company = "Elm Antiques";
    s.name = "Pat Sample";
    s.address = "12 Elm Street";
    s.address2 = "Suite 4";
    s.city = "Springfield";
    s.state = "IL";
    s.zip = "62701";
    s.taxcode = "NY";
    s.taxcollected = dollars("3.71");
    s.shipping = dollars("12.00");
    s.shiptype = "Parcel post";
    s.tracking = "1Z999";
    s.saledate = QDate(2024, 3, 5);
    // A locked date outlives the reset that follows a sale, so that several sales can be entered
    // for one day; the last check of this test depends on it.
    s.lockdate = true;
    // Two seconds of slack on either side let the check hold even if the stored time is coarser
    // than the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);

    ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
    const WorkArea& r = w.sold();
    // The second address line goes to soldaddr1, the tax code to ctaxcode and the tax to
    // tax_collec, a name that fills the ten characters a DBF field name may have.
    const QList<QPair<const char*, Value>> expected = {
        {"qty_sold", qint64(2)}, {"soldfor", dollars("22.50")}, {"howdisp", "sold"},
        {"wheredisp", "Online Auction"}, {"salecode", "A1"}, {"sprem", dollars("2.25")},
        {"soldid", "C0001"}, {"soldcomp", "Elm Antiques"}, {"soldname", "Pat Sample"},
        {"soldaddr", "12 Elm Street"}, {"soldaddr1", "Suite 4"}, {"soldcity", "Springfield"},
        {"soldstate", "IL"}, {"soldzip", "62701"}, {"tax_collec", dollars("3.71")}, {"ctaxcode", "NY"},
        {"shipping", dollars("12.00")}, {"shiptype", "Parcel post"}, {"tracking", "1Z999"},
        {"disposmemo", "Paid by cheque"}};
    // The kind of the expected value picks the comparison: dollars() gives Currency, qint64 gives
    // Integer, and the rest is text, compared without the blanks that pad a fixed-width field.
    for (const auto& [field, v] : expected) {
        if (v.kind() == Value::Kind::Currency) EXPECT_EQ(r.money(field), v.toMoney()) << field;
        else if (v.kind() == Value::Kind::Integer) EXPECT_EQ(r.value(field).toInt(), v.toInt()) << field;
        else EXPECT_EQ(r.trimmed(field), v.toText()) << field;
    }
    EXPECT_DOUBLE_EQ(r.number("spremperc"), 10.0);
    // Two dates are kept apart: dispdate is the date the user entered for the sale, while saledate
    // on the sold row is the moment of posting.
    EXPECT_EQ(r.date("dispdate"), QDate(2024, 3, 5));
    EXPECT_GE(r.value("saledate").toDateTime(), before);
    EXPECT_LE(r.value("saledate").toDateTime(), QDateTime::currentDateTime().addSecs(2));

    // The item's pending sale is cleared, but for the premium and tax that Record Sale
    // clears after the prompt; the sale entry values are reset, the locked date kept.
    EXPECT_EQ(item.value("qty_sold").toInt(), 0);
    EXPECT_TRUE(item.money("soldfor").isZero());
    for (const char* f : {"howdisp", "wheredisp", "salecode", "disposmemo", "soldid", "soldname"})
        EXPECT_EQ(item.trimmed(f), "") << f;
    // The item gives up its disposal date even though the sale entry keeps its locked one.
    EXPECT_FALSE(item.date("dispdate").isValid());
    EXPECT_EQ(item.money("sprem"), dollars("2.25"));
    EXPECT_TRUE(s.custid.isEmpty() && s.name.isEmpty() && s.address2.isEmpty() && s.taxcode.isEmpty());
    EXPECT_TRUE(s.shipping.isZero() && s.taxcollected.isZero());
    EXPECT_EQ(s.saledate, QDate(2024, 3, 5));
}

// The sold row as a reader nobody here wrote sees it in the files.
TEST_F(SaleTest, TheSoldRowReadsBackWithDbfread) {
    w.addItem(5, dollars("10.00"));
    enterPending(2, dollars("10.00"));
    w.items().put("disposmemo", QStringLiteral("Paid by cheque"));
    w.state.sale.name = "Pat Sample";
    w.state.sale.taxcollected = dollars("1.65");
    w.state.sale.saledate = QDate(2024, 3, 5);
    ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
    // Strict decoding makes a byte outside the code page an error instead of a replacement
    // character. SALEDATE is tested for presence alone, because its time differs from run to run.
    const QString script = QStringLiteral(
        "import dbfread, sys\n"
        "rows = list(dbfread.DBF(sys.argv[1], char_decode_errors='strict', encoding='cp1252'))\n"
        "r = rows[-1]\n"
        "print('|'.join(str(x) for x in [r['SERIALNO'], r['QUANTITY'], r['QTY_SOLD'], r['SOLDFOR'], "
        "r['TAX_COLLEC'], r['SOLDNAME'], r['DISPDATE'], r['DISPOSMEMO'], r['SALEDATE'] is not None]))\n");
    QProcess p;
    // With -c, Python puts the first further argument in sys.argv[1], here the path of the sold
    // table. This process still has the table open, so the row must have reached the file by the
    // time run() returned.
    p.start("/usr/bin/python3", {"-c", script, w.sold().path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The reader's numbers print without trailing zeros, so 10.00 appears as 10. Quantity 3 is the
    // stock left of 5 after selling 2.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString(),
              "900|3|2|10|1.65|Pat Sample|2024-03-05|Paid by cheque|True");
}

TEST_F(SaleTest, TwoSalesOfOneItemGiveTwoRowsWithOneSerialNumber) {
    w.addItem(5, dollars("10.00"));
    for (int i = 0; i < 2; ++i) {
        // The pending sale must be entered again for the second pass, since the first posting set
        // qty_sold back to 0. The table still stands on the same item, so the stock goes 5, 4, 3.
        enterPending(1, dollars("10.00"));
        ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
    }
    EXPECT_EQ(w.items().value("quantity").toInt(), 3);
    auto rows = ResultSet::select(w.sold(), [](const WorkArea& t) { return t.value("serialno").toInt() == 900; });
    EXPECT_EQ(rows->count(), 2);
}

TEST_F(SaleTest, NoCurrentItemRecordsNothingAndSaysNothing) {
    WorkArea& items = w.items();
    items.goBottom();
    // One step past the last row puts the table at its end, where there is no current item.
    items.skip();
    ASSERT_TRUE(items.eof());
    const qint64 before = soldRows();
    // Having no item is answered with false, not with an exception or a message; the caller sees
    // nothing but the return value.
    EXPECT_FALSE(Disposal(w.ws, w.state, w.ui).run());
    EXPECT_EQ(soldRows(), before);
    EXPECT_TRUE(w.ui.shown().isEmpty());
}

TEST_F(SaleTest, AValueTheSoldRowWouldRefuseChangesNothing) {
    // The pointer to member lets one loop spoil a different entry field per case. The check mark
    // U+2713 has no place in code page 1252, so it fails by its character and not by its length.
    struct { const char* what; QString SaleEntry::*member; QString value; const char* inMessage; } cases[] = {
        {"customer id of 16", &SaleEntry::custid, QString(16, QLatin1Char('X')), "Customer ID holds 16 characters"},
        {"name outside the code page", &SaleEntry::name, QString::fromUtf8("Pat \u2713"), "Sold To holds the character"},
        {"tracking of 41", &SaleEntry::tracking, QString(41, QLatin1Char('9')), "Tracking # holds 41 characters"},
    };
    for (const auto& c : cases) {
        w.addItem(5, dollars("10.00"));
        enterPending(2, dollars("10.00"));
        // Starting from an empty entry leaves exactly one bad value, so the message can be about
        // nothing else.
        w.state.sale = SaleEntry();
        w.state.sale.*c.member = c.value;
        const qint64 before = soldRows();
        w.ui.clear();
        EXPECT_FALSE(Disposal(w.ws, w.state, w.ui).run()) << c.what;
        // The check runs before the first write: stock stays 5 and the pending quantity stays 2,
        // so the user can correct the entry and record again.
        EXPECT_EQ(w.items().value("quantity").toInt(), 5) << c.what;
        EXPECT_EQ(w.items().value("qty_sold").toInt(), 2) << c.what;
        EXPECT_EQ(soldRows(), before) << c.what;
        ASSERT_EQ(w.ui.shown().size(), 1) << c.what;
        EXPECT_EQ(w.ui.last().kind, ScriptedUi::Kind::Message);
        EXPECT_TRUE(w.ui.last().text.startsWith("The sale was not recorded: ")) << c.what;
        EXPECT_TRUE(w.ui.last().text.contains(QLatin1String(c.inMessage))) << w.ui.last().text.toStdString();
        EXPECT_EQ(w.state.sale.*c.member, c.value) << "the entry stays for the user to mend";
    }
    // A stock that the quantity field could not hold after the sale.
    w.state.sale = SaleEntry();
    // The limit applies to the result, not to the two inputs: -9999999 - 9999 = -10009998, one
    // digit longer than the stock the field holds now.
    w.addItem(-9999999, dollars("10.00"));
    enterPending(9999, dollars("10.00"));
    const qint64 before = soldRows();
    w.ui.clear();
    EXPECT_FALSE(Disposal(w.ws, w.state, w.ui).run());
    EXPECT_EQ(w.items().value("quantity").toInt(), -9999999);
    EXPECT_EQ(soldRows(), before);
    ASSERT_EQ(w.ui.shown().size(), 1);
    EXPECT_TRUE(w.ui.last().text.contains("the quantity left in stock (-10009998) is too large"))
        << w.ui.last().text.toStdString();
}

TEST_F(SaleTest, TheSoldRowIsInTheFileBeforeTheStockGoesDown) {
    w.addItem(5, dollars("10.00"));
    enterPending(2, dollars("10.00"));
    const qint64 before = w.sold().recCount();
    // -1 means that no change has been seen yet; a real row count or the expected stock of 3
    // cannot be mistaken for it.
    qint64 soldRowsAtFirstItemChange = -1;
    qint64 stockAtFirstItemChange = -1;
    {
        // The watcher is the context of the connection, so the end of this block disconnects the
        // lambda and later changes to the item no longer reach it.
        QObject watcher;
        QObject::connect(&w.items(), &WorkArea::changed, &watcher, [&] {
            // Clearing the pending sale changes the item again after the stock, so later signals
            // must not overwrite the first reading.
            if (soldRowsAtFirstItemChange >= 0) return;
            soldRowsAtFirstItemChange = w.sold().recCount();
            stockAtFirstItemChange = w.items().value("quantity").toInt();
        });
        ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
    }
    // The first change to the item is its stock, made once the sold row is there.
    EXPECT_EQ(stockAtFirstItemChange, 3);
    // This order means that a posting which breaks off between the two steps has a sold row that
    // can be withdrawn, not a lowered stock with no record of why.
    EXPECT_EQ(soldRowsAtFirstItemChange, before + 1);
}

TEST_F(SaleTest, AStockThatCannotBeLoweredWithdrawsTheSoldRowAndGivesTheStockBack) {
    w.addItem(5, dollars("10.00"));
    enterPending(2, dollars("10.00"));
    // Two counts are needed: the withdrawn row still takes up a record, so recCount() grows by one
    // while the visible count stays as it was.
    const qint64 before = w.sold().recCount();
    const qint64 visible = soldRows();
    w.ui.clear();
    // The write of the lowered stock fails once it is made (a disk that fills as it is
    // flushed), the second step of the posting.
    bool failed = false;
    {
        QObject watcher;
        QObject::connect(&w.items(), &WorkArea::changed, &watcher, [&] {
            // Only the first change fails. Giving the stock back changes the same item again, and
            // that write has to go through for the undo to be seen.
            if (failed) return;
            failed = true;
            // The slot runs directly inside the write that emitted the signal, so the exception
            // travels out through that write into run(), as an error of the write itself would.
            throw TableError(QStringLiteral("The disk is full."));
        });
        // run() undoes its steps and then lets the error go on to the caller; returning false is
        // kept for sales refused before anything was written.
        EXPECT_THROW(Disposal(w.ws, w.state, w.ui).run(), Error);
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(soldRows(), visible);
    ASSERT_EQ(w.sold().recCount(), before + 1);  // the appended row, marked deleted
    // Records are numbered from 1, so the row appended after `before` records is number before +
    // 1; going there by number reaches it although it is deleted.
    w.sold().go(before + 1);
    EXPECT_TRUE(w.sold().isDeleted());
    EXPECT_EQ(w.sold().value("serialno").toInt(), 900);
    EXPECT_TRUE(w.ui.shown().isEmpty());  // no "Sale Recorded........"
    w.items().go(w.itemRec);
    // The stock went from 5 to 3 and back to 5.
    EXPECT_EQ(w.items().value("quantity").toInt(), 5);
    EXPECT_EQ(w.items().value("qty_sold").toInt(), 2);  // the pending sale stays for another try
}

TEST(SaleAmounts, TaxAndPremiumAreRoundedHalfAwayFromZeroToCents) {
    // The rate is a percentage applied to quantity times price: 2 x 10.00 x 8.25 / 100 = 1.65. In
    // the third case 3 x 19.99 = 59.97 is taxed as a whole and then rounded.
    EXPECT_EQ(sales::salesTax(2, dollars("10.00"), 8.25), dollars("1.65"));
    EXPECT_EQ(sales::salesTax(1, dollars("0.10"), 5.0), dollars("0.01"));      // 0.005
    EXPECT_EQ(sales::salesTax(3, dollars("19.99"), 7.25), dollars("4.35"));    // 4.347825
    EXPECT_EQ(sales::salesTax(0, dollars("19.99"), 7.25), Money());
    // The seller's premium is for one piece, whatever the quantity.
    EXPECT_EQ(sales::sellerPremiumEach(dollars("10.00"), 15.0), dollars("1.50"));
    EXPECT_EQ(sales::sellerPremiumEach(dollars("10.05"), 5.0), dollars("0.50"));  // 0.5025
    EXPECT_EQ(sales::sellerPremiumEach(dollars("0.30"), 2.5), dollars("0.01"));   // 0.0075
}

TEST_F(SaleTest, TheTaxRateIsTheRateOfTheSalesCode) {
    WorkArea& codes = w.ws["taxcodes"];
    codes.goTop();
    // The lookup has to leave the table on the row where it found it, since other code may be
    // reading the current tax code; the last check compares this number.
    const qint64 current = codes.recno();
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, "NY"), 8.25);
    // Trailing blanks do not count, so a code read from a padded field finds its rate as well.
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, "NY "), 8.25);
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, "LOC"), 7.25);
    // "N" is the beginning of "NY" and would get 8.25 if the comparison stopped at the shorter
    // text. A code without a match, or an empty one, gives a rate of 0 and so no tax.
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, "N"), 0);   // compared in full
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, "ZZ"), 0);
    EXPECT_DOUBLE_EQ(sales::taxRate(codes, ""), 0);
    EXPECT_EQ(codes.recno(), current);
}

TEST_F(SaleTest, SessionTaxOfTwoAtTenDollarsIsOneSixtyFiveAndATypedAmountStands) {
    w.addItem(5, dollars("10.00"));
    sales::SaleSession session(w.ws, w.state, w.ui);
    ASSERT_TRUE(session.start());
    // The price is not entered here: start() has already taken 10.00 from the item, so the tax
    // becomes 2 x 10.00 x 8.25 % = 1.65.
    w.items().put("qty_sold", qint64(2));
    w.state.sale.taxcode = "NY";
    session.recomputeTax();
    EXPECT_EQ(w.state.sale.taxcollected, dollars("1.65"));
    w.state.sale.taxcode = "ZZ";
    // An unknown code overwrites the earlier 1.65 with zero instead of leaving it standing.
    session.recomputeTax();
    EXPECT_TRUE(w.state.sale.taxcollected.isZero());
    w.state.sale.taxcode = "NY";
    w.state.sale.taxcollected = dollars("2.00");  // typed over
    // Recording must not compute the tax again, or the typed 2.00 would turn back into 1.65. The
    // empty braces pass no print function.
    EXPECT_TRUE(session.record({}));
    EXPECT_EQ(w.sold().money("tax_collec"), dollars("2.00"));
    EXPECT_EQ(w.sold().trimmed("ctaxcode"), "NY");
}

TEST_F(SaleTest, StartSaleSetsItsDefaultsAndTheFirstSellerWithoutItsPremium) {
    w.addItem(5, dollars("20.00"));
    w.items().put("howdisp", QStringLiteral("traded"));  // kept from a sale left unfinished
    w.state.sale.custid = "OLD";
    sales::SaleSession session(w.ws, w.state, w.ui);
    ASSERT_TRUE(session.start());
    WorkArea& item = w.items();
    // The pending sale opens with one piece at the item's own price.
    EXPECT_EQ(item.value("qty_sold").toInt(), 1);
    EXPECT_EQ(item.money("soldfor"), dollars("20.00"));
    // Sellers stand in name order: "Online Auction" (10 %) comes before "Shop".
    EXPECT_EQ(item.trimmed("wheredisp"), "Online Auction");
    // The premium stays as it was until a seller is chosen.
    EXPECT_DOUBLE_EQ(item.number("spremperc"), 0.0);
    EXPECT_EQ(item.money("sprem"), Money());
    // Choosing the seller is what brings in the premium: 10 % of 20.00 is 2.00 for one piece. The
    // sellers table stands on the first seller here.
    session.chooseSeller(w.ws["sellers"].recno());
    EXPECT_DOUBLE_EQ(item.number("spremperc"), 10.0);
    EXPECT_EQ(item.money("sprem"), dollars("2.00"));
    EXPECT_EQ(item.trimmed("howdisp"), "traded");
    EXPECT_TRUE(w.state.sale.custid.isEmpty());
    EXPECT_EQ(w.state.sale.saledate, QDate::currentDate());
    // The session refuses a second start while its sale is pending, which protects the values
    // already entered.
    EXPECT_FALSE(session.start()) << "one sale at a time";
}

TEST_F(SaleTest, CancelLeavesStockAndSoldItemsAndClearsThePendingSale) {
    w.addItem(5, dollars("10.00"));
    const qint64 before = soldRows();
    sales::SaleSession session(w.ws, w.state, w.ui);
    ASSERT_TRUE(session.start());
    w.items().put("qty_sold", qint64(3));
    w.items().put("salecode", QStringLiteral("X"));
    w.state.sale.name = "Someone";
    w.state.sale.taxcollected = dollars("1.00");
    session.cancel();
    EXPECT_FALSE(session.active());
    EXPECT_EQ(w.items().value("quantity").toInt(), 5);
    EXPECT_EQ(soldRows(), before);
    // The fields hold whole numbers, amounts and percentages, so they are read as doubles to be
    // checked in one loop.
    for (const char* f : {"qty_sold", "soldfor", "sprem", "spremperc", "tax_collec"})
        EXPECT_EQ(w.items().value(f).toDouble(), 0) << f;
    for (const char* f : {"howdisp", "wheredisp", "salecode", "disposmemo", "soldid", "soldname"})
        EXPECT_EQ(w.items().trimmed(f), "") << f;
    EXPECT_TRUE(w.state.sale.name.isEmpty() && w.state.sale.taxcollected.isZero());
    // start() had set today's date. Without lockdate the reset drops it, unlike in the test where
    // the date is locked.
    EXPECT_FALSE(w.state.sale.saledate.isValid());
    EXPECT_TRUE(w.ui.shown().isEmpty());
}

TEST_F(SaleTest, TheSaleIsOfTheItemItWasStartedOnWhereverTheTableMoved) {
    w.items().goTop();
    const qint64 other = w.items().recno();
    const qint64 otherStock = w.items().value("quantity").toInt();
    w.addItem(5, dollars("10.00"));
    sales::SaleSession session(w.ws, w.state, w.ui);
    ASSERT_TRUE(session.start());
    w.items().put("qty_sold", qint64(2));
    // The session has to remember its record from start(); if it used the current row, the sale
    // would lower the stock of the wrong item.
    w.items().go(other);  // another window moves the item table
    EXPECT_TRUE(session.record({}));
    // record() goes back to its own item and leaves the table there, not on the row the other
    // window had chosen.
    EXPECT_EQ(w.items().recno(), w.itemRec);
    EXPECT_EQ(w.items().value("quantity").toInt(), 3);
    EXPECT_EQ(w.sold().value("serialno").toInt(), 900);
    w.items().go(other);
    EXPECT_EQ(w.items().value("quantity").toInt(), otherStock);
    EXPECT_EQ(w.items().value("qty_sold").toInt(), 0);
}

TEST_F(SaleTest, RecordSaleWhenTheItemIsGoneRecordsNothing) {
    w.addItem(5, dollars("10.00"));
    sales::SaleSession session(w.ws, w.state, w.ui);
    ASSERT_TRUE(session.start());
    w.items().markDeleted();
    w.items().goBottom();
    w.items().skip();
    const qint64 before = soldRows();
    // Counts the calls of the print function, which must stay at 0 because there is no sold row to
    // print.
    int runs = 0;
    EXPECT_FALSE(session.record([&](Cursor&, const QString&) { ++runs; }));
    EXPECT_EQ(soldRows(), before);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(w.ui.shown().isEmpty()) << "no note, no prompt";
    // The session ends even though nothing was recorded, so a new sale can be started afterwards.
    EXPECT_FALSE(session.active());
}

// The prompt after the sale: which answers print how often, and on which row.
TEST_F(SaleTest, ThePromptPrintsTheNewRowOncePerYesOrReprint) {
    // An answer is the index of the button: 0 is Yes at first and Reprint afterwards, 1 is No, and
    // -1 is Esc. The runs equal the zeros before the answer that ends the loop, so 0, 0, 0, 1
    // prints three times.
    struct { QList<int> answers; int runs; } cases[] = {
        {{0, 0, 1}, 2},   // Yes, Reprint, No
        {{0, -1}, 1},     // Yes, Esc
        {{1}, 0},         // No
        {{-1}, 0},        // Esc
        {{0, 0, 0, 1}, 3},
    };
    for (const auto& c : cases) {
        w.addItem(5, dollars("10.00"), "  /pictures/clock.jpg  ");
        enterPending(1, dollars("10.00"));
        ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
        // The posting leaves the sold table on its new row, and the prompt takes its row from
        // there, so the number is noted before anything moves.
        const qint64 newRow = w.sold().recno();
        w.ui.clear();
        for (int a : c.answers) w.ui.answer(a);
        QList<qint64> printed;
        QStringList pictures;
        sales::SaleReportPrompt(w.ws, w.ui, [&](Cursor& rep, const QString& image) {
            qint64 n = 0;
            // The print function gets a cursor holding just the new row, although the sold table
            // gains a row with each case.
            for (rep.goTop(); !rep.eof(); rep.skip()) {
                ++n;
                printed << rep.recno();
            }
            EXPECT_EQ(n, 1);
            pictures << image;
            w.sold().goTop();  // whatever moves the table, a reprint prints the same row
        }).run();
        EXPECT_EQ(printed.size(), c.runs);
        for (qint64 r : printed) EXPECT_EQ(r, newRow);
        // The path was stored with blanks around it and must arrive trimmed, or the picture would
        // not be found.
        for (const QString& p : pictures) EXPECT_EQ(p, "/pictures/clock.jpg");
        // One prompt is shown per answer: the closing No or Esc is asked for too, but prints
        // nothing.
        ASSERT_EQ(w.ui.shown().size(), c.answers.size());
        EXPECT_EQ(w.ui.shown()[0].title, "Print Sale Report");
        EXPECT_EQ(w.ui.shown()[0].text, "Would you like to print a Sale Report for this item?");
        EXPECT_EQ(w.ui.shown()[0].buttons, QStringList({"Yes", "No"}));
        for (int i = 1; i < w.ui.shown().size(); ++i) {
            EXPECT_EQ(w.ui.shown()[i].text, "Do you need to reprint this report?");
            EXPECT_EQ(w.ui.shown()[i].buttons, QStringList({"Reprint", "No"}));
            EXPECT_EQ(w.ui.shown()[i].title, "Print Sale Report");
        }
    }
}

TEST_F(SaleTest, ARowWithoutPictureGetsNoImage) {
    // A field of blanks counts as no picture, because the text is trimmed before it is tested.
    EXPECT_EQ(sales::SaleReportPrompt::pictureOf("   "), "noimage.bmp");
    w.addItem(5, dollars("10.00"));
    enterPending(1, dollars("10.00"));
    ASSERT_TRUE(Disposal(w.ws, w.state, w.ui).run());
    w.ui.clear();
    w.ui.answer(0);
    QString picture;
    sales::SaleReportPrompt(w.ws, w.ui, [&](Cursor&, const QString& image) { picture = image; }).run();
    EXPECT_EQ(picture, "noimage.bmp");
}

// Two desktops on one shared collection: the item stays locked from Start Sale to its end.
TEST(SaleLocks, APendingSaleHoldsTheItemAgainstAnotherDesktop) {
    test::SaleWorld a;
    QString why;
    ASSERT_TRUE(a.build(&why, true)) << why.toStdString();
    a.addItem(5, Money::fromUnits(10));
    // The new item must be in the shared files before the second workspace opens them and goes to
    // it by record number.
    a.items().flush();
    Workspace other;
    ScriptedUi otherUi;
    // The copied state points at the same data folder, so both workspaces open the same tables.
    State otherState = a.state;
    usemulti(other, otherState, otherUi);
    WorkArea& otherItems = other["vaultix"];
    otherItems.go(a.itemRec);
    ASSERT_EQ(otherItems.value("serialno").toInt(), 900);

    sales::SaleSession mine(a.ws, a.state, a.ui);
    ASSERT_TRUE(mine.start());
    sales::SaleSession theirs(other, otherState, otherUi);
    // The refusal comes at the start of the sale, before the second user has typed anything, and
    // not when recording.
    EXPECT_FALSE(theirs.start());
    ASSERT_EQ(otherUi.shown().size(), 1);
    EXPECT_EQ(otherUi.last().text, "Item is being edited by another user try later....");
    EXPECT_EQ(otherUi.last().title, "Object in Edit Mode");

    a.items().put("qty_sold", qint64(2));
    EXPECT_TRUE(mine.record({}));
    EXPECT_TRUE(theirs.start()) << "the lock ends with the sale";
    // The other desktop opened the table when the stock was 5, so start() must read the row again
    // after taking the lock to see 5 - 2 = 3.
    EXPECT_EQ(otherItems.value("quantity").toInt(), 3) << "the stock read under the lock";
    theirs.cancel();
}

} // namespace
