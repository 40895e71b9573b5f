#include <gtest/gtest.h>
#include "items/itemtables.h"
#include "items/longtext.h"

TEST(UserDefIndex, OnlyTheTenQualifiedNamesAreAccepted) {
    EXPECT_EQ(hl::userdefIndex("vaultix.userdef01"), 1);
    EXPECT_EQ(hl::userdefIndex("vaultix.userdef07"), 7);
    EXPECT_EQ(hl::userdefIndex(" VAULTIX.USERDEF10 "), 10);
    for (const char* bad : {"", "vaultix.userdef00", "vaultix.userdef11", "vaultix.userdef1", "userdef07",
                            "vaultix.memo1", "disposed.userdef01", "vaultix.userdef01+1", "vaultix.userdef01;x",
                            "vaultix.userdef7 ", "vaultix.userdef1\n0"})
        EXPECT_EQ(hl::userdefIndex(bad), 0) << bad;
    EXPECT_EQ(hl::userdefField(7), QString("userdef07"));
    EXPECT_EQ(hl::userdefField(10), QString("userdef10"));
}

TEST(MemoText, LineBreaksAreStoredAsLoneCarriageReturns) {
    EXPECT_EQ(hl::memoFromEditor("a\nb\tc"), QString("a\rb\tc"));
    EXPECT_EQ(hl::memoForEditor("a\rb\r\nc"), QString("a\nb\nc"));
}

// removeblanklines on the ten fields of the current item: only trailing blanks and line
// ends go, each field on its own, the other items untouched.
TEST(RemoveBlankLines, TrimsTheEndOfEachUserDefinedField) {
    struct Case { QString before, after; };
    const Case cases[10] = {
        {"word \r\n  ", "word"},
        {" \r\n \n\r  ", ""},
        {"", ""},
        {"  leading stays", "  leading stays"},
        {"line one\r\rline three\r", "line one\r\rline three"},
        {"tab\t", "tab\t"},
        {"ten", "ten"},
        {"x\n", "x"},
        {"\r\nfirst line empty", "\r\nfirst line empty"},
        {"last  \n", "last"},
    };
    hl::test::ItemToolsTables t;
    auto& v = t["vaultix"];
    for (int i = 0; i < 10; ++i) v.put(hl::userdefField(i + 1), cases[i].before);
    v.appendBlank();
    v.put("userdef01", "other item \r\n");
    v.go(1);
    hl::removeblanklines(v);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(v.text(hl::userdefField(i + 1)), cases[i].after) << i + 1;
    v.go(2);
    EXPECT_EQ(v.text("userdef01"), QString("other item \r\n"));
}
