// Pointing item pictures at a new folder: the rule, the plain relink a retrieval runs and
// the tested relink of the screen "Relink Images" with its notes and its report.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <tuple>
#include "platform/report/reportwriter.h"
#include "platform/table/workarea.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/layouts.h"
#include "transfer/relink.h"

using namespace hl;
using namespace hl::transfer;

namespace {

// Gives each test its own temporary folder with an empty item table in the present layout, held
// open exclusively as `items`.
struct Pictures : ::testing::Test {
    test::TempFolders folders;
    std::unique_ptr<WorkArea> items;
    QString newFolder;

    void SetUp() override {
        // Ends in a slash because the expected paths are built by plain joining, as in newFolder +
        // "vase.jpg".
        newFolder = folders.path("new/");
        const QString path = folders.path("coll/vaultix.dbf");
        WorkArea::create(path, layout("vaultix"));
        items = WorkArea::open(path, OpenMode::Exclusive, "vaultix", layout("vaultix").tags);
    }
    // An item with its ID, quantity and the paths of its slots 1, 2, ...
    void item(const QString& id, int quantity, const QStringList& paths) {
        // The new row becomes the current one, so a call such as markDeleted() right after item()
        // acts on it. paths[0] goes to "image1", and an empty string leaves a gap between slots.
        items->appendBlank();
        items->put("id", id);
        items->put("quantity", quantity);
        for (int i = 0; i < paths.size(); ++i) items->put(QString("image%1").arg(i + 1), paths[i]);
    }
    // Opening for writing is enough to create an empty file; the relink tests need it to exist,
    // not to hold a picture.
    void file(const QString& name) { QFile(newFolder + name).open(QIODevice::WriteOnly); }
    // Reads by record number, so deleted rows and rows hidden by a filter can be checked too,
    // whatever the order in use.
    QString slot(qint64 row, int s) { return items->valueAt(row, items->fieldIndex(QString("image%1").arg(s))).toText(); }
};

// Renders the problem report instead of showing it.
struct NoWindows : report::PrintHost {
    int previews = 0;
    QStringList texts;
    // Keeps the texts at index 0 of the document, enough to see which pictures the report names.
    void preview(const report::Document& doc) override {
        ++previews;
        texts = doc.texts(0);
    }
    bool printerDialog(QPrinter&) override { return false; }
    bool print(const report::Document&, QPrinter&) override { return false; }
};

} // namespace

TEST(PictureFileName, TheTextAfterTheLastSeparatorOrTheDrive) {
    // Both kinds of slash count as separators, and so does the drive colon: "D:vase.jpg" has no
    // slash but still gives "vase.jpg". Blanks around the path are dropped, so "  C:\\x\\y.gif  "
    // gives "y.gif".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Photos\\2019\\vase.jpg", "vase.jpg"}, {"vase.jpg", "vase.jpg"},      {"D:vase.jpg", "vase.jpg"},
        {"/home/dealer/pics/a b.png", "a b.png"},    {"  C:\\x\\y.gif  ", "y.gif"}, {"\\\\server\\share\\z.jpg", "z.jpg"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(pictureFileName(path), name) << path;
}

TEST_F(Pictures, ThePlainRelinkPointsEverySlotAtTheFolderButDeletedRows) {
    // Slot 2 is empty and must stay so, not turn into the bare folder; slot 8 shows that the last
    // slot is reached as well.
    item("A", 1, {"C:\\Photos\\2019\\vase.jpg", "", "vase.jpg", "", "", "", "", "D:\\z\\last.png"});
    // A quantity of 0 makes no difference to the plain relink, and b.jpg does not exist in the new
    // folder.
    item("B", 0, {"/old/b.jpg"});
    item("GONE", 1, {"C:\\keep\\me.jpg"});
    items->markDeleted();
    EXPECT_TRUE(relinkAll(*items, newFolder).isEmpty());
    EXPECT_EQ(slot(1, 1), newFolder + "vase.jpg");
    EXPECT_EQ(slot(1, 2), "");
    EXPECT_EQ(slot(1, 3), newFolder + "vase.jpg");
    EXPECT_EQ(slot(1, 8), newFolder + "last.png");
    EXPECT_EQ(slot(2, 1), newFolder + "b.jpg") << "no file is looked for";
    EXPECT_EQ(slot(3, 1), "C:\\keep\\me.jpg");
}

TEST(Relink, ANewPathTooLongForItsFieldIsNotCutButListed) {
    test::TempFolders folders;
    const QString path = folders.path("old/vaultix.dbf");
    // The field is 30 wide, while the new folder has 27 characters and "picture.jpg" 11, together
    // 38. The path does not fit, so the old one stays and the slot is reported.
    WorkArea::create(path, {"vaultix", {FieldDef::C("id", 20), FieldDef::C("image1", 30)}, {}, false});
    auto items = WorkArea::open(path, OpenMode::Exclusive);
    items->appendBlank();
    items->put("id", "LONG");
    items->put("image1", "C:\\a\\picture.jpg");
    const auto problems = relinkAll(*items, "/a/rather/long/folder/name/");
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].slot, 1);
    EXPECT_EQ(problems[0].fileName, "picture.jpg");
    EXPECT_EQ(problems[0].message, "New path too long for the picture field");
    EXPECT_EQ(items->trimmed("image1"), "C:\\a\\picture.jpg");
}

TEST_F(Pictures, TheTestedRelinkMovesFoundPicturesAndListsTheOthers) {
    file("vase.jpg");
    file("cup.png");
    // Slots 1 and 3 name the same file and both move, slot 2 has no file in the new folder and
    // slot 4 is empty. The ID has 16 characters to show how the problem list shortens it.
    item("ABCDEFGHIJKLMNOP", 1, {"C:\\Photos\\vase.jpg", "C:\\Photos\\lost.jpg", "C:\\Photos\\vase.jpg", "", "x\\cup.png"});
    item("ZERO", 0, {"C:\\Photos\\gone.jpg"});
    item("NONE", 3, {});
    // Order and filter are set as a user's window may have them. The filter hides the row "ZERO",
    // whose missing picture would otherwise be a second problem.
    items->setOrder("name");
    // The main window's "Hide items with zero qty".
    items->setFilter([](const WorkArea& t) { return t.number("quantity") > 0; });
    const auto problems = relinkFound(*items, newFolder);
    EXPECT_EQ(slot(1, 1), newFolder + "vase.jpg");
    EXPECT_EQ(slot(1, 2), "C:\\Photos\\lost.jpg");
    EXPECT_EQ(slot(1, 3), newFolder + "vase.jpg");
    EXPECT_EQ(slot(1, 5), newFolder + "cup.png");
    EXPECT_EQ(slot(2, 1), "C:\\Photos\\gone.jpg") << "hidden by the filter";
    // Just lost.jpg is listed: the empty slot and the item without pictures are no problems.
    ASSERT_EQ(problems.size(), 1);
    auto rows = problemList(problems);
    Cursor* list = rows.get();
    list->goTop();
    // The list keeps the first ten characters of the ID; "loc" below is the slot number as text.
    EXPECT_EQ(list->value(QString("id")).toText(), "ABCDEFGHIJ");
    EXPECT_EQ(list->value(QString("loc")).toText(), "2");
    EXPECT_EQ(list->value(QString("filename")).toText(), "lost.jpg");
    EXPECT_EQ(list->value(QString("message")).toText(), "Item image file not found in new folder");
    EXPECT_EQ(problemList({{"X", 4, "a.jpg", " Item image file not found in new folder"}})->count(), 1);
}

TEST_F(Pictures, GoShowsItsNotesAndOffersTheReportOfThePicturesNotFound) {
    NoWindows host;
    report::ReportWriter writer(&host);
    // The preview needs the report layouts of the built program, so the test depends on that
    // folder being in place.
    writer.setLayoutFolder(test::TempFolders::builtProgramDir() + "/layouts");
    ScriptedUi ui;

    // Every picture found: the closing note twice, no question.
    file("vase.jpg");
    item("A", 1, {"C:\\Photos\\vase.jpg"});
    relinkImages(*items, ui, writer, newFolder, 0);
    EXPECT_EQ(ui.texts(), (QStringList{"Starting item images.....", "Relinking of images complete.....",
                                       "Relinking of all images complete.....", "Relinking of all images complete....."}));

    // Pictures missing: the question, and Yes previews the layout `foldererror`.
    item("B", 1, {"C:\\Photos\\lost.jpg", "", "", "C:\\Photos\\lost2.jpg"});
    // Drops the notes of the first run, as the whole list is compared again. The answer is queued
    // before the call, which asks its question while it runs.
    ui.clear();
    ui.answerYes();
    relinkImages(*items, ui, writer, newFolder, 0);
    EXPECT_EQ(ui.texts(), (QStringList{"Starting item images.....", "Relinking of images complete.....",
                                       "Some images were not relinked. Do you wish to preview a report of these?",
                                       "Relinking of all images complete....."}));
    // Index 2 is the question, after the two notes on starting and completing.
    EXPECT_EQ(ui.shown()[2].title, "View Report");
    EXPECT_EQ(host.previews, 1);
    const QString page = host.texts.join('|');
    EXPECT_TRUE(page.contains("lost.jpg") && page.contains("lost2.jpg")) << page.toStdString();
    EXPECT_EQ(items->recno(), 1) << "the item table is back on its first row";
}

// The relink that keeps the sub-folders below a new root: the part after the second
// separator goes below the root.
TEST(UnderNewRoot, ThePathAfterItsSecondSeparator) {
    // In "C:\\Photos\\2019\\vase.jpg" the second separator follows "Photos", so "2019\\vase.jpg"
    // goes below the root with its backslash kept. A leading slash counts as the first separator,
    // which is why "dealer" survives in the second case. With fewer than two separators the whole
    // path is placed below the root, drive included.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Photos\\2019\\vase.jpg", "/pics/2019\\vase.jpg"},
        {"/home/dealer/2019/vase.jpg", "/pics/dealer/2019/vase.jpg"},
        {"vase.jpg", "/pics/vase.jpg"},
        {"C:\\vase.jpg", "/pics/C:\\vase.jpg"},
    };
    for (const auto& [path, moved] : cases) EXPECT_EQ(underNewRoot("/pics", path), moved) << path;
}

// Only an item table of the older layout (three picture slots) is changed; rows marked
// deleted, empty slots and collections of the present layout keep their paths, and an
// empty root changes nothing.
TEST(UnderNewRoot, OnlyTablesOfTheOlderLayoutChange) {
    test::TempFolders folders;
    const QString data = folders.path("data/");
    QList<FieldDef> old{FieldDef::C("id", 10), FieldDef::C("image1", 100), FieldDef::C("image2", 100),
                        FieldDef::C("image3", 100)};
    QDir().mkpath(data + "older");
    QDir().mkpath(data + "newer");
    WorkArea::create(data + "older/vaultix.dbf", TableLayout{"vaultix", old, {}, false});
    WorkArea::create(data + "newer/vaultix.dbf", layout("vaultix"));
    for (const char* name : {"older", "newer"}) {
        // Opened anew for each collection and closed at the end of the round, so the table is free
        // when the function under test opens it.
        auto t = WorkArea::open(data + name + "/vaultix.dbf", OpenMode::Exclusive);
        for (const char* path : {"/old/a/b.jpg", "/old/a/c.jpg"}) {
            t->appendBlank();
            t->put("image1", QString::fromLatin1(path));
        }
        // Marks the current row, which is the second one appended; the first stays live and is the
        // one that may change.
        t->markDeleted();
    }
    EXPECT_EQ(fixImagePathsForMultipleFolders(data, {"older", "newer", "missing"}, ""), 0);
    // The 1 fits the single path that changes: one filled slot in one live row of "older".
    // "missing" has no folder and adds nothing to the count.
    EXPECT_EQ(fixImagePathsForMultipleFolders(data, {"older", "newer", "missing"}, "/pics/"), 1);
    for (const auto& [name, first, second] : {std::tuple{"older", "/pics/a/b.jpg", "/old/a/c.jpg"},
                                              std::tuple{"newer", "/old/a/b.jpg", "/old/a/c.jpg"}}) {
        auto t = WorkArea::openForReading(data + name + "/vaultix.dbf");
        // Trimmed because a Character field comes padded with blanks to its full width.
        EXPECT_EQ(t->valueAt(1, t->fieldIndex("image1")).toText().trimmed(), first) << name;
        EXPECT_EQ(t->valueAt(2, t->fieldIndex("image1")).toText().trimmed(), second) << name;
        // An empty slot must not turn into the bare root.
        EXPECT_TRUE(t->valueAt(1, t->fieldIndex("image2")).toText().trimmed().isEmpty());
    }
}
