/*
 * Checks the money arithmetic of an item and the unmasking of a phone number. The premium, total
 * and phone tests work on plain values. The supplier test runs on the fixture's tables: it
 * refreshes the premium stored in the item row, then feeds that row's fields back through the
 * total.
 */
#include <gtest/gtest.h>
#include "fixture.h"
#include "itemtools/itemvalues.h"

using hl::Money;

TEST(BuyersPremium, CostTimesPercentRoundedOnceToCents) {
    // `percent` is in whole percent: 10.00 at 15.00 gives 1.50.
    struct Case { const char* cost; double percent; const char* premium; };
    const Case cases[] = {
        {"10.00", 15.00, "1.50"},
        {"200.00", 5.00, "10.00"},
        {"0.10", 5.00, "0.01"},     // 0.005: half a cent goes up
        {"0.33", 1.50, "0.00"},     // 0.00495 stays below half a cent
        {"-0.10", 5.00, "-0.01"},   // half away from zero
        {"19.99", 0.00, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hl::buyersPremium(Money::parse(c.cost), c.percent), Money::parse(c.premium)) << c.cost;
}

TEST(ExtendedTotal, QuantityTimesEveryCostOfOnePiece) {
    hl::PieceCosts each;
    each.cost = Money::parse("10.00");
    each.bprem = hl::buyersPremium(each.cost, 15.0);
    each.restcost = Money::parse("2.00");
    // One piece costs 10.00 + 1.50 + 2.00 = 13.50, times 3. With the three further costs below it
    // is 15.50, times 2 gives 31.00.
    EXPECT_EQ(hl::extendedTotal(3, each), Money::parse("40.50"));
    each.shipcost = Money::parse("1.25");
    each.othcost1 = Money::parse("0.25");
    each.othcost2 = Money::parse("0.50");
    EXPECT_EQ(hl::extendedTotal(2, each), Money::parse("31.00"));
    EXPECT_EQ(hl::extendedTotal(0, each), Money());
}

// The premium comes from the supplier the item names, never from whichever supplier row
// is current; an unknown supplier gives 0.
TEST(RefreshPremium, TakesThePercentOfTheItemsOwnSupplier) {
    hl::test::ItemToolsTables t;
    auto& s = t["suppliers"];
    s.appendBlank(); s.put("supplname", "Auction House"); s.put("bpremium", 15.0);
    s.appendBlank(); s.put("supplname", "Barn Sale"); s.put("bpremium", 5.0);
    auto& v = t["vaultix"];
    v.put("cost", Money::parse("10.00"));
    v.put("quantity", 3.0);
    v.put("restcost", Money::parse("2.00"));

    // The cursor is deliberately on the other supplier: using its 15 percent would give 1.50
    // instead of the expected 0.50.
    s.goTop();  // stands on "Auction House" in name order
    v.put("where_acq", "Barn Sale");
    hl::refreshPremium(v, s);
    EXPECT_EQ(v.money("bprem"), Money::parse("0.50"));
    EXPECT_EQ(s.trimmed("supplname"), QString("Auction House"));  // position kept

    v.put("where_acq", "Auction House");
    hl::refreshPremium(v, s);
    EXPECT_EQ(v.money("bprem"), Money::parse("1.50"));
    EXPECT_EQ(hl::extendedTotal(hl::itemQuantity(v), hl::pieceCosts(v)), Money::parse("40.50"));

    // An absent name, a blank one and a mere prefix of "Auction House". The premium is still 1.50
    // before the first pass, so the zero must really be written.
    for (const char* name : {"Gone Supplier", "", "Auction"}) {
        v.put("where_acq", name);
        hl::refreshPremium(v, s);
        EXPECT_EQ(v.money("bprem"), Money()) << name;
    }
}

TEST(Phone, MaskedTextGivesTheTenTypedCharacters) {
    EXPECT_EQ(hl::phoneFromMasked("(555) 123-4567"), QString("5551234567"));
    // A half-filled mask: the blanks and punctuation drop out and the five typed digits remain.
    EXPECT_EQ(hl::phoneFromMasked("(555) 12 -    "), QString("55512"));
    EXPECT_EQ(hl::phoneFromMasked("(   )    -    "), QString());
    EXPECT_EQ(hl::phoneFromMasked(""), QString());
}
