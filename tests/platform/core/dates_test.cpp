#include <gtest/gtest.h>
#include "platform/core/dates.h"

using namespace hl::dates;

TEST(Dates, EmptyIsEarliestAndNeverInARange) {
    const QDate empty, a(2024, 1, 1), b(2024, 12, 31);
    EXPECT_TRUE(less(empty, a));
    EXPECT_FALSE(less(a, empty));
    EXPECT_FALSE(less(empty, empty));
    EXPECT_TRUE(inRange(a, a, b));
    EXPECT_TRUE(inRange(b, a, b));
    EXPECT_FALSE(inRange(QDate(2025, 1, 1), a, b));
    EXPECT_FALSE(inRange(empty, a, b));
    EXPECT_FALSE(inRange(empty, empty, b));
}

TEST(Dates, ShowsFourDigitYearsAndReadsLoosely) {
    const QDate d(2024, 3, 5);
    EXPECT_TRUE(format(d).contains("2024"));
    EXPECT_EQ(parse(format(d)), d);
    EXPECT_EQ(parse("2024-03-05"), d);
    EXPECT_EQ(parse(""), QDate());
    EXPECT_EQ(parse("not a date"), QDate());
    EXPECT_EQ(format(QDate()), "");
}
