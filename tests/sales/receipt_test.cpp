// Receipts on real tables: numbering, lines with discounts and two tax codes, void and
// un-void, deleting lines, the totals read back from the files, and two desktops writing
// receipts at once.
#include <gtest/gtest.h>
#include <QProcess>
#include <QSet>
#include "platform/table/memtable.h"
#include "platform/ui/scriptedui.h"
#include "sales/receiptbook.h"
#include "tables/collection.h"
#include "salefixture.h"

using namespace hl;
using namespace hl::sales;

namespace {
// Parsing from text keeps expected amounts exact to the cent.
Money dollars(const char* s) { return Money::parse(QString::fromLatin1(s)); }

// One receipt line as a test writes it: discount is a percentage of the whole line, and ofItem set
// to false makes a line that belongs to no stock item.
struct Line {
    qint64 qty;
    const char* price;
    double discount;
    bool taxable;
    bool ofItem = true;
};

class ReceiptTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        ASSERT_TRUE(w.build(&why)) << why.toStdString();
        w.ws["company"].goTop();
        // A default rate with three decimals shows whether it is cut to two anywhere between the
        // company table and the receipt.
        w.ws["company"].put("taxrate", 7.125);
        WorkArea& codes = w.ws["taxcodes"];
        codes.appendBlank();
        codes.put("taxcode", QStringLiteral("NJ"));
        codes.put("rate", 6.63);
        WorkArea& c = w.ws["customer"];
        // The code "N" begins both "NY" and "NJ" without being either, and the last customer has
        // none, so both fall back to the default rate with a message of their own.
        for (const auto& [id, code] : {std::pair{"C-NY", "NY"}, std::pair{"C-N", "N"}, std::pair{"C-NJ", "NJ"},
                                       std::pair{"C-NONE", ""}}) {
            c.appendBlank();
            c.put("customerid", QString::fromLatin1(id));
            c.put("firstname", QStringLiteral("Pat"));
            c.put("lastname", QString::fromLatin1(id));
            c.put("address1", QStringLiteral("1 Main St"));
            c.put("city", QStringLiteral("Albany"));
            c.put("state", QStringLiteral("NY"));
            c.put("zip", QStringLiteral("12207"));
            c.put("ctaxcode", QString::fromLatin1(code));
        }
        item = w.addItem(10, dollars("19.99"));
        book = std::make_unique<ReceiptBook>(w.ws, w.state, w.ui);
        book->open();
    }

    qint64 stock() {
        WorkArea& v = w.items();
        // The record is named explicitly, so the reading is right wherever adding or voiding lines
        // has left the item table.
        return v.valueAt(item, v.fields().indexOf(*v.field("quantity"))).toInt();
    }

    // A new receipt, sold to a customer (or a cash sale), with its lines, saved.
    qint64 write(const QList<Line>& lines, const char* customer = nullptr, TaxRate* usedRate = nullptr) {
        const auto n = book->newReceipt(QDate(2026, 12, 26));
        // ASSERT cannot be used in a function that returns a value, since it returns without one;
        // EXPECT notes the failure and goes on.
        EXPECT_TRUE(n.has_value());
        TaxRate rate = book->defaultRate();
        QString soldTo;
        if (customer) {
            WorkArea& c = w.ws["customer"];
            const QList<qint64> hit =
                c.query([customer](const WorkArea& t) { return t.trimmed("customerid") == QString::fromLatin1(customer); });
            // The customer must be among those added in SetUp, since an empty result has no first
            // element.
            c.go(hit.first());
            // sellTo() gives the rate of the customer's code and tells the user when it has to
            // fall back to the default, which the receipt cases check through the shown messages.
            rate = book->sellTo(c);
            soldTo = ReceiptBook::soldToOf(c);
        }
        if (usedRate) *usedRate = rate;
        for (const Line& l : lines) {
            LineEntry e;
            e.description = QStringLiteral("Mantel Clock");
            e.quantity = l.qty;
            e.priceEach = dollars(l.price);
            e.discount = l.discount;
            e.taxable = l.taxable;
            // Record 0 stands for no item: the line is written, but no stock goes down.
            EXPECT_TRUE(book->addLine(e, l.ofItem ? item : 0));
        }
        book->save(rate, soldTo);
        return n.value_or(0);
    }

    test::SaleWorld w;
    qint64 item = 0;
    // Declared after w, so it is destroyed first, while the workspace it was given still exists.
    std::unique_ptr<ReceiptBook> book;
};

struct ReceiptCase {
    const char* name;
    const char* customer;  // null: a cash sale
    QList<Line> lines;
    // The rate is a percentage in thousandths, a whole number that can be compared exactly: 7.125
    // % is 7125.
    qint64 rateThousandths;
    const char *sub, *tax, *disc, *grand;
    QStringList shown;     // what the user was told
};
} // namespace

TEST_F(ReceiptTest, ReceiptsGiveExactTotalsAndStock) {
    // In the first case 2 x 19.99 = 39.98 less 10 % (3.998, rounded to 4.00) is 35.98, and 5.00
    // untaxed makes 40.98. Tax is 7.125 % of 35.98 = 2.563575, so 2.56, and the total is 43.54. In
    // the fifth, half of 0.99 is 0.495, rounded up to a discount of 0.50, which leaves 0.49.
    const QList<ReceiptCase> cases{
        {"cash sale at the default rate of three decimals, one line untaxed",
         nullptr, {{2, "19.99", 10, true}, {1, "5.00", 0, false}}, 7125, "40.98", "2.56", "4.00", "43.54", {}},
        {"a customer's own code", "C-NY", {{3, "33.33", 15, true}}, 8250, "84.99", "7.01", "15.00", "92.00", {}},
        {"a code that only begins another is no match", "C-N", {{1, "100.00", 12.5, true}}, 7125, "87.50", "6.23",
         "12.50", "93.73", {receipttext::unknownTaxCode}},
        {"the second code", "C-NJ", {{4, "2.50", 0, true}}, 6630, "10.00", "0.66", "0.00", "10.66", {}},
        {"a customer without a code", "C-NONE", {{1, "0.99", 50, true}}, 7125, "0.49", "0.03", "0.50", "0.52",
         {receipttext::noTaxCode}},
        {"no lines", nullptr, {}, 7125, "0.00", "0.00", "0.00", "0.00", {}},
    };
    for (const ReceiptCase& c : cases) {
        SCOPED_TRACE(c.name);
        w.ui.clear();
        // The cases sell from one item, 12 pieces out of 10 in all, so the stock ends at -2; each
        // case is measured from where the last one left it.
        const qint64 before = stock();
        TaxRate rate;
        const qint64 n = write(c.lines, c.customer, &rate);
        EXPECT_EQ(rate.thousandths, c.rateThousandths);
        qint64 sold = 0;
        for (const Line& l : c.lines) sold += l.qty;
        EXPECT_EQ(stock(), before - sold);
        QStringList shown;
        for (const auto& s : w.ui.shown()) shown << s.text;
        EXPECT_EQ(shown, c.shown);

        // Read back from the files through a fresh opening.
        book->close();
        // Closing first means the figures below come from the stored receipt and not from what the
        // book still held in memory.
        book->open();
        ASSERT_TRUE(book->find(QString::number(n)));
        WorkArea& r = book->receipts();
        EXPECT_EQ(r.money("totsub"), dollars(c.sub));
        EXPECT_EQ(r.money("tottax"), dollars(c.tax));
        EXPECT_EQ(r.money("totdisc"), dollars(c.disc));
        EXPECT_EQ(r.money("totgrand"), dollars(c.grand));
        EXPECT_DOUBLE_EQ(r.number("taxrate"), double(c.rateThousandths) / 1000.0);
        // The lines' discounts add up to the total discount the screen and the printout show.
        Money lineDiscounts;
        for (qint64 rec : book->lineRecords()) {
            // The discount of each line is stored already rounded, so the sum meets the receipt's
            // total to the cent; adding unrounded values would give 3.998 in the first case.
            book->lines().go(rec);
            lineDiscounts += book->lines().money("discamt");
        }
        EXPECT_EQ(lineDiscounts, dollars(c.disc));
    }

    // The last receipts as a reader nobody here wrote sees them.
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import dbfread, sys\n"
             "rows = list(dbfread.DBF(sys.argv[1], char_decode_errors='strict', encoding='cp1252'))\n"
             "for r in rows[:2]:\n"
             "    print('|'.join(str(x) for x in [r['INVOICEID'], r['TOTSUB'], r['TOTTAX'], r['TOTDISC'], r['TOTGRAND'], "
             "r['TAXRATE'], r['SOLDTO']]))\n",
             book->receipts().path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The two rows are receipts 1 and 2. An empty sold-to is stored as "Cash Sale", and the
    // customer's missing second address line stays as an empty line.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString(),
              "1|40.98|2.56|4|43.54|7.125|Cash Sale\n2|84.99|7.01|15|92|8.25|Pat C-NY\n1 Main St\n\nAlbany NY 12207");
}

TEST_F(ReceiptTest, ALineTheTablesCannotHoldIsRefusedAndChangesNothing) {
    struct Refused {
        const char* name;
        qint64 qty;
        const char* price;
        double discount;
        QString description;
    };
    // The last case fails by its product: 99999999 pieces at 999999999.99 come to about 10 to the
    // power 17. The quantity alone is accepted, as the end of this test shows.
    const QList<Refused> cases{
        {"a discount above 99.99 %", 1, "10.00", 150, "Clock"},
        {"a negative discount", 1, "10.00", -5, "Clock"},
        {"a negative price", 1, "-10.00", 0, "Clock"},
        {"a quantity of nine digits", 123456789, "1.00", 0, "Clock"},
        {"a description of 81 characters", 1, "10.00", 0, QString(81, u'x')},
        {"a line amount beyond any amount", 99999999, "999999999.99", 0, "Clock"},
    };
    ASSERT_TRUE(book->newReceipt(QDate(2026, 12, 26)).has_value());
    // recCount() includes deleted rows, so even a line that was appended and then withdrawn would
    // be noticed.
    const qint64 lineRows = book->lines().recCount();
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        w.ui.clear();
        LineEntry e;
        e.description = c.description;
        e.quantity = c.qty;
        e.priceEach = dollars(c.price);
        e.discount = c.discount;
        EXPECT_FALSE(e.problem().isEmpty());
        EXPECT_FALSE(book->addLine(e, item));
        ASSERT_EQ(w.ui.shown().size(), 1);
        // The user sees the very text problem() returns, so the reason for a refusal is worded in
        // one place.
        EXPECT_EQ(w.ui.shown()[0].text, e.problem());
        EXPECT_EQ(stock(), 10);
        EXPECT_EQ(book->lines().recCount(), lineRows);
    }
    // The largest values that still fit, taken together: 80 characters, eight digits and 99.99 %.
    LineEntry fits;
    fits.description = QString(80, u'x');
    fits.quantity = 99999999;
    fits.priceEach = dollars("1.00");
    fits.discount = 99.99;
    EXPECT_EQ(fits.problem(), QString());
}

TEST_F(ReceiptTest, VoidUnvoidAndVoidAgainGiveTheStockBackOnce) {
    // Two lines of the same item take 3 + 2 pieces, so the stock goes from 10 to 5 and a void has
    // to add up both lines.
    const qint64 n = write({{3, "19.99", 0, true}, {2, "19.99", 0, true}});
    EXPECT_EQ(stock(), 5);
    EXPECT_TRUE(book->voidReceipt());
    EXPECT_EQ(stock(), 10);
    // A second void that went through would raise the stock to 15.
    EXPECT_FALSE(book->voidReceipt()) << "a void receipt is not voided twice";
    EXPECT_EQ(stock(), 10);
    // Taking the void back sells the pieces again, which is why the next void may return them once
    // more.
    EXPECT_TRUE(book->unvoidReceipt());
    EXPECT_EQ(stock(), 5);
    EXPECT_TRUE(book->voidReceipt());
    EXPECT_EQ(stock(), 10);
    EXPECT_TRUE(book->isVoid());
    EXPECT_EQ(book->number(), n);
}

TEST_F(ReceiptTest, DeletingALineGivesBackItsOwnItemAndVoidGivesBackTheRest) {
    // Another item whose ID the first one's begins: the deletion must not touch it.
    WorkArea& v = w.items();
    v.appendBlank();
    v.put("serialno", qint64(901));
    v.put("id", QStringLiteral("CLK-9000"));
    v.put("quantity", qint64(7));
    const qint64 other = v.recno();
    write({{3, "19.99", 0, true}, {2, "19.99", 0, true}, {1, "4.00", 0, true, false}});
    EXPECT_EQ(stock(), 5);
    QList<qint64> lines = book->lineRecords();
    ASSERT_EQ(lines.size(), 3);
    // deleteLine() returns the record to show next: the following line, or the one before when the
    // last line goes, as with lines[2] below.
    EXPECT_EQ(book->deleteLine(lines[0]), lines[1]);
    EXPECT_EQ(stock(), 8);
    // The line of no item: said so, deleted all the same, no stock changes.
    w.ui.clear();
    EXPECT_EQ(book->deleteLine(lines[2]), lines[1]);
    ASSERT_EQ(w.ui.shown().size(), 1);
    EXPECT_EQ(w.ui.shown()[0].text, receipttext::stockItemMissing);
    EXPECT_EQ(v.valueAt(other, v.fields().indexOf(*v.field("quantity"))).toInt(), 7);
    // The deleted line has already given back its 3, so the void returns the remaining 2: 8 + 2 =
    // 10. Counting the deleted line again would give 13.
    EXPECT_TRUE(book->voidReceipt());
    EXPECT_EQ(stock(), 10);
    EXPECT_EQ(v.valueAt(other, v.fields().indexOf(*v.field("quantity"))).toInt(), 7);
}

TEST_F(ReceiptTest, NumbersStartAtOneAndCountDeletedRows) {
    EXPECT_EQ(book->newReceipt(QDate(2026, 1, 1)), 1);
    EXPECT_EQ(book->newReceipt(QDate(2026, 1, 1)), 2);
    // The table stands on receipt 2, the one just made. Its number is used up for good, so the
    // next is 3 and not 2 again.
    book->receipts().markDeleted();
    EXPECT_EQ(book->newReceipt(QDate(2026, 1, 1)), 3);
    EXPECT_FALSE(book->find("2"));
    EXPECT_EQ(book->number(), 3) << "a miss rests on the last receipt";
    // Blanks around the typed number are ignored.
    EXPECT_TRUE(book->find(" 1 "));
    EXPECT_EQ(book->number(), 1);
    EXPECT_FALSE(book->previous());
    // Moving on from 1 passes over the deleted receipt 2 and lands on 3.
    EXPECT_TRUE(book->next());
    EXPECT_EQ(book->number(), 3);
}

TEST_F(ReceiptTest, FindingAnItemTakesTheFirstIdThatBeginsWithTheTextInItsCase) {
    EXPECT_TRUE(book->findItem("CLK-9"));
    EXPECT_EQ(book->currentItemRecord(), item);
    EXPECT_FALSE(book->findItem("clk-9"));
    // A miss clears the current item to 0 instead of keeping the one found before, so a line added
    // next cannot go to the wrong item.
    EXPECT_EQ(book->currentItemRecord(), 0);
}

TEST_F(ReceiptTest, ThePrintRowsJoinTheHeaderWithEachLine) {
    write({{2, "19.99", 10, true}, {1, "5.00", 0, false}});
    MemTable rows = book->printRows();
    ASSERT_EQ(rows.count(), 2);
    rows.goTop();
    EXPECT_EQ(static_cast<Cursor&>(rows).value(QStringLiteral("invoiceid")).toInt(), 1);
    // discamt belongs to the line and totdisc to the whole receipt; they agree here because the
    // second line has no discount.
    EXPECT_EQ(static_cast<Cursor&>(rows).value(QStringLiteral("discamt")).toMoney(), dollars("4.00"));
    EXPECT_EQ(static_cast<Cursor&>(rows).value(QStringLiteral("totdisc")).toMoney(), dollars("4.00"));
}

TEST(ReceiptDesktops, TwoDesktopsWritingAtOnceGetDistinctNumbers) {
    test::SaleWorld w;
    QString why;
    ASSERT_TRUE(w.build(&why, true)) << why.toStdString();
    w.addItem(100, Money::fromUnits(10));
    // The tables are opened again only after the writers have ended, so the stock checked is the
    // one they left in the files.
    w.ws.closeAll();
    const int each = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < 2; ++i) {
        writers.push_back(std::make_unique<QProcess>());
        // The writer program gets the data folder, the number of receipts to make and the serial
        // number of the item to sell.
        writers.back()->start(HL_RECEIPT_WRITER, {w.state.datafolder, QString::number(each), "900"});
    }
    QSet<qint64> numbers;
    // Both processes were started before either is waited for, so their work can overlap.
    for (auto& p : writers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            // Splitting at line ends leaves an empty piece after the last one, which is not a
            // receipt number.
            if (line.isEmpty()) continue;
            bool ok = false;
            const qint64 n = line.toLongLong(&ok);
            ASSERT_TRUE(ok) << line.toStdString();
            EXPECT_FALSE(numbers.contains(n)) << "receipt number given twice: " << n;
            numbers.insert(n);
        }
    }
    EXPECT_EQ(numbers.size(), 2 * each);
    // Every line lowered the stock under the item's lock: none is lost.
    usemulti(w.ws, w.state, w.ui);
    const QList<qint64> hit = w.items().query([](const WorkArea& t) { return t.value("serialno").toInt() == 900; });
    ASSERT_EQ(hit.size(), 1);
    w.items().go(hit.first());
    // Each of the 50 receipts takes one piece, leaving 50. If two writers read the same stock
    // before either wrote, one sale would be lost and more would remain.
    EXPECT_EQ(w.items().value("quantity").toInt(), 100 - 2 * each);
}

// A receipt being made on one desktop is not the other's to edit until it is saved.
TEST(ReceiptDesktops, AReceiptBeingMadeIsNoOtherDesktopsToEdit) {
    test::SaleWorld w;
    QString why;
    ASSERT_TRUE(w.build(&why, true)) << why.toStdString();
    State theirState = w.state;
    Workspace theirWs;
    ScriptedUi theirUi;
    usemulti(theirWs, theirState, theirUi);
    ReceiptBook mine(w.ws, w.state, w.ui), theirs(theirWs, theirState, theirUi);
    mine.open();
    theirs.open();
    const auto n = mine.newReceipt(QDate(2026, 5, 1));
    ASSERT_TRUE(n);
    // The new receipt is already a row the other desktop can find and look at, before it has been
    // saved.
    ASSERT_TRUE(theirs.last());
    ASSERT_EQ(theirs.number(), *n);
    EXPECT_TRUE(theirs.heldElsewhere());
    // Looking is allowed but holding is not, and voiding is refused for the same reason: another
    // desktop has the receipt.
    EXPECT_FALSE(theirs.holdShown());
    EXPECT_FALSE(theirs.voidReceipt());
    mine.save(mine.defaultRate(), QString());
    // The receipt becomes free for the other desktop after both the save and the release.
    mine.release();
    EXPECT_FALSE(theirs.heldElsewhere());
    EXPECT_TRUE(theirs.holdShown());
    theirs.release();
    theirs.close();
    mine.close();
}
