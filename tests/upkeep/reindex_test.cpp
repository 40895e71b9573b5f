// The reindex on the Sample collection: the fixed tag sets rebuilt (read back by Debian's
// index_dump), the packs and blank-entry removal, and kills in the middle of a pack.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>
#include "fixture.h"
#include "platform/core/error.h"
#include "support/indexdump.h"
#include "tables/layouts.h"
#include "upkeep/reindex.h"

using namespace hl;
using namespace hl::upkeep;

namespace {

using Line = test::IndexDumpLine;

bool byKey(const Line& a, const Line& b) { return a.key != b.key ? a.key < b.key : a.recno < b.recno; }

// What index_dump must print for a tag on one field (UPPER() or as stored), every row
// counted, deleted ones too.
std::vector<Line> expectedKeys(WorkArea& t, const TagDef& tag, bool* character) {
    const bool upper = tag.key.startsWith("UPPER(", Qt::CaseInsensitive);
    const QString field = upper ? tag.key.mid(6).chopped(1) : tag.key;
    const FieldDef* f = t.field(field);
    *character = f->type == ftype::Char;
    const int i = int(t.fields().indexOf(*f));
    std::vector<Line> out;
    for (qint64 r = 1; r <= t.recCount(); ++r) {
        const Value v = t.valueAt(r, i);
        QByteArray key;
        if (*character) {
            key = (upper ? v.toText().toUpper() : v.toText()).toLatin1();
            while (key.endsWith(' ')) key.chop(1);
        } else {
            key = QByteArray::number(v.toDouble(), 'g', 15);
        }
        out.push_back({key, r});
    }
    return out;
}

qint64 rowsOf(const QString& dbf, int* deleted) {
    auto t = WorkArea::open(dbf, OpenMode::Exclusive);
    *deleted = 0;
    for (qint64 r = 1; r <= t->recCount(); ++r) {
        t->go(r);
        if (t->isDeleted()) ++*deleted;
    }
    return t->recCount();
}

} // namespace

TEST(Reindex, RebuildsTheFixedTagsFromTheRowsOfTheSampleCollection) {
    ASSERT_FALSE(QStandardPaths::findExecutable("index_dump").isEmpty()) << "libdbd-xbase-perl is not installed";
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    // A category list with "None", two blank rows and one deleted row; a deleted sale; a
    // deleted item; an index file that is damaged.
    d.open();
    WorkArea& cat = d.ws["category"];
    for (cat.goTop(); !cat.eof(); cat.skip()) cat.markDeleted();
    for (const char* name : {"None", "", "  ", "Gone"}) {
        cat.appendBlank();
        cat.put("category", Value(QString::fromLatin1(name)));
    }
    cat.markDeleted();
    WorkArea& items = d.ws["vaultix"];
    items.setOrder({});
    items.goTop();
    items.markDeleted();
    const qint64 itemRows = items.recCount();
    WorkArea& sold = d.ws["disposed"];
    sold.appendFrom(items);
    sold.appendFrom(items);
    sold.markDeleted();
    const qint64 soldRows = sold.recCount();
    closeCollection(d.ws);
    ASSERT_TRUE(test::writeAll(d.sample() + "subcat.cdx", "not an index"));

    const ReindexResult r = reindex(d.sample(), d.shared());
    EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join("; ").toStdString();
    int deleted = 0;
    EXPECT_EQ(rowsOf(d.sample() + "vaultix.dbf", &deleted), itemRows);  // items marked deleted stay
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(rowsOf(d.sample() + "disposed.dbf", &deleted), soldRows - 1);  // the deleted sale is gone
    EXPECT_EQ(deleted, 0);
    {
        auto c = WorkArea::open(d.sample() + "category.dbf", OpenMode::Exclusive);
        ASSERT_EQ(c->recCount(), 1);
        c->go(1);
        EXPECT_EQ(c->trimmed("category"), "None");
    }

    for (const ReindexStep& s : reindexSteps()) {
        const QString folder = s.shared ? d.shared() : d.sample();
        auto t = WorkArea::open(folder + s.table + ".dbf", OpenMode::Exclusive, s.table);
        const QList<TagDef> tags = layout(s.table).tags;
        EXPECT_EQ(t->tagNames().size(), tags.size()) << s.table.toStdString();
        for (const TagDef& tag : tags) {
            if (tag.key.contains("date")) continue;  // date keys: index_dump prints them otherwise
            bool character = true;
            std::vector<Line> want = expectedKeys(*t, tag, &character);
            auto p = test::startIndexDump(folder + s.table + ".cdx", tag.name, character);
            std::vector<Line> got = test::dumped(*p);
            std::sort(want.begin(), want.end(), byKey);
            std::sort(got.begin(), got.end(), byKey);
            EXPECT_EQ(got, want) << s.table.toStdString() << " " << tag.name.toStdString();
        }
    }
    // Running it again changes no row.
    const auto before = test::snapshot(d.sample());
    EXPECT_TRUE(reindex(d.sample(), d.shared()).skipped.isEmpty());
    EXPECT_EQ(test::snapshot(d.sample())["disposed.dbf"].mid(32), before["disposed.dbf"].mid(32));
}

TEST(Reindex, ATableThatCannotBeOpenedIsNamedAndTheRestIsDone) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    QFile::remove(d.sample() + "pattern.dbf");
    // Held by another user.
    auto held = WorkArea::open(d.shared() + "customer.dbf", OpenMode::Shared);
    const ReindexResult r = reindex(d.sample(), d.shared());
    ASSERT_EQ(r.skipped.size(), 2) << r.skipped.join("; ").toStdString();
    EXPECT_TRUE(r.skipped[0].startsWith("customer: ")) << r.skipped[0].toStdString();
    EXPECT_TRUE(r.skipped[1].startsWith("pattern: ")) << r.skipped[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(d.shared() + ".swap-reindex"));
}

// A sold-items table of a few thousand rows with memos, packed over and over by a child
// that is killed at random moments: after each kill and the next start's recovery the
// table opens whole, with the same visible rows, and python3-dbf reads it.
TEST(Reindex, AKillInTheMiddleOfAPackNeverLeavesADamagedTable) {
    test::TempFolders t;
    const QString folder = t.path("coll");
    QDir().mkpath(folder);
    const QString dbf = folder + "/disposed.dbf";
    WorkArea::create(dbf, layout("disposed"));
    QStringList names;
    {
        auto w = WorkArea::open(dbf, OpenMode::Exclusive, "disposed", layout("disposed").tags);
        for (int i = 1; i <= 4000; ++i) {
            w->appendBlank();
            w->put("name", Value(QStringLiteral("Sold item %1").arg(i)));
            w->put("memo1", Value(QStringLiteral("A long text for sale %1 ").arg(i).repeated(8)));
            if (i % 7 == 0) w->markDeleted();
            else names << QStringLiteral("Sold item %1").arg(i);
        }
        w->flush();
    }
    const QString child = QCoreApplication::applicationDirPath() + "/upkeep_pack_child";
    ASSERT_TRUE(QFileInfo::exists(child));
    QRandomGenerator rng(7);
    for (int round = 0; round < 12; ++round) {
        QProcess p;
        p.start(child, {folder});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(20 + rng.bounded(400));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        recoverReindex(folder);
        EXPECT_FALSE(QFileInfo::exists(folder + "/.swap-reindex"));
        auto w = WorkArea::open(dbf, OpenMode::Exclusive, "disposed", layout("disposed").tags);
        EXPECT_TRUE(w->repairs().isEmpty()) << round << " " << w->repairs().join(' ').toStdString();
        QStringList seen;
        w->setOrder({});
        for (w->goTop(); !w->eof(); w->skip()) {
            seen << w->trimmed("name");
            if (seen.size() % 500 == 1) {
                ASSERT_TRUE(w->text("memo1").startsWith("A long text for " + w->trimmed("name").replace("Sold item", "sale")));
            }
        }
        ASSERT_EQ(seen, names) << "round " << round;
        w.reset();
        bool ok = false;
        const QByteArray out = test::python("read_count.py", {dbf}, &ok);
        ASSERT_TRUE(ok) << "round " << round;
        EXPECT_EQ(out.trimmed(), QByteArray::number(names.size()) + ' ' + QByteArray::number(names.size()))
            << "round " << round;  // python3-dbf, then dbfread
    }
}
