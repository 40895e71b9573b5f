/*
 * Fills the vaultix table with five small items before each test and leaves the last one marked as
 * deleted. Searches then yield record numbers, which namesOf turns back into trimmed names for
 * comparison. The order of the items matters, since serial numbers are counted from it.
 */
#pragma once
#include <gtest/gtest.h>
#include "items/itemtables.h"
#include "platform/table/workspace.h"

namespace hl::test {

// One item of the search fixture and the text it holds.
struct SearchedItem {
    QString name, id, desc;
    qint64 barcode = 0;
    double quantity = 1;
    QString field, text;  // one more field and its text
};

// The items of the search fixture, appended in this order (record numbers 2..).
class SearchTable : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<SearchedItem> items{
            {"Blue Vase", "V-100", "Oak stand", 541, 1, "", ""},
            {"Blue Vase, pair", "V-1001", "Pair of vases", 0, 1, "userdef05", "OAK veneer"},
            {"Clock", "CL-7", "Mantel clock", 17, 0, "provenance", "From the estate of Mrs. Öller"},
            {"Chair", "CH-1", "Plain", 18, 1, "weight", "12 lb"},
            {"Gone", "G-1", "Oak, deleted", 19, 1, "", ""},
        };
        WorkArea& v = t["vaultix"];
        int serial = 100;
        for (const SearchedItem& i : items) {
            v.appendBlank();
            // The number is raised before use, so the items get 101 to 105; Clock, the third, has
            // 103 and the online ID 603.
            v.put("serialno", Value(qint64(++serial)));
            v.put("name", i.name);
            v.put("id", i.id);
            v.put("desc", i.desc);
            v.put("barcode", Value(i.barcode));
            v.put("quantity", Value(i.quantity));
            v.put("onlineid", Value(qint64(serial + 500)));
            if (!i.field.isEmpty()) v.put(i.field, i.text);
        }
        // The table still stands on the item appended last, so this deletes "Gone".
        v.markDeleted();
        // The search is given the table's path, so the rows must be written out first.
        v.flush();
    }
    QStringList namesOf(const QList<qint64>& recnos) {
        QStringList out;
        for (qint64 r : recnos) out << t["vaultix"].valueAt(r, t["vaultix"].fieldIndex("name")).toText().trimmed();
        return out;
    }
    test::ItemToolsTables t;
};

} // namespace hl::test
