/*
 * Checks key expressions against one hand-filled record, and an index tag against a plainly sorted
 * list. Each expression is compiled for a table header, run over the record's raw bytes and
 * compared with a written-out key or result. The tag is built from a block of rows, which are then
 * changed one at a time; a row's bytes must be in place before the tag is told of it. The random
 * numbers have a fixed seed, so a failing run can be repeated.
 */
#include <gtest/gtest.h>
#include "platform/table/dbfformat.h"
#include <random>
#include "platform/table/indexkey.h"
#include "platform/table/indextag.h"
#include "platform/table/keyexpr.h"
#include "platform/table/workarea.h"

using namespace hl;
using namespace hl::table;

TEST(KeyExpr, EveryTagExpressionEvaluates) {
    // The order of the fields matters: set() below reaches them by position.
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
    // Text keys keep a fixed width: ALLTRIM(name)+'x' takes 10 + 1 = 11 bytes, the trimmed blanks
    // moving to the end. Literals are split after a hex escape because C++ would read the next c
    // as one more hex digit.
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
        // The whole buffer is compared, so a wrong keyLength() fails as well as a wrong byte.
        QByteArray out(e.keyLength(), '\0');
        e.key(rec.constData(), out.data());
        EXPECT_EQ(out.toHex(), c.key.toHex()) << c.expr;
    }
    struct Cond { const char* expr; bool result; };
    // With = the text need only begin with the right side, so 'Ab' matches here; with == it does
    // not.
    const Cond conds[] = {
        {"!DELETED()", true}, {".NOT. DELETED()", true}, {"serialno = 42", true}, {"serialno > 42", false},
        {"name = 'Ab'", true}, {"name == 'Ab'", false}, {"UPPER(name) = 'AB'", true}, {"sold .AND. qty < 0", true},
        {"EMPTY(acq_date) .OR. serialno # 42", false}, {"'b' $ name", true}, {"acq_date >= acq_date - 1", true},
        {"YEAR(acq_date) = 2024 AND serialno = 42", true},
    };
    for (const Cond& c : conds) {
        // Only the expression named in the handler may throw; if it does evaluate, it must give
        // true.
        try {
            KeyExpr e(c.expr, h, "test");
            EXPECT_EQ(e.test(rec.constData()), c.result) << c.expr;
        } catch (const TableError& err) {
            // "AND" without dots is no operator.
            EXPECT_STREQ(c.expr, "YEAR(acq_date) = 2024 AND serialno = 42") << err.message().toStdString();
        }
    }
    // Byte 0 is the deletion mark that DELETED() reads.
    rec[0] = '*';
    EXPECT_FALSE(KeyExpr("!DELETED()", h, "t").test(rec.constData()));
    // These must fail in the constructor, before any record is read.
    for (const char* bad : {"nosuch", "UPPER(serialno)", "name +", "STR(name)", "FOO(name)", "'unclosed", "name = 1"})
        EXPECT_THROW(KeyExpr(bad, h, "t"), TableError) << bad;
}

TEST(IndexTag, StaysInKeyOrderThroughManyChanges) {
    const DbfHeader h = headerFor({FieldDef::C("name", 4), FieldDef::N("n", 5)}, "t");
    const int rl = h.recordLen;
    std::mt19937 rng(5);
    // Keys crowd into a few places so that chunks of the order split and empty.
    const auto fill = [&](char* rec, int spread = 300) {
        // About one row in ten is marked deleted, which the tag's filter must leave out.
        rec[0] = rng() % 10 == 0 ? '*' : ' ';
        encodeField(h.fields[0], Value(QString::number(rng() % spread)), rec, "x");
        encodeField(h.fields[1], Value(qint64(rng() % 100)), rec, "x");
    };
    QByteArray rows(6000 * rl, ' ');
    for (int i = 0; i < 6000; ++i) fill(rows.data() + i * rl);
    IndexTag tag(TagDef("t", "name", "!DELETED()"), h, "t");
    tag.rebuild(BlockRows(rows.constData(), 6000, rl));
    qint64 count = 6000;
    for (int step = 0; step < 6000; ++step) {
        if (step % 3 == 0) {  // append
            // Growing the array may move it, so row pointers are taken anew. The first append
            // writes at byte 60000 and becomes record 6001.
            rows.append(QByteArray(rl, ' '));
            fill(rows.data() + count * rl, 3);
            ++count;
            tag.update(quint32(count), rows.constData() + (count - 1) * rl);
        } else {
            const qint64 r = 1 + qint64(rng() % count);
            // The old bytes are overwritten first, so update() is handed only the new ones. The
            // row may move, leave the tag or come back into it.
            fill(rows.data() + (r - 1) * rl, step % 2 ? 1 : 300);
            tag.update(quint32(r), rows.constData() + (r - 1) * rl);
        }
    }
    std::vector<quint32> want;
    for (qint64 r = 1; r <= count; ++r)
        if (rows[(r - 1) * rl] != '*') want.push_back(quint32(r));
    // Equal keys stay in record number order, as the tag must hold them. Offset 1 skips the
    // deletion mark, and bytes decide: "10" sorts before "2".
    std::stable_sort(want.begin(), want.end(), [&](quint32 a, quint32 b) {
        return std::memcmp(rows.constData() + (a - 1) * rl + 1, rows.constData() + (b - 1) * rl + 1, 4) < 0;
    });
    ASSERT_EQ(tag.size(), qint64(want.size()));
    for (qint64 p = 0; p < tag.size(); ++p) {
        ASSERT_EQ(tag.recnoAt(p), want[size_t(p)]) << p;
        ASSERT_EQ(tag.positionOf(want[size_t(p)]), p);
    }
    // A key shorter than the tag's stands for a range, lo included and hi not: "27" would cover
    // "27" and "270" to "279".
    const QByteArray k = QByteArray(rows.constData() + (want[100] - 1) * rl + 1, 2);
    const qint64 lo = tag.lowerBound(k), hi = tag.upperBound(k);
    EXPECT_LT(lo, hi);
    for (qint64 p = 0; p < tag.size(); ++p) EXPECT_EQ(tag.keyStartsWith(p, k), p >= lo && p < hi);
    // Entries for records above 100 must go, wherever their keys lie.
    tag.truncate(100);
    for (qint64 p = 0; p < tag.size(); ++p) EXPECT_LE(tag.recnoAt(p), 100u);
}
