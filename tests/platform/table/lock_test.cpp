#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <thread>
#include "platform/table/workarea.h"
#include "support/tempfolders.h"
#include "cdxcheck.h"

using namespace hl;

namespace {

struct Locks : ::testing::Test {
    test::TempFolders tmp;
    QString path = tmp.path("vaultix.dbf");
    void SetUp() override {
        TableLayout l;
        l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 30), FieldDef::M("notes")};
        l.tags = {{"name", "UPPER(name)"}};
        WorkArea::create(path, l);
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= 3; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", QString("item %1").arg(i));
        }
    }
    static QString helper() { return QCoreApplication::applicationDirPath() + "/table_helper"; }
    // Starts the helper and waits until it says it holds what it was asked to.
    std::unique_ptr<QProcess> start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->start(helper(), args);
        EXPECT_TRUE(p->waitForStarted(30000));
        EXPECT_TRUE(p->waitForReadyRead(10000)) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readLine().trimmed(), "ready");
        return p;
    }
    int run(const QStringList& args) {
        QProcess p;
        p.start(helper(), args);
        p.waitForFinished(20000);
        if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
        return p.exitCode();
    }
};

void expectInUse(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "the second open was allowed";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains("in use by another user")) << e.message().toStdString();
    }
}

} // namespace

TEST_F(Locks, ExclusiveOpensExcludeOtherHandles) {
    {
        auto a = WorkArea::open(path, OpenMode::Exclusive);
        expectInUse([&] { WorkArea::open(path, OpenMode::Exclusive); });
        expectInUse([&] { WorkArea::open(path, OpenMode::Shared); });
    }
    auto s1 = WorkArea::open(path, OpenMode::Shared);
    auto s2 = WorkArea::open(path, OpenMode::Shared);
    expectInUse([&] { WorkArea::open(path, OpenMode::Exclusive); });
    s1.reset();
    s2.reset();
    WorkArea::open(path, OpenMode::Exclusive);  // free again once both closed
}

TEST_F(Locks, RecordAndTableLocksBetweenHandles) {
    auto a = WorkArea::open(path, OpenMode::Shared);
    auto b = WorkArea::open(path, OpenMode::Shared);
    EXPECT_TRUE(a->lockRecord(2, 1));
    EXPECT_TRUE(a->isRecordLocked(2));
    EXPECT_FALSE(b->lockRecord(2, 2));
    EXPECT_TRUE(b->lockRecord(1, 1));
    EXPECT_FALSE(b->lockTable(50));
    b->go(2);
    EXPECT_THROW(b->put("name", QString("x")), TableError);  // a holds the row
    a->go(2);
    a->put("name", QString("written by a"));
    a->unlockRecord(2);
    b->unlockAll();
    EXPECT_TRUE(b->lockTable(0));
    EXPECT_FALSE(a->lockRecord(3, 1));
    EXPECT_THROW(a->appendBlank(), TableError);  // the header is b's too (after a wait)
    b->unlockAll();
    EXPECT_TRUE(a->lockRecord(3, 1));
    // b reads a's change, not a stale copy.
    b->setOrder("name");
    EXPECT_TRUE(b->seek(QString("WRITTEN BY A")));
    EXPECT_EQ(b->recno(), 2);
}

TEST_F(Locks, SharedReaderSeesAppendsAndChangesOfOthers) {
    auto reader = WorkArea::open(path, OpenMode::Shared);
    reader->setOrder("name");
    auto writer = WorkArea::open(path, OpenMode::Shared);
    writer->appendBlank();
    writer->put("name", QString("aardvark"));
    writer->put("notes", QString("a memo written by another handle"));
    reader->goTop();
    EXPECT_EQ(reader->trimmed("name"), "aardvark");
    EXPECT_EQ(reader->text("notes"), "a memo written by another handle");
    EXPECT_EQ(reader->recCount(), 4);
    // Another process appends.
    ASSERT_EQ(run({"append", path, "5"}), 0);
    EXPECT_EQ(reader->count(), 9);
    EXPECT_TRUE(reader->seek(QString("APPENDED 9")));
    // The writer's own appends go after the other process's rows.
    writer->appendBlank();
    EXPECT_EQ(writer->recno(), 10);
}

TEST_F(Locks, OtherProcessesRespectLocks) {
    {
        auto holder = start({"hold", path, "exclusive", "600000"});
        expectInUse([&] { WorkArea::open(path, OpenMode::Shared); });
        holder->kill();
        holder->waitForFinished();
    }
    auto holder = start({"lockrec", path, "2", "600000"});
    auto w = WorkArea::open(path, OpenMode::Shared);
    EXPECT_FALSE(w->lockRecord(2, 2));
    EXPECT_TRUE(w->lockRecord(3, 1));
    EXPECT_FALSE(w->lockTable(100));
    holder->kill();
    holder->waitForFinished();
    EXPECT_TRUE(w->lockRecord(2, 1));  // a killed process's locks go with it
}

TEST_F(Locks, RenameInOneProcessSeekInTheOther) {
    auto w = WorkArea::open(path, OpenMode::Shared);
    w->setOrder("name");
    EXPECT_TRUE(w->seek(QString("ITEM 2")));
    ASSERT_EQ(run({"rename", path, "2", "Zebra figurine"}), 0);
    EXPECT_TRUE(w->seek(QString("ZEBRA")));
    EXPECT_EQ(w->number("serialno"), 2);
    EXPECT_EQ(w->trimmed("name"), "Zebra figurine");
    EXPECT_FALSE(w->seek(QString("ITEM 2")));
    w->goTop();
    QStringList order;
    for (; !w->eof(); w->skip()) order << w->trimmed("name");
    EXPECT_EQ(order, (QStringList{"item 1", "item 3", "Zebra figurine"}));
}

TEST_F(Locks, AnotherProcessAppendsAndRenamesThroughTheIndexFile) {
    auto mine = WorkArea::open(path, OpenMode::Shared);
    EXPECT_EQ(run({"append", path, "4"}), 0);
    // The other copy opens with a tag the index file lacks: it adds it, and keeps ours current.
    EXPECT_EQ(run({"rename", path, "2", "zebra"}), 0);
    mine->setOrder("name");
    ASSERT_TRUE(mine->seek(QString("ZEBRA")));
    EXPECT_EQ(mine->recno(), 2);
    ASSERT_TRUE(mine->seek(QString("APPENDED 7")));
    EXPECT_EQ(mine->recno(), 7);
    // Our own change goes into the file the other copy wrote, its added tag included.
    mine->go(5);
    mine->put("name", QString("aardvark"));
    mine->put("serialno", 0);
    mine.reset();
    test::expectIndexDumpMatches(path);
    // The next open takes the file as it is: it fits the table.
    const QByteArray cdx = test::readAll(test::cdxOf(path));
    auto again = WorkArea::open(path, OpenMode::Shared);
    EXPECT_EQ(test::readAll(test::cdxOf(path)), cdx);
    EXPECT_EQ(again->tagNames(), (QStringList{"name", "serialno"}));
    QList<qint64> seen;
    for (again->goTop(); !again->eof(); again->skip()) seen << again->recno();
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    again->setOrder("name");
    seen.clear();
    for (again->goTop(); !again->eof(); again->skip()) seen << again->recno();
    EXPECT_EQ(seen, (QList<qint64>{5, 4, 6, 7, 1, 3, 2}));
    again->setOrder("serialno");
    seen.clear();
    for (again->goTop(); !again->eof(); again->skip()) seen << again->recno();
    EXPECT_EQ(seen, (QList<qint64>{5, 1, 2, 3, 4, 6, 7}));
}

// A walk's steps take the look at the file made just before; once that look is a tenth
// of a second old, the next step looks again and shows another copy's change.
TEST_F(Locks, AWalkSeesAnotherCopysChangeOnceItsLookIsOld) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the rows' writes are not fresh
    auto reader = WorkArea::open(path, OpenMode::Shared);
    auto writer = WorkArea::open(path, OpenMode::Shared);
    reader->goTop();
    EXPECT_EQ(reader->trimmed("name"), "item 1");
    writer->go(3);
    writer->put("name", QString("changed"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    reader->skip();
    EXPECT_EQ(reader->trimmed("name"), "item 2");
    reader->skip();
    EXPECT_EQ(reader->trimmed("name"), "changed");
}

TEST_F(Locks, TwoCopiesTakingTurnsNeverShareMemoSpace) {
    // Each copy remembers where its last memo ended; the other's memos in between must
    // move it on, or one would write over the other.
    auto a = WorkArea::open(path, OpenMode::Shared);
    auto b = WorkArea::open(path, OpenMode::Shared);
    for (int i = 0; i < 40; ++i) {
        WorkArea& w = i % 2 ? *b : *a;
        w.appendBlank();
        w.put("serialno", int(w.recno()));
        w.put("notes", QString("memo of %1 ").arg(w.recno()).repeated(i % 7 + 1));
        w.go(1 + i % 3);
        w.put("notes", QString("changed %1 by %2 ").arg(w.recno()).arg(i % 2 ? "b" : "a").repeated(i % 5 + 1));
    }
    a.reset();
    b.reset();
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    for (qint64 r = 4; r <= w->recCount(); ++r) {
        w->go(r);
        EXPECT_TRUE(w->text("notes").startsWith(QString("memo of %1 ").arg(r))) << r << ": " << w->text("notes").left(30).toStdString();
    }
    for (qint64 r = 1; r <= 3; ++r) {
        w->go(r);
        EXPECT_TRUE(w->text("notes").startsWith(QString("changed %1 by ").arg(r))) << r;
    }
}

// A table of several chunks of the row cache: its rows are read from the file as they are
// reached, and rows first reached after another copy's changes show them, in the tags too.
TEST(LazyRows, RowsReachedLaterShowOtherCopiesChanges) {
    test::TempFolders tmp;
    const QString path = tmp.path("vaultix.dbf");
    TableLayout l;
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 254), FieldDef::C("pad", 254), FieldDef::M("notes")};
    l.tags = {{"name", "UPPER(name)"}};
    WorkArea::create(path, l);
    const int rows = 4500;  // many chunks of rows
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= rows; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", QString("item %1").arg(i, 5, 10, QChar('0')));
        }
        w->put("notes", QString("the last row's memo"));
    }
    // A file changed within the clock's tick is read whole at each look: this one is not.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto reader = WorkArea::open(path, OpenMode::Shared);
    reader->setOrder("name");
    reader->go(1);
    EXPECT_EQ(reader->trimmed("name"), "item 00001");
    // The reader's own change of a row in a chunk it had not read keeps the chunk's other rows.
    reader->go(2500);
    reader->put("name", QString("item 02500b"));
    reader->go(2501);
    EXPECT_EQ(reader->trimmed("name"), "item 02501");
    {
        auto writer = WorkArea::open(path, OpenMode::Shared);
        writer->go(1);
        writer->put("name", QString("mole"));
        writer->go(3000);
        writer->put("name", QString("zebra"));
        writer->go(4000);
        writer->put("name", QString("aardvark"));
        writer->appendBlank();
        writer->put("serialno", rows + 1);
        writer->put("name", QString("item 04500a"));
    }
    reader->go(4000);
    EXPECT_EQ(reader->trimmed("name"), "aardvark");
    reader->goTop();
    EXPECT_EQ(reader->recno(), 4000);
    reader->goBottom();
    EXPECT_EQ(reader->recno(), 3000);
    EXPECT_FALSE(reader->seek(QString("ITEM 04000")));
    EXPECT_FALSE(reader->seek(QString("ITEM 00001")));
    EXPECT_TRUE(reader->seek(QString("MOLE")));
    EXPECT_EQ(reader->recno(), 1);
    EXPECT_TRUE(reader->seek(QString("ITEM 04500A")));
    EXPECT_EQ(reader->recno(), rows + 1);
    reader->go(rows);
    EXPECT_EQ(reader->text("notes"), "the last row's memo");
    EXPECT_EQ(reader->number("serialno"), rows);
    qint64 seen = 0;
    QString before;
    for (reader->goTop(); !reader->eof(); reader->skip()) {
        const QString name = reader->trimmed("name").toUpper();
        EXPECT_LE(before, name);
        before = name;
        ++seen;
    }
    EXPECT_EQ(seen, rows + 1);
    EXPECT_TRUE(reader->seek(QString("ITEM 02500B")));
    EXPECT_EQ(reader->recno(), 2500);
    reader.reset();
    // An exclusive copy reads no row again: what it shows comes from the chunks.
    auto only = WorkArea::open(path, OpenMode::Exclusive);
    only->go(3500);
    only->put("name", QString("item 03500c"));
    only->go(3499);
    EXPECT_EQ(only->trimmed("name"), "item 03499");
    only->go(4000);
    EXPECT_EQ(only->trimmed("name"), "aardvark");
    only->go(rows);
    EXPECT_EQ(only->text("notes"), "the last row's memo");
    only->setOrder("name");
    EXPECT_TRUE(only->seek(QString("ITEM 03500C")));
    EXPECT_EQ(only->recno(), 3500);
    only->goBottom();
    EXPECT_EQ(only->recno(), 3000);
}
