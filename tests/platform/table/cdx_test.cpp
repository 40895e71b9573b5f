// The tables' structural index files: what Debian's libdbd-xbase-perl index_dump (a reader
// nobody here wrote) finds in them must be exactly the engine's own order; the file is
// read at open when it fits the table, kept current by every change (also by another
// process), and written anew when it is missing, damaged or out of date, the table's
// own files left as they were.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <random>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include "platform/cdx/cdxfile.h"
#include "platform/core/cp1252.h"
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "support/tempfolders.h"
#include "cdxcheck.h"

using namespace hl;
using namespace hl::test;

namespace {

// The keys cover text with and without UPPER, a date, a currency amount and a number, so one table
// tries several kinds of index key.
TableLayout itemLayout() {
    TableLayout l;
    l.name = "vaultix";
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("id", 20), FieldDef::C("name", 40), FieldDef::C("category", 20),
                FieldDef::D("acq_date"), FieldDef::Y("cost"), FieldDef::M("notes")};
    l.tags = {{"name", "UPPER(name)"}, {"id", "UPPER(id)"}, {"category", "category"},
              {"acq_date", "acq_date"}, {"cost", "cost"}, {"serialno", "serialno"}};
    return l;
}

// A table of `rows` generated items, filled without tags and then opened once with them,
// so that the index file is written once.
void makeItems(const QString& path, int rows) {
    TableLayout l = itemLayout();
    // The tags are put aside and given only to the last open, so the appends have no index to
    // maintain.
    const QList<TagDef> tags = l.tags;
    l.tags.clear();
    WorkArea::create(path, l);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        MemTable row(w->fields());
        row.appendBlank();
        // The fixed seed gives the same rows on every run, so a failure can be repeated.
        std::mt19937 rng(7);
        const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "", "Clocks"};
        for (int i = 1; i <= rows; ++i) {
            row.set("serialno", i);
            row.set("id", QString("id-%1").arg(rng() % 50000));
            // Every 97th name is empty, which gives many equal blank keys. Of the others, those
            // whose number divides by 13 end in "Vase" and the rest in "lamp".
            row.set("name", i % 97 == 0 ? QString() : QString("Item %1 %2").arg(rng() % 1000003).arg(i % 13 ? "lamp" : "Vase"));
            row.set("category", cats[int(rng() % cats.size())]);
            // Every 31st row has no date, so empty dates get keys as well.
            row.set("acq_date", i % 31 == 0 ? QDate() : QDate(1990, 1, 1).addDays(qint64(rng() % 12000)));
            // Runs from -1000 to 1998999 cents, that is -10.00 to 19989.99, so negative amounts
            // must sort before zero.
            row.set("cost", Money::fromCents(qint64(rng() % 2000000) - 1000));
            w->appendFrom(row);
        }
    }
    // The first handle is closed by the end of its block, as exclusive use needs. The handle
    // returned here is dropped at once, which closes the table with its index complete.
    WorkArea::open(path, OpenMode::Exclusive, {}, tags);
}

struct Cdx : ::testing::Test {
    test::TempFolders tmp;
    // Uses tmp, so it must stay declared after it: members are initialised in the order of their
    // declaration.
    QString path = tmp.path("t/vaultix.dbf");
    void SetUp() override {
        // A missing index_dump fails the test rather than skipping it, and the failed assertion in
        // SetUp keeps the test body from running.
        ASSERT_FALSE(QStandardPaths::findExecutable("index_dump").isEmpty()) << "libdbd-xbase-perl is not installed";
    }
    // Returns the record numbers in the order of the tag, without rows marked deleted. It leaves
    // the work area at the end of the table with that tag as its order.
    static QList<qint64> walk(WorkArea& w, const QString& tag) {
        w.setOrder(tag);
        QList<qint64> out;
        for (w.goTop(); !w.eof(); w.skip()) out << w.recno();
        return out;
    }
};

} // namespace

TEST_F(Cdx, TemplateAndSampleTablesAsIndexDumpReadsThem) {
    const QString from = test::TempFolders::builtProgramDir() + "/default/";
    const QStringList cdxFiles = QDir(from).entryList({"*.cdx"}, QDir::Files);
    // Without this lower limit an empty or wrong folder would let the loop run zero times and the
    // test pass.
    ASSERT_GE(cdxFiles.size(), 10) << from.toStdString();
    for (const QString& c : cdxFiles) {
        const QString base = c.chopped(4);
        // Opened from a copy, so that nothing can write into the build's templates; the
        // shipped index is taken as it is (read, not written anew).
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
            // Not every table needs a memo file, so only the files that exist are copied.
            if (QFile::exists(from + base + ext)) {
                ASSERT_TRUE(QFile::copy(from + base + ext, tmp.path("d/" + base + ext)));
            }
        }
        const QString dbf = tmp.path("d/" + base + ".dbf");
        // Byte 28 of a DBF header holds the table flags; bit 0x01 says that a structural index
        // belongs to the table.
        EXPECT_EQ(quint8(readAll(dbf)[28]) & 0x01, 0x01) << base.toStdString();
        expectIndexDumpMatches(dbf);
        // Compared after the check has used the copy, so it also shows that the shipped index was
        // accepted and not rewritten.
        EXPECT_EQ(readAll(cdxOf(dbf)), readAll(from + c)) << base.toStdString();
    }
}

TEST_F(Cdx, HundredThousandItemsKeptCurrentAsRowsChange) {
    makeItems(path, 100000);
    const QByteArray written = readAll(cdxOf(path));
    {
        // No tags are passed, so they have to come from the index file itself.
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        EXPECT_EQ(readAll(cdxOf(path)), written);  // read, not rebuilt
        std::mt19937 rng(3);
        for (int i = 0; i < 300; ++i) {
            w->go(1 + qint64(rng() % 100000));
            w->put("name", QString("Renamed %1").arg(rng() % 500));
            w->put("cost", Money::fromCents(qint64(rng() % 5000)));
            // Rounds 0, 3, 6 and so on delete the row just changed, so some keys are changed and
            // their row deleted in the same visit.
            if (i % 3 == 0) w->markDeleted();
        }
        for (int i = 0; i < 200; ++i) {
            w->appendBlank();
            w->put("serialno", 100000 + i);
            // 200 rows share seven names, which puts long runs of equal keys into the index, where
            // the record number has to settle the order.
            w->put("name", QString("Appended %1").arg(i % 7));
            w->put("acq_date", QDate(2024, 1, 1 + i % 28));
        }
    }
    // Checked only after the block has closed the exclusive handle, when the changes are in the
    // file.
    expectIndexDumpMatches(path);
}

#ifdef Q_OS_UNIX
// Many changes of an exclusive use (more than the index file has pages, nearly) reach the
// file at the flush as changed pages in place: the same file, not one written anew.
TEST_F(Cdx, ManyExclusiveChangesAreWrittenIntoTheIndexFileInPlace) {
    makeItems(path, 4000);
    // A file written under another name and renamed into place would have a new inode number,
    // while one changed in place keeps its own.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(cdxOf(path)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        std::mt19937 rng(7);
        MemTable row(w->fields());
        row.appendBlank();
        for (int i = 0; i < 3000; ++i) {
            row.set("serialno", 50000 + i);
            row.set("name", QString("Bulk %1").arg(rng() % 900));
            row.set("cost", Money::fromCents(qint64(rng() % 90000)));
            row.set("acq_date", QDate(2023, 1 + i % 12, 1 + i % 28));
            w->appendFrom(row);
        }
        for (int i = 0; i < 500; ++i) {
            w->go(1 + qint64(rng() % 4000));
            w->put("name", QString("Renamed %1").arg(rng() % 50));
        }
        // Flushed while the table is still open, so that repairs() can be asked about what this
        // flush did.
        w->flush();
        EXPECT_TRUE(w->repairs().isEmpty()) << w->repairs().join('\n').toStdString();
    }
    EXPECT_EQ(inode(), before);
    expectIndexDumpMatches(path);
}
#endif

TEST_F(Cdx, AnUnfitIndexIsWrittenAnewAndTheTableLeftAlone) {
    struct Case {
        const char* what;
        // Gets the path of the index, the bytes of the finished index, and the bytes from before
        // the 40th row was added.
        std::function<void(const QString& cdx, const QByteArray& good, const QByteArray& older)> spoil;
    };
    // Supplies a well-formed index of an empty table that has the same file name but fewer tags,
    // with name keyed without UPPER. It can only be refused by comparing its contents with the
    // table.
    const auto other = [this](const QString& cdx, const QByteArray&, const QByteArray&) {
        TableLayout l = itemLayout();
        l.tags = {{"name", "name"}, {"serialno", "serialno"}};
        WorkArea::create(tmp.path("o/vaultix.dbf"), l);
        writeAll(cdx, readAll(tmp.path("o/vaultix.cdx")));
    };
    const std::vector<Case> cases = {
        {"missing", [](const QString& cdx, auto&, auto&) { QFile::remove(cdx); }},
        {"garbage", [](const QString& cdx, auto& good, auto&) { writeAll(cdx, QByteArray(good.size(), '\xA5')); }},
        {"truncated", [](const QString& cdx, auto& good, auto&) { writeAll(cdx, good.left(700)); }},
        {"last page overwritten", [](const QString& cdx, auto& good, auto&) { writeAll(cdx, good.chopped(512) + QByteArray(512, '\xFF')); }},
        {"out of date", [](const QString& cdx, auto&, auto& older) { writeAll(cdx, older); }},
        {"other collation", [](const QString& cdx, auto& good, auto&) {
             QByteArray b = good;
             // The key expression is stored 0x200 bytes into the header of its tag, so going back
             // 0x200 from the text found gives the start of that header, and 0x1EE from there is
             // the collation name.
             const qsizetype pool = b.indexOf("UPPER(name)");
             // Also stops when the text is not found, since indexOf then gives -1.
             ASSERT_GT(pool, 0x200);
             // Seven bytes replace seven, so the file keeps its length and its other offsets.
             b.replace(pool - 0x200 + 0x1EE, 7, "GENERAL");
             writeAll(cdx, b);
         }},
        {"other tags", other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders, so that no file spoiled by the case before is left.
        QDir(tmp.path("t")).removeRecursively();
        QDir(tmp.path("o")).removeRecursively();
        tmp.path("t/vaultix.dbf");  // makes the folder again
        WorkArea::create(path, itemLayout());
        QByteArray older;
        {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            for (int i = 1; i <= 40; ++i) {
                // Read before the 40th append, so this index knows 39 rows and no deletion.
                if (i == 40) older = readAll(cdxOf(path));
                w->appendBlank();
                // Counts down: row 1 gets 40 and row 40 gets 1, so the order by serialno is the
                // reverse of the record order and cannot be mistaken for it.
                w->put("serialno", 41 - i);
                w->put("name", QString("item %1").arg(i % 9));
                w->put("notes", QString("memo %1").arg(i));
            }
            w->go(3);
            w->markDeleted();
        }
        // Taken after the table is closed, as the state that the repair of the index must leave
        // alone.
        const QByteArray dbf = readAll(path), fpt = readAll(tmp.path("t/vaultix.fpt")), good = readAll(cdxOf(path));
        c.spoil(cdxOf(path), good, older);
        {
            // The tags are passed in because a missing or unreadable index cannot tell which ones
            // the table had.
            auto w = WorkArea::open(path, OpenMode::Exclusive, {}, itemLayout().tags);
            QList<qint64> expected;
            // Row 40 has serialno 1 and comes first, row 1 has 40 and comes last; row 3 is deleted
            // and left out.
            for (int r = 40; r >= 1; --r)
                if (r != 3) expected << r;
            EXPECT_EQ(walk(*w, "serialno"), expected);
        }
        EXPECT_EQ(readAll(path), dbf);
        EXPECT_EQ(readAll(tmp.path("t/vaultix.fpt")), fpt);
        // The file written anew fits: the next open takes it as it is.
        const QByteArray rebuilt = readAll(cdxOf(path));
        WorkArea::open(path, OpenMode::Exclusive, {}, itemLayout().tags);
        EXPECT_EQ(readAll(cdxOf(path)), rebuilt);
        expectIndexDumpMatches(path);
    }
}

TEST_F(Cdx, TagsTheIndexLacksAreAddedAndTheOthersKeptCurrent) {
    TableLayout l = itemLayout();
    l.tags = {{"name", "UPPER(name)"}};
    WorkArea::create(path, l);
    {
        // The index holds only name at this point; serialno is added to it by this open.
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, {{"name", "UPPER(name)"}, {"serialno", "serialno"}});
        for (int i = 1; i <= 5; ++i) {
            w->appendBlank();
            w->put("serialno", 10 - i);
            w->put("name", QString("n%1").arg(i % 3));
        }
    }
    {
        // This handle asks for serialno alone and cannot order by name. Its changes to name must
        // reach the name tag all the same, or the walk further down would be wrong.
        auto w = WorkArea::open(path, OpenMode::Shared, {}, {{"serialno", "serialno"}});
        EXPECT_EQ(w->tagNames(), QStringList{"serialno"});
        EXPECT_THROW(w->setOrder("name"), TableError);
        w->appendBlank();
        w->put("name", QString("a first"));
        w->go(2);
        w->put("name", QString("zz last"));
    }
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    EXPECT_EQ(w->tagNames(), (QStringList{"name", "serialno"}));  // in the order they were made
    // Row 6 is "a first", row 3 is n0, rows 1 and 4 are n1, row 5 is n2 and row 2 is now "zz
    // last". The equal keys of rows 1 and 4 follow their record numbers.
    EXPECT_EQ(walk(*w, "name"), (QList<qint64>{6, 3, 1, 4, 5, 2}));
    // Closes the table before the outside program reads its files.
    w.reset();
    expectIndexDumpMatches(path);
    // Pack and zap write the file anew.
    w = WorkArea::open(path, OpenMode::Exclusive);
    w->go(1);
    w->markDeleted();
    w->pack();
    w.reset();
    expectIndexDumpMatches(path);
    w = WorkArea::open(path, OpenMode::Exclusive);
    w->zap();
    // Taking away the tags removes the index file and clears its flag in the table header, so the
    // two stay in agreement.
    w->deleteTags();
    w.reset();
    EXPECT_FALSE(QFile::exists(cdxOf(path)));
    EXPECT_EQ(quint8(readAll(path)[28]) & 0x01, 0);
}

TEST_F(Cdx, AnOlderFoldersTagListIsReadOnce) {
    TableLayout l = itemLayout();
    l.tags.clear();
    WorkArea::create(path, l);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (const char* n : {"pear", "Apple", "fig"}) {
            w->appendBlank();
            w->put("name", QString(n));
        }
    }
    EXPECT_FALSE(QFile::exists(cdxOf(path)));
    const QString sidecar = tmp.path("t/vaultix.tags");
    // Two tags as a JSON list; the second one is descending, so the direction has to be carried
    // over into the index file as well.
    writeAll(sidecar, R"J([{"name": "name", "key": "UPPER(name)"}, {"name": "rname", "key": "name", "descending": true}])J");
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        EXPECT_EQ(w->tagNames(), (QStringList{"name", "rname"}));
        // Apple is row 2, fig row 3 and pear row 1.
        EXPECT_EQ(walk(*w, "name"), (QList<qint64>{2, 3, 1}));
    }
    EXPECT_FALSE(QFile::exists(sidecar));
    EXPECT_TRUE(QFile::exists(cdxOf(path)));
    expectIndexDumpMatches(path);
}

TEST_F(Cdx, UniqueForAndDescendingTagsInTheFile) {
    TableLayout l = itemLayout();
    // After the name and key come the condition, the descending switch and the unique switch:
    // uname is unique, cheap takes only rows costing under 10, and rserial runs backwards.
    l.tags = {{"uname", "UPPER(name)", "", false, true},
              {"cheap", "cost", "cost < 10", false, false},
              {"rserial", "serialno", "", true, false}};
    WorkArea::create(path, l);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        const QStringList names = {"pear", "Apple", "PEAR", "fig", "apple", "kiwi", "pear"};
        for (int i = 0; i < names.size(); ++i) {
            w->appendBlank();
            w->put("serialno", 100 - i);
            w->put("name", names[i]);
            // Costs rise by 2.50 from 0.00 to 15.00. Row 5 costs exactly 10.00 and so stays out of
            // cheap.
            w->put("cost", Money::fromCents(250 * i));
        }
        // The first "pear" leaves its key to the next; a row leaves the FOR tag and one joins it.
        w->go(1);
        w->put("name", QString("plum"));
        w->go(2);
        w->put("cost", Money::fromCents(5000));
        w->go(7);
        w->put("cost", Money::fromCents(1));
        w->go(4);
        w->markDeleted();
    }
    expectIndexDumpMatches(path);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        // A unique tag keeps the first row of each key: APPLE is row 2, not 5, and PEAR passes to
        // row 3 once row 1 is plum, with row 7 left out. Row 4, the only fig, is deleted.
        EXPECT_EQ(walk(*w, "uname"), (QList<qint64>{2, 6, 3, 1}));
        // Row 1 costs 0.00, row 7 now 0.01 and row 3 5.00. Row 2 left when its cost became 50.00.
        EXPECT_EQ(walk(*w, "cheap"), (QList<qint64>{1, 7, 3}));  // row 4 is deleted
        // Many changes in one exclusive use: the file is written anew at the end.
        for (int i = 0; i < 2500; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", QString("bulk %1").arg(i % 700));
            // Costs lie between 0.00 and 12.99, so some of the new rows enter cheap and others do
            // not.
            w->put("cost", Money::fromCents(i * 7 % 1300));
        }
    }
    expectIndexDumpMatches(path);
}

TEST_F(Cdx, AnIndexLeftByACopyCutShortIsNotTrusted) {
    WorkArea::create(path, itemLayout());
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= 5; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", QString("item %1").arg(i));
        }
    }
    // Killed after a rename that keeps every count, its index as it was before (as if the
    // index write had not landed): only the table's index flag tells.
    const QByteArray before = readAll(cdxOf(path));
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/table_helper", {"renameheld", path, "4", "aaa"});
    // The helper has made its change and still holds the table open once it has written a line.
    // Killing it earlier could leave the table unchanged.
    ASSERT_TRUE(p.waitForReadyRead(10000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readLine().trimmed(), "ready");
    p.kill();
    p.waitForFinished();
    writeAll(cdxOf(path), before);
    // The flag is off while the table has been changed and not closed, which marks the index
    // beside it as not to be relied on.
    EXPECT_EQ(quint8(readAll(path)[28]) & 0x01, 0);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, itemLayout().tags);
        // Row 4 is now "aaa" and comes first. The old index would have put it between rows 3 and
        // 5.
        EXPECT_EQ(walk(*w, "name"), (QList<qint64>{4, 1, 2, 3, 5}));
    }
    EXPECT_EQ(quint8(readAll(path)[28]) & 0x01, 0x01);
    expectIndexDumpMatches(path);
}

TEST_F(Cdx, TwoSharedHandlesChangeOneIndexFileInTurn) {
    WorkArea::create(path, itemLayout());
    auto a = WorkArea::open(path, OpenMode::Shared);
    auto b = WorkArea::open(path, OpenMode::Shared);
    for (int i = 0; i < 60; ++i) {
        // Even rounds use a and odd rounds b, so each handle has to take in what the other wrote
        // to the index before changing it.
        WorkArea& w = i % 2 ? *b : *a;
        w.appendBlank();
        // 61 is prime, so the 60 serial numbers all differ while arriving out of order. The names
        // repeat after 17 rounds and give equal keys.
        w.put("serialno", (i * 37) % 61);
        w.put("name", QString("row %1").arg((i * 13) % 17));
        if (i > 5) {
            // Goes back to an earlier row: in round 8 there are 9 rows, 56 % 9 is 2, and row 3 is
            // changed.
            w.go(1 + (i * 7) % w.recCount());
            w.put("name", QString("changed %1").arg(i % 5));
            if (i % 4 == 0) w.markDeleted();
        }
    }
    a.reset();
    b.reset();
    expectIndexDumpMatches(path);
}
