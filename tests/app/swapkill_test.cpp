// Work that replaces a dealer's files (a pack, a reindex, a quick backup, a quick restore,
// a transfer-set retrieval) killed with SIGKILL just before a step chosen at random (a
// write, a piece of a copy, a rename) and just before the renames of its swap, then the
// next start: every table opens, the rows are those of before or of
// after the work (never a mix), python3-dbf and dbfread read every table, the index
// agrees with the rows and nothing is left in the staging folder or beside the tables.
// HL_KILLS=N sets the random kills per kind and aims at every rename (the suite aims at
// some); the figures are printed at the end of each kind.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <iostream>
#include "platform/core/files.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/creation.h"
#include "transfer/progress.h"
#include "upkeep/quickbackup.h"

using namespace hl;

namespace {

int randomKills() {
    const int n = qEnvironmentVariableIntValue("HL_KILLS");
    return n > 0 ? n : 5;
}
// Which moves the aimed kills hit: every one in a standalone run, every few in the suite.
int aimStep() { return qEnvironmentVariableIntValue("HL_KILLS") > 0 ? 1 : 9; }

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The visible rows' names in record order, each row's memo checked against its name.
QStringList namesOf(WorkArea& t, const QString& field, const QString& memo = {}) {
    QStringList out;
    t.setOrder({});
    for (t.goTop(); !t.eof(); t.skip()) {
        const QString name = t.trimmed(field);
        if (!memo.isEmpty() && name.startsWith("Item "))
            EXPECT_EQ(t.text(memo), "Notes of " + name) << t.path().toStdString();
        out << name;
    }
    return out;
}

// Each tag without a condition orders exactly the visible rows.
void expectIndexAgrees(WorkArea& t, const QString& alias) {
    QList<qint64> rows;
    t.setOrder({});
    for (t.goTop(); !t.eof(); t.skip()) rows << t.recno();
    for (const TagDef& tag : layout(alias).tags) {
        if (!tag.forExpr.isEmpty() || !t.tagNames().contains(tag.name, Qt::CaseInsensitive)) continue;
        QList<qint64> ordered;
        t.setOrder(tag.name);
        for (t.goTop(); !t.eof(); t.skip()) ordered << t.recno();
        std::sort(ordered.begin(), ordered.end());
        EXPECT_EQ(ordered, rows) << alias.toStdString() << " by " << tag.name.toStdString();
    }
    t.setOrder({});
}

struct Figures {
    int runs = 0, killedAtRandom = 0, killedBeforeMove = 0, endedFirst = 0, before = 0, after = 0, swapsFinished = 0,
        rewritesSettled = 0;
    void print(const char* kind) const {
        std::cout << "kills " << kind << ": runs " << runs << ", killed at random " << killedAtRandom
                  << ", killed before a rename " << killedBeforeMove << ", ended before the kill " << endedFirst
                  << "; afterwards as before " << before << ", as after " << after << ", swaps finished at the start "
                  << swapsFinished << ", table rewrites settled at their open " << rewritesSettled << std::endl;
    }
};

class SwapKill : public ::testing::Test {
protected:
    test::TempFolders folders;
    QString pristine;  // the data folder every run starts from
    QStringList sampleBefore, sampleAfter;
    QString arg;  // the child's own argument (a backup's name, a zip)
    QStringList coinsBefore, coinsAfter, customersBefore, customersAfter;
    Figures figures;
    int round = 0;
    int lastChildSteps = 0;

    void SetUp() override {
        ASSERT_TRUE(folders.copyProgramFiles());
        pristine = makeDataFolder("pristine", "Item");
        Workspace ws;
        ScriptedUi ui;
        State st = stateOf(pristine);
        st.global = "Sample";
        openCollection(ws, st, ui);
        sampleBefore = sampleAfter = namesOf(ws["vaultix"], "name");
    }

    State stateOf(const QString& data) const {
        State st;
        st.programdir = folders.programDir();
        st.datafolder = data;
        return st;
    }

    // A data folder after the first run whose Sample collection holds 300 more items
    // with memos, every sixth marked deleted.
    QString makeDataFolder(const QString& name, const QString& prefix) {
        State st = stateOf(folders.path(name + "/data/"));
        copydata(st);
        Workspace ws;
        ScriptedUi ui;
        st.global = "Sample";
        openCollection(ws, st, ui);
        WorkArea& v = ws["vaultix"];
        for (int i = 1; i <= 300; ++i) {
            v.appendBlank();
            v.put("name", QString("%1 %2").arg(prefix).arg(i));
            v.put("memo1", QString("Notes of %1 %2").arg(prefix).arg(i));
            if (i % 6 == 0) v.markDeleted();
        }
        ws.flushAll();
        ws.closeAll();
        return st.datafolder;
    }

    // Adds the collection COINS to a data folder: Sample's tables with its items renamed
    // `prefix n`, and `prefix customer n` customers in the shared folder.
    void addCoins(const QString& data, const QString& prefix, QStringList* items, QStringList* customers) {
        State st = stateOf(data);
        const QString to = data + "COINS/", from = data + "sample/";
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(from + f, to + f));
        Workspace ws;
        ScriptedUi ui;
        {
            auto list = WorkArea::open(st.sharedFolder() + "database.dbf", OpenMode::Exclusive, "database",
                                       layout("database").tags);
            list->appendBlank();
            list->put("database", QString("COINS"));
            list->put("descript", QString("Coins"));
            list->flush();
        }
        st.global = "COINS";
        openCollection(ws, st, ui);
        WorkArea& v = ws["vaultix"];
        int n = 0;
        for (v.goTop(); !v.eof(); v.skip()) v.put("name", QString("%1 coin %2").arg(prefix).arg(++n));
        WorkArea& c = ws["customer"];
        for (int i = 1; i <= 40; ++i) {
            c.appendBlank();
            c.put("customerid", QString("%1%2").arg(prefix.left(3)).arg(i));
            c.put("lastname", QString("%1 customer %2").arg(prefix).arg(i));
        }
        ws.flushAll();
        *items = namesOf(v, "name");
        *customers = namesOf(c, "lastname");
    }

    // One run of the child on a fresh copy of the pristine folder, killed at a random
    // moment (`beforeMove` < 0) or just before that rename; then the checks of the next
    // start. Answers false once a run ended without meeting its rename.
    bool runOnce(const QString& kind, int beforeMove, QRandomGenerator& rng, int steps) {
        const QString data = folders.path(QString("round%1/data/").arg(++round));
        if (!test::copyTree(pristine, data)) {
            ADD_FAILURE() << "the data folder could not be copied";
            return false;
        }
        QStringList args{kind, data, folders.programDir()};
        if (!arg.isEmpty()) args << arg;
        if (beforeMove >= 0)
            args << "--kill-before-move" << QString::number(beforeMove);
        else
            args << "--kill-at-step" << QString::number(rng.bounded(std::max(steps, 1)));
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/swapkill_child", args);
        if (!p.waitForStarted()) {
            ADD_FAILURE() << "the child did not start";
            return false;
        }
        p.waitForFinished(600000);
        if (const QByteArray out = p.readAllStandardOutput(); out.startsWith("steps "))
            lastChildSteps = out.mid(6).trimmed().toInt();
        const bool killed = p.exitStatus() == QProcess::CrashExit;
        ++figures.runs;
        if (!killed) {
            ++figures.endedFirst;
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        } else if (beforeMove < 0) {
            ++figures.killedAtRandom;
        } else {
            ++figures.killedBeforeMove;
        }
        checkNextStart(kind, data);
        QDir(folders.path(QString("round%1").arg(round))).removeRecursively();
        return killed;
    }

    void checkNextStart(const QString& kind, const QString& data) {
        SCOPED_TRACE((kind + " round " + QString::number(round)).toStdString());
        State st = stateOf(data);
        Workspace ws;
        ScriptedUi ui;
        ASSERT_TRUE(openStartupCollection(ws, st, ui)) << ui.texts().join('\n').toStdString();
        // The program's swaps, and a table rewrite's own replacement, which its next open settles.
        for (const QString& t : ui.texts()) {
            figures.swapsFinished += int(t.count("was cut short"));
            figures.rewritesSettled += int(t.count("unfinished rewrite") + t.count("had been rewritten"));
        }
        QStringList dbfs;
        const auto checkOpenSet = [&] {
            for (const OpenEntry& e : tableSet()) expectIndexAgrees(ws[e.table], e.table);
        };
        checkOpenSet();
        const QStringList sample = namesOf(ws["vaultix"], "name", "memo1");
        const bool sampleAsBefore = sample == sampleBefore;
        EXPECT_TRUE(sampleAsBefore || sample == sampleAfter);
        bool asBefore = sampleAsBefore;
        if (kind == "retrieve") {
            st.global = "COINS";
            reopenCollection(ws, st, ui);
            checkOpenSet();
            const QStringList coins = namesOf(ws["vaultix"], "name");
            const QStringList customers = namesOf(ws["customer"], "lastname");
            asBefore = coins == coinsBefore;
            // The collection and the shared tables come from one side, never a mix.
            if (asBefore)
                EXPECT_EQ(customers, customersBefore);
            else {
                EXPECT_EQ(coins, coinsAfter);
                EXPECT_EQ(customers, customersAfter);
            }
            dbfs << QDir(data + "COINS").entryList({"*.dbf"}, QDir::Files);
            for (QString& f : dbfs) f = data + "COINS/" + f;
        }
        (asBefore ? figures.before : figures.after)++;
        const qint64 items = ws["vaultix"].count();
        ws.closeAll();

        for (const QString& folder : {data + "sample/", st.sharedFolder()})
            for (const QString& f : QDir(folder).entryList({"*.dbf"}, QDir::Files)) dbfs << folder + f;
        QProcess py;
        py.start("/usr/bin/python3", QStringList{test::TempFolders::sourceDir() + "/tests/upkeep/read_count.py"} + dbfs);
        ASSERT_TRUE(py.waitForFinished(120000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), dbfs.size());
        for (qsizetype i = 0; i < lines.size() && i < dbfs.size(); ++i) {
            const QStringList counts = lines[i].split(' ');
            EXPECT_EQ(counts.value(0), counts.value(1)) << dbfs[i].toStdString();  // python3-dbf and dbfread agree
            if (dbfs[i] == data + (kind == "retrieve" ? "COINS/vaultix.dbf" : "sample/vaultix.dbf"))
                EXPECT_EQ(counts.value(1).toLongLong(), items) << dbfs[i].toStdString();
        }

        // Nothing of the work is left: no swap, no half backup, an empty staging folder.
        for (const QString& folder : {data, data + "sample/", data + "COINS/", st.sharedFolder(), data + "sample/backup/"})
            for (const QString& e : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                EXPECT_FALSE(e.startsWith(swapFolderPrefix) || e.startsWith(unfinishedFolderPrefix) ||
                             e.endsWith(".part") || e.endsWith(".new") || e.endsWith(".swap"))
                    << (folder + e).toStdString();
        QStringList staged = QDir(data + "transfer").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        staged.removeAll(kStagingLock);
        EXPECT_TRUE(staged.isEmpty()) << staged.join(' ').toStdString();
        // Every backup that is listed is whole: byte for byte the collection it copied.
        const QString pristineSample = pristine + "sample/";
        for (const auto& b : upkeep::quickbackup::list(data + "sample/")) {
            const QString folder = data + "sample/backup/" + b.backup + "/";
            if (b.backup == arg) continue;  // the restore's source, made before the runs
            EXPECT_EQ(filesIn(folder), filesIn(pristineSample)) << b.backup.toStdString();
            for (const QString& f : filesIn(folder))
                EXPECT_TRUE(readAll(folder + f) == readAll(pristineSample + f)) << (folder + f).toStdString();
        }
    }

    // The aimed kills first, until a run meets no more renames; the steps of that last whole
    // run are where the random kills land, each just before a step chosen at random.
    void run(const QString& kind) {
        QRandomGenerator rng(39);
        for (int move = 0;; move += aimStep())
            if (!runOnce(kind, move, rng, 0)) break;
        const int steps = lastChildSteps;
        EXPECT_GT(steps, 0) << "the whole run told no steps";
        for (int i = 0; i < randomKills(); ++i) runOnce(kind, -1, rng, steps);
        figures.print(qPrintable(kind));
    }
};

TEST_F(SwapKill, Pack) { run("pack"); }

TEST_F(SwapKill, Reindex) { run("reindex"); }

TEST_F(SwapKill, QuickBackup) { run("backup"); }

TEST_F(SwapKill, QuickRestore) {
    // The backup holds the collection as it was; then 60 items came after it.
    arg = QFileInfo(upkeep::quickbackup::make(pristine + "sample/", QDateTime(QDate(2024, 5, 6), QTime(0, 0, 1))))
              .fileName();
    State st = stateOf(pristine);
    Workspace ws;
    ScriptedUi ui;
    st.global = "Sample";
    openCollection(ws, st, ui);
    for (int i = 1; i <= 60; ++i) {
        ws["vaultix"].appendBlank();
        ws["vaultix"].put("name", QString("Later %1").arg(i));
    }
    ws.flushAll();
    sampleBefore = namesOf(ws["vaultix"], "name");
    ws.closeAll();
    run("restore");
}

TEST_F(SwapKill, TransferSetRetrieval) {
    // The sender's COINS carries new items and customers; this data folder has its own.
    const QString here = makeDataFolder("here", "Item");
    addCoins(here, "New", &coinsAfter, &customersAfter);
    addCoins(pristine, "Old", &coinsBefore, &customersBefore);
    {
        State st = stateOf(here);
        st.global = "COINS";
        Workspace ws;
        ScriptedUi ui;
        test::FakeDesktop desktop;
        transfer::NoProgress progress;
        openCollection(ws, st, ui);
        transfer::SetMaker maker(ws, st, ui, desktop, progress);
        maker.setNoteScale(0);
        ui.answerNo();  // do not open the folder
        arg = maker.make(folders.path("zips/"), false, QString(), QDate(2024, 7, 3));
        ASSERT_FALSE(arg.isEmpty()) << ui.texts().join('\n').toStdString();
    }
    run("retrieve");
}

} // namespace
