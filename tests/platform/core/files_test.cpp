// The file-safety module: whole copies, folders built whole, and the journaled swap of
// several files, cut short by a real kill at each of its moves.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/core/error.h"
#include "platform/core/files.h"

using namespace hl;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Two folders on one disk, each with an old table of three files.
struct TwoFolders {
    QTemporaryDir tmp;
    QString a = tmp.path() + "/coll/", b = tmp.path() + "/shared/";
    TwoFolders() {
        QDir().mkpath(a);
        QDir().mkpath(b);
        for (const QString& f : {a + "t.dbf", a + "t.fpt", a + "t.cdx", b + "s.dbf"}) writeAll(f, "old " + f.toUtf8());
    }
    QString work() const { return tmp.path() + "/" + swapFolderPrefix + "test"; }
    // The new table in `a` (without its index file, which goes) and the new shared table.
    void prepare(FileSwap& swap) {
        for (const QString& f : {a + "t.dbf", a + "t.fpt", b + "s.dbf"}) writeAll(swap.stagingPath(f), "new " + f.toUtf8());
        for (const QString& f : {a + "t.dbf", a + "t.fpt", b + "s.dbf"}) swap.staged(f);
        swap.remove(a + "t.cdx");
    }
    bool allOld() const {
        for (const QString& f : {a + "t.dbf", a + "t.fpt", a + "t.cdx", b + "s.dbf"})
            if (readAll(f) != "old " + f.toUtf8()) return false;
        return true;
    }
    bool allNew() const {
        for (const QString& f : {a + "t.dbf", a + "t.fpt", b + "s.dbf"})
            if (readAll(f) != "new " + f.toUtf8()) return false;
        return !QFileInfo::exists(a + "t.cdx");
    }
};

// Runs `work` in a child process that is killed (SIGKILL) just before the swap's move
// number `at` (0 is the first); answers whether it died of that kill.
bool killedBeforeMove(int at, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        int moves = 0;
        FileSwap::setMoveHook([&](const QString&, const QString&) {
            if (moves++ == at) ::raise(SIGKILL);
        });
        try {
            work();
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

TEST(Files, ACopyReplacesWholeOrNotAtAll) {
    QTemporaryDir tmp;
    const QString from = tmp.path() + "/from.dbf", to = tmp.path() + "/sub/to.dbf";
    writeAll(from, "rows");
    makeFolder(tmp.path() + "/sub");
    writeAll(to, "old rows");
    copyFile(from, to);
    EXPECT_EQ(readAll(to), "rows");
    EXPECT_EQ(filesIn(tmp.path() + "/sub"), QStringList{"to.dbf"});  // no temporary file stays
    try {
        copyFile(tmp.path() + "/gone.dbf", to);
        FAIL() << "a missing file was copied";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("could not be copied")) << e.message().toStdString();
    }
    EXPECT_EQ(readAll(to), "rows");
}

TEST(Files, AFolderIsBuiltWholeAndWhatAKillLeftIsRemovedUnlessItIsBeingFilled) {
    QTemporaryDir tmp;
    const QString parent = tmp.path();
    EXPECT_THROW(buildFolderWhole(parent, "backup1", [](const QString& building) {
                     writeAll(building + "/a.dbf", "a");
                     throw Error("full disk");
                 }),
                 Error);
    EXPECT_TRUE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // One left by a kill goes; one still being filled by a live copy stays.
    QDir().mkpath(parent + "/" + unfinishedFolderPrefix + "killed");
    QStringList seenWhileFilling;
    const QString made = buildFolderWhole(parent, "backup2", [&](const QString& building) {
        writeAll(building + "/a.dbf", "a");
        seenWhileFilling = removeUnfinishedFolders(parent);
    });
    EXPECT_EQ(seenWhileFilling, QStringList{parent + "/" + unfinishedFolderPrefix + "killed"});
    EXPECT_EQ(made, parent + "/backup2");
    EXPECT_EQ(filesIn(made), QStringList{"a.dbf"});
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"backup2"});
}

TEST(FileSwap, ASwapDroppedBeforeItsCommitTouchesNothing) {
    TwoFolders f;
    {
        FileSwap swap(f.work());
        f.prepare(swap);
    }
    EXPECT_TRUE(f.allOld());
    EXPECT_FALSE(QFileInfo::exists(f.work()));
    // A kill before the commit leaves the work folder, which the next start throws away.
    EXPECT_TRUE(killedBeforeMove(0, [&] {
        FileSwap swap(f.work());
        f.prepare(swap);
        ::raise(SIGKILL);
    }));
    EXPECT_EQ(recoverSwapsIn(f.tmp.path()), QStringList{f.work()});
    EXPECT_TRUE(f.allOld());
    EXPECT_FALSE(QFileInfo::exists(f.work()));
}

TEST(FileSwap, ACommitReplacesFilesOfSeveralFoldersAndAFailedMovePutsAllBack) {
    TwoFolders f;
    {
        FileSwap swap(f.work());
        f.prepare(swap);
        EXPECT_EQ(swap.targets(), (QStringList{f.a + "t.dbf", f.a + "t.fpt", f.b + "s.dbf"}));
        // The new table waits with its memo beside it, under their own names.
        EXPECT_EQ(QFileInfo(swap.stagingPath(f.a + "t.dbf")).path(), QFileInfo(swap.stagingPath(f.a + "t.fpt")).path());
        int moves = 0;
        FileSwap::setMoveHook([&](const QString&, const QString& to) {
            if (++moves == 5) throw Error("The file " + to + " cannot be replaced.");
        });
        try {
            swap.commit();
            ADD_FAILURE() << "the failed move was not told";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().endsWith("Every table was left as it was.")) << e.message().toStdString();
        }
        FileSwap::setMoveHook({});
    }
    EXPECT_TRUE(f.allOld());
    EXPECT_FALSE(QFileInfo::exists(f.work()));

    FileSwap swap(f.work());
    f.prepare(swap);
    swap.commit();
    EXPECT_TRUE(f.allNew());
    EXPECT_FALSE(QFileInfo::exists(f.work()));
}

// Killed just before each of its moves (the old table aside, the new one in, for every
// file), the swap is carried to its end by the next start.
TEST(FileSwap, AKillBeforeAnyMoveOfTheCommitIsFinishedAtTheNextStart) {
    for (int at = 0; at < 7; ++at) {
        TwoFolders f;
        ASSERT_TRUE(killedBeforeMove(at, [&] {
            FileSwap swap(f.work());
            f.prepare(swap);
            swap.commit();
        })) << "move " << at;
        EXPECT_EQ(recoverSwapsIn(f.tmp.path()), QStringList{f.work()}) << "move " << at;
        EXPECT_TRUE(f.allNew()) << "move " << at;
        EXPECT_FALSE(QFileInfo::exists(f.work())) << "move " << at;
        EXPECT_TRUE(recoverSwapsIn(f.tmp.path()).isEmpty());
    }
}

TEST(FileSwap, ASwapAliveInAnotherCopyIsLeftAlone) {
    TwoFolders f;
    FileSwap swap(f.work());
    f.prepare(swap);
    EXPECT_FALSE(FileSwap::recover(f.work()));
    EXPECT_TRUE(QFileInfo::exists(f.work()));
    EXPECT_THROW(FileSwap second(f.work()), Error);
    swap.commit();
    EXPECT_TRUE(f.allNew());
}
