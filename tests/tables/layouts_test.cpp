/*
 * Pins the table definitions that the program builds its data files from. The first test walks the
 * combined list of tables and applies rules that hold for all of them, while the later tests look
 * tables up by name through layout() and compare files, tags and field widths with literal values.
 * The tests create no table themselves, so a failure points at a definition and not at reading or
 * writing. A change to a definition therefore has to be made in both places, and the literals here
 * show which promise it touches.
 */
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include "platform/core/error.h"
#include "tables/layouts.h"

using namespace hl;

namespace {
// Joins the four groups into one list, so a table listed in two groups comes up twice and is
// caught by the check for repeated names.
QList<TableLayout> allTables() { return collectionTables() + sharedTables() + sharedStarterTables() + otherTables(); }
// Keeps the order of the definition; as QStringList compares element by element, the tests that
// use this fix the order of the tags as well as their names.
QStringList tagNames(const TableLayout& l) {
    QStringList out;
    for (const auto& t : l.tags) out << t.name;
    return out;
}
} // namespace

TEST(Layouts, NamesFieldsAndTagsAreWellFormed) {
    QSet<QString> tables;
    // One letter and up to nine more characters make ten at most, which is the room a DBF field
    // descriptor has for a name. "tax_colle2" uses all ten.
    static const QRegularExpression fieldName("^[a-z][a-z0-9_]{0,9}$");
    // Group 2 is the bare field name behind a tag key: both "UPPER(name)" and "name" yield "name",
    // which can then be looked up among the table's fields.
    static const QRegularExpression key("^(UPPER\\()?([a-z0-9_]+)\\)?$");
    for (const auto& l : allTables()) {
        EXPECT_FALSE(tables.contains(l.name)) << l.name.toStdString();
        tables << l.name;
        EXPECT_EQ(l.name, l.name.toLower());
        QSet<QString> fields;
        for (const auto& f : l.fields) {
            EXPECT_TRUE(fieldName.match(f.name).hasMatch()) << l.name.toStdString() << "." << f.name.toStdString();
            EXPECT_FALSE(fields.contains(f.name)) << l.name.toStdString() << "." << f.name.toStdString();
            fields << f.name;
            if (f.type == ftype::Char) {
                // 254 is the widest Character field that FoxPro tables allow; "desclab" with 250
                // comes close to it.
                EXPECT_TRUE(f.width >= 1 && f.width <= 254) << f.name.toStdString();
            }
        }
        // Runs after the field loop because a tag may name any field of the table, so the set of
        // names has to be complete first.
        for (const auto& t : l.tags) {
            const auto m = key.match(t.key);
            // An assertion that ends the test, since without a match the captured field name would
            // be empty and the next check would report a misleading failure.
            ASSERT_TRUE(m.hasMatch()) << l.name.toStdString() << " tag " << t.name.toStdString();
            EXPECT_TRUE(fields.contains(m.captured(2))) << l.name.toStdString() << " tag " << t.name.toStdString();
            EXPECT_FALSE(t.descending);
        }
    }
    // A table added to or taken from one of these two groups must change its count here; the
    // starter and other groups have no count of their own.
    EXPECT_EQ(collectionTables().size(), 8);
    EXPECT_EQ(sharedTables().size(), 12);
    EXPECT_THROW(layout("nosuchtable"), Error);
    // The lookup ignores case, but the layout it answers carries the lower-case name.
    EXPECT_EQ(layout("VAULTIX").name, "vaultix");
}

TEST(Layouts, FilesAndOneRowTables) {
    // The file lists are compared in order: table, then memo file, then index file, with the last
    // two present just where listed. The one-row mark is independent of the index: "company" holds
    // one row and still has a .cdx, while "config" has none.
    struct { const char* table; QStringList files; bool oneRow; } cases[] = {
        {"vaultix", {"vaultix.dbf", "vaultix.fpt", "vaultix.cdx"}, false},
        {"disposed", {"disposed.dbf", "disposed.fpt", "disposed.cdx"}, false},
        {"config", {"config.dbf", "config.fpt"}, true},
        {"label", {"label.dbf"}, true},
        {"category", {"category.dbf", "category.cdx"}, false},
        {"subcat", {"subcat.dbf", "subcat.cdx"}, false},
        {"manuf", {"manuf.dbf", "manuf.cdx"}, false},
        {"pattern", {"pattern.dbf", "pattern.cdx"}, false},
        {"company", {"company.dbf", "company.cdx"}, true},
        {"database", {"database.dbf", "database.cdx"}, false},
        {"customer", {"customer.dbf", "customer.fpt", "customer.cdx"}, false},
        {"suppliers", {"suppliers.dbf", "suppliers.fpt", "suppliers.cdx"}, false},
        {"sellers", {"sellers.dbf", "sellers.fpt", "sellers.cdx"}, false},
        {"location", {"location.dbf", "location.cdx"}, false},
        {"taxcodes", {"taxcodes.dbf", "taxcodes.cdx"}, false},
        {"expense", {"expense.dbf", "expense.fpt", "expense.cdx"}, false},
        {"expcat", {"expcat.dbf", "expcat.cdx"}, false},
        {"exptype", {"exptype.dbf", "exptype.cdx"}, false},
        {"reports", {"reports.dbf", "reports.cdx"}, false},
        {"tipsm", {"tipsm.dbf", "tipsm.fpt"}, true},
        {"errorlog", {"errorlog.dbf", "errorlog.fpt", "errorlog.cdx"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tableFiles(layout(c.table)), c.files) << c.table;
        EXPECT_EQ(layout(c.table).oneRow, c.oneRow) << c.table;
    }
}

TEST(Layouts, ItemTagsAndTheirKeys) {
    const QStringList shared{"name", "id", "desc", "category", "scategory", "manuf", "pattern", "location",
                             "where_acq", "acq_date", "color", "cost", "dlrprice", "sellprice", "serialno"};
    EXPECT_EQ(tagNames(layout("vaultix")), (shared + QStringList{"onlineid"}));
    EXPECT_EQ(tagNames(layout("disposed")), (shared + QStringList{"dispdate", "soldfor"}));
    for (const auto& t : layout("vaultix").tags) {
        // These three tags index upper-cased text, so the tag "name" has the key "UPPER(name)",
        // while "cost" is simply "cost".
        const bool upper = t.name == "name" || t.name == "id" || t.name == "desc";
        EXPECT_EQ(t.key, upper ? "UPPER(" + t.name + ")" : t.name) << t.name.toStdString();
    }
    // The sold table shares fifteen tag names with the item table but uses plain keys throughout,
    // so its "name", "id" and "desc" tags keep the case of the text. A search value prepared for
    // one table may not suit the other.
    for (const auto& t : layout("disposed").tags) EXPECT_EQ(t.key, t.name);
    EXPECT_EQ(tagNames(layout("customer")), (QStringList{"customerid", "company", "lastname", "zip"}));
    EXPECT_EQ(tagNames(layout("suppliers")), (QStringList{"supplierid", "supplname"}));
    EXPECT_EQ(tagNames(layout("sellers")), (QStringList{"sellerid", "sellername"}));
}

// A sold row is a snapshot of its item: every item field is there with the same type
// and width, so nothing is cut when a sale copies the row.
TEST(Layouts, SoldRowHoldsEveryItemFieldUncut) {
    const TableLayout& sold = layout("disposed");
    // The comparison goes one way: a new item field must be added to the sold table too, while the
    // sold table may have fields of its own.
    for (const auto& f : layout("vaultix").fields) {
        const FieldDef* s = sold.field(f.name);
        ASSERT_NE(s, nullptr) << f.name.toStdString();
        EXPECT_EQ(*s, f) << f.name.toStdString();
    }
    // Fields of the sale that the sold row must have; just their presence is checked, not their
    // type or width.
    for (const char* extra : {"saledate", "saletime", "ctaxcode", "tax_colle2", "ctaxcode2", "shipping", "shiptype",
                              "tracking", "stemp"})
        EXPECT_NE(sold.field(extra), nullptr) << extra;
}

TEST(Layouts, WidthsThatKeepWhatTheScreensAccept) {
    // For numeric fields the width counts the decimal point: 6 with 2 decimals holds up to 999.99,
    // and 5 with 2 up to 99.99. The 4 of a memo field is the size of its pointer in the row and
    // sets no limit on the text.
    struct { const char* table; const char* field; char type; int width; int dec; } cases[] = {
        {"vaultix", "serialno", ftype::Numeric, 6, 0},
        {"vaultix", "id", ftype::Char, 20, 0},
        {"vaultix", "name", ftype::Char, 60, 0},
        {"vaultix", "barcode", ftype::Numeric, 6, 0},
        {"vaultix", "bprem", ftype::Currency, 8, 4},
        {"vaultix", "spremperc", ftype::Numeric, 6, 2},
        {"vaultix", "desclab", ftype::Char, 250, 0},
        {"vaultix", "image1", ftype::Memo, 4, 0},
        {"vaultix", "image8", ftype::Memo, 4, 0},
        {"vaultix", "video", ftype::Memo, 4, 0},
        {"vaultix", "pict_url", ftype::Memo, 4, 0},
        {"config", "img_loc", ftype::Memo, 4, 0},
        {"config", "labelimg", ftype::Memo, 4, 0},
        {"config", "labeltext", ftype::Char, 250, 0},
        {"config", "clstsearch", ftype::Char, 50, 0},
        {"suppliers", "bpremium", ftype::Numeric, 5, 2},
        {"sellers", "spremium", ftype::Numeric, 5, 2},
        {"suppliers", "supplierid", ftype::Integer, 4, 0},
        {"company", "lastdb", ftype::Char, 30, 0},
        {"database", "database", ftype::Char, 30, 0},
        {"errorlog", "program", ftype::Char, 200, 0},
    };
    for (const auto& c : cases) {
        const FieldDef* f = layout(c.table).field(c.field);
        // Stops here on a missing field, because the checks below read through the pointer.
        ASSERT_NE(f, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(f->type, c.type) << c.table << "." << c.field;
        EXPECT_EQ(f->width, c.width) << c.table << "." << c.field;
        EXPECT_EQ(f->dec, c.dec) << c.table << "." << c.field;
    }
    // Four typed digits plus a sign, and room for stock that several sales took below zero.
    EXPECT_GE(layout("vaultix").field("quantity")->width, 6);
    EXPECT_GE(layout("vaultix").field("qty_sold")->width, 5);
    // Tests a single bit, so other flags may be set on the field as well.
    EXPECT_TRUE(layout("suppliers").field("supplierid")->flags & FieldDef::AutoInc);
    // Lower bounds, unlike the table above: these fields may grow without breaking the test, but
    // not shrink.
    EXPECT_GE(layout("config").field("sort_items")->width, 16);
    EXPECT_GE(layout("config").field("sort_ditem")->width, 16);
    EXPECT_GE(layout("reports").field("reportname")->width, 35);
    // The sold row's buyer fields in the item table are as wide as in the sold table.
    for (const char* f : {"soldid", "soldcomp", "soldname", "soldaddr", "soldaddr1", "soldcity", "soldstate", "soldzip"})
        EXPECT_EQ(*layout("vaultix").field(f), *layout("disposed").field(f)) << f;
}
