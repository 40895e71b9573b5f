// The full-text search of the items and the copy of its hits.
#include <gtest/gtest.h>
#include "items/search.h"
#include "items/searchtable.h"
#include "platform/table/memtable.h"

using namespace hl;
using test::SearchTable;

TEST_F(SearchTable, FindsTheTextInAnyFieldIgnoringCase) {
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"oak", {"Blue Vase", "Blue Vase, pair"}},        // "Oak" in desc, "OAK" in userdef05; the deleted row not
        {"  OAK  ", {"Blue Vase", "Blue Vase, pair"}},    // trimmed
        {"öller", {"Clock"}},                              // a long text, a letter beyond ASCII in the other case
        {"12 LB", {"Chair"}},
        {"vase, p", {"Blue Vase, pair"}},
        {"V-100", {}},                                     // the ID is not searched
        {"walnut", {}},
        {"", {}},
        {"\u4e2d", {}},                                    // no stored text can hold it
    };
    WorkArea& v = t["vaultix"];
    for (const auto& c : cases) {
        const ItemSearch s(QString::fromUtf8(c.text));
        EXPECT_EQ(namesOf(s.isSearchable() ? s.run(v.path()) : QList<qint64>()), c.names) << c.text;
    }
}

TEST_F(SearchTable, IgnoresTheZeroQuantityFilterAndCopiesTheHits) {
    WorkArea& v = t["vaultix"];
    v.setFilter([](const WorkArea& r) { return r.number("quantity") > 0; });
    const QList<qint64> hits = ItemSearch("clock").run(v.path());
    ASSERT_EQ(namesOf(hits), QStringList{"Clock"});
    auto results = copyRows(v, hits);
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->Cursor::value("serialno").toInt(), 103);
    EXPECT_EQ(results->Cursor::value("provenance").toText(), QString::fromUtf8("From the estate of Mrs. Öller"));
    // Typing into the results leaves the item as it was.
    results->set("name", Value("Changed"));
    EXPECT_EQ(v.valueAt(hits[0], v.fieldIndex("name")).toText().trimmed(), "Clock");
}
