/*
 * Checks two calculations without a window: the total cost of several pieces, and the phone digits
 * taken out of masked text.
 */
#include <gtest/gtest.h>
#include "items/itemtables.h"
#include "itemtabs/itemvalues.h"

using hl::Money;

TEST(ExtendedTotal, QuantityTimesEveryCostOfOnePiece) {
    hl::PieceCosts each;
    each.cost = Money::parse("10.00");
    each.bprem = Money::parse("1.50");
    each.restcost = Money::parse("2.00");
    // One piece costs 10.00 + 1.50 + 2.00 = 13.50, and three make 40.50.
    EXPECT_EQ(hl::extendedTotal(3, each), Money::parse("40.50"));
    each.shipcost = Money::parse("1.25");
    each.othcost1 = Money::parse("0.25");
    each.othcost2 = Money::parse("0.50");
    // The added costs come to 2.00, so two pieces at 15.50 make 31.00.
    EXPECT_EQ(hl::extendedTotal(2, each), Money::parse("31.00"));
    EXPECT_EQ(hl::extendedTotal(0, each), Money());
}

TEST(Phone, MaskedTextGivesTheTenTypedCharacters) {
    EXPECT_EQ(hl::phoneFromMasked("(555) 123-4567"), QString("5551234567"));
    // Unfilled places of the mask are dropped, not kept as spaces.
    EXPECT_EQ(hl::phoneFromMasked("(555) 12 -    "), QString("55512"));
    EXPECT_EQ(hl::phoneFromMasked("(   )    -    "), QString());
    EXPECT_EQ(hl::phoneFromMasked(""), QString());
}
