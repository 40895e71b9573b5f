/*
 * Runs tables of texts and raw values through Money and compares the printed result, so a case is
 * added by adding a row. Amounts are held as whole ten-thousandths in a 64-bit range, which is why
 * the tests print with four decimals for the exact value and with two for cents. Parsing,
 * rounding, arithmetic and overflow come first. The last test covers what is typed into an amount
 * box, with the locale passed in rather than taken from the machine.
 */
#include <gtest/gtest.h>
#include "platform/core/money.h"

using hl::Money;

struct ParseCase { const char* text; const char* plain4; };

TEST(Money, ParsesAndPrintsExactly) {
    // The fifth decimal decides the fourth: 0.00005 is half of the smallest unit and becomes
    // 0.0001, and its negative goes the same distance the other way. Empty text counts as zero,
    // and parentheses mean a negative amount.
    const ParseCase cases[] = {
        {"0", "0.0000"}, {"", "0.0000"}, {"12.5", "12.5000"}, {"-12.34", "-12.3400"},
        {"$1,234.56", "1234.5600"}, {"(3.00)", "-3.0000"}, {"0.00005", "0.0001"}, {"-0.00005", "-0.0001"},
        {"999999999.99", "999999999.9900"},              // sale and price masks
        {"999999999999.99", "999999999999.9900"},        // the appraisal amount's mask
        {"922337203685477.5807", "922337203685477.5807"}, // the largest amount the type holds
    };
    for (const auto& c : cases) EXPECT_EQ(Money::parse(c.text).toString(4), c.plain4) << c.text;
}

TEST(Money, RoundsHalfAwayFromZeroToCents) {
    // Raw values are ten-thousandths: 12345 is 1.2345 and prints as 1.23, while 12350 is exactly
    // half a cent over 1.23 and goes up to 1.24.
    struct { int64_t raw; const char* cents; } cases[] = {
        {12345, "1.23"}, {12350, "1.24"}, {-12350, "-1.24"}, {-12349, "-1.23"}, {50, "0.01"}, {-50, "-0.01"},
        {49, "0.00"}, {0, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::fromRaw(c.raw).toString(2), c.cents) << c.raw;
        // Here the value itself is rounded, not just its print: 12350 must become 1.2400, so the
        // last two of four decimals are zeros.
        EXPECT_EQ(Money::fromRaw(c.raw).roundedToCents().toString(4), QString(c.cents) + "00") << c.raw;
    }
}

TEST(Money, ArithmeticIsExact) {
    EXPECT_EQ((Money::parse("0.10") + Money::parse("0.20")).toString(4), "0.3000");
    EXPECT_EQ((Money::parse("10.00") * 3).toString(2), "30.00");
    EXPECT_EQ((Money::parse("1.00") - Money::parse("3.25")).toString(2), "-2.25");
    // Tax of 2 x 10.00 at 8.25 %, premium of 10.00 at 15 %.
    EXPECT_EQ(Money::parse("20.00").percentOf(8.25).toString(2), "1.65");
    EXPECT_EQ(Money::parse("10.00").percentOf(15.00).toString(2), "1.50");
    // The exact result is -0.825; the half cent goes away from zero, giving -0.83 and not -0.82.
    EXPECT_EQ(Money::parse("-10.00").percentOf(8.25).toString(2), "-0.83");
    EXPECT_EQ(Money::parse("0.10").percentOf(5).toString(4), "0.0100");  // 0.005 rounds away from zero
    // Rounding 0.00495 to four decimals first would give 0.0050, and then a whole cent; going
    // straight to cents gives zero.
    EXPECT_EQ(Money::parse("0.33").percentOf(1.5).toString(4), "0.0000"); // 0.00495: one rounding, not two
    // Unlike percentOf, mulDiv keeps the four decimals instead of rounding to cents.
    EXPECT_EQ(Money::parse("10.00").mulDiv(1, 3).toString(4), "3.3333");
    EXPECT_EQ(Money::parse("1234567.891").toDisplay(), "$1,234,567.89");
    EXPECT_EQ(Money::parse("-5").toDisplay(), "-$5.00");
}

TEST(Money, RefusesOverflowInsteadOfWrapping) {
    // The expense amounts' mask reaches 9,999,999,999,999,999.99: beyond the type.
    EXPECT_THROW(Money::parse("9999999999999999.99"), hl::MoneyOverflow);
    Money ignored;
    EXPECT_FALSE(Money::tryParse("9999999999999999.99", &ignored));  // answers, never throws
    // One ten-thousandth below the lowest 64-bit value, which is -922337203685477.5808.
    EXPECT_FALSE(Money::tryParse("-922337203685477.5809", &ignored));
    const Money big = Money::parse("922337203685477.5807");
    EXPECT_THROW(big + Money::fromRaw(1), hl::MoneyOverflow);
    // The negative of the largest amount lies one unit above the lowest 64-bit value, so 2 is the
    // smallest step that leaves the range.
    EXPECT_THROW(-big - Money::fromRaw(2), hl::MoneyOverflow);
    EXPECT_THROW(big * 2, hl::MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(1e300), hl::MoneyOverflow);
    EXPECT_THROW(Money::parse("12abc"), hl::Error);
    EXPECT_THROW(Money::parse("1.2.3"), hl::Error);
    // EXPECT_THROW looks at the type alone; the message needs a catch of its own.
    try {
        Money::parse("9999999999999999.99");
    } catch (const hl::MoneyOverflow& e) {
        EXPECT_TRUE(e.message().contains("too large"));
    }
}

// What a dealer types into an amount box: the locale's own form or the plain form with a
// point; a decimal comma in an English locale, a separator in the wrong place, letters or a
// third decimal are no amount, never a silent 100x.
TEST(Money, TypedAmountsAreTheLocalesFormOrThePlainOne) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    struct Case {
        const QLocale* locale;
        QString typed;
        const char* cents;  // nullptr: no amount
    };
    // A group separator counts only before three digits: the German 1.250 is therefore 1250.00,
    // while 12.50 cannot be grouped and is read as the plain form. French groups may be parted by
    // a blank or by the narrow no-break space.
    const Case cases[] = {
        {&english, "12.50", "12.50"},        {&english, "1,250.00", "1250.00"}, {&english, "$1,234,567.5", "1234567.50"},
        {&english, "1250", "1250.00"},       {&english, ".5", "0.50"},           {&english, "-3.00", "-3.00"},
        {&english, "", "0.00"},              {&english, "  ", "0.00"},           {&english, "12,50", nullptr},
        {&english, "1.200,50", nullptr},     {&english, "1,2345.00", nullptr},   {&english, "12,5000", nullptr},
        {&english, ",500", nullptr},         {&english, "abc", nullptr},         {&english, "12.5x", nullptr},
        {&english, "12.505", nullptr},       {&english, "$", nullptr},           {&english, ".", nullptr},
        {&german, "12,50", "12.50"},         {&german, "1.200,50", "1200.50"},   {&german, "12.50", "12.50"},
        {&german, "1.250", "1250.00"},       {&german, "12,50 €", "12.50"},      {&german, "1,250.00", nullptr},
        {&german, "1.20,50", nullptr},       {&french, "1 250,75", "1250.75"},   {&french, "1\u202f250,75", "1250.75"},
    };
    for (const Case& c : cases) {
        // Starts at an amount no row expects, so a refused text can be seen to leave the target
        // untouched at -0.07, while an empty one is taken and sets zero.
        Money m = Money::fromCents(-7);
        const bool taken = hl::parseTypedAmount(c.typed, &m, *c.locale);
        EXPECT_EQ(taken, c.cents != nullptr) << c.typed.toStdString() << " " << c.locale->name().toStdString();
        EXPECT_EQ(m.toString(2), c.cents ? QString(c.cents) : QString("-0.07")) << c.typed.toStdString();
    }
    // What the box shows reads back as the same amount.
    for (const QLocale* l : {&english, &german, &french}) {
        // 1,234,567.89 needs two group separators and a decimal sign, so each locale's own signs
        // take part in the round trip.
        Money back;
        const Money amount = Money::fromCents(123456789);
        ASSERT_TRUE(hl::parseTypedAmount(hl::typedAmountText(amount, "$", *l), &back, *l)) << l->name().toStdString();
        EXPECT_EQ(back, amount);
    }
}
