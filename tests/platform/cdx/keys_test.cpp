// The key bytes the table engine makes are the bytes the index file orders by memcmp.
#include <gtest/gtest.h>
#include <QDate>
#include <algorithm>
#include "platform/table/indexkey.h"

namespace ik = hl::indexkey;

TEST(IndexKeys, NumericAndDateTransforms) {
    struct Case {
        const char* what;
        QByteArray key;
        const char* hex;
    };
    // A double sorts by memcmp once it is stored high byte first with the sign bit flipped if
    // positive and all bits inverted if negative: 1.5 is 3ff8... and becomes bff8..., -1.5 is
    // bff8... and becomes 4007ff.... Both zeros must share one key, or equal values would sort
    // apart. The date's key is its Julian day, 2460351, put through the same transform, and an
    // empty date gets the key of zero.
    const Case cases[] = {
        {"0", ik::numeric(0.0), "8000000000000000"},
        {"-0", ik::numeric(-0.0), "8000000000000000"},
        {"1.5", ik::numeric(1.5), "bff8000000000000"},
        {"-1.5", ik::numeric(-1.5), "4007ffffffffffff"},
        {"2024-02-10", ik::date(QDate(2024, 2, 10)), "c142c55f80000000"},
        {"empty date", ik::date(QDate()), "8000000000000000"},
        {"logical", ik::logical(true), "54"},
        {"integer 0", ik::integer(0), "80000000"},
        {"integer -1", ik::integer(-1), "7fffffff"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key.toHex(), QByteArray(c.hex)) << c.what;
}

TEST(IndexKeys, ByteOrderIsValueOrder) {
    const std::vector<double> values = {-1e300, -123456.789, -1.5, -1.0, -1e-300, 0.0, 1e-300, 0.5, 1.0, 1.5, 2.0, 1e15, 1e300};
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LT(ik::numeric(values[i - 1]), ik::numeric(values[i])) << values[i - 1] << " < " << values[i];
    const std::vector<QDate> dates = {QDate(), QDate(1, 1, 1), QDate(1899, 12, 31), QDate(1970, 1, 1), QDate(2024, 2, 10), QDate(2024, 2, 11)};
    for (size_t i = 1; i < dates.size(); ++i)
        EXPECT_LT(ik::date(dates[i - 1]), ik::date(dates[i])) << dates[i].toString().toStdString();
    // 255 and 256 give 800000ff and 80000100; with the low byte first they would sort the wrong
    // way round.
    const std::vector<qint32> ints = {INT32_MIN, -70000, -1, 0, 1, 255, 256, INT32_MAX};
    for (size_t i = 1; i < ints.size(); ++i) EXPECT_LT(ik::integer(ints[i - 1]), ik::integer(ints[i])) << ints[i];
}
