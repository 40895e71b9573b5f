#include <gtest/gtest.h>
#include "platform/table/dbfformat.h"
#include "platform/table/indexkey.h"
#include "platform/table/keyexpr.h"
#include "platform/table/workarea.h"

using namespace hl;
using namespace hl::table;

TEST(KeyExpr, EveryTagExpressionEvaluates) {
    const DbfHeader h = headerFor({FieldDef::C("name", 10), FieldDef::N("serialno", 6), FieldDef::D("acq_date"),
                                   FieldDef::Y("cost"), FieldDef::L("sold"), FieldDef::I("qty"), FieldDef::T("datetime")},
                                  "t");
    QByteArray rec = blankRecord(h);
    const auto set = [&](int i, const Value& v) { encodeField(h.fields[i], v, rec.data(), "x"); };
    set(0, QString("Ab\u00e9c"));
    set(1, 42);
    set(2, QDate(2024, 2, 10));
    set(3, Money::parse("1.5"));
    set(4, true);
    set(5, -3);
    set(6, QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    struct Case { const char* expr; QByteArray key; };
    const Case cases[] = {
        {"UPPER(name)", QByteArray("AB\xC9" "C      ")},
        {"lower(NAME)", QByteArray("ab\xE9" "c      ")},
        {"name", QByteArray("Ab\xE9" "c      ")},
        {"serialno", indexkey::numeric(42)},
        {"acq_date", QByteArray::fromHex("C142C55F80000000")},
        {"cost", indexkey::numeric(1.5)},
        {"qty", indexkey::integer(-3)},
        {"sold", "T"},
        {"STR(serialno,6)", "    42"},
        {"STR(serialno, 8, 2)", "   42.00"},
        {"DTOS(acq_date)", "20240210"},
        {"DTOS(acq_date)+UPPER(name)", QByteArray("20240210AB\xC9" "C      ")},
        {"LEFT(name,2)", "Ab"},
        {"SUBSTR(name,2,2)", QByteArray("b\xE9")},
        {"SUBS(name,3)", QByteArray("\xE9" "c      ")},
        {"ALLTRIM(name)+'x'", QByteArray("Ab\xE9" "cx      ")},
        {"TRIM(name)-'|'", QByteArray("Ab\xE9" "c|      ")},
        {"STR(serialno,6)+DTOS(acq_date)", "    4220240210"},
        {"IIF(sold, 'Y', 'N')", "Y"},
        {"datetime", indexkey::numeric(QDate(2024, 3, 15).toJulianDay() + 0.5)},
        {"vaultix.name", QByteArray("Ab\xE9" "c      ")},
    };
    for (const Case& c : cases) {
        KeyExpr e(c.expr, h, "test");
        QByteArray out(e.keyLength(), '\0');
        e.key(rec.constData(), out.data());
        EXPECT_EQ(out.toHex(), c.key.toHex()) << c.expr;
    }
    struct Cond { const char* expr; bool result; };
    const Cond conds[] = {
        {"!DELETED()", true}, {".NOT. DELETED()", true}, {"serialno = 42", true}, {"serialno > 42", false},
        {"name = 'Ab'", true}, {"name == 'Ab'", false}, {"UPPER(name) = 'AB'", true}, {"sold .AND. qty < 0", true},
        {"EMPTY(acq_date) .OR. serialno # 42", false}, {"'b' $ name", true}, {"acq_date >= acq_date - 1", true},
        {"YEAR(acq_date) = 2024 AND serialno = 42", true},
    };
    for (const Cond& c : conds) {
        try {
            KeyExpr e(c.expr, h, "test");
            EXPECT_EQ(e.test(rec.constData()), c.result) << c.expr;
        } catch (const TableError& err) {
            // "AND" without dots is no operator.
            EXPECT_STREQ(c.expr, "YEAR(acq_date) = 2024 AND serialno = 42") << err.message().toStdString();
        }
    }
    rec[0] = '*';
    EXPECT_FALSE(KeyExpr("!DELETED()", h, "t").test(rec.constData()));
    for (const char* bad : {"nosuch", "UPPER(serialno)", "name +", "STR(name)", "FOO(name)", "'unclosed", "name = 1"})
        EXPECT_THROW(KeyExpr(bad, h, "t"), TableError) << bad;
}
