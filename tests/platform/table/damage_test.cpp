#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <random>
#include "platform/table/tablefile.h"
#include "platform/table/workarea.h"
#include "support/tempfolders.h"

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
    const QString helper = QCoreApplication::applicationDirPath() + "/table_helper";
    std::mt19937 rng(7);
    qint64 before = 5;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int kills = 0;
    while (std::chrono::steady_clock::now() < until || kills < 3) {
        QProcess p;
        p.start(helper, {"churn", path});
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(p.waitForReadyRead(10000)) << p.readAllStandardError().toStdString();
        QThread::msleep(5 + rng() % 150);
        p.kill();
        p.waitForFinished();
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

// A file layer that fails as a full disk or a read-only share would.
class FaultyFile : public table::TableFile {
public:
    FaultyFile(std::unique_ptr<table::TableFile> real, int writesLeft) : m_real(std::move(real)), m_writesLeft(writesLeft) {
        m_path = m_real->path();
    }
    QByteArray read(qint64 o, qint64 n) override { return m_real->read(o, n); }
    bool readInto(qint64 o, char* out, qint64 n) override { return m_real->readInto(o, out, n); }
    void write(qint64 o, const char* data, qint64 n) override {
        if (m_writesLeft-- <= 0) throw TableError(QStringLiteral("Writing to %1 failed (No space left on device).").arg(m_path));
        m_real->write(o, data, n);
    }
    qint64 size() override { return m_real->size(); }
    void truncate(qint64 n) override { m_real->truncate(n); }
    void sync() override { m_real->sync(); }
    void stamp(qint64* m, qint64* s) override { m_real->stamp(m, s); }
    bool lock(qint64 o, qint64 n, LockKind k) override { return m_real->lock(o, n, k); }
    void unlock(qint64 o, qint64 n) override { m_real->unlock(o, n); }

private:
    std::unique_ptr<table::TableFile> m_real;
    int m_writesLeft;
};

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
            return std::make_unique<FaultyFile>(table::openRealFile(p, a), writes);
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
