// Our index files as an independent reader sees them: Debian's libdbd-xbase-perl index_dump
// lists a tag's keys and record numbers; they must be exactly ours, in our order.
#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include "cdxtestdata.h"
#include "support/indexdump.h"
#include "support/tempfolders.h"

using namespace hl::cdx;
using namespace hl::cdx::test;

namespace {

using Line = hl::test::IndexDumpLine;

std::vector<Line> indexDump(const QString& path, const QString& tag, const QString& type) {
    auto p = hl::test::startIndexDump(path, tag, type == QLatin1String("char"));
    return hl::test::dumped(*p);
}

// What index_dump prints for our entries: character keys without their trailing blanks,
// numeric keys as numbers (Perl prints 15 significant digits).
std::vector<Line> expected(const std::vector<Entry>& entries, KeyType type) {
    std::vector<Line> out;
    for (const Entry& e : entries) {
        QByteArray key = e.key;
        if (type == KeyType::Character) {
            while (key.endsWith(' ')) key.chop(1);
        } else {
            quint64 bits = 0;
            for (char c : e.key) bits = (bits << 8) | uchar(c);
            bits = (bits >> 63) ? bits ^ (quint64(1) << 63) : ~bits;
            double v;
            std::memcpy(&v, &bits, 8);
            key = QByteArray::number(v, 'g', 15);
        }
        out.push_back({key, e.recno});
    }
    return out;
}

} // namespace

TEST(CdxIndexDump, ReadsOurTagsBeforeAndAfterChanges) {
    ASSERT_FALSE(QStandardPaths::findExecutable("index_dump").isEmpty()) << "libdbd-xbase-perl is not installed";
    hl::test::TempFolders tmp;
    const QString path = tmp.path("items.cdx");
    QRandomGenerator rng(2024);
    // 100,000 rows: names, prices and dates; a tag of 3-byte keys (one byte per entry)
    // and one of 240-byte keys (two entries per interior node: a deep tree).
    std::vector<TagBuild> tags(5);
    tags[0].spec = charTag("NAME", 20);
    tags[1].spec = binaryTag("PRICE");
    tags[2].spec = binaryTag("ACQUIRED");
    tags[3].spec = charTag("SHORT", 3);
    tags[4].spec = charTag("LONG", 240);
    const quint32 rows = 100000;
    for (quint32 r = 1; r <= rows; ++r) {
        tags[0].entries.push_back({nameKey(rng, 20), r});
        tags[1].entries.push_back({hl::indexkey::numeric(priceValue(rng)), r});
        tags[2].entries.push_back({hl::indexkey::date(dateValue(rng)), r});
        if (r <= 300) tags[3].entries.push_back({hl::indexkey::character(QString::number(r % 50), 3), r});
        if (r <= 1500) tags[4].entries.push_back({nameKey(rng, 240), r});
    }
    for (TagBuild& t : tags) t.entries = sorted(t.entries);
    CdxFile::build(path, tags);

    auto check = [&](const char* when) {
        auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
        for (const TagBuild& t : tags) {
            f->setKeyType(t.spec.name, t.spec.keyType);
            const std::vector<Entry> ours = f->entries(t.spec.name);
            const auto dumped = indexDump(path, t.spec.name, t.spec.keyType == KeyType::Character ? "char" : "num");
            ASSERT_EQ(dumped.size(), ours.size()) << when << " " << t.spec.name.toStdString();
            const auto want = expected(ours, t.spec.keyType);
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(dumped[i], want[i]) << when << " " << t.spec.name.toStdString() << " #" << i;
        }
    };
    check("built");

    // Changes as a day's work makes them: appended rows, changed and deleted keys.
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    for (TagBuild& t : tags) f->setKeyType(t.spec.name, t.spec.keyType);
    // Live entries in no order (picked at random for deletion), sorted at the end.
    std::vector<Entry> names = tags[0].entries, longs = tags[4].entries;
    auto removeOne = [&](std::vector<Entry>& live, const QString& tag) {
        const size_t at = rng.bounded(quint32(live.size()));
        ASSERT_TRUE(f->remove(tag, live[at].key, live[at].recno));
        std::swap(live[at], live.back());
        live.pop_back();
    };
    for (int i = 0; i < 3000; ++i) {
        const quint32 r = rows + 1 + quint32(i);
        names.push_back({nameKey(rng, 20), r});
        ASSERT_TRUE(f->insert("NAME", names.back().key, r));
        ASSERT_TRUE(f->insert("PRICE", hl::indexkey::numeric(priceValue(rng)), r));
        removeOne(names, "NAME");
        if (i % 5 == 0) {
            longs.push_back({nameKey(rng, 240), r});
            ASSERT_TRUE(f->insert("LONG", longs.back().key, r));
            removeOne(longs, "LONG");
        }
    }
    f.reset();
    tags[0].entries = sorted(names);
    tags[4].entries = sorted(longs);
    check("changed");
    auto g = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    EXPECT_EQ(g->entries("NAME"), tags[0].entries);
    EXPECT_EQ(g->entries("LONG"), tags[4].entries);
    EXPECT_EQ(g->count("PRICE"), rows + 3000);
}

TEST(CdxIndexDump, FindsEachOfManyTags) {
    // More tags than one directory leaf holds: the directory becomes a tree too.
    hl::test::TempFolders tmp;
    const QString path = tmp.path("many.cdx");
    std::vector<TagBuild> tags;
    for (int i = 0; i < 120; ++i) {
        TagBuild t{charTag(QString("TAG%1").arg(i), 6), {}};
        for (quint32 r = 1; r <= 3; ++r) t.entries.push_back({hl::indexkey::character(QString("%1-%2").arg(i).arg(r), 6), r});
        tags.push_back(t);
    }
    CdxFile::build(path, tags);
    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    ASSERT_EQ(f->tags().size(), 120u);
    for (int i : {0, 57, 119}) {
        const TagBuild& t = tags[size_t(i)];
        EXPECT_EQ(f->entries(t.spec.name), t.entries);
        EXPECT_EQ(indexDump(path, t.spec.name, "char"), expected(t.entries, KeyType::Character)) << i;
    }
}

namespace {

// One row's keys the way a table in shared use gives them: one group under the header lock.
void appendRow(CdxFile& f, const std::vector<std::pair<QString, QByteArray>>& keys, quint32 recno) {
    f.beginGroup();
    for (const auto& [tag, key] : keys) ASSERT_TRUE(f.insert(tag, key, recno));
    f.endGroup();
}

} // namespace

TEST(CdxIndexDump, TwoWritersTakingTurnsAgreeWithEachOther) {
    // Two handles of one file append rows in turns, as two desktops do: most keys in
    // ascending order (grown at the tree's right end), some out of order, some blank.
    hl::test::TempFolders tmp;
    const QString path = tmp.path("items.cdx");
    std::vector<TagBuild> tags(3);
    tags[0].spec = charTag("ID", 10);
    tags[1].spec = charTag("NAME", 20);
    tags[2].spec = binaryTag("SERIAL");
    QRandomGenerator rng(41);
    for (quint32 r = 1; r <= 2000; ++r) {
        tags[0].entries.push_back({hl::indexkey::character(QString("ID%1").arg(r, 6, 10, QChar('0')), 10), r});
        tags[1].entries.push_back({nameKey(rng, 20), r});
        tags[2].entries.push_back({hl::indexkey::numeric(r), r});
    }
    for (TagBuild& t : tags) t.entries = sorted(t.entries);
    CdxFile::build(path, tags);
    std::unique_ptr<CdxFile> handles[2] = {CdxFile::open(path, CdxFile::Mode::ReadWrite),
                                           CdxFile::open(path, CdxFile::Mode::ReadWrite)};
    for (auto& h : handles) h->setKeyType("SERIAL", KeyType::Binary);
    for (quint32 r = 2001; r <= 4000; ++r) {
        // Every seventh row out of order: an id and a serial among the old ones.
        const bool outOfOrder = r % 7 == 0;
        const quint32 idNumber = outOfOrder ? rng.bounded(2000u) : r;
        const QByteArray id = hl::indexkey::character(QString("ID%1").arg(idNumber, 6, 10, QChar('0')), 10);
        const QByteArray name = r % 5 == 0 ? hl::indexkey::character(QString(), 20) : nameKey(rng, 20);
        const QByteArray serial = hl::indexkey::numeric(outOfOrder ? double(rng.bounded(2000u)) + 0.5 : double(r));
        // Runs of rows from one handle, then the other: each sees the other's pages change.
        CdxFile& f = *handles[(r / 3) % 2];
        appendRow(f, {{"ID", id}, {"NAME", name}, {"SERIAL", serial}}, r);
        tags[0].entries.push_back({id, r});
        tags[1].entries.push_back({name, r});
        tags[2].entries.push_back({serial, r});
    }
    for (TagBuild& t : tags) {
        t.entries = sorted(t.entries);
        const bool character = t.spec.keyType == KeyType::Character;
        for (auto& h : handles) EXPECT_EQ(h->entries(t.spec.name), t.entries) << t.spec.name.toStdString();
        EXPECT_EQ(indexDump(path, t.spec.name, character ? "char" : "num"), expected(t.entries, t.spec.keyType))
            << t.spec.name.toStdString();
    }
    auto fresh = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    fresh->verify({tags[0].spec, tags[1].spec, tags[2].spec}, {4000, 4000, 4000});
}

TEST(CdxIndexDump, AChangeOfTheOtherWriterIsSeenBeforeTheNextAppend) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("items.cdx");
    TagBuild t{charTag("ID", 10), {}};
    for (quint32 r = 1; r <= 300; ++r) t.entries.push_back({hl::indexkey::character(QString("ID%1").arg(r, 4, 10, QChar('0')), 10), r});
    CdxFile::build(path, {t});
    auto first = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    auto second = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    const auto key = [](quint32 r) { return hl::indexkey::character(QString("ID%1").arg(r, 4, 10, QChar('0')), 10); };
    appendRow(*first, {{"ID", key(301)}}, 301);
    appendRow(*first, {{"ID", key(302)}}, 302);

    // Nothing changed under the first handle: its next append reads no page and decodes
    // none; it writes its leaf, the levels above whose greatest key grew, and the header.
    IoCounts before = first->ioCounts();
    appendRow(*first, {{"ID", key(303)}}, 303);
    IoCounts after = first->ioCounts();
    EXPECT_EQ(after.pagesRead - before.pagesRead, 0u);
    EXPECT_EQ(after.pagesDecoded - before.pagesDecoded, 0u);
    EXPECT_EQ(after.leavesEdited - before.leavesEdited, 1u);
    EXPECT_EQ(after.leavesEncoded - before.leavesEncoded, 0u);
    EXPECT_EQ(after.statusChecks - before.statusChecks, 2u);  // the look for a file built anew
    EXPECT_GE(after.pagesWritten - before.pagesWritten, 2u);
    EXPECT_LE(after.pagesWritten - before.pagesWritten, 4u);

    // The second handle adds a key into the very leaf the first keeps decoded...
    appendRow(*second, {{"ID", key(304)}}, 304);
    // ...and the first, appending next, takes its pages from the file again and keeps both.
    before = first->ioCounts();
    appendRow(*first, {{"ID", key(305)}}, 305);
    after = first->ioCounts();
    EXPECT_GT(after.pagesRead - before.pagesRead, 0u);
    std::vector<Entry> want = t.entries;
    for (quint32 r = 301; r <= 305; ++r) want.push_back({key(r), r});
    EXPECT_EQ(first->entries("ID"), want);
    EXPECT_EQ(second->entries("ID"), want);
    EXPECT_EQ(indexDump(path, "ID", "char"), expected(want, KeyType::Character));
}
