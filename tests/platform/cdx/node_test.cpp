// Compact leaf pages: duplicate and trailing compression and the per-page record-number width.
#include <gtest/gtest.h>
#include <algorithm>
#include "platform/cdx/node.h"

using namespace hl::cdx;

namespace {

// One entry as it stands in the packed area: dup counts the leading bytes taken over from the
// previous key, trail the fill bytes cut from the end. A key therefore stores keyLength - dup -
// trail bytes of its own.
struct Decoded {
    quint32 recno;
    int dup;
    int trail;
};

// The raw fields of each entry of a leaf page, read the way the format describes them.
std::vector<Decoded> rawEntries(const char* page) {
    // The key count is two bytes, low byte first. The page must be one encodeLeaf has filled,
    // since the count and the widths are used as read.
    const int n = uchar(page[2]) | (uchar(page[3]) << 8);
    const int recBits = uchar(page[20]), dupBits = uchar(page[21]), entryBytes = uchar(page[23]);
    std::vector<Decoded> out;
    for (int i = 0; i < n; ++i) {
        quint64 v = 0;
        // Entry bytes are put together low byte first. Without the uchar cast a byte such as 0x81
        // could be sign-extended where char is signed and set all the higher bits of v.
        for (int b = 0; b < entryBytes; ++b) v |= quint64(uchar(page[24 + i * entryBytes + b])) << (8 * b);
        // The record number has the lowest bits, dup the next, trail the rest. With 4 record bits
        // and 2 dup bits, 0x52 gives recno 2, dup 1, trail 1.
        out.push_back({quint32(v & ((1ull << recBits) - 1)), int((v >> recBits) & ((1u << dupBits) - 1)),
                       int(v >> (recBits + dupBits))});
    }
    return out;
}

// Keeps the entries in the order given and sorts nothing, so a test can also build a leaf whose
// keys are out of order.
Node leafOf(std::vector<Entry> entries) {
    Node n;
    n.entries = std::move(entries);
    return n;
}

} // namespace

TEST(LeafPage, ExactBytesOfASmallPage) {
    // Key length 3: 2 bits each for the counts; record numbers up to 3 need one byte per entry.
    char page[kPageSize];
    ASSERT_TRUE(encodeLeaf(leafOf({{"A  ", 1}, {"AB ", 2}, {"AB ", 3}}), 3, ' ', page));
    // The free-byte field e301 is 0x01e3 = 483: of the 488 bytes after the 24-byte header, three
    // go to entries and two to key bytes. The record mask 0f000000 matches the 4 record bits,
    // which are what two 2-bit counts leave of one byte.
    EXPECT_EQ(QByteArray(page, 24).toHex(),
              QByteArray("0300" "0300" "ffffffff" "ffffffff" "e301" "0f000000" "03" "03" "04" "02" "02" "01"));
    // 0x81 is recno 1 with two blanks cut, 0x52 is recno 2 sharing "A" with one blank cut, 0x63 is
    // recno 3 sharing "AB" with one blank cut.
    EXPECT_EQ(QByteArray(page + 24, 3).toHex(), QByteArray("815263"));
    // Key bytes grow down from the end of the page: the first key puts its "A" last, the second
    // its "B" before it, and the third, a repeat, stores nothing.
    EXPECT_EQ(QByteArray(page + 510, 2), QByteArray("BA"));
}

TEST(LeafPage, CompressionCases) {
    struct Case {
        const char* what;
        int keyLength;
        char fill;
        std::vector<Entry> entries;
        std::vector<std::pair<int, int>> dupTrail;  // expected per entry
    };
    // Built by length, because a QByteArray made from a plain C string would end at the first zero
    // byte.
    const QByteArray zero8(8, '\0');
    // Sharing stops where the previous key's own trailing fill begins. "AB C  " has three bytes in
    // common with "AB    ", but dup is 2 because the blank after "AB" was already cut there. In
    // the same way bff8000000000001 shares only 2 bytes with bff8000000000000, not 7, and a
    // repeated blank key has dup 0.
    const std::vector<Case> cases = {
        {"all-blank keys", 6, ' ', {{"      ", 1}, {"      ", 2}, {"A     ", 3}}, {{0, 6}, {0, 6}, {0, 5}}},
        {"identical keys", 6, ' ', {{"ABCDEF", 1}, {"ABCDEF", 2}, {"ABCDEF", 9}}, {{0, 0}, {6, 0}, {6, 0}}},
        {"identical padded keys", 6, ' ', {{"AB    ", 4}, {"AB    ", 5}}, {{0, 4}, {2, 4}}},
        {"differing only in trailing blanks", 6, ' ',
         {{"AB    ", 1}, {"AB C  ", 2}, {"AB C X", 3}, {"ABC   ", 4}},
         {{0, 4}, {2, 2}, {4, 0}, {2, 3}}},
        {"numeric keys trail zero bytes", 8, '\0',
         {{QByteArray::fromHex("8000000000000000"), 1}, {QByteArray::fromHex("bff8000000000000"), 2},
          {QByteArray::fromHex("bff8000000000001"), 3}},
         {{0, 7}, {0, 6}, {2, 0}}},
        {"zero key of a numeric tag", 8, '\0', {{zero8, 1}, {zero8, 2}}, {{0, 8}, {0, 8}}},
    };
    for (const Case& c : cases) {
        char page[kPageSize];
        ASSERT_TRUE(encodeLeaf(leafOf(c.entries), c.keyLength, c.fill, page)) << c.what;
        const auto raw = rawEntries(page);
        ASSERT_EQ(raw.size(), c.dupTrail.size()) << c.what;
        for (size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(raw[i].recno, c.entries[i].recno) << c.what << " #" << i;
            EXPECT_EQ(raw[i].dup, c.dupTrail[i].first) << c.what << " #" << i;
            EXPECT_EQ(raw[i].trail, c.dupTrail[i].second) << c.what << " #" << i;
        }
        const Node back = decodeNode(page, c.keyLength, c.fill, "test");
        EXPECT_EQ(back.entries, c.entries) << c.what;
        // Bytes 12 and 13 hold the free space; it must agree with leafBytes, which works the size
        // out from the entries without encoding them.
        const int freeBytes = uchar(page[12]) | (uchar(page[13]) << 8);
        EXPECT_EQ(freeBytes, kLeafSpace - leafBytes(c.entries.data(), c.entries.data() + c.entries.size(), c.fill)) << c.what;
    }
}

TEST(LeafPage, RecordNumbersWidenTheEntries) {
    // Key length 10: 4 bits each for the counts, so each byte more per entry adds 8 record bits.
    struct Case {
        quint32 maxRecno;
        int entryBytes;
        int recBits;
    };
    // The width changes where the largest record number outgrows its bits: 255 needs 8, which with
    // the 8 count bits fills 2 bytes; 256 needs 9, so the entry takes 3 bytes and the record field
    // gets all 16 remaining bits.
    for (const Case& c : {Case{1, 2, 8}, Case{255, 2, 8}, Case{256, 3, 16}, Case{65535, 3, 16}, Case{65536, 4, 24},
                          Case{16777216, 5, 32}, Case{0xFFFFFFFF, 5, 32}}) {
        const std::vector<Entry> entries = {{"SAME      ", 1}, {"SAME      ", c.maxRecno}};
        char page[kPageSize];
        ASSERT_TRUE(encodeLeaf(leafOf(entries), 10, ' ', page));
        EXPECT_EQ(int(page[23]), c.entryBytes) << c.maxRecno;
        EXPECT_EQ(int(page[20]), c.recBits) << c.maxRecno;
        const quint32 mask = quint32(uchar(page[14])) | (quint32(uchar(page[15])) << 8) | (quint32(uchar(page[16])) << 16) |
                             (quint32(uchar(page[17])) << 24);
        // 32 record bits are handled apart because shifting a 32-bit 1 by 32 is undefined in C++.
        EXPECT_EQ(mask, c.recBits >= 32 ? 0xFFFFFFFFu : (1u << c.recBits) - 1) << c.maxRecno;
        EXPECT_EQ(decodeNode(page, 10, ' ', "test").entries, entries) << c.maxRecno;
    }
    // Key length 240: 8 bits each for the counts.
    const LeafLayout wide = leafLayout(100000, 240);
    EXPECT_EQ(wide.dupBits, 8);
    EXPECT_EQ(wide.entryBytes, 5);
    EXPECT_EQ(wide.recBits, 24);
}

TEST(LeafPage, RefusesWhatDoesNotFit) {
    std::vector<Entry> entries;
    // Keys with different letters share nothing, so the first key of each of the 26 letters stores
    // all its 24 bytes: 624 bytes, more than a leaf holds even before the packed entries are
    // added.
    for (quint32 i = 0; i < 30; ++i) entries.push_back({QByteArray(20, char('A' + i % 26)) + QByteArray::number(i).rightJustified(4, '0'), i});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    char page[kPageSize];
    EXPECT_FALSE(encodeLeaf(leafOf(entries), 24, ' ', page));
    EXPECT_GT(leafBytes(entries.data(), entries.data() + entries.size(), ' '), kLeafSpace);
}

TEST(LeafPage, DamagedPagesAreRefused) {
    char good[kPageSize];
    ASSERT_TRUE(encodeLeaf(leafOf({{"A  ", 1}, {"AB ", 2}, {"AB ", 3}}), 3, ' ', good));
    struct Case {
        const char* what;
        int at;
        char value;
    };
    // Each case breaks one rule of the good page. Seven dup bits make 4 + 7 + 2 = 13 bits in a
    // one-byte entry. 0x91 gives the first key dup 1 though no key precedes it. 0xF2 gives dup 3
    // and trail 3, six bytes of a three-byte key.
    for (const Case& c : {Case{"node type", 0, 9}, Case{"key count", 2, char(0xF0)}, Case{"entry width", 23, 0},
                          Case{"entry width", 23, 9}, Case{"bit counts", 21, 7}, Case{"first key shares bytes", 24, char(0x91)},
                          Case{"counts exceed the key", 25, char(0xF2)}}) {
        char page[kPageSize];
        // A fresh copy for each case, so that just the one changed byte can cause the throw.
        std::memcpy(page, good, kPageSize);
        page[c.at] = c.value;
        EXPECT_THROW(decodeNode(page, 3, ' ', "test"), CdxDamaged) << c.what;
    }
}

TEST(LeafPage, AnEntryAddedInPlaceGivesTheBytesOfAWholeEncode) {
    // Each case: a leaf's entries, and one entry added at its place; the page edited in place
    // must be the page the whole leaf encodes to, and read back the same.
    struct Case {
        const char* what;
        int keyLength;
        char fill;
        std::vector<Entry> entries;
        Entry added;
    };
    const auto padded = [](const QByteArray& text) { return text.leftJustified(240, ' '); };
    const std::vector<Case> cases = {
        {"ascending, at the end", 10, ' ', {{"LAMP      ", 1}, {"LAMP OAK  ", 2}}, {"LAMP OAKEN", 3}},
        {"at the end, no shared bytes", 10, ' ', {{"CHEST     ", 1}}, {"VASE      ", 2}},
        {"at the front: the next key now shares bytes", 10, ' ', {{"ABCD      ", 5}, {"ABCE      ", 6}}, {"ABC       ", 7}},
        {"in the middle: the next key shares more", 10, ' ', {{"A         ", 1}, {"ABCDEFGH  ", 2}}, {"ABCDEF    ", 3}},
        {"in the middle: the next key shares less", 10, ' ', {{"ABCDEFGH  ", 1}, {"ABCDEFGZ  ", 2}}, {"ABD       ", 0}},
        {"same key, record numbers in order", 10, ' ', {{"SAME      ", 1}, {"SAME      ", 9}}, {"SAME      ", 4}},
        {"blank keys", 10, ' ', {{"          ", 1}, {"          ", 3}}, {"          ", 2}},
        {"numeric keys trail zero bytes", 8, '\0',
         {{QByteArray::fromHex("8000000000000000"), 1}, {QByteArray::fromHex("bff8000000000000"), 2}},
         {QByteArray::fromHex("bff0000000000000"), 3}},
        {"240-byte keys", 240, ' ', {{padded(QByteArray(120, 'A')), 1}, {padded(QByteArray(120, 'W')), 2}},
         {padded(QByteArray(119, 'A') + 'B'), 3}},
    };
    for (const Case& c : cases) {
        std::vector<Entry> after = c.entries;
        // Entries are ordered by key and then by record number, so "SAME" with record 4 goes
        // between records 1 and 9.
        const auto at = std::lower_bound(after.begin(), after.end(), c.added, [](const Entry& a, const Entry& b) {
            return compareEntries(a.key, a.recno, b.key, b.recno) < 0;
        });
        // The index is taken before the insert, which may move the vector's storage and leave the
        // iterator invalid.
        const int index = int(at - after.begin());
        after.insert(at, c.added);
        // The record numbers stay within the entry width the page had before.
        char page[kPageSize], whole[kPageSize];
        ASSERT_TRUE(encodeLeaf(leafOf(c.entries), c.keyLength, c.fill, page)) << c.what;
        const Node node = leafOf(after);
        // insertIntoLeaf gets the node with the entry already in it, while the page still holds
        // the old entries. The following entry has to be packed again as well: once "ABC" stands
        // before "ABCD", the latter goes from four stored bytes to one.
        ASSERT_TRUE(insertIntoLeaf(node, index, c.keyLength, c.fill, page)) << c.what;
        ASSERT_TRUE(encodeLeaf(node, c.keyLength, c.fill, whole)) << c.what;
        // The whole page is compared, unused gap included, so key bytes left behind by an entry
        // that shrank would show up here.
        EXPECT_EQ(QByteArray(page, kPageSize).toHex(), QByteArray(whole, kPageSize).toHex()) << c.what;
        EXPECT_EQ(decodeNode(page, c.keyLength, c.fill, "test").entries, after) << c.what;
    }
}

TEST(LeafPage, WhatCannotBeAddedInPlaceLeavesThePage) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        Entry added;
    };
    std::vector<Entry> full;
    // Fills the leaf until at most 8 bytes are free. The key of ten Zs shares nothing and needs
    // 12: ten key bytes and a two-byte entry.
    for (quint32 i = 0; i < 200 && leafBytes(full.data(), full.data() + full.size(), ' ') < kLeafSpace - 8; ++i)
        full.push_back({QByteArray::number(1000 + i).leftJustified(10, ' '), i + 1});
    // Record numbers 1 and 2 give two-byte entries with 8 record bits, which reach 255, so 300
    // would need every entry of the page widened.
    const std::vector<Case> cases = {
        {"the record number is wider than the page's entries", {{"A         ", 1}, {"B         ", 2}}, {"C         ", 300}},
        {"no room left", full, {"ZZZZZZZZZZ", 1}},
        {"an empty page", {}, {"A         ", 1}},
    };
    for (const Case& c : cases) {
        char page[kPageSize];
        ASSERT_TRUE(encodeLeaf(leafOf(c.entries), 10, ' ', page)) << c.what;
        // This QByteArray constructor copies the bytes, so the snapshot stays as it was if the
        // call below writes to page.
        const QByteArray was(page, kPageSize);
        std::vector<Entry> after = c.entries;
        // Each added key sorts after the ones present, so appending keeps the order and its index
        // is the last one.
        after.push_back(c.added);
        EXPECT_FALSE(insertIntoLeaf(leafOf(after), int(after.size()) - 1, 10, ' ', page)) << c.what;
        EXPECT_EQ(QByteArray(page, kPageSize), was) << c.what;
    }
}

TEST(LeafPage, APlaceIsFoundInTheBytes) {
    const std::vector<Entry> entries = {{"ANT       ", 3}, {"BEE       ", 1}, {"BEE       ", 7}, {"COW       ", 2}};
    char page[kPageSize];
    ASSERT_TRUE(encodeLeaf(leafOf(entries), 10, ' ', page));
    struct Case {
        const char* what;
        Entry target;
        int index;
        bool equal;
    };
    // The index is that of the first entry not less than the target: "BEE" with record 5 passes
    // record 1, stops at record 7 and gives 2. A target beyond the last entry gives the count, 4.
    for (const Case& c : {Case{"before every key", {"AAA       ", 9}, 0, false}, Case{"between keys", {"BAT       ", 1}, 1, false},
                          Case{"between record numbers of one key", {"BEE       ", 5}, 2, false},
                          Case{"an entry that is there", {"BEE       ", 7}, 2, true}, Case{"after every key", {"DOG       ", 1}, 4, false}}) {
        const LeafSpot spot = findInLeaf(page, 10, ' ', c.target.key, c.target.recno, 1024);
        EXPECT_EQ(spot.count, 4) << c.what;
        EXPECT_EQ(spot.index, c.index) << c.what;
        EXPECT_EQ(spot.equal, c.equal) << c.what;
        EXPECT_EQ(spot.prev, c.index > 0 ? entries[size_t(c.index - 1)].key : QByteArray()) << c.what;
        // Past the last entry there is no next one to compare, and entries[4] would be out of
        // range.
        if (c.index < 4) EXPECT_EQ(spot.next, entries[size_t(c.index)]) << c.what;
        EXPECT_EQ(spot.last, entries.back()) << c.what;
    }
    // Keys of few letters share long prefixes: every place agrees with a search of the
    // decoded entries.
    std::vector<Entry> many;
    for (quint32 i = 0; i < 60; ++i) {
        QByteArray k;
        // Writes a number below 81 as four base-3 digits, lowest first, with A, B and C as digits:
        // i = 1 gives 62 and so "CCAC".
        for (quint32 v = i * 7919 % 81; k.size() < 4; v /= 3) k.append("ABC"[v % 3]);
        many.push_back({k.leftJustified(i % 4 + 4, ' ').leftJustified(8, ' '), i % 5});
    }
    std::sort(many.begin(), many.end(), [](const Entry& a, const Entry& b) { return compareEntries(a.key, a.recno, b.key, b.recno) < 0; });
    many.erase(std::unique(many.begin(), many.end()), many.end());
    char full[kPageSize];
    ASSERT_TRUE(encodeLeaf(leafOf(many), 8, ' ', full));
    // For each entry, record 0 falls at or before it, its own number hits it, and one more falls
    // just behind it.
    for (const Entry& probe : many)
        for (quint32 r : {0u, probe.recno, probe.recno + 1}) {
            const auto at = std::partition_point(many.begin(), many.end(), [&](const Entry& e) {
                return compareEntries(e.key, e.recno, probe.key, r) < 0;
            });
            const LeafSpot spot = findInLeaf(full, 8, ' ', probe.key, r, 1024);
            EXPECT_EQ(spot.index, int(at - many.begin())) << probe.key.constData() << " " << r;
            // The end check comes first: one past the last entry's record number leaves at at the
            // end, which must not be dereferenced.
            EXPECT_EQ(spot.equal, at != many.end() && at->key == probe.key && at->recno == r) << probe.key.constData() << " " << r;
            // A page known sound is looked at only up to the place, with the same answer.
            const LeafSpot quick = findInLeaf(full, 8, ' ', probe.key, r, 1024, true);
            // The field last is not compared, since it lies beyond the place where the quick
            // search may stop.
            EXPECT_EQ(quick.count, spot.count);
            EXPECT_EQ(quick.index, spot.index);
            EXPECT_EQ(quick.equal, spot.equal);
            EXPECT_EQ(quick.prev, spot.prev);
            EXPECT_EQ(quick.next, spot.next);
        }
    // Keys out of order are damage, as a decode finds them.
    char bad[kPageSize];
    // encodeLeaf accepts keys in the wrong order, which is how this page can be made.
    ASSERT_TRUE(encodeLeaf(leafOf({{"COW       ", 1}, {"ANT       ", 2}}), 10, ' ', bad));
    // The place of "BEE" is settled at the first key, "COW"; the throw shows that without the
    // final true argument the search goes on to check the entries behind it.
    EXPECT_THROW(findInLeaf(bad, 10, ' ', QByteArray("BEE       "), 1, 1024), CdxDamaged);
}
