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

// Dates typed in the regional order (the tests run with a day-first format): the shown
// format, short and long month names, one- or two-digit days and months, two- or
// four-digit years, the separators / - . and blank.
TEST(Dates, ReadsTheRegionalOrderWithoutStrictFormat) {
    if (!displayFormat().startsWith('d')) GTEST_SKIP() << "a day-first regional format is needed";
    const QDate jan5(2026, 1, 5);
    const struct { const char* typed; QDate expected; } cases[] = {
        {"5 Jan 2026", jan5},      {"05 Jan 2026", jan5},   {"5 January 2026", jan5}, {"5 jan 26", jan5},
        {"Jan 5 2026", jan5},      {"5/1/2026", jan5},      {"05/01/2026", jan5},     {"5-1-26", jan5},
        {"5.1.2026", jan5},        {"5 1 2026", jan5},      {"2026-01-05", jan5},     {"26 Dec 2026", QDate(2026, 12, 26)},
        {"1/2/75", QDate(1975, 2, 1)}, {"31/02/2026", QDate()}, {"5 Jab 2026", QDate()}, {"5/1", QDate()},
        {"123/1/2026", QDate()},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.typed), c.expected) << c.typed;
}
