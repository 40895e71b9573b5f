// Whole index files: building, reading, seeking and keeping tags current.
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include "cdxtestdata.h"
#include "support/tempfolders.h"

using namespace hl::cdx;
using namespace hl::cdx::test;

namespace {

// The set is ordered by entryLess, so this copy is already in the order entries() has to return
// and the two can be compared directly.
std::vector<Entry> modelEntries(const Model& m) { return {m.begin(), m.end()}; }

// Reads the change counter past any CdxFile handle: bytes 8 to 11, highest byte first, so 00 00 01
// 02 gives 258. Comparing it with changeCounter() shows whether a handle's count has reached the
// file.
quint32 counterInFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray h = f.read(12);
    return (quint32(uchar(h[8])) << 24) | (quint32(uchar(h[9])) << 16) | (quint32(uchar(h[10])) << 8) | uchar(h[11]);
}

// Collects the entries from last to first through a cursor, which tests the links between pages in
// the other direction than a forward walk. On an empty tag last() returns false and the result is
// empty.
std::vector<Entry> backwards(CdxFile& f, const QString& tag) {
    std::vector<Entry> out;
    TagCursor c = f.cursor(tag);
    for (bool ok = c.last(); ok; ok = c.prev()) out.push_back({c.key(), c.recno()});
    return out;
}

} // namespace

// Five tags cover the variants together: plain, descending, unique, with a FOR clause, and empty.
// The fixed seed gives the same keys on every run.
TEST(CdxFile, BuildsAndReadsTags) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("items.cdx");
    QRandomGenerator rng(7);
    std::vector<TagBuild> tags(5);
    tags[0].spec = charTag("NAME", 30);
    tags[1].spec = binaryTag("PRICE");
    // The flag is only recorded in the tag. The entries are handed over in ascending order like
    // the others, and are expected back in that order too.
    tags[1].spec.descending = true;
    tags[2].spec = charTag("SKU", 10);
    tags[2].spec.unique = true;
    tags[3].spec = {"acquired", "acquired", "!DELETED()", 8, KeyType::Binary, false, false};
    tags[4].spec = charTag("EMPTY", 12);
    for (quint32 r = 1; r <= 3000; ++r) {
        tags[0].entries.push_back({nameKey(rng, 30), r});
        tags[1].entries.push_back({hl::indexkey::numeric(priceValue(rng)), r});
        // Each key comes three times: "1" belongs to records 1, 1001 and 2001. The unique tag
        // keeps the first of each, hence the count of 1000 further down.
        tags[2].entries.push_back({hl::indexkey::character(QString::number(r % 1000), 10), r});
        // The caller leaves out the records that the FOR clause excludes. Here every third one is
        // skipped, so 2000 of the 3000 go in.
        if (r % 3) tags[3].entries.push_back({hl::indexkey::date(dateValue(rng)), r});
    }
    // build refuses entries that are out of order, so each tag is sorted by key and then record
    // number.
    for (TagBuild& t : tags) t.entries = sorted(t.entries);
    CdxFile::build(path, tags);

    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    const std::vector<TagSpec> read = f->tags();
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0].name, "ACQUIRED");  // the directory holds the names upper case, in order
    EXPECT_EQ(read[0].forExpression, "!DELETED()");
    EXPECT_EQ(read[1].name, "EMPTY");
    EXPECT_EQ(read[2].keyExpression, "UPPER(name)");
    EXPECT_EQ(read[2].keyLength, 30);
    EXPECT_TRUE(read[3].descending);
    EXPECT_TRUE(read[4].unique);
    EXPECT_FALSE(read[4].descending || read[3].unique || read[2].descending);
    EXPECT_TRUE(f->machineCollation("price"));

    // The expected specs stay in build order and in their own letter case, while the directory
    // lists the names sorted and in upper case. verify has to match them by name.
    std::vector<TagSpec> expected;
    for (const TagBuild& t : tags) expected.push_back(t.spec);
    f->verify(expected);
    for (const TagBuild& t : tags) {
        std::vector<Entry> want = t.entries;
        if (t.spec.unique)  // the first record of each key stays
            want.erase(std::unique(want.begin(), want.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                       want.end());
        EXPECT_EQ(f->count(t.spec.name), want.size()) << t.spec.name.toStdString();
        EXPECT_EQ(f->entries(t.spec.name), want) << t.spec.name.toStdString();
        // The same list reversed is what the backward walk must give.
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(backwards(*f, t.spec.name), want) << t.spec.name.toStdString();
    }
    EXPECT_EQ(f->count("SKU"), 1000u);
    // An unknown tag is an error, not a tag with no entries.
    EXPECT_THROW(f->count("NOSUCH"), CdxError);
}

TEST(CdxFile, VerifyRefusesAnotherLayout) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const std::vector<TagSpec> specs = {charTag("NAME", 20), binaryTag("PRICE")};
    CdxFile::build(path, {{specs[0], {}}, {specs[1], {}}});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    f->verify(specs, {0, 0});
    EXPECT_EQ(f->tags()[1].keyType, KeyType::Binary);  // taken from the expected layout
    EXPECT_THROW(f->verify(specs, {0, 1}), CdxMismatch);  // a row the index does not know

    struct Case {
        const char* what;
        std::function<void(std::vector<TagSpec>&)> change;
    };
    const Case cases[] = {
        {"a tag missing", [](auto& s) { s.pop_back(); }},
        {"a tag more", [](auto& s) { s.push_back(charTag("EXTRA", 5)); }},
        {"another name", [](auto& s) { s[0].name = "NAMES"; }},
        {"another expression", [](auto& s) { s[0].keyExpression = "name"; }},
        {"a FOR clause", [](auto& s) { s[1].forExpression = "price > 0"; }},
        {"another length", [](auto& s) { s[0].keyLength = 21; }},
        {"descending", [](auto& s) { s[1].descending = true; }},
        {"unique", [](auto& s) { s[0].unique = true; }},
    };
    // Each case changes one thing in a fresh copy of the right layout, so a refusal can come from
    // that change alone.
    for (const Case& c : cases) {
        std::vector<TagSpec> other = specs;
        c.change(other);
        EXPECT_THROW(f->verify(other), CdxMismatch) << c.what;
    }
    // Another collation than MACHINE is not trusted.
    {
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        const QByteArray all = raw.readAll();
        // The key expression stands 0x200 bytes into its tag's header, so its position less 0x200
        // is where the header starts, and the collation name is 0x1EE bytes from there. With the
        // text found at 0x600, the header would start at 0x400 and the name at 0x5EE.
        const int tag = all.indexOf("UPPER(name)") - 0x200;
        raw.seek(tag + 0x1EE);
        raw.write("GENERAL");
    }
    // The end of the block above closed the raw file and so wrote out the new name. A new handle
    // then reads the header as it now stands.
    auto g = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    EXPECT_FALSE(g->machineCollation("NAME"));
    EXPECT_THROW(g->verify(specs), CdxMismatch);
}

// The record numbers are worked out from the letters, so an expected number can be checked by
// hand. For MQ it is (12 * 100 + 16) * 2 = 2432, plus 1 and 2, giving 2433 and 2434. Keys and
// records both rise through the loops, so the entries need no sorting.
TEST(CdxFile, SeeksAndWalks) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    TagBuild t{charTag("NAME", 8), {}};
    // AA.., AB.., ... ZZ, each key twice.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            for (quint32 r : {1u, 2u}) t.entries.push_back({hl::indexkey::character(QString("%1%2").arg(a).arg(b), 8), quint32((a - 'A') * 100 + (b - 'A')) * 2 + r});
    CdxFile::build(path, {t});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    TagCursor c = f->cursor("name");
    // For a move that finds nothing, key and recno are not looked at, so those cases hold an empty
    // key and 0.
    struct Case {
        const char* what;
        std::function<bool(TagCursor&)> move;
        bool found;
        QByteArray key;
        quint32 recno;
    };
    // seek stops at the first entry not below the given bytes, seekLast at the last one not above
    // them. A short key is compared over its own length, so "M" gives MA from one side and MZ from
    // the other. A true result means that the cursor stands on an entry, not that the key was met
    // exactly: "MQA" sorts after MQ and its blanks, and lands on MR.
    const Case cases[] = {
        {"prefix", [](TagCursor& c) { return c.seek("M"); }, true, "MA      ", 2401},
        {"exact key", [](TagCursor& c) { return c.seek("MQ      "); }, true, "MQ      ", 2433},
        {"exact key and record", [](TagCursor& c) { return c.seek("MQ      ", 2434); }, true, "MQ      ", 2434},
        {"between keys", [](TagCursor& c) { return c.seek("MQA"); }, true, "MR      ", 2435},
        {"before all", [](TagCursor& c) { return c.seek("  "); }, true, "AA      ", 1},
        {"after all", [](TagCursor& c) { return c.seek("ZZZ"); }, false, "", 0},
        {"last of a prefix", [](TagCursor& c) { return c.seekLast("M"); }, true, "MZ      ", 2452},
        {"last of a key", [](TagCursor& c) { return c.seekLast("MQ      "); }, true, "MQ      ", 2434},
        {"last before all", [](TagCursor& c) { return c.seekLast("0"); }, false, "", 0},
        {"first", [](TagCursor& c) { return c.first(); }, true, "AA      ", 1},
        {"last", [](TagCursor& c) { return c.last(); }, true, "ZZ      ", 5052},
        {"next across keys", [](TagCursor& c) { c.seek("MQ      ", 2434); return c.next(); }, true, "MR      ", 2435},
        {"prev across a page", [](TagCursor& c) { c.seek("N"); return c.prev(); }, true, "MZ      ", 2452},
        {"prev from the end", [](TagCursor& c) { c.seek("ZZZ"); return c.prev(); }, true, "ZZ      ", 5052},
        {"next at the end", [](TagCursor& c) { c.last(); return c.next(); }, false, "", 0},
        {"prev at the start", [](TagCursor& c) { c.first(); return c.prev(); }, false, "", 0},
    };
    // All cases share one cursor, so each move also has to work from wherever the case before left
    // it, including past the end. Cases that depend on a starting place set it themselves first.
    for (const Case& k : cases) {
        EXPECT_EQ(k.move(c), k.found) << k.what;
        EXPECT_EQ(c.valid(), k.found) << k.what;
        if (k.found && c.valid()) {
            EXPECT_EQ(c.key(), k.key) << k.what;
            EXPECT_EQ(c.recno(), k.recno) << k.what;
        }
    }
}

TEST(CdxFile, InsertsAndDeletesKeepAValidTree) {
    // Short keys fill leaves with many entries; 120-byte keys give four entries to an
    // interior node, so a few thousand keys make a deep tree with many splits.
    // Grouped: the changes go in groups of 50 (as an exclusive settle makes them), the new
    // keys of a group in ascending order, so that inserts follow one another in a leaf.
    for (const auto& [keyLength, grouped] : std::vector<std::pair<int, bool>>{{6, false}, {120, false}, {6, true}, {120, true}}) {
        // Both values are added to a failure message, to tell which of the four runs it came from.
        SCOPED_TRACE(keyLength);
        SCOPED_TRACE(grouped);
        hl::test::TempFolders tmp;
        const QString path = tmp.path("t.cdx");
        // The key length is the seed, so the grouped and the ungrouped run of one length start
        // from the same tree.
        QRandomGenerator rng{quint32(keyLength)};
        // The model gets every change the file gets, and is the reference for order, contents and
        // return values throughout the test.
        Model model;
        TagBuild t{charTag("NAME", keyLength), {}};
        for (quint32 r = 1; r <= 1500; ++r) model.insert({nameKey(rng, keyLength), r});
        t.entries = modelEntries(model);
        // The second tag stays empty. Its count at the very end shows that the splits and reused
        // pages of NAME did not spill into it.
        CdxFile::build(path, {t, {binaryTag("OTHER"), {}}});
        auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
        // verify would take the key types from the expected layout. This handle is not verified,
        // so the type is set by hand.
        f->setKeyType("OTHER", KeyType::Binary);
        quint32 next = 1501;
        const quint32 counter = f->changeCounter();
        int writes = 0;
        std::vector<QByteArray> ascending;  // a group's new keys, taken from the back
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 1500; ++i) {
                // At i = 0 no group is open yet, so there is none to end. The last group of a
                // round is ended after the loop, before the contents are compared.
                if (grouped && i % 50 == 0) {
                    if (i > 0) f->endGroup();
                    f->beginGroup();
                    ascending.clear();
                    // Fifty keys are enough even if all fifty changes of the group turn out to be
                    // inserts.
                    for (int k = 0; k < 50; ++k) ascending.push_back(nameKey(rng, keyLength));
                    // Sorted from high to low, so that back() is the smallest key left and taking
                    // from the back gives ascending keys.
                    std::sort(ascending.begin(), ascending.end(), std::greater<>());
                }
                // Even rounds add about 70 times in 100 and odd rounds about 30, so the tree grows
                // by some 600 entries and then shrinks again, which exercises both splits and
                // joins. An empty model forces an insert, so that a removal has an entry to pick.
                const bool add = model.empty() || rng.bounded(100) < (round % 2 ? 30 : 70);
                if (add) {
                    QByteArray key = grouped ? ascending.back() : nameKey(rng, keyLength);
                    if (grouped) ascending.pop_back();
                    // Two times in three the record number is the next one up; otherwise it is a
                    // random one from 100000 to 199999, so that entries with equal keys also land
                    // out of sequence. next cannot get beyond 7501, so the two ranges do not meet.
                    const Entry e{key, rng.bounded(3) ? next++ : rng.bounded(100000u) + 100000};
                    // The set tells whether the entry was new, and the file must give the same
                    // answer. A refused duplicate is not counted as a write.
                    const bool isNew = model.insert(e).second;
                    EXPECT_EQ(f->insert("NAME", e.key, e.recno), isNew);
                    writes += isNew;
                } else {
                    auto it = model.begin();
                    std::advance(it, rng.bounded(int(model.size())));
                    // The file goes first, because erasing from the model would invalidate the
                    // iterator that holds the key and record.
                    ASSERT_TRUE(f->remove("NAME", it->key, it->recno));
                    model.erase(it);
                    ++writes;
                }
                if (i % 7 == 3) {
                    // A seek between two changes of the group finds what the changes made,
                    // and leaves the next change a tree it can go on from.
                    const QByteArray probe = nameKey(rng, keyLength);
                    TagCursor c = f->cursor("NAME");
                    // Record numbers start at 1, so record 0 sorts ahead of every entry with the
                    // probe's key. lower_bound then finds the same entry as a seek by key alone.
                    const auto want = model.lower_bound(Entry{probe, 0});
                    ASSERT_EQ(c.seek(probe), want != model.end());
                    if (want != model.end()) EXPECT_EQ((Entry{c.key(), c.recno()}), *want);
                }
            }
            if (grouped) f->endGroup();
            ASSERT_EQ(f->entries("NAME"), modelEntries(model)) << "round " << round;
            EXPECT_EQ(f->count("NAME"), model.size());
        }
        // The counter moves by one for each change that took effect, in a group or not, and the
        // file must hold the same number as the handle.
        EXPECT_EQ(f->changeCounter(), counter + quint32(writes));
        EXPECT_EQ(counterInFile(path), counter + quint32(writes));
        // No word in the name list holds a Q, so this key cannot be in the tree. This removal and
        // the repeated insert below must both report that nothing was done.
        EXPECT_FALSE(f->remove("NAME", QByteArray(keyLength, 'Q'), 1));
        EXPECT_FALSE(f->insert("NAME", model.begin()->key, model.begin()->recno));

        // An independent handle reads the same tree; then everything goes and comes back.
        auto g = CdxFile::open(path, CdxFile::Mode::ReadOnly);
        std::vector<Entry> want = modelEntries(model);
        EXPECT_EQ(g->entries("NAME"), want);
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(backwards(*g, "NAME"), want);
        // The size is taken with the tree full, as the measure for the refilled file.
        const qint64 size = QFileInfo(path).size();
        for (const Entry& e : model) ASSERT_TRUE(f->remove("NAME", e.key, e.recno));
        EXPECT_EQ(f->count("NAME"), 0u);
        // g gets no refresh() call here, so entries() has to notice the other handle's changes by
        // itself.
        EXPECT_TRUE(g->entries("NAME").empty());
        for (const Entry& e : model) ASSERT_TRUE(f->insert("NAME", e.key, e.recno));
        EXPECT_EQ(g->entries("NAME"), modelEntries(model));
        EXPECT_LE(QFileInfo(path).size(), size + 8 * kPageSize);  // freed pages are used again
        EXPECT_EQ(g->count("OTHER"), 0u);
    }
}

// The leaves of a tag, counted straight from the file's bytes.
int leafPages(const QString& path, const QByteArray& keyExpression) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    // The file mixes byte orders: the root position and the links between leaves have the lowest
    // byte first, the child pointers in interior nodes the highest.
    auto le32 = [&](qsizetype at) { return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16) | (quint32(uchar(b[at + 3])) << 24); };
    auto be32 = [&](qsizetype at) { return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) | quint32(uchar(b[at + 3])); };
    // The closing zero byte keeps a longer expression that begins with the same text from
    // matching.
    const qsizetype tag = b.indexOf(keyExpression + '\0') - 0x200;
    const int keyLength = uchar(b[tag + 12]);
    // From the root, the loop follows the first child until a page has the leaf bit, 2. Interior
    // entries start at byte 12 and hold the key, a 4-byte record number and the child's position,
    // so with 16-byte keys the first pointer is at 12 + 16 + 4 = 32.
    quint32 n = le32(tag);
    while (!(uchar(b[n]) & 2)) n = be32(n + 12 + keyLength + 4);
    int leaves = 1;
    // Bytes 8 to 11 of a leaf link to the next one on the right, and 0xFFFFFFFF marks the last.
    for (; le32(n + 8) != 0xFFFFFFFF; n = le32(n + 8)) ++leaves;
    return leaves;
}

// Removes nine of every ten entries at random, so that leaves all over the tree run thin instead
// of whole ones emptying in turn.
TEST(CdxFile, ThinLeavesJoin) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    QRandomGenerator rng(4);
    TagBuild t{charTag("NAME", 16), {}};
    for (quint32 r = 1; r <= 6000; ++r) t.entries.push_back({nameKey(rng, 16), r});
    t.entries = sorted(t.entries);
    CdxFile::build(path, {t});
    const int before = leafPages(path, "UPPER(name)");
    std::vector<Entry> live = t.entries;
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    while (live.size() > 600) {
        const size_t at = rng.bounded(quint32(live.size()));
        ASSERT_TRUE(f->remove("NAME", live[at].key, live[at].recno));
        // Moving the last entry into the gap makes each removal cheap but loses the order, which
        // is why live is sorted before it is compared.
        std::swap(live[at], live.back());
        live.pop_back();
    }
    EXPECT_EQ(f->entries("NAME"), sorted(live));
    const int after = leafPages(path, "UPPER(name)");
    // At most three tenths of the leaves may remain for a tenth of the entries: from 100 leaves,
    // no more than 30. Multiplying both sides avoids rounding.
    EXPECT_LE(after * 10, before * 3) << before << " leaves, then " << after;
}

// Ascending keys all arrive at the right-hand end. If a full page there were split down the
// middle, the left half would get no more keys and the file would end up far larger than a built
// one.
TEST(CdxFile, AppendingInOrderFillsPages) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    CdxFile::build(path, {{binaryTag("ID"), {}}});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    f->setKeyType("ID", KeyType::Binary);
    for (quint32 r = 1; r <= 10000; ++r) ASSERT_TRUE(f->insert("ID", hl::indexkey::numeric(r), r));
    EXPECT_EQ(f->count("ID"), 10000u);
    // Built from the same keys the file would be about as large.
    const QString built = tmp.path("b.cdx");
    CdxFile::build(built, {{binaryTag("ID"), f->entries("ID")}});
    // The grown file may be at most a tenth larger than the built one.
    EXPECT_LE(QFileInfo(path).size(), QFileInfo(built).size() * 11 / 10);
}

// One handle changes the tree while its own cursor is on it. The cursor must go on from the place
// of an entry that has been removed, and must come across a key added further ahead.
TEST(CdxFile, CursorFollowsChanges) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    TagBuild t{binaryTag("N"), {}};
    for (quint32 r = 1; r <= 2000; ++r) t.entries.push_back({hl::indexkey::numeric(r), r});
    CdxFile::build(path, {t});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    f->setKeyType("N", KeyType::Binary);
    // Walk forward, deleting every odd record as it is visited and adding a key ahead.
    TagCursor c = f->cursor("N");
    std::vector<quint32> seen;
    for (bool ok = c.first(); ok; ok = c.next()) {
        const quint32 r = c.recno();
        seen.push_back(r);
        if (r % 2) {
            ASSERT_TRUE(f->remove("N", c.key(), r));
        }
        // 1500.5 sorts between the keys 1500 and 1501, well ahead of the cursor. Its record number
        // is even, so the walk leaves it in place.
        if (r == 1000) {
            ASSERT_TRUE(f->insert("N", hl::indexkey::numeric(1500.5), 5000));
        }
    }
    // The 2000 built records and the added one are each visited once. Records 1 to 1500 fill
    // places 0 to 1499, so the new one is at 1500. The 1000 even records and the new one are left.
    ASSERT_EQ(seen.size(), 2001u);
    EXPECT_EQ(seen[1500], 5000u);
    EXPECT_EQ(f->count("N"), 1001u);
    // Walk backward, deleting the visited entry each time.
    for (bool ok = c.last(); ok; ok = c.prev()) ASSERT_TRUE(f->remove("N", c.key(), c.recno()));
    EXPECT_EQ(f->count("N"), 0u);
}

TEST(CdxFile, OtherHandlesDropTheirCache) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    TagBuild t{charTag("NAME", 10), {}};
    // Adding 1000 gives every key four digits, so the order of the texts is that of the numbers,
    // as build requires.
    for (quint32 r = 1; r <= 500; ++r) t.entries.push_back({hl::indexkey::character(QString::number(r + 1000), 10), r});
    CdxFile::build(path, {t});
    auto writer = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    auto reader = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    EXPECT_EQ(reader->count("NAME"), 500u);  // pages now cached
    // Nothing has been written since the pages were read, so refresh() reports no change.
    EXPECT_FALSE(reader->refresh());
    for (quint32 r = 501; r <= 1500; ++r) writer->insert("NAME", hl::indexkey::character(QString::number(r + 1000), 10), r);
    writer->remove("NAME", hl::indexkey::character("1001", 10), 1);
    EXPECT_TRUE(reader->refresh());
    EXPECT_EQ(reader->changeCounter(), writer->changeCounter());
    // 500 built and 1000 added, less the one removed, leaves 1499. The removed entry was the
    // first, so the walk now begins at record 2.
    EXPECT_EQ(reader->count("NAME"), 1499u);
    TagCursor c = reader->cursor("NAME");
    ASSERT_TRUE(c.first());
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(reader->entries("NAME"), writer->entries("NAME"));
    // A handle opened for reading refuses the change with an error instead of returning false as
    // for a duplicate.
    EXPECT_THROW(reader->insert("NAME", hl::indexkey::character("x", 10), 9), CdxError);
}

TEST(CdxFile, AHandleFollowsARebuild) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    CdxFile::build(path, {{charTag("NAME", 4), {{"AAAA", 1}}}});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    EXPECT_EQ(f->count("NAME"), 1u);
    // The file is built anew under the open handle, which then has to show the new entries and the
    // new tag without being reopened.
    CdxFile::build(path, {{charTag("NAME", 4), {{"AAAA", 1}, {"BBBB", 2}}}, {binaryTag("PRICE"), {}}});
    EXPECT_EQ(f->count("NAME"), 2u);
    EXPECT_TRUE(f->hasTag("PRICE"));
    ASSERT_TRUE(f->insert("NAME", "CCCC", 3));
    // A separate handle confirms that the insert went into the rebuilt file.
    EXPECT_EQ(CdxFile::open(path, CdxFile::Mode::ReadOnly)->count("NAME"), 3u);
}

// Every change gives the file a new modification time, as a write does, in a group or not:
// backups, folder sync and the clients of a share served from this disk go by it.
TEST(CdxFile, EveryChangeGivesTheFileANewModificationTime) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    CdxFile::build(path, {{charTag("NAME", 4), {{"AAAA", 1}}}});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // Even records go in within a group and odd ones without, so each way is tried twice.
    for (quint32 r = 2; r <= 5; ++r) {
        QFile stamp(path);
        ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamp.setFileTime(longAgo, QFileDevice::FileModificationTime));
        stamp.close();
        // Makes sure that the old time has taken hold; otherwise the check after the insert would
        // prove nothing.
        ASSERT_EQ(QFileInfo(path).lastModified(), longAgo);
        const bool grouped = r % 2 == 0;
        if (grouped) f->beginGroup();
        // Records 2 to 5 give the keys CCCC to FFFF, all different from the built AAAA, so each
        // insert is a real change.
        ASSERT_TRUE(f->insert("NAME", QByteArray(4, char('A' + r)), r));
        if (grouped) f->endGroup();
        // Read after the group has ended, by when the change must have reached the file.
        EXPECT_GT(QFileInfo(path).lastModified(), longAgo) << "change " << r;
    }
    EXPECT_EQ(f->count("NAME"), 5u);
}

TEST(CdxFile, UniqueTagKeepsOneRecordPerKey) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    TagSpec spec = charTag("CODE", 4);
    spec.unique = true;
    CdxFile::build(path, {{spec, {{"AAAA", 3}, {"AAAA", 5}, {"BBBB", 1}}}});
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    EXPECT_EQ(f->entries("CODE"), (std::vector<Entry>{{"AAAA", 3}, {"BBBB", 1}}));
    // The key is already held by record 3, and a lower record number does not take its place.
    EXPECT_FALSE(f->insert("CODE", "AAAA", 1));
    EXPECT_TRUE(f->insert("CODE", "CCCC", 2));
    EXPECT_EQ(f->count("CODE"), 3u);
}

TEST(CdxFile, BuildRefusesBadInputAndKeepsTheOldFile) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    CdxFile::build(path, {{charTag("NAME", 4), {{"AAAA", 1}}}});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes of a good file, to be compared after all the refusals.
    const QByteArray before = f.readAll();
    f.close();
    struct Case {
        const char* what;
        std::vector<TagBuild> tags;
    };
    // Each of these specs is sound except for one field, so the refusal can be put down to that
    // field.
    TagSpec longKey = charTag("NAME", 241);
    TagSpec badName = charTag("NAME", 4);
    badName.name = "TOO_LONG_NAME";
    TagSpec spaced = charTag("NAME", 4);
    spaced.name = "A B";
    TagSpec noExpr = charTag("NAME", 4);
    noExpr.keyExpression = "";
    TagSpec hugeExpr = charTag("NAME", 4);
    hugeExpr.forExpression = QString(600, 'x');
    // Equal keys are allowed as long as their records differ; it is the same key with the same
    // record that is refused. Tag names are compared without regard to case, so NAME and name
    // clash.
    const Case cases[] = {
        {"keys out of order", {{charTag("NAME", 4), {{"BBBB", 1}, {"AAAA", 2}}}}},
        {"the same entry twice", {{charTag("NAME", 4), {{"AAAA", 1}, {"AAAA", 1}}}}},
        {"a short key", {{charTag("NAME", 4), {{"AAA", 1}}}}},
        {"a key length past 240", {{longKey, {}}}},
        {"a name too long", {{badName, {}}}},
        {"a name with a blank", {{spaced, {}}}},
        {"no key expression", {{noExpr, {}}}},
        {"expressions too long", {{hugeExpr, {}}}},
        {"a tag twice", {{charTag("NAME", 4), {}}, {charTag("name", 4), {}}}},
    };
    for (const Case& c : cases) EXPECT_THROW(CdxFile::build(path, c.tags), CdxError) << c.what;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The folder must hold nothing but the index, so a refused build may leave no partly written
    // file beside it.
    EXPECT_EQ(QDir(tmp.path("")).entryList(QDir::Files), QStringList{"t.cdx"});
}
