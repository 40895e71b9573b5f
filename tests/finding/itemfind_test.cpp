// The find dialogs' look-ups of an item by ID, name, barcode and online ID.
#include <gtest/gtest.h>
#include "finding/itemfind.h"
#include "items/searchtable.h"

using namespace hl;
using test::SearchTable;

TEST_F(SearchTable, FindsByEachKeyAndSaysWhenNot) {
    const struct {
        FindKey key;
        const char* typed;
        const char* caption;
        const char* name;  // the item left current; empty: the table's first row in the order used
        const char* note;
        const char* order;
    } cases[] = {
        {FindKey::Id, "v-100", "", "Blue Vase", "", "name"},
        {FindKey::Id, "V-10", "", "", "Item not found with ID of V-10", "name"},  // a prefix is not the ID
        {FindKey::Id, "nothing", "Stock No", "", "Item not found with Stock No", "name"},
        {FindKey::Name, "blue vase", "", "Blue Vase", "", "name"},
        {FindKey::Name, "blue", "", "", "Item not found with name of blue try again...", "name"},
        {FindKey::Barcode, "541", "", "Blue Vase", "Item Found!", "serialno"},
        {FindKey::Barcode, "", "", "", "Item Found!", "serialno"},  // 0: the first row without a barcode (the blank one)
        {FindKey::Barcode, "999", "", "", "Item not found with barcode of 999 try again...", "serialno"},
        {FindKey::OnlineId, "603", "", "Clock", "", "onlineid"},
        {FindKey::OnlineId, "1", "", "", "Item not found with ID of 1", "onlineid"},
    };
    WorkArea& v = t["vaultix"];
    for (const auto& c : cases) {
        v.setOrder("serialno");
        v.goBottom();
        const FindResult r = findItem(t.ws, c.key, QString::fromUtf8(c.typed), QString::fromUtf8(c.caption));
        EXPECT_EQ(r.found, *c.name != 0 || QString(c.note) == "Item Found!") << c.typed;
        EXPECT_EQ(r.note, QString::fromUtf8(c.note)) << c.typed;
        EXPECT_EQ(v.order(), QString(c.order)) << c.typed;
        if (*c.name) {
            EXPECT_EQ(v.trimmed("name"), QString(c.name)) << c.typed;
        } else if (!r.found) {
            // Not found: the first row of the order used.
            const qint64 at = v.recno();
            v.goTop();
            EXPECT_EQ(v.recno(), at) << c.typed;
        }
    }
}

TEST(FindCases, CaptionsAndBoxLengths) {
    EXPECT_EQ(findCase(FindKey::Id, "").caption, "Find item by ID#");
    EXPECT_EQ(findCase(FindKey::Id, "Stock No").prompt, "Enter item Stock No to find");
    EXPECT_EQ(findCase(FindKey::Id, "").maxChars, 10);
    EXPECT_EQ(findCase(FindKey::Name, "").maxChars, 25);
    EXPECT_EQ(findCase(FindKey::Barcode, "").maxChars, 6);
    EXPECT_FALSE(findCase(FindKey::OnlineId, "").focusColour);
}
