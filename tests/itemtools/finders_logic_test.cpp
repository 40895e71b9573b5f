// The logic behind the item finders: the full-text search, the find dialogs' look-ups and
// copying an item into another collection.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include "items/itemfixture.h"
#include "itemtools/copytocollection.h"
#include "items/itemtables.h"
#include "itemtools/itemfind.h"
#include "items/search.h"
#include "platform/table/memtable.h"
#include "support/fakeservices.h"
#include "tables/datafolder.h"

using namespace hl;

namespace {

// One row of the fixture. An empty `field` means that the row has no extra text to store.
struct Item {
    QString name, id, desc;
    qint64 barcode = 0;
    double quantity = 1;
    QString field, text;  // one more field and its text
};

// The items of the search fixture, appended in this order (record numbers 2..).
class SearchTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Chosen so that near misses show: "V-100" is the beginning of "V-1001", one barcode is 0,
        // the clock has quantity 0, and "oak" stands in different fields and cases.
        const QList<Item> items{
            {"Blue Vase", "V-100", "Oak stand", 541, 1, "", ""},
            {"Blue Vase, pair", "V-1001", "Pair of vases", 0, 1, "userdef05", "OAK veneer"},
            {"Clock", "CL-7", "Mantel clock", 17, 0, "provenance", "From the estate of Mrs. Öller"},
            {"Chair", "CH-1", "Plain", 18, 1, "weight", "12 lb"},
            {"Gone", "G-1", "Oak, deleted", 19, 1, "", ""},
        };
        WorkArea& v = t["vaultix"];
        // Raised before use, so the rows get 101 to 105, and their online IDs are 601 to 605.
        // Clock, the third row, is 103 and 603; later cases look for these numbers.
        int serial = 100;
        for (const Item& i : items) {
            v.appendBlank();
            v.put("serialno", Value(qint64(++serial)));
            v.put("name", i.name);
            v.put("id", i.id);
            v.put("desc", i.desc);
            v.put("barcode", Value(i.barcode));
            v.put("quantity", Value(i.quantity));
            v.put("onlineid", Value(qint64(serial + 500)));
            if (!i.field.isEmpty()) v.put(i.field, i.text);
        }
        // The last appended row, "Gone", is still current, so this deletes that one. Its
        // description holds "Oak", which the search must not report.
        v.markDeleted();
        // ItemSearch is given the path of the table, not this work area, so the rows must be
        // written out first.
        v.flush();
    }
    // Keeps the order of the record numbers, so the comparisons also check the order of the hits.
    QStringList namesOf(const QList<qint64>& recnos) {
        QStringList out;
        for (qint64 r : recnos) out << t["vaultix"].valueAt(r, t["vaultix"].fieldIndex("name")).toText().trimmed();
        return out;
    }
    test::ItemToolsTables t;
};

} // namespace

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
        // A text that cannot be searched counts as no hits, and run() is not called for it.
        EXPECT_EQ(namesOf(s.isSearchable() ? s.run(v.path()) : QList<qint64>()), c.names) << c.text;
    }
}

TEST_F(SearchTable, IgnoresTheZeroQuantityFilterAndCopiesTheHits) {
    WorkArea& v = t["vaultix"];
    // Hides Clock, whose quantity is 0, from the work area. The search must find it all the same.
    v.setFilter([](const WorkArea& r) { return r.number("quantity") > 0; });
    const QList<qint64> hits = ItemSearch("clock").run(v.path());
    // Stops here unless there is exactly this one hit, because hits[0] is used below.
    ASSERT_EQ(namesOf(hits), QStringList{"Clock"});
    auto results = copyRows(v, hits);
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->Cursor::value("serialno").toInt(), 103);
    EXPECT_EQ(results->Cursor::value("provenance").toText(), QString::fromUtf8("From the estate of Mrs. Öller"));
    // Typing into the results leaves the item as it was.
    results->set("name", Value("Changed"));
    EXPECT_EQ(v.valueAt(hits[0], v.fieldIndex("name")).toText().trimmed(), "Clock");
}

TEST_F(SearchTable, FindsByEachKeyAndSaysWhenNot) {
    // `caption` is the user's own word for the ID; where it is empty, the note speaks of the ID
    // and repeats the typed text. `order` is the order the table must be left in.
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
        // Each case starts on the last row in serial order, so the row and the order seen
        // afterwards are the work of findItem().
        v.setOrder("serialno");
        v.goBottom();
        const FindResult r = findItem(t.ws, c.key, QString::fromUtf8(c.typed), QString::fromUtf8(c.caption));
        // A case counts as found when it names an item, or when its note says so. The second half
        // is for the empty barcode, which matches the blank first row and so has no name to give.
        EXPECT_EQ(r.found, *c.name != 0 || QString(c.note) == "Item Found!") << c.typed;
        EXPECT_EQ(r.note, QString::fromUtf8(c.note)) << c.typed;
        EXPECT_EQ(v.order(), QString(c.order)) << c.typed;
        if (*c.name) {
            EXPECT_EQ(v.trimmed("name"), QString(c.name)) << c.typed;
        } else if (!r.found) {
            // Not found: the first row of the order used.
            const qint64 at = v.recno();
            // Going to the top must not change the record number, which shows that the search had
            // already gone there.
            v.goTop();
            EXPECT_EQ(v.recno(), at) << c.typed;
        }
    }
}

TEST(FindCases, CaptionsAndBoxLengths) {
    // An empty caption gives the built-in wording "ID#"; a caption such as "Stock No" takes its
    // place in the prompt.
    EXPECT_EQ(findCase(FindKey::Id, "").caption, "Find item by ID#");
    EXPECT_EQ(findCase(FindKey::Id, "Stock No").prompt, "Enter item Stock No to find");
    // The box length goes with the key: 10 characters for an ID, 25 for a name, 6 for a barcode.
    EXPECT_EQ(findCase(FindKey::Id, "").maxChars, 10);
    EXPECT_EQ(findCase(FindKey::Name, "").maxChars, 25);
    EXPECT_EQ(findCase(FindKey::Barcode, "").maxChars, 6);
    EXPECT_FALSE(findCase(FindKey::OnlineId, "").focusColour);
}

namespace {

// Reads the rows of a table file in a separate Python process, so the checks see what is on disk
// and not what an open work area holds. If the script fails or takes over 20 seconds, the test is
// marked failed and an empty array comes back; callers that use last() check the size first.
QJsonArray readItems(const QString& dbf) {
    QProcess p;
    p.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/itemtools/read_items.py", dbf});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The Sample collection open, and a second collection made from the template tables.
struct TwoCollections {
    // Both collections lie under the data folder of this sample. Its `ok` must be checked before
    // anything else is used.
    test::OpenSample c;
    QString other;
    explicit TwoCollections(const QString& name = "OTHER", bool withConfig = true) {
        // Without the sample there is no data folder to build in, so `other` stays empty and the
        // tests stop at their own check of `c.ok`.
        if (!c.ok) return;
        // The folder name is in lower case whatever the case of the collection's name: "OTHER"
        // lives in "other/".
        other = c.st.datafolder + name.toLower() + "/";
        QDir().mkpath(other);
        QStringList tables{"vaultix"};
        // Leaving out the preferences table gives a collection that cannot hand out a serial
        // number, as the refusal test needs.
        if (withConfig) tables << "config";
        for (const QString& t : tables)
            for (const QString& f : tableFilesIn(c.st.templateFolder(), t))
                QFile::copy(c.st.templateFolder() + f, other + f);
        if (withConfig) {
            auto cfg = WorkArea::open(other + "config.dbf", OpenMode::Exclusive);
            cfg->goTop();
            // The next serial number of the second collection. The copy must take 120 and leave
            // 121 behind.
            cfg->put("serialno", Value(qint64(120)));
        }
    }
};

} // namespace

TEST(CopyToCollection, TheCopyTakesTheTargetsNextSerial) {
    TwoCollections w;
    ASSERT_TRUE(w.c.ok);
    WorkArea& v = w.c.v();
    v.goTop();
    // A long text is included to show that memo contents travel with the row.
    v.put("memo1", Value("A long text that goes along"));
    const qint64 serial = v.value("serialno").toInt();
    const QString name = v.trimmed("name");
    // Both tables are read before the copy so that the target can be seen to grow by one row and
    // the source by none.
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    const QJsonArray sourceBefore = readItems(w.c.table("vaultix"));
    const qint64 sourceSerial = w.c.ws["config"].value("serialno").toInt();

    // The blank at the end and the mixed case are on purpose: "Other " must lead to the folder
    // "other", and the message shows the name trimmed.
    ASSERT_TRUE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Other "));
    EXPECT_EQ(w.c.ui.last().text, "Item copied to Other");
    EXPECT_EQ(w.c.ui.last().timeoutMs, 3000);

    const QJsonArray after = readItems(w.other + "vaultix.dbf");
    // Must hold before last() is used, which needs a row to return.
    ASSERT_EQ(after.size(), before.size() + 1);
    const QJsonObject copy = after.last().toObject();
    // The number comes from the target's counter, not from the source row, whose own serial number
    // is checked below to be unchanged.
    EXPECT_EQ(copy["serialno"].toInt(), 120);
    EXPECT_EQ(copy["name"].toString(), name);
    EXPECT_EQ(copy["memo1"].toString(), "A long text that goes along");
    EXPECT_EQ(copy["image1"].toString(), v.trimmed("image1"));  // the picture stays where it is
    auto cfg = WorkArea::open(w.other + "config.dbf", OpenMode::Shared);
    cfg->goTop();
    // Taking 120 must move the counter on, or the next new item there would get the same number.
    EXPECT_EQ(cfg->value("serialno").toInt(), 121);
    // The source is as it was, counters included.
    v.flush();
    // Flushed just before, so that a row added to the source by mistake would be in the file that
    // is read here.
    EXPECT_EQ(readItems(w.c.table("vaultix")).size(), sourceBefore.size());
    EXPECT_EQ(v.value("serialno").toInt(), serial);
    EXPECT_EQ(w.c.ws["config"].value("serialno").toInt(), sourceSerial);
}

// `trans`: the open collection is refused with its own note and the screen stays; another
// collection receives the copy in its own item table, with its next serial number, and
// nothing is written into the program's current folder.
TEST(CopyToCollection, TheOlderScreenCopiesIntoTheTargetsOwnItemTable) {
    TwoCollections w;
    ASSERT_TRUE(w.c.ok);
    WorkArea& db = w.c.ws["database"];
    // Adds OTHER to the "database" table so that the dialog has it in its list.
    db.appendBlank();
    db.put("database", Value("OTHER"));
    test::FakeScreenServices services(w.c.ws, w.c.st, w.c.ui);
    CopyItemDialog screen(services, nullptr, CopyItemDialog::Kind::Trans);
    EXPECT_EQ(screen.objectName(), "trans");
    EXPECT_EQ(screen.windowTitle(), "Select collection to copy this item to");
    // The window offers no close button in its title bar.
    EXPECT_FALSE(screen.windowFlags() & Qt::WindowCloseButtonHint);
    // MatchFixedString ignores case, so "sample" finds the entry however it is written.
    screen.collections()->setCurrentIndex(screen.collections()->findText("sample", Qt::MatchFixedString));
    ASSERT_GE(screen.collections()->currentIndex(), 0);
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    screen.continueButton()->click();
    EXPECT_EQ(w.c.ui.last().text, "Cannot transfer to the same database you are in, Press any key...");
    EXPECT_TRUE(w.c.ui.last().waitForKey);
    // The result is still 0, not Accepted, and the button works, so the user can pick another
    // collection in the same dialog.
    EXPECT_EQ(screen.result(), 0);
    EXPECT_TRUE(screen.continueButton()->isEnabled());

    // The same dialog goes on after the refusal, this time with a valid choice.
    screen.collections()->setCurrentIndex(screen.collections()->findText("OTHER"));
    screen.continueButton()->click();
    EXPECT_EQ(w.c.ui.last().text, "Record copied to OTHER,");
    EXPECT_EQ(w.c.ui.last().timeoutMs, 3000);
    // A successful copy closes the dialog as accepted, unlike the refusal above.
    EXPECT_EQ(screen.result(), int(QDialog::Accepted));
    const QJsonArray after = readItems(w.other + "vaultix.dbf");
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last().toObject()["serialno"].toInt(), 120);
    EXPECT_EQ(after.last().toObject()["name"].toString(), w.c.v().trimmed("name"));
    // Paths relative to the current folder would leave files here, so neither may exist.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("data/tempdb.dbf")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("OTHER/vaultix.dbf")));
}

TEST(CopyToCollection, RefusesTheSameCollectionAndOneWithoutItsTables) {
    // "SAMPLEX" begins with the name of the open collection and is made without its preferences
    // table.
    TwoCollections w("SAMPLEX", false);
    ASSERT_TRUE(w.c.ok);
    // "SAMPLE" is the open collection itself, refused before any copy is made.
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "SAMPLE"));
    EXPECT_EQ(w.c.ui.last().text, "Cannot copy item to the same collection, Press any key...");
    EXPECT_TRUE(w.c.ui.last().waitForKey);

    // A name that only begins with the open collection's is another collection: here one
    // without its preferences table, refused with a clear message.
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Samplex"));
    EXPECT_TRUE(w.c.ui.last().text.startsWith("The collection Samplex cannot be found or is missing its item table"))
        << w.c.ui.last().text.toStdString();
    // The target does have an item table, so an unchanged row count shows that the missing
    // preferences were noticed before a row was added.
    EXPECT_EQ(readItems(w.other + "vaultix.dbf").size(), before.size());
    // No folder exists for this name.
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Nowhere"));
    // A name with path parts in it is refused in the same way.
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "../sample"));
}
