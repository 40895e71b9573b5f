// How field items show values, and what their expressions read.
#include <gtest/gtest.h>
#include "platform/core/dates.h"
#include "platform/core/error.h"
#include "platform/report/expr.h"

using namespace hl;
using namespace hl::report;

// The cases call formatValue directly, with no layout. An empty format leaves the choice to the
// value's kind or to the field's decimals. A raw amount counts ten-thousandths, so 12345 is
// 1.2345.
TEST(ReportFormat, ValuesShowAsTheFormatSays) {
    const FieldDef n2 = FieldDef::N("weight", 8, 2);
    struct Case { Value v; const char* format; const FieldDef* field; QString want; };
    // 12350 is exactly halfway between two cents and goes up to $1.24. The double nearest 2.675
    // lies just below it, so rounding its binary value would give 2.67.
    const QList<Case> cases = {
        {Value(Money::fromCents(123456789)), "$#,##0.00", nullptr, "$1,234,567.89"},
        {Value(Money::fromCents(-300)), "$#,##0.00", nullptr, "-$3.00"},
        {Value(Money::fromRaw(-40)), "$#,##0.00", nullptr, "$0.00"},          // rounds to zero: no sign
        {Value(Money::fromRaw(12345)), "money", nullptr, "$1.23"},           // 1.2345 half away from zero
        {Value(Money::fromRaw(12350)), "money", nullptr, "$1.24"},
        {Value(Money::fromCents(250)), "", nullptr, "$2.50"},                // an amount shows as money
        {Value(2.675), "#,##0.00", nullptr, "2.68"},                         // no binary rounding slip
        {Value(1234567.0), "#,##0", nullptr, "1,234,567"},
        {Value(3.5), "", &n2, "3.50"},                                       // the field's decimals
        {Value(3.14159), "number:3", nullptr, "3.142"},
        {Value(qint64(42)), "", nullptr, "42"},
        {Value(QDate(2024, 3, 5)), "date", nullptr, dates::format(QDate(2024, 3, 5))},
        {Value(QDate(2024, 3, 5)), "date:yyyy-MM-dd", nullptr, "2024-03-05"},
        {Value(true), "logical", nullptr, "Yes"},
        {Value(false), "logical:Y/N", nullptr, "N"},
        {Value("  Blue vase  "), "", nullptr, "Blue vase"},
        {Value("  Blue vase  "), "upper", nullptr, "BLUE VASE"},
        {Value(), "$#,##0.00", nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.v, c.format, c.field), c.want) << c.format;
    // One case takes its wanted text from dates::format itself and would pass on an empty result,
    // so the text is checked for the year here.
    EXPECT_TRUE(dates::format(QDate(2024, 3, 5)).contains("2024"));
}

TEST(ReportFormat, ExpressionsReadFieldsValuesAndFunctions) {
    const QList<FieldDef> fields = {FieldDef::C("firstname", 20), FieldDef::C("lastname", 20), FieldDef::C("city", 20),
                                    FieldDef::C("state", 2), FieldDef::Y("sellprice"), FieldDef::N("quantity", 4)};
    // One name is given without the underscore and one with it; the expressions read both with it.
    const ReportVars vars{{"dealerid", Value("D-17")}, {"_pri", Value(true)}};
    ExprCompiler comp(fields, vars, "test");
    RowData row;
    // Values stand in the order of fields. Several texts carry trailing blanks, as a fixed-width
    // field does, and the wanted results have none.
    row.values = {Value("Ann   "), Value("Lee  "), Value("Salem "), Value(""), Value(Money::fromCents(1999)), Value(3.0)};
    row.recno = 7;
    struct Case { const char* expr; QString want; };
    const QList<Case> cases = {
        {"trim(firstname) + ' ' + trim(lastname)", "Ann Lee"},
        {"join(', ', city, state)", "Salem"},                     // empty parts are left out
        {"upper(left(lastname, 2))", "LE"},
        {"substr('Heirloft', 2, 4)", "eirl"},
        {"proper('blue GLASS vase')", "Blue Glass Vase"},
        {"_dealerid", "D-17"},
        {"vaultix.firstname", "Ann"},                             // an alias before the field is ignored
        {"iif(_pri, format(sellprice, 'money'), 'n/a')", "$19.99"},
        {"iif(empty(state), 'none', state)", "none"},
        {"_notpassed", ""},                                        // a value not passed is empty
        {"str(quantity, 1)", "3.0"},
        {"recno()", "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValue(comp.compile(c.expr).eval(row), "text"), c.want) << c.expr;
    // Adding two amounts must give an amount: twice $19.99 is exactly $39.98, with no text format
    // in between.
    EXPECT_EQ(comp.compile("sellprice + sellprice").eval(row).toMoney(), Money::fromCents(3998));

    // Nothing unknown is guessed at: the message names what the layout got wrong.
    for (const char* bad : {"nosuchfield", "system('rm -rf /')", "trim(name", "left(city)", "'open"}) {
        // The error has to come from compile, before a row is read. In turn: an unknown field, an
        // unknown function, a missing bracket, too few arguments and a string left open.
        try {
            comp.compile(bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("The layout test cannot be used")) << e.message().toStdString();
        }
    }
}

TEST(ReportFormat, PassedValuesIgnoreCaseAndLeadingUnderscores) {
    // Case and leading underscores count neither in the keys here nor in the lookups below, so
    // _DealerID is found as dealerid.
    const ReportVars v = ReportVars::fromVariantMap(
        {{"_DealerID", QString("D-1")}, {"hide", true}, {"copies", 3}, {"since", QDate(2025, 1, 2)}, {"none", QVariant()}});
    EXPECT_EQ(v.value("dealerid").toText(), "D-1");
    EXPECT_EQ(v.value("_DEALERID").toText(), "D-1");
    EXPECT_TRUE(holds(v.value("_hide")));
    EXPECT_EQ(v.value("copies").kind(), Value::Kind::Integer);
    EXPECT_EQ(v.value("since").toDate(), QDate(2025, 1, 2));
    // A null that was passed stays known by name, which keeps it apart from a value nobody passed:
    // contains is true for none and false for other.
    EXPECT_TRUE(v.contains("none"));
    EXPECT_TRUE(v.value("none").isNull());
    EXPECT_FALSE(v.contains("other"));
}
