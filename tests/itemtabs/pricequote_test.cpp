/*
 * Checks the subject, body and attachment list of a price quote. Most cases hand buildPriceQuote()
 * plain structs for the item, the owner and the attachment choices; the last one lets
 * priceQuoteFor() read the same values from open tables. The expected texts fix each blank and
 * line break, so a change in the layout of the mail shows up here.
 */
#include <gtest/gtest.h>
#include "items/itemtables.h"
#include "itemtabs/pricequote.h"

using hl::Money;

namespace {
// The trailing blanks imitate padded table fields; none of them may reach the quote.
hl::QuoteOwner owner() { return {"Ann   ", "Dealer  ", "Attic Finds   ", "ann@example.com  "}; }
hl::QuoteItem item() {
    hl::QuoteItem i;
    // Pads the nine letters of the name to 60 characters.
    i.name = "Blue Vase" + QString(51, ' ');
    i.desc = "Cobalt glass, 1920s   ";
    i.sellprice = Money::parse("125.50");
    return i;
}
} // namespace

TEST(PriceQuote, SubjectAndTheNineLines) {
    hl::QuoteItem i = item();
    const hl::PriceQuote q = hl::buildPriceQuote(i, owner(), {});
    EXPECT_EQ(q.subject, QString("Information Requested from Ann Dealer Attic Finds"));
    // The amount fills ten places, four blanks and 125.50. With no link the picture line ends in
    // two blanks, while a link follows after one.
    EXPECT_EQ(q.body, QString("Item: Blue Vase\n"
                              "Description: Cobalt glass, 1920s\n"
                              "Price: $    125.50\n"
                              "See Picture at:  \n"
                              "\n"
                              "\n"
                              "Ann Dealer\n"
                              "Attic Finds\n"
                              "ann@example.com"));
    EXPECT_TRUE(q.attachments.isEmpty());

    i.pictUrl = "  http://example.com/vase.jpg ";
    // 1234567.89 is exactly ten characters, so no blank is left after the dollar sign.
    i.sellprice = Money::parse("1234567.89");
    const QStringList lines = hl::buildPriceQuote(i, owner(), {}).body.split('\n');
    // Stops the case on a wrong line count, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[2], QString("Price: $1234567.89"));
    EXPECT_EQ(lines[3], QString("See Picture at: http://example.com/vase.jpg"));
    i.sellprice = Money::parse("123456789.00");  // wider than ten: written in full, never cut
    EXPECT_EQ(hl::buildPriceQuote(i, owner(), {}).body.split('\n')[2], QString("Price: $123456789.00"));
}

TEST(PriceQuote, OwnerWithoutOrganisation) {
    hl::QuoteOwner o = owner();
    // A blank organisation drops out of the subject together with its separating blank, but keeps
    // an empty line in the body, which so stays at nine lines.
    o.orgname = "   ";
    const hl::PriceQuote q = hl::buildPriceQuote(item(), o, {});
    EXPECT_EQ(q.subject, QString("Information Requested from Ann Dealer"));
    EXPECT_TRUE(q.body.endsWith("Ann Dealer\n\nann@example.com"));
}

TEST(PriceQuote, AttachmentsFollowTheChoicesAndSkipEmptySlots) {
    hl::QuoteItem i = item();
    // Slots 0, 2 and 4 are filled. The first choice covers slots 0 to 2, so the empty slot 1 is
    // passed over and five.jpg is not taken.
    i.images[0] = "/pics/one.jpg  ";
    i.images[2] = "/pics/three.jpg";
    i.images[4] = "/pics/five.jpg";
    i.video = "/media/clip.mp4 ";
    hl::QuoteAttachments chosen;
    chosen.picture = {true, true, true, false, false, false, false, false};
    EXPECT_EQ(hl::buildPriceQuote(i, owner(), chosen).attachments,
              QStringList({"/pics/one.jpg", "/pics/three.jpg"}));
    // The clip comes after the pictures, with its trailing blank removed.
    chosen.media = true;
    EXPECT_EQ(hl::buildPriceQuote(i, owner(), chosen).attachments,
              QStringList({"/pics/one.jpg", "/pics/three.jpg", "/media/clip.mp4"}));
    i.video.clear();
    // With all eight pictures and the clip chosen, empty slots and the cleared clip must leave no
    // empty entries.
    chosen.picture.fill(true);
    EXPECT_EQ(hl::buildPriceQuote(i, owner(), chosen).attachments,
              QStringList({"/pics/one.jpg", "/pics/three.jpg", "/pics/five.jpg"}));
    // Filled slots alone attach nothing; the choices decide.
    chosen = {};
    i.video = "/media/clip.mp4";
    EXPECT_TRUE(hl::buildPriceQuote(i, owner(), chosen).attachments.isEmpty());
}

TEST(PriceQuote, ReadFromTheOpenTables) {
    hl::test::ItemToolsTables t;
    auto& v = t["vaultix"];
    v.put("name", "Blue Vase");
    v.put("desc", "Cobalt glass");
    // 9.5 is written with two decimals and six blanks before it, again ten places.
    v.put("sellprice", Money::parse("9.5"));
    v.put("image1", "/pics/one.jpg");
    v.put("image3", "/pics/three.jpg");
    auto& c = t["config"];
    // Slot 2 is chosen but left empty, as in the case above.
    for (const char* f : {"emailpict1", "emailpict2", "emailpict3"}) c.put(f, true);
    auto& co = t["company"];
    co.put("firstname", "Ann");
    co.put("lastname", "Dealer");
    co.put("emailname", "ann@example.com");
    const hl::PriceQuote q = hl::priceQuoteFor(v, c, co);
    EXPECT_EQ(q.subject, QString("Information Requested from Ann Dealer"));
    EXPECT_EQ(q.body, QString("Item: Blue Vase\nDescription: Cobalt glass\nPrice: $      9.50\nSee Picture at:  \n"
                              "\n\nAnn Dealer\n\nann@example.com"));
    EXPECT_EQ(q.attachments, QStringList({"/pics/one.jpg", "/pics/three.jpg"}));
}
