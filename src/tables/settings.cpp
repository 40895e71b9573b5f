/*
 * Turns stored settings into what the running program uses. One part maps a sort setting to an
 * index tag through two fixed key lists; the other copies a config row and a label row into the
 * State that the caller passes in. Nothing is kept here between calls except the key lists, so a
 * changed row takes effect when its function is called again.
 */
#include "tables/settings.h"
#include "tables/captions.h"

namespace hl {
namespace {

// A field the table lacks, or a cursor past its last row, gives an empty value instead of an
// error. A misspelled field name therefore goes unnoticed.
Value field(const Cursor& row, const char* name) {
    const int i = row.fieldIndex(QString::fromLatin1(name));
    return i < 0 || row.eof() ? Value() : row.value(i);
}
QString trimmedField(const Cursor& row, const char* name) { return field(row, name).toText().trimmed(); }

} // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid.
const SortKeys& itemSortKeys() {
    static const SortKeys k{{"ITEM ID", "id"},         {"ITEM NAME", "name"},     {"LOCATION", "location"},
                            {"ACQUISITION DATE", "acq_date"}, {"WHERE ACQUIRED", "where_acq"},
                            {"CATEGORY", "category"},  {"MANUFACTURER", "manuf"}, {"PATTERN", "pattern"},
                            {"SUBCATEGORY", "scategory"}, {"DESCRIPTION", "desc"}, {"COLOR", "color"},
                            {"COST", "cost"},          {"RETAIL PRICE", "sellprice"}, {"DEALER PRICE", "dlrprice"}};
    return k;
}

const SortKeys& soldSortKeys() {
    static const SortKeys k{{"ITEM ID", "id"},         {"ITEM NAME", "name"},     {"SOLD FOR", "soldfor"},
                            {"SALE DATE", "dispdate"}, {"LOCATION", "location"},  {"ACQUISITION DATE", "acq_date"},
                            {"WHERE ACQUIRED", "where_acq"}, {"CATEGORY", "category"}, {"MANUFACTURER", "manuf"},
                            {"PATTERN", "pattern"},    {"SUBCATEGORY", "scategory"}, {"DESCRIPTION", "desc"},
                            {"COLOR", "color"},        {"COST", "cost"},          {"RETAIL PRICE", "sellprice"},
                            {"DEALER PRICE", "dlrprice"}};
    return k;
}

// " Item Name (A-Z)" becomes "ITEM NAME (A-Z)", begins with "ITEM NAME" and gives "name". At
// present no key begins with another; a longer key that did would have to stand before the shorter
// one, since the first match wins.
QString sortTag(const SortKeys& keys, const QString& setting) {
    const QString s = setting.trimmed().toUpper();
    for (const auto& [key, tag] : keys)
        if (s.startsWith(key)) return tag;
    return {};
}

void configValues(const Cursor& row, State& state) {
    // The note shows the setting as stored, not the key or tag that sortTag finds for it.
    state.settings.itemSortNote = QStringLiteral("Sort order is ") + trimmedField(row, "sort_items") +
                       QStringLiteral(" change on preferences tab...");
    state.settings.soldSortNote = QStringLiteral("Sort order is ") + trimmedField(row, "sort_ditem") +
                       QStringLiteral(" click here to change...");
    state.settings.labelPicture = trimmedField(row, "labelimg");
    state.settings.hideCost = field(row, "hidecost").toBool();
    state.settings.printMemo = field(row, "printmemo").toBool();
    state.settings.printPrice = field(row, "price").toBool();
    state.settings.salestaxp = field(row, "salestaxp").toBool();
    state.settings.currencyAlign = trimmedField(row, "curralign");
    state.settings.color = trimmedField(row, "color");
    state.settings.collection = trimmedField(row, "collection");
}

void captionValues(const Cursor& row, State& state) {
    // The fallbacks repeat the initial values of FieldCaptions, so the two should be changed
    // together.
    auto caption = [&row](const char* field, const char* fallback) {
        return captions::caption(&row, QString::fromLatin1(field), QString::fromLatin1(fallback));
    };
    state.captions.category = caption("category", "Category");
    state.captions.manufacturer = caption("manufactur", "Manufacturer");
    state.captions.pattern = caption("pattern", "Pattern");
    state.captions.subcategory = caption("subcat", "SubCategory");
    state.captions.acquisitionDate = caption("acqdate", "Acquisition Date");
    state.captions.location = caption("location", "Location");
}

} // namespace hl
