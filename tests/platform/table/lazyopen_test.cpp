// A big table is opened without reading its rows or its tags' keys: the keys of a tag are
// read from the index file when the tag is first needed, a memo pointer is checked when
// its memo is read. These tests lower the size at which that starts, so that a small
// table takes the same path. Each runs twice: with the rows' window as the program has it
// and with a window of a few chunks of ten rows, so that rows are let go and read again.
#include <gtest/gtest.h>
#include <QFile>
#include <chrono>
#include <thread>
#include "platform/table/workarea.h"
#include "platform/table/workareaimpl.h"
#include "platform/table/workspace.h"
#include "support/tempfolders.h"
#include "cdxcheck.h"

using namespace hl;

namespace {

struct LazyOpen : ::testing::TestWithParam<bool> {
    test::TempFolders tmp;
    QString path = tmp.path("t.dbf");
    qint64 savedEager = table::eagerOpenBytes;
    qint64 savedWindow = table::rowWindowBytes, savedChunk = table::rowChunkBytes;
    static constexpr int kHeader = 296 + 3 * 32, kRecord = 1 + 6 + 20 + 4, kRows = 300;
    void SetUp() override {
        TableLayout l;
        l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 20), FieldDef::M("notes")};
        l.tags = {{"name", "UPPER(name)"}, {"serial", "serialno"}, {"live", "serialno", "!DELETED()"}};
        WorkArea::create(path, l);
        {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            for (int i = 1; i <= kRows; ++i) {
                w->appendBlank();
                w->put("serialno", i);
                w->put("name", QString("item %1").arg(i, 3, 10, QChar('0')));
                w->put("notes", QString("memo %1").arg(i));
            }
        }
        table::eagerOpenBytes = 0;
        if (GetParam()) {
            table::rowChunkBytes = 10 * kRecord;
            table::rowWindowBytes = 3 * table::rowChunkBytes;
        }
        // A file changed within the clock's tick is read whole at each look: these are not.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    void TearDown() override {
        table::eagerOpenBytes = savedEager;
        table::rowWindowBytes = savedWindow;
        table::rowChunkBytes = savedChunk;
    }
    static QStringList walk(WorkArea& w, const QString& order) {
        w.setOrder(order);
        QStringList out;
        for (w.goTop(); !w.eof(); w.skip()) out << w.trimmed("name");
        return out;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Window, LazyOpen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FewChunks" : "Whole"; });

TEST_P(LazyOpen, TagsReadWhenFirstNeededShowOtherCopiesChanges) {
    auto reader = WorkArea::open(path, OpenMode::Shared);
    {
        // Another copy renames, appends and deletes before the reader has read any key.
        auto writer = WorkArea::open(path, OpenMode::Shared);
        writer->go(1);
        writer->put("name", QString("mole"));
        writer->appendBlank();
        writer->put("serialno", kRows + 1);
        writer->put("name", QString("aardvark"));
        writer->go(5);
        writer->markDeleted();
    }
    const QStringList byName = walk(*reader, "name");
    ASSERT_EQ(byName.size(), kRows);  // the deleted row is not shown
    EXPECT_EQ(byName.first(), "aardvark");
    EXPECT_EQ(byName.last(), "mole");
    EXPECT_FALSE(byName.contains("item 005"));
    reader->setOrder("serial");
    EXPECT_TRUE(reader->seek(Value(qint64(kRows + 1))));
    EXPECT_EQ(reader->trimmed("name"), "aardvark");
    EXPECT_TRUE(reader->repairs().isEmpty()) << reader->repairs().join('\n').toStdString();
    // The reader's own changes, made while the other tags are still unread, reach the file.
    reader->go(2);
    reader->put("name", QString("zebra"));
    reader->appendBlank();
    reader->put("serialno", kRows + 2);
    reader->put("name", QString("bee"));
    EXPECT_EQ(walk(*reader, "name").mid(0, 2), (QStringList{"aardvark", "bee"}));
    EXPECT_TRUE(reader->repairs().isEmpty()) << reader->repairs().join('\n').toStdString();
    reader.reset();
    test::expectIndexDumpMatches(path);
}

TEST_P(LazyOpen, ExclusiveChangesBeforeAnyTagIsRead) {
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        w->go(3);
        w->put("name", QString("changed three"));
        for (int i = 1; i <= 20; ++i) {
            w->appendBlank();
            w->put("serialno", kRows + i);
            w->put("name", QString("added %1").arg(i, 2, 10, QChar('0')));
        }
        EXPECT_TRUE(w->repairs().isEmpty());
    }
    test::expectIndexDumpMatches(path);
    auto w = WorkArea::open(path, OpenMode::Shared);
    const QStringList byName = walk(*w, "name");
    ASSERT_EQ(byName.size(), kRows + 20);
    EXPECT_EQ(byName.first(), "added 01");
    EXPECT_TRUE(byName.contains("changed three"));
}

TEST_P(LazyOpen, AnIndexThatDoesNotFitIsBuiltAgainWhenFirstNeeded) {
    // A row added behind the index's back (the count covers it, the index flag is on).
    QByteArray b = test::readAll(path);
    QByteArray row = b.mid(kHeader + (kRows - 1) * kRecord, kRecord);
    row.replace(7, 20, QByteArray("stowaway").leftJustified(20, ' '));
    b.insert(kHeader + kRows * kRecord, row);
    b[4] = char((kRows + 1) & 0xFF);
    b[5] = char((kRows + 1) >> 8);
    test::writeAll(path, b);
    {
        auto w = WorkArea::open(path, OpenMode::Shared);
        EXPECT_TRUE(w->repairs().isEmpty()) << "nothing is read at the open";
        const QStringList byName = walk(*w, "name");
        EXPECT_EQ(byName.size(), kRows + 1);
        EXPECT_EQ(byName.last(), "stowaway");
        ASSERT_EQ(w->repairs().size(), 1);
        EXPECT_TRUE(w->repairs()[0].contains("written again from the rows (tags name, serial, live did not fit the rows)"))
            << w->repairs()[0].toStdString();
    }
    test::expectIndexDumpMatches(path);
}

TEST_P(LazyOpen, AMemoPointerPastTheEndIsToldWhenItsMemoIsRead) {
    QByteArray b = test::readAll(path);
    const int pointer = kHeader + 2 * kRecord + 27;  // row 3's notes
    for (int i = 0; i < 4; ++i) b[pointer + i] = char(0x7F);
    test::writeAll(path, b);
    Workspace ws;
    QStringList told;
    QObject::connect(&ws, &Workspace::repaired, [&](const QString& alias, const QString& note) { told << alias + ": " + note; });
    WorkArea* w = &ws.open(path, OpenMode::Shared, "t");
    EXPECT_TRUE(w->repairs().isEmpty());
    w->go(2);
    EXPECT_EQ(w->text("notes"), "memo 2");
    EXPECT_TRUE(w->repairs().isEmpty());
    w->go(3);
    EXPECT_EQ(w->text("notes"), "");
    w->go(3);
    EXPECT_EQ(w->text("notes"), "");
    ASSERT_EQ(w->repairs().size(), 1);  // told once
    EXPECT_TRUE(w->repairs()[0].contains("memo pointer(s) past the end of its memo file or to no memo (the first in row 3, field notes)"))
        << w->repairs()[0].toStdString();
    EXPECT_EQ(told, QStringList{"t: " + w->repairs()[0]});  // the program tells it as it is found
    w->go(4);
    EXPECT_EQ(w->text("notes"), "memo 4");
}

// With a window of a few chunks, a walk, a count, a change, another copy's changes to rows
// let go, appends, a reindex and a pack all see every row as the file holds it.
TEST_P(LazyOpen, RowsLetGoAreReadAgainAsTheFileHoldsThem) {
    auto reader = WorkArea::open(path, OpenMode::Shared);
    EXPECT_EQ(walk(*reader, "").size(), kRows);  // every chunk read, most let go again
    {
        auto writer = WorkArea::open(path, OpenMode::Shared);
        writer->go(7);
        writer->put("name", QString("zz seven"));
        writer->go(250);
        writer->markDeleted();
        writer->appendBlank();
        writer->put("serialno", kRows + 1);
        writer->put("name", QString("aa new"));
    }
    QStringList byName = walk(*reader, "name");
    ASSERT_EQ(byName.size(), kRows);
    EXPECT_EQ(byName.first(), "aa new");
    EXPECT_EQ(byName.last(), "zz seven");
    EXPECT_FALSE(byName.contains("item 250"));
    EXPECT_EQ(reader->count(), kRows);
    reader->go(3);
    EXPECT_EQ(reader->text("notes"), "memo 3");
    reader->put("name", QString("ab three"));
    reader->go(299);
    EXPECT_EQ(reader->trimmed("name"), "item 299");
    EXPECT_EQ(walk(*reader, "name").mid(0, 2), (QStringList{"aa new", "ab three"}));
    EXPECT_TRUE(reader->repairs().isEmpty()) << reader->repairs().join('\n').toStdString();
    reader.reset();
    test::expectIndexDumpMatches(path);
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    w->reindex();
    byName = walk(*w, "name");
    EXPECT_EQ(byName.mid(0, 2), (QStringList{"aa new", "ab three"}));
    w->pack();
    EXPECT_EQ(w->recCount(), kRows);
    w->setOrder("serial");
    ASSERT_TRUE(w->seek(Value(qint64(251))));
    EXPECT_EQ(w->trimmed("name"), "item 251");
    w.reset();
    test::expectIndexDumpMatches(path);
}
