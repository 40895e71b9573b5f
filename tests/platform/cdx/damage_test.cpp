// A damaged index file is refused with CdxDamaged: never a crash, never a hang.
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include "cdxtestdata.h"
#include "support/tempfolders.h"
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <csignal>
#endif

using namespace hl::cdx;
using namespace hl::cdx::test;

namespace {

quint32 le32(const QByteArray& b, qsizetype at) {
    return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16) |
           (quint32(uchar(b[at + 3])) << 24);
}
void setLe32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
quint32 be32(const QByteArray& b, qsizetype at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}
void setBe32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Everything a caller does with a file at open: list, verify, count, walk both ways, seek.
void useWholeFile(const QString& path) {
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    if (f->hasTag("PRICE")) f->setKeyType("PRICE", KeyType::Binary);
    for (const TagSpec& t : f->tags()) {
        f->count(t.name);
        f->entries(t.name);
        TagCursor c = f->cursor(t.name);
        for (bool ok = c.last(); ok; ok = c.prev()) {
        }
        c.seek("M");
        // Enough new keys to split pages up to the root.
        for (char k = 'A'; k <= 'z'; ++k) f->insert(t.name, QByteArray(t.keyLength, k), 99999);
        for (char k = 'A'; k <= 'z'; k += 2) f->remove(t.name, QByteArray(t.keyLength, k), 99999);
    }
}

struct Layout {
    QByteArray bytes;
    quint32 tag;        // the NAME tag's header
    quint32 root;       // its root (an interior node)
    quint32 firstLeaf;  // its leftmost leaf
    quint32 smallRoot;  // the SMALL tag's root, a leaf
    quint32 thirdLeaf;
    int keyLength;
};

Layout makeFile(const QString& path) {
    QRandomGenerator rng(3);
    TagBuild name{charTag("NAME", 20), {}};
    TagBuild price{binaryTag("PRICE"), {}};
    for (quint32 r = 1; r <= 3000; ++r) {
        name.entries.push_back({nameKey(rng, 20), r});
        price.entries.push_back({hl::indexkey::numeric(priceValue(rng)), r});
    }
    name.entries = sorted(name.entries);
    price.entries = sorted(price.entries);
    TagBuild small{charTag("SMALL", 20), {{"A                   ", 1}, {"B                   ", 2}}};
    CdxFile::build(path, {name, price, small});
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    Layout l;
    l.bytes = f.readAll();
    l.keyLength = 20;
    l.tag = quint32(l.bytes.indexOf("UPPER(name)") - 0x200);
    l.root = le32(l.bytes, l.tag);
    quint32 n = l.root;
    while (!(uchar(l.bytes[n]) & 2)) n = be32(l.bytes, n + 12 + l.keyLength + 4);
    l.firstLeaf = n;
    l.thirdLeaf = le32(l.bytes, le32(l.bytes, n + 8) + 8);
    l.smallRoot = le32(l.bytes, quint32(l.bytes.indexOf("UPPER(small)") - 0x200));
    return l;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

TEST(CdxDamage, EachKindOfDamageIsReported) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const Layout l = makeFile(path);
    ASSERT_NO_THROW(useWholeFile(path));
    ASSERT_FALSE(uchar(l.bytes[l.root]) & 2) << "the tree should have interior nodes";
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"wrong signature", [](QByteArray& b) { b[15] = 0x07; }},
        {"shorter than the header", [](QByteArray& b) { b.truncate(700); }},
        {"cut in the middle", [](QByteArray& b) { b.truncate(b.size() / 2 + 100); }},
        {"last page cut short", [](QByteArray& b) { b.chop(100); }},
        {"root outside the file", [&](QByteArray& b) { setLe32(b, l.tag, 0x7FFFF000); }},
        {"root in the header", [&](QByteArray& b) { setLe32(b, l.tag, 512); }},
        {"root not on a page boundary", [&](QByteArray& b) { setLe32(b, l.tag, l.root + 100); }},
        {"tag directory outside the file", [](QByteArray& b) { setLe32(b, 0, 0x7FFFF000); }},
        {"leaf linked to itself", [&](QByteArray& b) { setLe32(b, l.firstLeaf + 8, l.firstLeaf); }},
        {"leaves in a ring", [&](QByteArray& b) {
             setLe32(b, l.thirdLeaf + 8, l.firstLeaf);
             setLe32(b, l.firstLeaf + 4, l.thirdLeaf);
         }},
        {"child pointing to its parent", [&](QByteArray& b) { setBe32(b, l.root + 12 + l.keyLength + 4, l.root); }},
        {"leaf full of garbage", [&](QByteArray& b) { b.replace(l.firstLeaf, 512, QByteArray(512, char(0xFF))); }},
        {"leaf zeroed", [&](QByteArray& b) { b.replace(l.firstLeaf, 512, QByteArray(512, '\0')); }},
        {"interior key count too large", [&](QByteArray& b) { b[l.root + 2] = char(200); }},
        {"expressions cut off", [&](QByteArray& b) { b[l.tag + 0x1FE] = char(0xFF); b[l.tag + 0x1FF] = 0x02; }},
        {"key length 0", [&](QByteArray& b) { b[l.tag + 12] = 0; }},
    };
    for (const Case& c : cases) {
        QByteArray b = l.bytes;
        c.damage(b);
        write(path, b);
        EXPECT_THROW(useWholeFile(path), CdxDamaged) << c.what;
    }
    // Root bits that disagree with the tag headers: the headers decide, and splits work.
    QByteArray b = l.bytes;
    b[l.smallRoot] = 2;
    b[l.root] = 0;
    write(path, b);
    EXPECT_NO_THROW(useWholeFile(path));
    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    EXPECT_EQ(f->count("SMALL"), 2u + 29u);
}

TEST(CdxDamage, RandomDamageNeverCrashes) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const Layout l = makeFile(path);
    QRandomGenerator rng(11);
    int runs = 0, refused = 0;
    while (runs < 400) {
        QByteArray b = l.bytes;
        const int flips = 1 + int(rng.bounded(8));
        for (int i = 0; i < flips; ++i) {
            // Mostly the pages' headers and pointers, where damage matters most.
            const qsizetype page = qsizetype(rng.bounded(int(b.size() / 512))) * 512;
            const qsizetype at = page + (rng.bounded(2) ? rng.bounded(24) : rng.bounded(512));
            b[at] = char(rng.bounded(256));
        }
        write(path, b);
        ++runs;
        try {
            useWholeFile(path);
        } catch (const CdxError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

#ifdef Q_OS_UNIX
namespace {

// 240-byte keys: two entries to an interior node, so most splits reach up the tree and
// need several new pages; the disk fills at each point of such a split in turn. Keys go in
// `perGroup` to a group (0: no group), as a row's keys for every tag do.
void fillTheDiskWhileInserting(int perGroup) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    TagBuild t{charTag("NAME", 240), {}};
    QRandomGenerator rng(5);
    for (quint32 r = 1; r <= 200; ++r) t.entries.push_back({nameKey(rng, 240), r});
    t.entries = sorted(t.entries);
    CdxFile::build(path, {t});
    Model model(t.entries.begin(), t.entries.end());
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    quint32 r = 1000;
    int refused = 0;
    for (int room = 0; room < 12; ++room) {
        rlimit small = old;
        small.rlim_cur = rlim_t(QFileInfo(path).size() + room * kPageSize / 2);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool full = false;
        for (int tries = 0; tries < 40 && !full; ++tries) {
            if (perGroup) f->beginGroup();
            for (int k = 0; k < std::max(1, perGroup) && !full; ++k) {
                const Entry e{nameKey(rng, 240), ++r};
                try {
                    if (f->insert("NAME", e.key, e.recno)) model.insert(e);
                } catch (const CdxError& err) {
                    ++refused;
                    full = true;
                    EXPECT_TRUE(err.message().contains("could not be written")) << err.message().toStdString();
                }
            }
            if (perGroup) f->endGroup();  // the group's keys before the refused one are kept
        }
        setrlimit(RLIMIT_FSIZE, &old);
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_GT(refused, 5);
    // Every key taken is there, the refused ones are not, and a seek finds each.
    auto g = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    EXPECT_EQ(g->entries("NAME"), std::vector<Entry>(model.begin(), model.end()));
    TagCursor c = g->cursor("NAME");
    for (const Entry& e : model) {
        ASSERT_TRUE(c.seek(e.key, e.recno));
        ASSERT_EQ(c.recno(), e.recno);
    }
}

} // namespace

TEST(CdxDamage, FullDiskRefusesTheKeyAndKeepsTheTree) { fillTheDiskWhileInserting(0); }

// Within a group the pages are written when it ends; the file grows at once, so a full
// disk still refuses the key before any page of the tree changes.
TEST(CdxDamage, FullDiskInAGroupRefusesTheKeyAndKeepsTheOthers) { fillTheDiskWhileInserting(3); }
#endif

#ifdef Q_OS_LINUX
// Another program cuts the file short while a handle has it open: the handle's next change
// is refused as damage, and no write grows the file again.
TEST(CdxDamage, AFileCutShortWhileOpenIsReportedAsDamage) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const Layout l = makeFile(path);
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    ASSERT_TRUE(f->insert("NAME", QByteArray(l.keyLength, 'z'), 99999));
    if (f->ioCounts().copies == 0) GTEST_SKIP() << "the handle writes without a mapping here";
    const qint64 cut = 4096;
    ASSERT_TRUE(QFile::resize(path, cut));
    try {
        f->insert("NAME", QByteArray(l.keyLength, 'y'), 99998);
        ADD_FAILURE() << "the change went through";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.message(), "The index file t.cdx is damaged: another program cut it short while it was open.");
    }
    EXPECT_EQ(QFileInfo(path).size(), cut);
    EXPECT_THROW(f->insert("NAME", QByteArray(l.keyLength, 'x'), 99997), CdxError);
    EXPECT_EQ(QFileInfo(path).size(), cut);
}
#endif

// A leaf this handle looked at whole is not looked at whole again while the file is as it
// left it; once another copy has written (the change counter moved), it is.
TEST(CdxDamage, ALeafAnotherCopyChangedIsCheckedAgain) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const Layout l = makeFile(path);
    auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
    ASSERT_TRUE(f->insert("NAME", QByteArray(l.keyLength, '\x01'), 99999));  // down the first leaf
    ASSERT_TRUE(f->insert("NAME", QByteArray(l.keyLength, '\x02'), 99998));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray b = file.readAll();
    // Another page's keys, each page sound on its own, where the first leaf was (its links
    // kept), and the counter moved as every write moves it.
    QByteArray other = b.mid(l.thirdLeaf, 512);
    other.replace(4, 8, b.mid(l.firstLeaf + 4, 8));
    b.replace(l.firstLeaf, 512, other);
    setBe32(b, 8, be32(b, 8) + 1);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(b), b.size());
    file.close();
    EXPECT_THROW(f->insert("NAME", QByteArray(l.keyLength, '\x03'), 99997), CdxDamaged);
}

// Pages that are each valid but disagree with the tree above them (an interior entry that
// is not its child's last, a child pointer into another tag) are found when they are
// decoded: a read of the tag's entries and a change that goes down that way both refuse.
TEST(CdxDamage, PagesThatDisagreeWithTheirParentAreRefused) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("t.cdx");
    const Layout l = makeFile(path);
    const qsizetype firstEntry = l.root + 12, firstChild = l.root + 12 + l.keyLength + 4;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"interior entry below its child's last", [&](QByteArray& b) { b[firstEntry + 3] = char(uchar(b[firstEntry + 3]) - 1); }},
        {"interior entry's record number changed", [&](QByteArray& b) { setBe32(b, firstEntry + l.keyLength, 1); }},
        {"child pointer into another tag", [&](QByteArray& b) { setBe32(b, firstChild, l.smallRoot); }},
        {"child pointer past its leaf", [&](QByteArray& b) { setBe32(b, firstChild, l.thirdLeaf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = l.bytes;
        c.damage(b);
        write(path, b);
        auto f = CdxFile::open(path, CdxFile::Mode::ReadWrite);
        EXPECT_THROW(f->forEachEntry("NAME", [](const char*, quint32) {}), CdxDamaged);
        // The lowest key goes down the first child.
        EXPECT_THROW(f->insert("NAME", QByteArray(l.keyLength, '\x01'), 99999), CdxDamaged);
        f.reset();
        // The other tags are not touched.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), b);
    }
    write(path, l.bytes);
    auto f = CdxFile::open(path, CdxFile::Mode::ReadOnly);
    quint64 n = 0;
    f->forEachEntry("NAME", [&](const char*, quint32) { ++n; });
    EXPECT_EQ(n, 3000u);
}
