// Twenty desktops on one shared data folder, each adding items at once through the item
// records: every number is given once, every row is whole, and the index on disk holds
// every row, read back by python3-dbf and index_dump, which nobody here wrote.
#include <gtest/gtest.h>
#include <QProcess>
#include <QSet>
#include <memory>
#include <vector>
#include "support/indexdump.h"
#include "support/tempfolders.h"
#include "tables/datafolder.h"
#include "tables/state.h"

using namespace hl;

TEST(MultiUser, TwentyDesktopsAddingAtOnceGetDistinctNumbers) {
    test::TempFolders tmp;
    ASSERT_TRUE(tmp.copyProgramFiles());
    State st;
    st.programdir = tmp.programDir();
    getcommonappdatafolder(st);
    copydata(st);
    const int desktops = 20, each = 50;

    std::vector<std::unique_ptr<QProcess>> adders;
    for (int i = 0; i < desktops; ++i) {
        adders.push_back(std::make_unique<QProcess>());
        adders.back()->start(HL_ITEMS_ADDER, {st.datafolder, QString::number(each)});
    }
    QSet<QString> serials, online;
    int refused = 0;
    for (auto& p : adders) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty()) continue;
            if (line == "refused") {
                ++refused;
                continue;
            }
            const QList<QByteArray> parts = line.split(' ');
            ASSERT_EQ(parts.size(), 2) << line.toStdString();
            EXPECT_FALSE(serials.contains(QString::fromLatin1(parts[0]))) << "serial given twice: " << parts[0].toStdString();
            EXPECT_FALSE(online.contains(QString::fromLatin1(parts[1]))) << "online ID given twice: " << parts[1].toStdString();
            serials.insert(QString::fromLatin1(parts[0]));
            online.insert(QString::fromLatin1(parts[1]));
        }
    }
    // A desktop that waits longer than the counter lock's retry period is refused, as the
    // program refuses a dealer then: on a loaded machine some may be. Every add is either
    // refused or given numbers of its own.
    const int added = desktops * each - refused;
    std::printf("twenty desktops adding %d items each: %d refused\n", each, refused);
    EXPECT_GT(added, 0);
    EXPECT_EQ(serials.size(), added);
    EXPECT_EQ(online.size(), added);

    // The table read whole by python3-dbf: the Sample items and every new one, no serial twice.
    const QString vaultix = st.datafolder + "sample/vaultix.dbf";
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import dbf, sys\n"
                                  "t = dbf.Table(sys.argv[1]); t.open()\n"
                                  "s = [r.serialno for r in t if not dbf.is_deleted(r)]\n"
                                  "o = [r.onlineid for r in t if not dbf.is_deleted(r)]\n"
                                  "print(len(s), len(set(s)), len(set(o)), min(s))\n",
                                  vaultix});
    ASSERT_TRUE(py.waitForFinished(120000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QList<QByteArray> counts = py.readAllStandardOutput().trimmed().split(' ');
    ASSERT_EQ(counts.size(), 4);
    const int rows = counts[0].toInt();
    EXPECT_EQ(rows, 6 + added);
    EXPECT_EQ(counts[1].toInt(), rows);
    EXPECT_EQ(counts[2].toInt(), rows);
    EXPECT_GT(counts[3].toInt(), 0) << "a row without its serial number";

    // The index on disk: one key for every row, each row once.
    auto dump = test::startIndexDump(st.datafolder + "sample/vaultix.cdx", "serialno", false);
    const auto keys = test::dumped(*dump);
    EXPECT_EQ(int(keys.size()), rows);
    QSet<qint64> recnos;
    for (const auto& k : keys) recnos.insert(k.recno);
    EXPECT_EQ(recnos.size(), rows);
}
