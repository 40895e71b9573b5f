#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <random>
#include "platform/cdx/cdxfile.h"
#include "platform/core/cp1252.h"
#include "platform/table/memtable.h"
#include "platform/table/tablefile.h"
#include "platform/table/workarea.h"
#include "platform/table/workareaimpl.h"
#include "support/tempfolders.h"
#include "support/watchedfile.h"
#include "cdxcheck.h"

using namespace hl;

namespace {

QByteArray readAll(const QString& p) {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString& p, const QByteArray& b) {
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}
void putLe32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct Damage : ::testing::Test {
    test::TempFolders tmp;
    QString path = tmp.path("t.dbf"), memo = tmp.path("t.fpt");
    static constexpr int kHeader = 296 + 3 * 32, kRecord = 1 + 6 + 20 + 4;
    void SetUp() override {
        TableLayout l;
        l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 20), FieldDef::M("notes")};
        l.tags = {{"name", "UPPER(name)"}, {"live", "serialno", "!DELETED()"}};
        WorkArea::create(path, l);
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= 5; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", QString("row %1").arg(i));
            w->put("notes", QString("memo %1 ").arg(i).repeated(i * 10));
        }
    }
    // Reads every field of every row in every order: whatever the bytes, no crash.
    static qint64 readEverything(WorkArea& w) {
        qint64 n = 0;
        for (const QString& order : QStringList{""} + w.tagNames()) {
            w.setOrder(order);
            for (w.goTop(); !w.eof() && n < 100000; w.skip(), ++n)
                for (int i = 0; i < w.fields().size(); ++i) (void)w.value(i);
            if (!order.isEmpty()) w.seek(QString("ROW"));
        }
        return n;
    }
};

// Starts the test helper with `args`, lets it work until it has said it is ready and a
// while after (up to `maxMs`), and kills it.
void runAndKill(const QStringList& args, std::mt19937& rng, int minMs, int maxMs) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/table_helper", args);
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(p.waitForReadyRead(10000)) << p.readAllStandardError().toStdString();
    QThread::msleep(minMs + rng() % (maxMs - minMs));
    p.kill();
    p.waitForFinished();
}

} // namespace

TEST_F(Damage, OpenKeepsEveryWholeRowAndSaysSo) {
    const QByteArray good = readAll(path);
    struct Case { const char* what; std::function<QByteArray(QByteArray)> damage; qint64 rows; };
    const Case cases[] = {
        {"half a last row", [](QByteArray b) { b.chop(1 + kRecord / 2); return b; }, 4},
        {"count too high", [](QByteArray b) { putLe32(b, 4, 9); return b; }, 5},
        {"count behind a whole appended row", [](QByteArray b) { putLe32(b, 4, 4); return b; }, 5},
        {"no end mark, count behind", [](QByteArray b) { b.chop(1); putLe32(b, 4, 3); return b; }, 5},
        {"stray bytes after the end mark", [](QByteArray b) { return b + "xyz"; }, 5},
    };
    for (const Case& c : cases) {
        writeAll(path, c.damage(good));
        auto w = WorkArea::open(path, OpenMode::Shared);
        EXPECT_EQ(w->recCount(), c.rows) << c.what;
        ASSERT_EQ(w->repairs().size(), 1) << c.what;
        EXPECT_TRUE(w->repairs()[0].contains(path)) << c.what;
        EXPECT_EQ(readEverything(*w), 3 * c.rows) << c.what;  // three orders
        w.reset();
        // The repair is on disk: the file is exact and opens without a word.
        EXPECT_EQ(QFile(path).size(), kHeader + c.rows * kRecord + 1) << c.what;
        EXPECT_TRUE(WorkArea::open(path, OpenMode::Shared)->repairs().isEmpty()) << c.what;
    }
    // A memo pointer past the end of the memo file reads as empty and is reported.
    QByteArray m = readAll(memo);
    writeAll(path, good);
    writeAll(memo, m.left(640));  // the first memo alone
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    EXPECT_EQ(w->repairs().size(), 1);
    w->goBottom();
    EXPECT_EQ(w->text("notes"), "");
    w->go(1);
    EXPECT_EQ(w->text("notes"), QString("memo 1 ").repeated(10));
}

TEST_F(Damage, FilesThatAreNoTableAreRefusedAndLeftAlone) {
    const QByteArray good = readAll(path);
    QByteArray noTerminator = good;
    noTerminator[kHeader - 264] = 'X';
    QByteArray badType = good;
    badType[32 + 11] = 'Z';
    QByteArray badRecordLen = good;
    badRecordLen[10] = 99;
    const QByteArray cases[] = {QByteArray("just some text, not a table at all, long enough to have a header"), QByteArray(),
                                good.left(20), noTerminator, badType, badRecordLen, QByteArray(600, '\0')};
    for (const QByteArray& bytes : cases) {
        writeAll(path, bytes);
        try {
            WorkArea::open(path, OpenMode::Exclusive);
            ADD_FAILURE() << "opened: " << bytes.left(40).toHex().toStdString();
        } catch (const TableError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(readAll(path), bytes);
    }
    writeAll(path, good);
    QFile::remove(memo);
    EXPECT_THROW(WorkArea::open(path, OpenMode::Shared), TableError);
}

TEST_F(Damage, FuzzedHeadersDescriptorsAndMemosNeverCrash) {
    const QByteArray dbf = readAll(path), fpt = readAll(memo);
    std::mt19937 rng(20240315);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int opened = 0, refused = 0;
    for (int iter = 0; iter < 4000 && std::chrono::steady_clock::now() < until; ++iter) {
        QByteArray d = dbf, m = fpt;
        const int flips = 1 + int(rng() % 6);
        for (int k = 0; k < flips; ++k) {
            switch (rng() % 4) {
            case 0: if (d.size() > 32) d[int(rng() % 32)] = char(rng()); break;              // header
            case 1: if (d.size() > 129) d[32 + int(rng() % 97)] = char(rng()); break;        // descriptors
            case 2: m[int(rng() % m.size())] = char(rng()); break;                           // memo blocks
            default: d.truncate(int(rng() % (d.size() + 1))); break;                         // short file
            }
        }
        writeAll(path, d);
        writeAll(memo, m);
        try {
            auto w = WorkArea::open(path, iter % 2 ? OpenMode::Shared : OpenMode::Exclusive);
            readEverything(*w);
            ++opened;
        } catch (const TableError&) {
            ++refused;
            EXPECT_EQ(readAll(path), d) << "a refused file was written";
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(Damage, KilledWritersLeaveWholeRows) {
    std::mt19937 rng(7);
    qint64 before = 5;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int kills = 0;
    while (std::chrono::steady_clock::now() < until || kills < 3) {
        runAndKill({"churn", path}, rng, 5, 155);
        ++kills;
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        const qint64 n = w->recCount();
        EXPECT_GE(n, before) << "rows were lost";
        EXPECT_EQ(QFile(path).size(), kHeader + n * kRecord + 1);
        for (w->go(1); !w->eof(); w->skip()) {
            const Value serial = w->value("serialno");
            EXPECT_TRUE(serial.isNull() || serial.toInt() == w->recno() % 999999 || w->recno() <= 5) << w->recno();
            const QString name = w->trimmed("name");
            EXPECT_TRUE(name.isEmpty() || name.startsWith("row ") || name.startsWith("changed ")) << name.toStdString();
            const QString notes = w->text("notes");
            EXPECT_TRUE(notes.isEmpty() || notes.startsWith("memo ") || notes.startsWith("changed memo ")) << w->recno();
        }
        before = n;
    }
    EXPECT_GT(before, 5);
}

// A file layer that fails as a full disk or a read-only share would, once `writesLeft`
// writes went through.
std::unique_ptr<table::TableFile> faultyFile(std::unique_ptr<table::TableFile> real, int writesLeft) {
    return std::make_unique<test::WatchedFile>(std::move(real), [writesLeft](const QString& path, qint64, qint64) mutable {
        if (writesLeft-- <= 0) throw TableError(QStringLiteral("Writing to %1 failed (No space left on device).").arg(path));
    });
}

// An appended row's memos go out as one piece before the row: a disk that fails on the
// piece or on the memo file's next-free pointer after it adds no row, and the next row's
// memos land after every memo already there.
TEST_F(Damage, AFailingWriteOfAnAppendedRowsMemosAddsNoRow) {
    struct Restore { ~Restore() { table::setFileOpener({}); } } restore;
    const QString two = tmp.path("two.dbf");
    TableLayout l;
    l.fields = {FieldDef::N("serialno", 6), FieldDef::M("notes"), FieldDef::M("history")};
    WorkArea::create(two, l);
    MemTable row(l.fields);
    row.appendBlank();
    const auto fill = [&](int n) {
        row.set("serialno", n);
        row.set("notes", QString("notes %1 ").arg(n).repeated(20));
        row.set("history", QString("history %1 ").arg(n).repeated(30));
    };
    {
        auto w = WorkArea::open(two, OpenMode::Shared);
        fill(1);
        w->appendFrom(row);
    }
    for (int writes = 0; writes < 2; ++writes) {
        table::setFileOpener([writes](const QString& p, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
            auto real = table::openRealFile(p, a);
            if (!p.endsWith(".fpt")) return real;
            return faultyFile(std::move(real), writes);
        });
        {
            auto w = WorkArea::open(two, OpenMode::Shared);
            fill(99);
            EXPECT_THROW(w->appendFrom(row), TableError);
            EXPECT_EQ(w->recCount(), 1);
        }
        table::setFileOpener({});
    }
    {
        auto w = WorkArea::open(two, OpenMode::Shared);
        EXPECT_EQ(w->recCount(), 1);
        for (int n = 2; n <= 3; ++n) {
            fill(n);
            w->appendFrom(row);
        }
    }
    auto w = WorkArea::open(two, OpenMode::Exclusive);
    ASSERT_EQ(w->recCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        w->go(n);
        EXPECT_EQ(w->text("notes"), QString("notes %1 ").arg(n).repeated(20)) << n;
        EXPECT_EQ(w->text("history"), QString("history %1 ").arg(n).repeated(30)) << n;
    }
    EXPECT_TRUE(w->repairs().isEmpty()) << w->repairs().join('\n').toStdString();
}

TEST_F(Damage, FailingWritesLoseNothing) {
    struct Restore { ~Restore() { table::setFileOpener({}); } } restore;
    // A file that can only be read opens for reading and refuses changes clearly.
    table::setFileOpener([](const QString& p, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
        if (a != table::FileAccess::ReadOnly) throw TableError(QStringLiteral("The file %1 cannot be opened (Permission denied).").arg(p));
        return table::openRealFile(p, a);
    });
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        auto w = WorkArea::open(path, mode);
        EXPECT_FALSE(w->isWritable());
        EXPECT_EQ(w->count(), 5);
        EXPECT_THROW(w->put("name", QString("x")), TableError);
        EXPECT_THROW(w->appendBlank(), TableError);
    }
    // A disk that fills up part way through: the row that could not be written is not
    // counted, the rows before it are whole.
    const QByteArray before = readAll(path);
    for (int writes = 0; writes < 4; ++writes) {
        writeAll(path, before);
        table::setFileOpener([writes](const QString& p, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
            return faultyFile(table::openRealFile(p, a), writes);
        });
        {
            auto w = WorkArea::open(path, OpenMode::Shared);
            EXPECT_THROW(
                {
                    w->appendBlank();
                    w->put("name", QString("new"));
                    w->put("notes", QString("new memo"));
                },
                TableError);
        }
        table::setFileOpener({});
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        EXPECT_GE(w->recCount(), 5);
        EXPECT_EQ(QFile(path).size(), kHeader + w->recCount() * kRecord + 1);
        w->go(5);
        EXPECT_EQ(w->text("notes"), QString("memo 5 ").repeated(50));
    }
    // A pack that cannot write its new file leaves the table as it was.
    writeAll(path, before);
    table::setFileOpener({});
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        w->go(2);
        w->markDeleted();
    }
    const QByteArray marked = readAll(path);
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    QFile::remove(tmp.path("t.dbf.new"));
    QDir().mkdir(tmp.path("t.dbf.new"));  // the temporary file cannot be made
    EXPECT_THROW(w->pack(), TableError);
    EXPECT_EQ(w->recCount(), 5);
    w.reset();
    EXPECT_EQ(readAll(path), marked);
}

namespace {

void putBe32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Every file of the fixture's table, to compare before and after.
struct TableBytes {
    QByteArray dbf, fpt, cdx;
    static TableBytes of(const QString& dbfPath) {
        const QString base = dbfPath.chopped(4);
        return {readAll(dbfPath), readAll(base + ".fpt"), readAll(base + ".cdx")};
    }
    bool operator==(const TableBytes&) const = default;
};

} // namespace

TEST_F(Damage, AHeaderLengthThatDisagreesWithTheFieldListIsRefused) {
    const QByteArray good = readAll(path);
    int tried = 0;
    for (int delta : {-1, +1, +32, -32, +263}) {
        SCOPED_TRACE(delta);
        QByteArray b = good;
        b[8] = char((kHeader + delta) & 0xFF);
        b[9] = char((kHeader + delta) >> 8);
        writeAll(path, b);
        const TableBytes before = TableBytes::of(path);
        for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            try {
                WorkArea::open(path, mode);
                ADD_FAILURE() << "opened";
            } catch (const TableError& e) {
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            }
            EXPECT_TRUE(TableBytes::of(path) == before) << "a refused table was written";
            ++tried;
        }
    }
    // A table written without the backlink (as some tools do) opens with every row.
    QByteArray noBacklink = good;
    noBacklink.remove(kHeader - 263, 263);
    noBacklink[8] = char((kHeader - 263) & 0xFF);
    noBacklink[9] = char((kHeader - 263) >> 8);
    writeAll(path, noBacklink);
    auto w = WorkArea::open(path, OpenMode::Shared);
    EXPECT_EQ(w->recCount(), 5);
    w->go(3);
    EXPECT_EQ(w->trimmed("name"), "row 3");
    std::printf("header lengths: %d damaged opens refused, every file left as it was\n", tried);
}

TEST_F(Damage, AMemoFileThatDisagreesWithItsHeaderIsReadButNeverWritten) {
    const QByteArray fpt = readAll(memo);
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"next free far past the end", [](QByteArray& m) { putBe32(m, 0, 0x7FFFFFFF); }},
        {"next free one block past the end", [](QByteArray& m) { putBe32(m, 0, quint32(m.size() / 64 + 1)); }},
        {"next free inside the header", [](QByteArray& m) { putBe32(m, 0, 3); }},
        {"next free behind garbage", [](QByteArray& m) { putBe32(m, 0, quint32(m.size() / 64 - 3)); }},
        {"block size halved", [](QByteArray& m) { m[7] = 32; }},
        {"block size doubled", [](QByteArray& m) { m[7] = char(128); }},
        {"block size 1", [](QByteArray& m) { m[7] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray m = fpt;
        c.damage(m);
        writeAll(memo, m);
        const TableBytes before = TableBytes::of(path);
        for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
            auto w = WorkArea::open(path, mode);
            ASSERT_EQ(w->repairs().size(), 1);
            EXPECT_TRUE(w->repairs()[0].contains(memo) && w->repairs()[0].contains("does not agree with its header"))
                << w->repairs()[0].toStdString();
            EXPECT_TRUE(w->isReadOnly());
            // Every row is there; no memo reads as a piece of another row's.
            EXPECT_EQ(w->count(), 5);
            for (w->goTop(); !w->eof(); w->skip()) {
                const QString notes = w->text("notes");
                EXPECT_TRUE(notes.isEmpty() || notes == QString("memo %1 ").arg(w->recno()).repeated(int(w->recno()) * 10))
                    << w->recno() << " " << notes.left(40).toStdString();
            }
            w->go(2);
            EXPECT_THROW(w->put("notes", QString("a new memo")), TableError);
            EXPECT_THROW(w->put("name", QString("renamed")), TableError);
            EXPECT_THROW(w->appendBlank(), TableError);
            EXPECT_THROW(w->pack(), TableError);
        }
        EXPECT_TRUE(TableBytes::of(path) == before) << "a damaged memo file or its table was written";
    }
    // The memo file written whole again: the table is writable as before.
    writeAll(memo, fpt);
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    EXPECT_TRUE(w->repairs().isEmpty());
    EXPECT_FALSE(w->isReadOnly());
    std::printf("memo headers: %d damaged memo files tried, each read and never written\n", int(std::size(cases)));
}

// Another copy cut short after it wrote a memo's blocks and before it moved the next free
// block on: the next memo of this copy goes past them, so the bytes this copy already read
// stay true and the next open finds a memo file that agrees with its header.
TEST_F(Damage, MemoBlocksLeftByACopyCutShortAreNeverWrittenOver) {
    auto w = WorkArea::open(path, OpenMode::Shared);
    w->go(1);
    w->put("notes", QString("written by this copy"));
    // The other copy's memo, its blocks appended and the header left as it was.
    const QString orphan = QString("a memo whose row was never written ").repeated(4);
    QByteArray block(8 + int(orphan.size()), '\0');
    putBe32(block, 0, 1);
    putBe32(block, 4, quint32(orphan.size()));
    block.replace(8, int(orphan.size()), orphan.toLatin1());
    block.append(QByteArray((64 - block.size() % 64) % 64, '\0'));
    QFile f(memo);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(block);
    f.close();
    // This copy reads its memo again: the file's last piece, read anew, holds those blocks.
    w->go(1);
    EXPECT_EQ(w->text("notes"), "written by this copy");
    w->go(2);
    w->put("notes", QString("a new memo"));
    EXPECT_EQ(w->text("notes").toStdString(), "a new memo");
    w.reset();
    auto next = WorkArea::open(path, OpenMode::Shared);
    EXPECT_TRUE(next->repairs().isEmpty()) << next->repairs().join(' ').toStdString();
    EXPECT_FALSE(next->isReadOnly());
    next->go(2);
    EXPECT_EQ(next->text("notes"), "a new memo");
    next->go(1);
    EXPECT_EQ(next->text("notes"), "written by this copy");
}

TEST_F(Damage, ADamagedIndexFileIsKeptUntilItsTagsAreKnown) {
    const QString cdx = tmp.path("t.cdx");
    const QByteArray good = readAll(cdx);
    const QList<TagDef> tags = {{"name", "UPPER(name)"}, {"live", "serialno", "!DELETED()"}};
    // The leaves of the tags (not the tag directory, rooted at the file header's offset) with
    // a trailing-count mask that disagrees with their bit count.
    QByteArray badMask = good;
    const quint32 directoryRoot = quint8(good[0]) | (quint8(good[1]) << 8) | (quint8(good[2]) << 16) | (quint8(good[3]) << 24);
    int spoiled = 0;
    for (int at = 1024; at + 512 <= badMask.size(); at += 512) {
        if (quint32(at) == directoryRoot || !(quint8(badMask[at]) & 0x02) || badMask[at + 2] == 0) continue;
        badMask[at + 19] = char(quint8(badMask[at + 19]) >> 1);
        ++spoiled;
    }
    ASSERT_GT(spoiled, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {{"truncated", good.left(700)}, {"a leaf with a wrong mask", badMask}, {"garbage", QByteArray(good.size(), '\x5A')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(cdx, c.bytes);
        const TableBytes before = TableBytes::of(path);
        // Opened without a tag list (as the table tool opens): the file stays, the table too.
        {
            auto w = WorkArea::open(path, OpenMode::Shared);
            EXPECT_EQ(w->count(), 5);
            if (c.bytes != badMask) {
                EXPECT_TRUE(w->tagNames().isEmpty());
                ASSERT_EQ(w->repairs().size(), 1);
                EXPECT_TRUE(w->repairs()[0].contains(cdx) && w->repairs()[0].contains("left as it is")) << w->repairs()[0].toStdString();
                // A change would leave the kept index behind the rows: the table is only read.
                EXPECT_TRUE(w->isReadOnly());
                w->go(1);
                EXPECT_THROW(w->put("name", QString("renamed")), TableError);
                EXPECT_THROW(w->append({{"name", QString("added")}}), TableError);
            }
        }
        if (c.bytes != badMask) {
            EXPECT_TRUE(TableBytes::of(path) == before) << "the damaged index or its table was written";
        }
        // Opened with its tags: built again from the rows, and said so.
        writeAll(cdx, c.bytes);
        {
            auto w = WorkArea::open(path, OpenMode::Shared, {}, tags);
            ASSERT_EQ(w->repairs().size(), 1);
            EXPECT_TRUE(w->repairs()[0].contains(cdx) && w->repairs()[0].contains("written again from the rows"))
                << w->repairs()[0].toStdString();
        }
        EXPECT_EQ(readAll(path), before.dbf);
        test::expectIndexDumpMatches(path);
    }
    // An older folder's list of tags beside the table stands in for a damaged file's.
    writeAll(cdx, good.left(700));
    writeAll(tmp.path("t.tags"), R"j([{"name": "name", "key": "UPPER(name)"}, {"name": "live", "key": "serialno", "for": "!DELETED()"}])j");
    {
        auto w = WorkArea::open(path, OpenMode::Shared);
        EXPECT_EQ(w->tagNames(), (QStringList{"name", "live"}));
        ASSERT_EQ(w->repairs().size(), 1);
        EXPECT_TRUE(w->repairs()[0].contains("written again from the rows (it was damaged)")) << w->repairs()[0].toStdString();
    }
    test::expectIndexDumpMatches(path);
    std::printf("index files: %d damaged files tried, each kept without a tag list and rebuilt with one\n", int(std::size(cases)) + 1);
}

TEST_F(Damage, ControlCharactersAreRefusedInTextFields) {
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    w->go(1);
    for (const QString& bad : {QString("end\x1A" "mark"), QString("line\nbreak"), QString(QChar(0)) + "nul", QString("bell\a")}) {
        try {
            w->put("name", bad);
            ADD_FAILURE() << "stored";
        } catch (const TableError& e) {
            EXPECT_TRUE(e.message().contains("field name of t") && e.message().contains("control character")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(w->trimmed("name"), "row 1");
    w->put("name", QString("tab\there"));
    EXPECT_EQ(w->trimmed("name"), "tab\there");
    w->put("notes", QString("a memo may hold\nline breaks"));
    EXPECT_EQ(w->text("notes"), "a memo may hold\nline breaks");
}

namespace {

// Every row's memo belongs to it: the helpers write "memo of SERIAL" or "memo SERIAL"
// (a row whose writer was cut short before its memo has none).
void expectMemosMatchRows(WorkArea& w) {
    for (qint64 r = 1; r <= w.recCount(); ++r) {
        w.go(r);
        const QString notes = w.text("notes"), serial = QString::number(w.value("serialno").toInt());
        EXPECT_TRUE(notes.isEmpty() || notes.startsWith("memo of " + serial + " ") || notes.startsWith("memo " + serial + " ")) << r << ": " << notes.left(30).toStdString();
    }
}

} // namespace

TEST_F(Damage, APackStoppedBetweenItsRenamesIsFinishedOrUndone) {
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        w->go(2);
        w->markDeleted();
    }
    // What a copy cut short just before each rename of the pack leaves, taken as it is.
    const QString stopped = tmp.path("stopped/");
    int renames = 0;
    const auto snapshot = [&](int at) {
        table::setReplaceHook([&, at](const QString&, const QString&) {
            if (renames++ != at) return;
            for (const QString& f : QDir(tmp.path(".")).entryList(QDir::Files)) QFile::copy(tmp.path(f), stopped + f);
        });
    };
    struct Restore { ~Restore() { table::setReplaceHook({}); } } restore;
    for (int at : {0, 1}) {
        SCOPED_TRACE(at);
        QDir(stopped).removeRecursively();
        QDir().mkpath(stopped);
        const TableBytes before = TableBytes::of(path);
        renames = 0;
        snapshot(at);
        {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            w->pack();
        }
        table::setReplaceHook({});
        const TableBytes packed = TableBytes::of(path);
        ASSERT_TRUE(QFile::exists(stopped + "t.dbf.swap"));
        {
            auto w = WorkArea::open(stopped + "t.dbf", OpenMode::Shared);
            // (the index file, written after the renames, is built again as well)
            ASSERT_GE(w->repairs().size(), 1);
            // Before the first rename nothing was replaced: the old pair stands. Between the
            // two the table was, and its memo file follows.
            EXPECT_TRUE(w->repairs()[0].contains(at == 0 ? "undone" : "memo file had not been put in place")) << w->repairs()[0].toStdString();
            EXPECT_EQ(w->recCount(), at == 0 ? 5 : 4);
            expectMemosMatchRows(*w);
        }
        const TableBytes settled = TableBytes::of(stopped + "t.dbf");
        EXPECT_TRUE(at == 0 ? settled.dbf == before.dbf && settled.fpt == before.fpt : settled.dbf == packed.dbf && settled.fpt == packed.fpt);
        for (const char* left : {"t.dbf.new", "t.fpt.new", "t.dbf.swap"}) EXPECT_FALSE(QFile::exists(stopped + left)) << left;
        writeAll(path, before.dbf);
        writeAll(memo, before.fpt);
        writeAll(tmp.path("t.cdx"), before.cdx);
    }
}

TEST_F(Damage, KilledPacksLeaveOneWholeTable) {
    std::mt19937 rng(11);
    int kills = 0, finished = 0, undone = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until || kills < 5) {
        runAndKill({"packloop", path}, rng, 5, 125);
        ++kills;
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (const QString& r : w->repairs()) {
            if (r.contains("had not been put in place")) ++finished;
            if (r.contains("was undone")) ++undone;
        }
        expectMemosMatchRows(*w);
        for (const char* left : {"t.dbf.new", "t.fpt.new", "t.dbf.swap"}) EXPECT_FALSE(QFile::exists(tmp.path(left))) << left;
        if (w->recCount() > 400) w->zap();
    }
    std::printf("killed packs: %d kills, %d replacements finished and %d undone at the next open, every memo its row's\n", kills,
                finished, undone);
}

TEST_F(Damage, KilledSharedWritersLeaveAnIndexThatFitsTheTable) {
    const QString cdx = tmp.path("t.cdx");
    std::mt19937 rng(5);
    int kills = 0, cutShort = 0, mendedAtOpen = 0;
    const auto indexTrusted = [&] { return (quint8(readAll(path)[28]) & 0x01) != 0; };
    const auto kill = [&] {
        runAndKill({"churn", path}, rng, 2, 62);
        ++kills;
        if (!indexTrusted()) ++cutShort;
    };
    // The project's own reader: every row's name key in the file, at its record number.
    const auto expectOwnReaderMatches = [&] {
        auto w = WorkArea::open(path, OpenMode::Shared);
        auto file = cdx::CdxFile::open(cdx, cdx::CdxFile::Mode::ReadOnly);
        const std::vector<cdx::Entry> entries = file->entries("name");
        ASSERT_EQ(qint64(entries.size()), w->recCount());
        for (const cdx::Entry& e : entries) {
            w->go(e.recno);
            EXPECT_EQ(e.key, cp1252::encode(w->text("name").toUpper())) << e.recno;
        }
    };
    // A writer killed after its row but before the count leaves a whole row the count does
    // not cover: a lock holder's index follows the count, the next open keeps the row (and
    // writes the index for it). Checked after that open.
    int uncovered = 0;
    const auto expectIndexFits = [&](const char* when) {
        SCOPED_TRACE(when);
        const QByteArray b = readAll(path);
        const qint64 n = quint8(b[4]) | (quint8(b[5]) << 8) | (quint8(b[6]) << 16);
        if (b.size() > kHeader + n * kRecord + 1) {
            ++uncovered;
            auto w = WorkArea::open(path, OpenMode::Shared);
            EXPECT_FALSE(w->repairs().isEmpty());
        }
        test::expectIndexDumpMatches(path);
    };
    for (int round = 0; round < 8; ++round) {
        // A peer stays open while the writer is killed, then changes a row and closes.
        {
            auto peer = WorkArea::open(path, OpenMode::Shared);
            kill();
            peer->goTop();
            peer->put("name", QString("peer %1").arg(round));
            peer.reset();
        }
        EXPECT_TRUE(indexTrusted()) << "the peer left the index untrusted";
        expectIndexFits("after a peer that changed a row closed");
        expectOwnReaderMatches();
        // A peer that only looks and closes mends the file as well.
        {
            auto peer = WorkArea::open(path, OpenMode::Shared);
            kill();
            peer.reset();
        }
        expectIndexFits("after a peer that looked closed");
        // No peer: the next open finds the change cut short and says so.
        kill();
        {
            auto next = WorkArea::open(path, OpenMode::Shared);
            for (const QString& r : next->repairs())
                if (r.contains("written again from the rows")) ++mendedAtOpen;
        }
        expectIndexFits("after the next open");
        expectOwnReaderMatches();
    }
    // A writer cut short between a row and its keys, made by hand: the row renamed in the
    // file, the index flag off, the index as it was.
    const auto cutShortRename = [&](qint64 recno, const char* name) {
        QByteArray b = readAll(path);
        b[28] = char(quint8(b[28]) & ~0x01);
        const QByteArray text = QByteArray(name).leftJustified(20, ' ');
        b.replace(kHeader + int(recno - 1) * kRecord + 1 + 6, 20, text);
        writeAll(path, b);
    };
    {
        auto peer = WorkArea::open(path, OpenMode::Shared);
        cutShortRename(2, "CUT SHORT AT TWO");
        peer->go(1);
        peer->put("name", QString("after the cut"));
        ASSERT_FALSE(peer->repairs().isEmpty());
        EXPECT_TRUE(peer->repairs().last().contains("another copy's change was cut short")) << peer->repairs().last().toStdString();
    }
    test::expectIndexDumpMatches(path);
    expectOwnReaderMatches();
    // The same found by an add, which reads the flag with the row count.
    {
        auto peer = WorkArea::open(path, OpenMode::Shared);
        cutShortRename(2, "CUT SHORT BEFORE ADD");
        peer->appendBlank();
        ASSERT_FALSE(peer->repairs().isEmpty());
        EXPECT_TRUE(peer->repairs().last().contains("another copy's change was cut short")) << peer->repairs().last().toStdString();
    }
    test::expectIndexDumpMatches(path);
    expectOwnReaderMatches();
    cutShortRename(3, "CUT SHORT AT THREE");
    {
        auto next = WorkArea::open(path, OpenMode::Shared);
        ASSERT_EQ(next->repairs().size(), 1);
        EXPECT_TRUE(next->repairs()[0].contains("a change to the table was cut short")) << next->repairs()[0].toStdString();
        next->setOrder("name");
        EXPECT_TRUE(next->seek(QString("CUT SHORT AT THREE")));
    }
    test::expectIndexDumpMatches(path);
    std::printf("killed shared writers: %d kills, %d of them cut short a change (index flag off), %d mended and told at the next open, "
                "%d left a row the count did not cover; the index on disk fit the table after each\n",
                kills, cutShort, mendedAtOpen, uncovered);
}

TEST_F(Damage, TheTableToolLooksWithoutWriting) {
    const QString tool = test::TempFolders::builtProgramDir() + "/dbftool";
    QByteArray b = readAll(path);
    b.chop(1 + kRecord / 2);  // half a last row
    writeAll(path, b);
    writeAll(tmp.path("t.cdx"), readAll(tmp.path("t.cdx")).left(700));
    const TableBytes before = TableBytes::of(path);
    QProcess p;
    p.start(tool, {"dump", path});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString told = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(told.contains("only 4 whole rows") && told.contains("index file")) << told.toStdString();
    EXPECT_EQ(p.readAllStandardOutput().count("\"deleted\""), 4);
    EXPECT_TRUE(TableBytes::of(path) == before) << "dump changed the table's files";
}

namespace {

quint32 le32At(const QByteArray& b, qsizetype at) {
    return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16) |
           (quint32(uchar(b[at + 3])) << 24);
}

// Lowers the size at which a table is opened without reading it, for one scope.
struct LazyFrom {
    qint64 saved = table::eagerOpenBytes;
    explicit LazyFrom(qint64 bytes) { table::eagerOpenBytes = bytes; }
    ~LazyFrom() { table::eagerOpenBytes = saved; }
};

} // namespace

// Damage that no repair can undo (a deletion mark that is neither blank nor *, a memo block
// whose type or length cannot be, fields no value can be written to) leaves the table to be
// read only and is told; nothing of it is written. Both when the open reads the whole table
// and when a big table's rows and memos are checked as they are first reached.
TEST_F(Damage, DamageNoRepairUndoesLeavesTheTableReadOnly) {
    const QByteArray dbf = readAll(path), fpt = readAll(memo);
    const auto memoAt = [&](int row) { return int(le32At(dbf, kHeader + (row - 1) * kRecord + 27)) * 64; };
    struct Case {
        const char* what;
        bool inTable;  // else in the memo file
        std::function<void(QByteArray&)> damage;
        const char* told;
    };
    const Case cases[] = {
        {"deletion mark NUL", true, [](QByteArray& b) { b[kHeader + 2 * kRecord] = '\0'; }, "deletion mark"},
        {"deletion mark end of file", true, [](QByteArray& b) { b[kHeader + 2 * kRecord] = '\x1A'; }, "deletion mark"},
        {"deletion mark x", true, [](QByteArray& b) { b[kHeader + 2 * kRecord] = 'x'; }, "deletion mark"},
        {"deletion mark 0xFF", true, [](QByteArray& b) { b[kHeader + 4 * kRecord] = '\xFF'; }, "deletion mark"},
        {"memo block type changed", false, [&](QByteArray& m) { m[memoAt(2) + 3] = 7; }, "whose block is damaged"},
        {"memo length past the end", false, [&](QByteArray& m) { putBe32(m, memoAt(2) + 4, quint32(m.size())); },
         "whose block is damaged"},
        {"last memo's length past the end", false, [&](QByteArray& m) { putBe32(m, memoAt(5) + 4, quint32(m.size())); },
         "whose block is damaged"},
        {"a number field too narrow for its decimals", true, [](QByteArray& b) { b[32 + 17] = 5; }, "can only read (the first is serialno)"},
        {"a counter on a field that is no integer", true, [](QByteArray& b) { b[32 + 18] = char(FieldDef::AutoInc); },
         "can only read (the first is serialno)"},
    };
    for (bool lazy : {false, true}) {
        LazyFrom from(lazy ? 0 : table::eagerOpenBytes);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lazy ? " (read as reached)" : " (read at the open)"));
            QByteArray t = dbf, m = fpt;
            c.damage(c.inTable ? t : m);
            writeAll(path, t);
            writeAll(memo, m);
            const TableBytes before = TableBytes::of(path);
            for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
                auto w = WorkArea::open(path, mode, {}, {{"name", "UPPER(name)"}});
                QStringList told;
                QObject::connect(w.get(), &WorkArea::repaired, [&](const QString& note) { told << note; });
                readEverything(*w);
                EXPECT_TRUE(w->isReadOnly());
                EXPECT_FALSE(w->isWritable());
                const QString all = w->repairs().join('\n');
                EXPECT_TRUE(all.contains(c.told) && all.contains("read but not changed")) << all.toStdString();
                // What a big table finds after the open is signalled as found, once.
                EXPECT_LE(told.size(), 1) << told.join('\n').toStdString();
                for (const QString& note : told) EXPECT_TRUE(w->repairs().contains(note));
                w->go(2);
                EXPECT_THROW(w->put("name", QString("renamed")), TableError);
                EXPECT_THROW(w->put("notes", QString("a new memo")), TableError);
                EXPECT_THROW(w->appendBlank(), TableError);
                EXPECT_THROW(w->append({{"name", QString("added")}}), TableError);
                EXPECT_EQ(w->recCount(), 5);
            }
            EXPECT_TRUE(TableBytes::of(path) == before) << "a damaged table was written";
        }
    }
}

// A page of the index file that disagrees with the tree or with the rows (an interior
// entry that is not its child's last, a key that is not its row's) is found when the tag's
// pages are read, the tag built again from the rows and the dealer told; every row is found
// by its key afterwards, and the file fits the table.
TEST_F(Damage, AnIndexPageThatDisagreesIsFoundAndBuiltAgain) {
    const QString big = tmp.path("big.dbf"), cdx = tmp.path("big.cdx");
    TableLayout l;
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 20)};
    l.tags = {{"name", "UPPER(name)"}, {"serialno", "serialno"}};
    WorkArea::create(big, l);
    {
        auto w = WorkArea::open(big, OpenMode::Exclusive);
        for (int i = 1; i <= 400; ++i) w->append({{"serialno", i}, {"name", QString("item %1").arg(i, 3, 10, QChar('0'))}});
    }
    const QByteArray good = readAll(cdx);
    const qsizetype tag = good.indexOf("UPPER(name)") - 0x200;
    const quint32 root = le32At(good, tag);
    ASSERT_FALSE(uchar(good[root]) & 2) << "the name tag should have interior pages";
    quint32 leaf = root;
    while (!(uchar(good[leaf]) & 2)) {
        const quint32 child = quint32(uchar(good[leaf + 12 + 20 + 4])) << 24 | quint32(uchar(good[leaf + 12 + 20 + 5])) << 16 |
                              quint32(uchar(good[leaf + 12 + 20 + 6])) << 8 | quint32(uchar(good[leaf + 12 + 20 + 7]));
        leaf = child;
    }
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        bool foundWhenReached;  // also when the keys are read as the tag is first needed
    };
    const Case cases[] = {
        {"an interior entry lower than its child's last", [&](QByteArray& b) { b[root + 12 + 7] = '0'; }, true},
        {"an interior entry past its child's last", [&](QByteArray& b) { b[root + 12 + 7] = '9'; }, true},
        {"a leaf's first key not its row's", [&](QByteArray& b) { b[leaf + 511] = '0'; }, false},
    };
    for (bool lazy : {false, true}) {
        LazyFrom from(lazy ? 0 : table::eagerOpenBytes);
        for (const Case& c : cases) {
            if (lazy && !c.foundWhenReached) continue;
            SCOPED_TRACE(std::string(c.what) + (lazy ? " (read as reached)" : " (read at the open)"));
            QByteArray b = good;
            c.damage(b);
            ASSERT_NE(b, good);
            writeAll(cdx, b);
            {
                auto w = WorkArea::open(big, OpenMode::Shared, {}, l.tags);
                w->setOrder("name");
                w->goTop();
                const QString all = w->repairs().join('\n');
                EXPECT_TRUE(all.contains(cdx) && all.contains("written again from the rows")) << all.toStdString();
                // A change after it goes into the file written anew.
                w->append({{"serialno", 401}, {"name", QString("item 000a")}});
                for (int i = 1; i <= 400; ++i) {
                    const QString name = QString("ITEM %1").arg(i, 3, 10, QChar('0'));
                    ASSERT_TRUE(w->seek(name, true)) << name.toStdString();
                    EXPECT_EQ(w->value("serialno").toInt(), i);
                }
                EXPECT_TRUE(w->seek(QString("ITEM 000A"), true));
            }
            test::expectIndexDumpMatches(big);
            auto again = WorkArea::open(big, OpenMode::Exclusive, {}, l.tags);
            EXPECT_TRUE(again->repairs().isEmpty()) << again->repairs().join('\n').toStdString();
            again->go(401);
            again->markDeleted();
            again->pack();
        }
    }
}

namespace {

// What the engine asked of the table files: the locks and the writes.
struct Seen {
    std::vector<std::pair<qint64, table::TableFile::LockKind>> locks;
    std::vector<std::pair<qint64, qint64>> writes;  // offset, size (the table file's)
};

// A file layer that records into `seen` the locks asked for and the writes made.
std::unique_ptr<table::TableFile> recordingFile(std::unique_ptr<table::TableFile> real, Seen& seen) {
    return std::make_unique<test::WatchedFile>(
        std::move(real),
        [&seen](const QString& path, qint64 o, qint64 n) {
            if (path.endsWith(".dbf")) seen.writes.emplace_back(o, n);
        },
        [&seen](qint64 o, table::TableFile::LockKind k) { seen.locks.emplace_back(o, k); });
}

} // namespace

// A look for reading only (the table tool, inspection) asks for no write lock, which a
// file opened for reading cannot carry; it holds the header lock for reading while it reads
// the rows and the index, so that no append is half done meanwhile.
TEST_F(Damage, ALookForReadingTakesReadLocksOnly) {
    struct Restore { ~Restore() { table::setFileOpener({}); } } restore;
    Seen seen;
    table::setFileOpener([&](const QString& p, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
        return recordingFile(table::openRealFile(p, a), seen);
    });
    for (bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "read as reached" : "read at the open");
        LazyFrom from(lazy ? 0 : table::eagerOpenBytes);
        seen = {};
        const TableBytes before = TableBytes::of(path);
        {
            auto w = WorkArea::openForReading(path);
            EXPECT_TRUE(w->repairs().isEmpty()) << w->repairs().join('\n').toStdString();
            EXPECT_EQ(readEverything(*w), 15);
        }
        EXPECT_TRUE(TableBytes::of(path) == before);
        EXPECT_TRUE(std::none_of(seen.locks.begin(), seen.locks.end(), [](const auto& l) { return l.second == table::TableFile::LockKind::Write; }));
        EXPECT_TRUE(std::any_of(seen.locks.begin(), seen.locks.end(),
                                [](const auto& l) { return l.first == table::kHeaderLockOffset; }));
    }
}

// A row appended with its values reaches the table file in one write, in shared and in
// exclusive use; a value the table refuses writes nothing at all.
TEST_F(Damage, ARowAppendedWithItsValuesIsWrittenWhole) {
    struct Restore { ~Restore() { table::setFileOpener({}); } } restore;
    Seen seen;
    table::setFileOpener([&](const QString& p, table::FileAccess a) -> std::unique_ptr<table::TableFile> {
        return recordingFile(table::openRealFile(p, a), seen);
    });
    qint64 rows = 5;
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
        SCOPED_TRACE(mode == OpenMode::Shared ? "shared" : "exclusive");
        auto w = WorkArea::open(path, mode);
        seen = {};
        w->append({{"serialno", 6}, {"name", QString("appended whole")}, {"notes", QString("its memo")}});
        ++rows;
        const qint64 at = kHeader + (rows - 1) * kRecord;
        const auto rowWrites = std::count_if(seen.writes.begin(), seen.writes.end(), [&](const auto& wr) {
            return wr.first < at + kRecord && wr.first + wr.second > at;
        });
        EXPECT_EQ(rowWrites, 1);
        EXPECT_EQ(w->recno(), rows);
        EXPECT_EQ(w->trimmed("name"), "appended whole");
        EXPECT_EQ(w->text("notes"), "its memo");
        EXPECT_EQ(w->number("serialno"), 6);
        // Refused before anything is written.
        const struct { const char* field; Value v; const char* told; } refused[] = {
            {"name", QString(21, 'x'), "too long"},
            {"name", QString("\u4e2d"), "name"},
            {"serialno", 1.5, "more decimals"},
            {"nosuch", 1, "nosuch"},
        };
        for (const auto& r : refused) {
            w.reset();
            const TableBytes before = TableBytes::of(path);
            w = WorkArea::open(path, mode);
            try {
                w->append({{"notes", QString("a memo that must not stay")}, {r.field, r.v}});
                ADD_FAILURE() << r.field << " accepted";
            } catch (const TableError& e) {
                EXPECT_TRUE(e.message().contains(r.told)) << e.message().toStdString();
            }
            EXPECT_EQ(w->recCount(), rows);
            w.reset();
            EXPECT_TRUE(TableBytes::of(path) == before) << r.field;
            w = WorkArea::open(path, mode);
        }
    }
}

// Appends killed at random points: every row in the file is whole (its serial number, name
// and memo together), nothing the count covers is lost, and the readers nobody here wrote
// read the file.
TEST_F(Damage, KilledAppendsLeaveNoHalfFilledRow) {
    std::mt19937 rng(39);
    const int kills = 50;
    qint64 rows = 5, mended = 0;
    const auto othersRead = [&](qint64 n) {
        QProcess py;
        py.start("/usr/bin/python3", {"-c",
                                      "import sys, dbf, dbfread\n"
                                      "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
                                      "names = [r.name.strip() for r in t]; t.close()\n"
                                      "r = list(dbfread.DBF(sys.argv[1]))\n"
                                      "assert all(x.startswith('row ') for x in names), names\n"
                                      "assert [x['NAME'].strip() for x in r] == names\n"
                                      "print(len(names))\n",
                                      path});
        ASSERT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        EXPECT_EQ(py.readAllStandardOutput().trimmed().toLongLong(), n);
    };
    for (int k = 0; k < kills; ++k) {
        runAndKill({"appendwhole", path}, rng, 1, 60);
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, {{"name", "UPPER(name)"}, {"live", "serialno", "!DELETED()"}});
        mended += !w->repairs().isEmpty();
        const qint64 n = w->recCount();
        EXPECT_GE(n, rows) << "rows were lost";
        for (qint64 r = 6; r <= n; ++r) {
            w->go(r);
            ASSERT_EQ(w->value("serialno").toInt(), r) << "a half-filled row " << r;
            ASSERT_EQ(w->trimmed("name"), QString("row %1").arg(r));
            ASSERT_EQ(w->text("notes"), QString("memo %1 ").arg(r).repeated(1 + int(r % 13)));
        }
        rows = n;
        w.reset();
        if (k % 10 == 9) othersRead(n);
    }
    test::expectIndexDumpMatches(path);
    EXPECT_GT(rows, 5);
    std::printf("killed appends: %d kills, %lld rows appended, no half-filled row; %lld opens told of a row cut short\n", kills,
                rows - 5, mended);
}
