// The sale report as the dealer hands it over: the sold row laid out by `salereport`, written
// to a PDF and read back with poppler's tools.
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "sales/disposal.h"
#include "sales/salereportprompt.h"
#include "sales/salereport.h"
#include "salefixture.h"

using namespace hl;

namespace {

// Counts the images in a PDF from the listing of pdfimages: three lines of output mean one image.
// If the tool cannot be started the output is empty and the result is -2, so a test that expects 0
// fails instead of passing by accident.
int pdfImageCount(const QString& pdf) {
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    p.waitForFinished(30000);
    // Two heading lines, then one line per image.
    return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

// GoogleTest makes a new fixture for each test, so each starts with its own world and the dealer's
// details filled in.
class SaleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        // A fatal failure in SetUp() keeps the test body from running on a world that was not
        // built.
        ASSERT_TRUE(w.build(&why)) << why.toStdString();
        WorkArea& c = w.ws["company"];
        c.goTop();
        c.put("orgname", QStringLiteral("Riverside Antiques"));
        c.put("address", QStringLiteral("4 Mill Lane"));
        c.put("city", QStringLiteral("Hudson"));
        c.put("state", QStringLiteral("NY"));
        c.put("postalcode", QStringLiteral("12534"));
        c.put("workphone", QStringLiteral("(518) 555-0142"));
    }

    // Records a sale of two clocks and writes its report to a PDF; answers the PDF's path.
    QString sellAndRender(const QString& picture) {
        // Five in stock, so a sale of two can go through. The item is left current for the fields
        // written next.
        w.addItem(5, Money::fromUnits(10), picture);
        WorkArea& item = w.items();
        item.put("desc", QStringLiteral("Walnut mantel clock with a painted dial and brass bezel"));
        // The item's part of the sale waits in fields of its own row, while the buyer, tax and
        // shipping go into the shared state; the disposal is given both.
        item.put("qty_sold", qint64(2));
        item.put("soldfor", Money::fromUnits(10));
        item.put("wheredisp", QStringLiteral("Online Auction"));
        // The seller's premium, 10% of $10.00, is $1.00. It is not part of what the buyer pays, so
        // it does not enter the $29.15 total.
        item.put("spremperc", 10.0);
        item.put("sprem", Money::fromUnits(1));
        item.put("disposmemo", QStringLiteral("Paid in full by cheque."));
        SaleEntry& s = w.state.sale;
        s.name = "Pat Sample";
        s.company = "Elm Street Interiors";
        s.address = "12 Elm Street";
        s.city = "Springfield";
        s.state = "IL";
        s.zip = "62701";
        s.custid = "C0001";
        s.taxcode = "NY";
        // 8.25% of 2 x $10.00 is $1.65. With $7.50 shipping the total comes to $20.00 + $1.65 +
        // $7.50 = $29.15, the figure the tests look for.
        s.taxcollected = Money::fromCents(165);
        s.shipping = Money::fromCents(750);
        s.shiptype = "Parcel post";
        s.tracking = "1Z999AA10123456784";
        s.saledate = QDate(2024, 3, 5);
        // The sale has to be recorded before the report, which is laid out from the sold row.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(sales::Disposal(w.ws, w.state, w.ui).run());

        const QString pdf = w.folders.path("out/salereport.pdf");
        report::ReportWriter writer;
        writer.setLayoutFolder(w.folders.programDir() + "layouts");
        w.ui.clear();
        w.ui.answer(0);  // Yes, then the reprint question goes unanswered (Esc)
        int runs = 0;
        // The prompt asks the question and calls back with the row and picture to print; the
        // callback renders to a PDF. One Yes with no reprint must give exactly one run and one
        // page.
        sales::SaleReportPrompt(w.ws, w.ui, [&](Cursor& rep, const QString& image) {
            ++runs;
            const auto vars = sales::saleReportVars(w.ws, rep, image, w.folders.programDir());
            EXPECT_EQ(writer.renderToPdf("salereport", rep, pdf, vars).pages, 1);
        }).run();
        EXPECT_EQ(runs, 1);
        return pdf;
    }

    // Public to no one but the tests: they use it to change the company row or find the sample
    // picture before selling.
    test::SaleWorld w;
};

TEST_F(SaleReportTest, ShowsTheBuyerTheAmountsAndThePicture) {
    // The picture comes with the sample data. Its presence is asserted first, so a missing file is
    // not taken for a fault in the report.
    const QString picture = w.state.datafolder + "sample/lamp1.jpg";
    ASSERT_TRUE(QFile::exists(picture));
    const QString pdf = sellAndRender(picture);
    const QString text = test::pdfText(pdf);
    for (const char* s : {"Riverside Antiques", "4 Mill Lane", "Hudson, NY 12534", "SALE RECEIPT", "Pat Sample",
                          "Elm Street Interiors", "12 Elm Street", "IL 62701", "C0001", "Mantel Clock",
                          "Parcel post", "1Z999AA10123456784", "Sales Tax (NY)", "$1.65", "$7.50", "$29.15",
                          "Paid in full by cheque.", "Online Auction", "10.00%", "Thank you for your business."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Subtotal and line amount: 2 x $10.00.
    EXPECT_GE(text.count("$20.00"), 2) << text.toStdString();
    // Both signs are checked: the placeholder text is absent and the PDF really holds one image.
    EXPECT_FALSE(text.contains("No picture"));
    EXPECT_EQ(pdfImageCount(pdf), 1);
}

// A data folder whose dealer has not filled in the company information yet: the title takes
// the dealer's place at the top left, so the header has no hole; with a name it stands at
// the right, across from the name.
TEST_F(SaleReportTest, WithoutADealerNameTheTitleTakesItsPlace) {
    struct Case { const char* orgname; bool titleLeft; };
    // Both rounds use one world. Each sells a newly added clock and writes to the same PDF path,
    // so the words are read before the next round begins.
    for (const Case& k : {Case{"", true}, Case{"Riverside Antiques", false}}) {
        WorkArea& c = w.ws["company"];
        c.goTop();
        c.put("orgname", QString::fromUtf8(k.orgname));
        // The personal name is emptied too, so that it cannot stand in for the missing company
        // name.
        c.put("firstname", QString());
        c.put("lastname", QString());
        const QString pdf = sellAndRender(QString());
        const auto words = test::pdfWords(pdf);
        // The position is taken from the single word RECEIPT of the title; the assertion below
        // makes sure there is no other to confuse it with.
        const auto sale = test::findWords(words, "RECEIPT");
        const auto sold = test::findWords(words, "Sold:");
        ASSERT_EQ(sale.size(), 1) << k.orgname;
        ASSERT_FALSE(sold.isEmpty());
        if (k.titleLeft) {
            // The limits are wide, under 150 for the left and over 300 for the right, so a small
            // shift in the layout does not fail the test.
            EXPECT_LT(sale[0].box.left(), 150) << "the title at the left margin";
            EXPECT_TRUE(test::findWords(words, "Riverside").isEmpty());
        } else {
            EXPECT_GT(sale[0].box.left(), 300) << "the title at the right, across from the name";
            const auto name = test::findWords(words, "Riverside");
            ASSERT_EQ(name.size(), 1);
            EXPECT_LT(name[0].box.left(), 80);
        }
        // Wherever the title stands, it must stay above the sale's details.
        EXPECT_LT(sale[0].box.top(), sold[0].box.top());
    }
}

// An item with an empty picture field: the placeholder appears and the amounts are the same as
// with a picture.
TEST_F(SaleReportTest, WithoutAPictureItSaysSo) {
    const QString pdf = sellAndRender(QString());
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains("No picture")) << text.toStdString();
    EXPECT_TRUE(text.contains("$29.15"));
    EXPECT_EQ(pdfImageCount(pdf), 0);
}

// Here the field holds a path, but no file is there. The report must fall back to the placeholder,
// as it does for an empty field.
TEST_F(SaleReportTest, APictureThatIsGoneCountsAsNone) {
    const QString pdf = sellAndRender(w.folders.path("gone/clock.jpg"));
    EXPECT_TRUE(test::pdfText(pdf).contains("No picture"));
    EXPECT_EQ(pdfImageCount(pdf), 0);
}

} // namespace
