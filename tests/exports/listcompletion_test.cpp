// The four programs that complete the lookup lists from the items before reports.
#include <gtest/gtest.h>
#include "exports/listcompletion.h"
#include "exportsfixture.h"

using namespace hl;
using namespace hl::exports;

namespace {

// appendBlank leaves the new row current, so the put and the deletion mark both land on it.
void addEntry(test::ExportWorld& w, const QString& list, const QString& field, const QString& name, bool deleted = false) {
    WorkArea& t = w.ws[list];
    t.appendBlank();
    t.put(field, name);
    if (deleted) t.markDeleted();
}

} // namespace

TEST(ListCompletion, AddsEachMissingValueOnceSpelledAsTheFirstItemInIdOrder) {
    test::ExportWorld w;
    addEntry(w, "category", "category", "ART DECO");
    // A deleted entry does not count as listed: item D's "gone" has to come back as a new row, in
    // the item's own spelling.
    addEntry(w, "category", "category", "Gone", true);
    w.addItem("C", "third", {{"category", QStringLiteral("Art Deco")}});                // listed, in other case
    w.addItem("b", "second", {{"category", QStringLiteral("art nouveau")}});
    // Entered after "b" but ahead of it in `id` order, so its spelling wins: the blanks around it
    // are trimmed and "Art Nouveau" is added, while "art nouveau" then counts as present.
    w.addItem("A", "first", {{"category", QStringLiteral("  Art Nouveau  ")}, {"scategory", QStringLiteral("Lamps")}});
    w.addItem("D", "fourth", {{"category", QStringLiteral("gone")}, {"scategory", QStringLiteral("LAMPS")}});
    w.addItem("E", "empty");
    const qint64 hidden = w.addItem("F", "hidden by the filter", {{"category", QStringLiteral("Hidden")},
                                                                   {"quantity", qint64(0)}});
    (void)hidden;
    const qint64 deleted = w.addItem("G", "deleted", {{"category", QStringLiteral("Deleted")}});
    w.items().go(deleted);
    w.items().markDeleted();
    // Set after all items are in. F has quantity 0 and is hidden, G is marked deleted, and neither
    // may bring its category into the list.
    w.items().setFilter([](const WorkArea& t) { return t.number("quantity") > 0; });

    completeCategoryLists(w.ws);
    EXPECT_EQ(w.names("category", "category"), (QStringList{"ART DECO", "Art Nouveau", "gone"}));
    EXPECT_EQ(w.names("subcat", "scategory"), QStringList{"Lamps"});
    EXPECT_EQ(w.items().order(), "id");
    // The run walks the items to their end and leaves them there, still in `id` order.
    EXPECT_TRUE(w.items().eof());
    EXPECT_FALSE(w.ws["category"].eof());
    EXPECT_EQ(w.ws["category"].trimmed("category"), "ART DECO");  // the lists on their first entries

    // Run again: nothing more to add.
    completeCategoryLists(w.ws);
    EXPECT_EQ(w.names("category", "category").size(), 3);
}

TEST(ListCompletion, EachProgramFillsItsOwnList) {
    struct Case {
        const char* program;
        const char* itemField;
        const char* list;
        const char* listField;
    };
    // The list's field need not share the item field's name: location goes to loc_name and manuf
    // to manufactur. The category program has two rows because it fills two lists.
    const QList<Case> cases{
        {"verifycatbeforereport", "category", "category", "category"},
        {"verifycatbeforereport", "scategory", "subcat", "scategory"},
        {"verifypatbeforereport", "pattern", "pattern", "pattern"},
        {"verifylocbeforereport", "location", "location", "loc_name"},
        {"verifymanbeforereport", "manuf", "manuf", "manufactur"},
    };
    for (const Case& c : cases) {
        test::ExportWorld w;
        w.addItem("A", "one", {{c.itemField, QStringLiteral("Shelf 3")}});
        const auto& programs = listCompletionPrograms();
        // Looking the program up by name also checks that it is registered under that name.
        auto it = std::find_if(programs.begin(), programs.end(), [&](const NamedProgram& p) { return p.name == c.program; });
        ASSERT_NE(it, programs.end()) << c.program;
        it->run(w.ws);
        EXPECT_EQ(w.names(c.list, c.listField), QStringList{"Shelf 3"}) << c.program << " " << c.list;
        if (QString(c.program) == "verifycatbeforereport") continue;  // fills two lists
        for (const char* other : {"category", "subcat", "pattern", "location", "manuf"}) {
            if (QString(other) != c.list) {
                // recCount includes rows marked deleted, so even an entry added and deleted again
                // would show here.
                EXPECT_EQ(w.ws[other].recCount(), 0) << c.program << " touched " << other;
            }
        }
    }
}
