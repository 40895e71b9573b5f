/*
 * Checks how stored preferences and captions become values the program uses. sortTag turns a saved
 * sort choice into an index tag, while configValues and captionValues copy the config and label
 * rows into a State. The rows are made in memory from the real layouts, so these tests also depend
 * on the field names defined there. Every call gets its own new State, and some captions are
 * filled with a wrong value first to prove they are overwritten.
 */
#include <gtest/gtest.h>
#include "platform/table/memtable.h"
#include "tables/layouts.h"
#include "tables/settings.h"

using namespace hl;

TEST(SortSettings, EachStoredChoiceSelectsItsTag) {
    // The choice is trimmed and compared without regard to case, so a padded dealer price still
    // gives dlrprice. The two tables have separate key lists: Sale Date selects dispdate for sold
    // rows and has no counterpart among the item tags.
    struct { const char* setting; const char* itemTag; const char* soldTag; } cases[] = {
        {"Item ID", "id", "id"},
        {"Item Name", "name", "name"},
        {"Category", "category", "category"},
        {"Manufacturer", "manuf", "manuf"},
        {"Pattern", "pattern", "pattern"},
        {"Location", "location", "location"},
        {"Subcategory", "scategory", "scategory"},
        {"Where Acquired", "where_acq", "where_acq"},
        {"Acquisition Date", "acq_date", "acq_date"},
        {"Description", "desc", "desc"},
        {"Color", "color", "color"},
        {"Cost", "cost", "cost"},
        {"Retail Price", "sellprice", "sellprice"},
        {"Dealer Price", "dlrprice", "dlrprice"},
        {"Sale Date", "", "dispdate"},
        {"Sold For", "", "soldfor"},
        {"Value", "", ""},
        {"", "", ""},
        {"  dealer price   ", "dlrprice", "dlrprice"},
        {"COSTS", "cost", "cost"},           // a setting matches the first key it begins with
        {"Item", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sortTag(itemSortKeys(), c.setting), c.itemTag) << c.setting;
        EXPECT_EQ(sortTag(soldSortKeys(), c.setting), c.soldTag) << c.setting;
    }
    // Every tag a setting can select exists on its table.
    for (const auto& [key, tag] : itemSortKeys()) {
        // The sort keys and the table layouts are separate definitions, so a tag renamed in one
        // has to be renamed in the other; this loop catches the mismatch.
        bool has = false;
        for (const auto& t : layout("vaultix").tags) has |= t.name == tag;
        EXPECT_TRUE(has) << tag.toStdString();
    }
    for (const auto& [key, tag] : soldSortKeys()) {
        bool has = false;
        for (const auto& t : layout("disposed").tags) has |= t.name == tag;
        EXPECT_TRUE(has) << tag.toStdString();
    }
}

TEST(SortSettings, NotesAndSettingsValues) {
    // The note repeats the trimmed choice even when it selects no tag: Value appears in the item
    // note although sortTag finds nothing for it. A blank choice leaves two spaces in the middle
    // of the note.
    struct { const char* items; const char* sold; const char* itemNote; const char* soldNote; } cases[] = {
        {"Dealer Price", "Sale Date", "Sort order is Dealer Price change on preferences tab...",
         "Sort order is Sale Date click here to change..."},
        {"", "", "Sort order is  change on preferences tab...", "Sort order is  click here to change..."},
        {"  Value  ", "Sold For", "Sort order is Value change on preferences tab...",
         "Sort order is Sold For click here to change..."},
    };
    for (const auto& c : cases) {
        MemTable row(layout("config").fields);
        // The new table has no rows, so one has to be appended before its fields can be set.
        row.appendBlank();
        row.set("sort_items", QString::fromLatin1(c.items));
        row.set("sort_ditem", QString::fromLatin1(c.sold));
        row.set("labelimg", QStringLiteral("  /pictures/label.png  "));
        row.set("hidecost", true);
        // Trailing spaces imitate a fixed-width character field, which is padded to its full width
        // on disk; the value must come out as Glass.
        row.set("collection", QStringLiteral("Glass   "));
        State st;
        configValues(row, st);
        EXPECT_EQ(st.settings.itemSortNote, c.itemNote);
        EXPECT_EQ(st.settings.soldSortNote, c.soldNote);
        EXPECT_EQ(st.settings.labelPicture, "/pictures/label.png");
        EXPECT_TRUE(st.settings.hideCost);
        // Nothing above sets this option, so it shows that a logical field left blank reads as
        // false.
        EXPECT_FALSE(st.settings.printMemo);
        EXPECT_EQ(st.settings.collection, "Glass");
    }
}

TEST(Captions, TrimmedCaptionOrTheBuiltInOne) {
    // The member pointer says which caption a case checks, so one loop serves them all. Table
    // field and member names differ, as with manufactur and manufacturer.
    struct { const char* field; const char* typed; QString FieldCaptions::*value; const char* expected; } cases[] = {
        {"category", "", &FieldCaptions::category, "Category"},
        {"category", "  Type  ", &FieldCaptions::category, "Type"},
        {"manufactur", "", &FieldCaptions::manufacturer, "Manufacturer"},
        {"manufactur", "Maker", &FieldCaptions::manufacturer, "Maker"},
        {"pattern", "", &FieldCaptions::pattern, "Pattern"},
        {"pattern", " Motif", &FieldCaptions::pattern, "Motif"},
        {"subcat", "", &FieldCaptions::subcategory, "SubCategory"},
        {"subcat", "Kind", &FieldCaptions::subcategory, "Kind"},
        {"acqdate", "", &FieldCaptions::acquisitionDate, "Acquisition Date"},
        {"acqdate", "Bought On", &FieldCaptions::acquisitionDate, "Bought On"},
        {"location", "", &FieldCaptions::location, "Location"},
        {"location", "Shelf   ", &FieldCaptions::location, "Shelf"},
    };
    for (const auto& c : cases) {
        MemTable row(layout("label").fields);
        row.appendBlank();
        row.set(c.field, QString::fromLatin1(c.typed));
        State st;
        // Without this wrong value, a captionValues that skipped blank fields could leave an old
        // caption in place unnoticed.
        st.captions.*(c.value) = "stale";
        captionValues(row, st);
        EXPECT_EQ(st.captions.*(c.value), c.expected) << c.field << " '" << c.typed << "'";
    }
}

// A one-row table that lost its row gives the built-in values, not a crash.
TEST(Captions, AnEmptyTableGivesTheBuiltInValues) {
    // No row is appended to either table, so both functions have to cope with having nothing to
    // read.
    MemTable label(layout("label").fields), cfg(layout("config").fields);
    State st;
    st.captions.location = "stale";
    captionValues(label, st);
    configValues(cfg, st);
    EXPECT_EQ(st.captions.location, "Location");
    EXPECT_EQ(st.settings.itemSortNote, "Sort order is  change on preferences tab...");
}
