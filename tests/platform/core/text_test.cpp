/*
 * Runs three ways of comparing text over the same pairs, to show where they part: on length, on
 * trailing blanks and on case.
 */
#include <gtest/gtest.h>
#include "platform/core/text.h"

using namespace hl::text;

TEST(TextComparisons, EachRuleOnOneTable) {
    // farAsRight compares only up to the length of b, so the order of the operands matters:
    // "Banana" matches "Ban" but not the reverse. Trailing blanks count in none of the three, case
    // in all.
    struct { const char* a; const char* b; bool farAsRight, overShorter, exactly; } cases[] = {
        {"Banana", "Ban", true, true, false},
        {"Ban", "Banana", false, true, false},
        {"Banana", "", true, true, false},
        {"", "Banana", false, true, false},
        {"", "", true, true, true},
        {"Lamp  ", "Lamp", true, true, true},
        {"Lamp", "Lamp  ", true, true, true},
        {"lamp", "Lamp", false, false, false},
        {"Lamp", "Lamps", false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsAsFarAsRight(c.a, c.b), c.farAsRight) << c.a << " = " << c.b;
        EXPECT_EQ(equalsOverShorter(c.a, c.b), c.overShorter) << c.a << " = " << c.b;
        EXPECT_EQ(equalsExactly(c.a, c.b), c.exactly) << c.a << " == " << c.b;
    }
}
