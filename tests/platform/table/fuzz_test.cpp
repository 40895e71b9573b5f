// Damaged files, seeded: each damaged table is refused, opened to be read only, or written,
// and a table is written only when what it shows is what it held or the damage was told.
//   HL_TABLE_FUZZ_CASES=N   how many cases (a few hundred in the suite)
#include <gtest/gtest.h>
#include <QFile>
#include <algorithm>
#include <random>
#include "platform/table/workarea.h"
#include "platform/table/workareaimpl.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {

QByteArray readAll(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& p, const QByteArray& b) {
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}
quint32 le32(const QByteArray& b, qsizetype at) {
    return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16) |
           (quint32(uchar(b[at + 3])) << 24);
}

constexpr int kRows = 40;
const QList<TagDef> kTags = {{"name", "UPPER(name)"}, {"serial", "serialno"}};

// One row as a dealer would see it.
struct Row {
    bool deleted = false;
    qint64 serial = 0;
    QString name, notes;
    double price = 0;
    bool operator==(const Row&) const = default;
};

// What a table shows: its rows, and whether each order holds every live row in key order.
struct Shown {
    std::vector<Row> rows;
    bool ordersFit = true;
    bool operator==(const Shown&) const = default;
};

Shown look(WorkArea& w) {
    Shown s;
    w.setOrder({});
    for (qint64 r = 1; r <= w.recCount(); ++r) {
        w.go(r);
        s.rows.push_back({w.isDeleted(), w.value("serialno").toInt(), w.trimmed("name"), w.text("notes"), w.number("price")});
    }
    std::vector<qint64> live;
    for (size_t i = 0; i < s.rows.size(); ++i)
        if (!s.rows[i].deleted) live.push_back(qint64(i + 1));
    for (const QString& tag : w.tagNames()) {
        w.setOrder(tag);
        std::vector<qint64> walked;
        for (w.goTop(); !w.eof() && walked.size() <= s.rows.size(); w.skip()) walked.push_back(w.recno());
        std::vector<qint64> sorted = walked;
        std::sort(sorted.begin(), sorted.end());
        const auto keyOf = [&](qint64 r) {
            const Row& x = s.rows[size_t(r - 1)];
            return tag == "name" ? QVariant(x.name.toUpper()) : QVariant(x.serial);
        };
        bool inOrder = true;
        for (size_t i = 1; i < walked.size(); ++i)
            inOrder = inOrder && QVariant::compare(keyOf(walked[i - 1]), keyOf(walked[i])) != QPartialOrdering::Greater;
        // And a seek finds each live row's key.
        bool seeks = true;
        for (qint64 r : live) {
            const Row& x = s.rows[size_t(r - 1)];
            seeks = seeks && (tag == "name" ? w.seek(Value(x.name.toUpper()), true) : w.seek(Value(x.serial), true));
        }
        s.ordersFit = s.ordersFit && sorted == live && inOrder && seeks;
    }
    w.setOrder({});
    return s;
}

struct Files {
    QByteArray dbf, fpt, cdx;
    bool operator==(const Files&) const = default;
};

} // namespace

TEST(TableFuzz, DamagedFilesAreRefusedReadOnlyOrWrittenSound) {
    test::TempFolders tmp;
    const QString path = tmp.path("t.dbf"), memo = tmp.path("t.fpt"), cdx = tmp.path("t.cdx");
    TableLayout l;
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("name", 20), FieldDef::N("price", 8, 2), FieldDef::M("notes")};
    l.tags = kTags;
    WorkArea::create(path, l);
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, kTags);
        for (int i = 1; i <= kRows; ++i)
            w->append({{"serialno", i},
                       {"name", QString("item %1 %2").arg(i % 7).arg(i)},
                       {"price", i * 1.25},
                       {"notes", QString("memo %1 ").arg(i).repeated(1 + i % 9)}});
        w->go(3);
        w->markDeleted();
    }
    const Files good{readAll(path), readAll(memo), readAll(cdx)};
    const int header = int(uchar(good.dbf[8])) | (int(uchar(good.dbf[9])) << 8), recordLen = 1 + 6 + 20 + 8 + 4;
    Shown expected;
    {
        auto w = WorkArea::open(path, OpenMode::Shared, {}, kTags);
        expected = look(*w);
    }
    std::vector<int> memoStarts;
    for (int r = 0; r < kRows; ++r) memoStarts.push_back(int(le32(good.dbf, header + r * recordLen + 35)) * 64);

    const int cases = qEnvironmentVariableIsSet("HL_TABLE_FUZZ_CASES") ? qEnvironmentVariableIntValue("HL_TABLE_FUZZ_CASES") : 300;
    std::mt19937 rng(39);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int refused = 0, readOnly = 0, writtenTold = 0, writtenSame = 0, valueRefused = 0, plausible = 0;
    std::map<std::string, int> byPlace;
    for (int c = 0; c < cases; ++c) {
        // Every other case opens as a big table does: rows, memos and tags read as reached.
        const bool lazy = c % 2 == 1;
        const qint64 savedEager = table::eagerOpenBytes;
        table::eagerOpenBytes = lazy ? 0 : savedEager;
        struct Restore {
            qint64 v;
            ~Restore() { table::eagerOpenBytes = v; }
        } restore{savedEager};
        Files f = good;
        // The places where damage changes what the files mean: the table's header and field
        // descriptors (type, width, decimals, flags), deletion marks, the memo file's header
        // and block headers (type, the length's high bytes), the index file's pages (their
        // node headers only when the tags' keys are read as reached, which checks the pages
        // but not every key against its row).
        std::string place;
        QByteArray* target = nullptr;
        int at = 0;
        switch (pick(6)) {
        case 0: place = "table header"; target = &f.dbf; at = pick(32); break;
        case 1: place = "field descriptor"; target = &f.dbf; at = 32 + 32 * pick(4) + std::array{11, 16, 17, 18}[size_t(pick(4))]; break;
        case 2: place = "deletion mark"; target = &f.dbf; at = header + pick(kRows) * recordLen; break;  // never blank or *
        case 3: place = "memo header"; target = &f.fpt; at = pick(8); break;
        case 4: place = "memo block"; target = &f.fpt; at = memoStarts[size_t(pick(kRows))] + std::array{0, 1, 2, 3, 4, 5}[size_t(pick(6))]; break;
        default:
            place = "index page";
            target = &f.cdx;
            at = 1024 + pick(int(f.cdx.size() - 1024));
            if (lazy) at = at / 512 * 512 + pick(24);
            break;
        }
        char was = (*target)[at], now = was;
        // A deletion mark turned into the other valid mark is a row deleted or recalled,
        // not damage.
        while (now == was || (place == "deletion mark" && (now == ' ' || now == '*'))) now = char(rng());
        (*target)[at] = now;
        SCOPED_TRACE("case " + std::to_string(c) + ": " + place + " byte " + std::to_string(at) + " " +
                     std::to_string(uchar(was)) + " -> " + std::to_string(uchar(now)) + (lazy ? " (big)" : ""));
        writeAll(path, f.dbf);
        writeAll(memo, f.fpt);
        writeAll(cdx, f.cdx);
        std::unique_ptr<WorkArea> w;
        try {
            w = WorkArea::open(path, OpenMode::Shared, {}, kTags);
        } catch (const TableError&) {
            ++refused;
            EXPECT_TRUE((Files{readAll(path), readAll(memo), readAll(cdx)}) == f) << "a refused table was written";
            continue;
        }
        Shown seen;
        try {
            seen = look(*w);
        } catch (const TableError& e) {
            ADD_FAILURE() << "a table that opened could not be read: " << e.message().toStdString();
            continue;
        }
        const bool told = !w->repairs().isEmpty();
        // A field's type changed to another of the same width (N(8,2) read as a date and
        // time) is a valid descriptor: nothing in the file can tell it from one written so.
        const int fieldType = (at - 32) % 32 == 11 && place == "field descriptor" ? at : -1;
        const bool sameWidthType = fieldType >= 0 && QByteArrayView("CNFLDTIYBMGWVQ").contains(now) && [&] {
            const int fixed = QByteArrayView("DTYB").contains(now) ? 8 : QByteArrayView("IMGW").contains(now) ? 4 : now == 'L' ? 1 : 0;
            return fixed == 0 || fixed == int(uchar(f.dbf[at - 11 + 16]));
        }();
        if (sameWidthType && !told && !(seen == expected)) {
            ++plausible;
            continue;
        }
        EXPECT_TRUE(told || seen == expected) << "damage went unreported";
        if (w->isReadOnly()) {
            ++readOnly;
            EXPECT_TRUE(told) << "a table became read-only without a word";
            const Files before{readAll(path), readAll(memo), readAll(cdx)};
            EXPECT_THROW(w->append({{"name", QString("added")}}), TableError);
            w.reset();
            EXPECT_TRUE((Files{readAll(path), readAll(memo), readAll(cdx)}) == before) << "a read-only table was written";
            continue;
        }
        ++(told ? writtenTold : writtenSame);
        ++byPlace[place];
        // Written: an append and a change, then every row is as shown before them. A value
        // the damaged descriptors cannot hold (999 in a field now holding decimals) is
        // refused, and nothing is written.
        const Files beforeWrite{readAll(path), readAll(memo), readAll(cdx)};
        try {
            w->append({{"serialno", 99}, {"name", QString("added row")}, {"notes", QString("a new memo")}});
        } catch (const TableError&) {
            ++valueRefused;
            w.reset();
            EXPECT_TRUE((Files{readAll(path), readAll(memo), readAll(cdx)}) == beforeWrite) << "a refused append wrote";
            continue;
        }
        w->go(1);
        w->put("name", QString("changed name"));
        w->flush();
        w.reset();
        auto again = WorkArea::open(path, OpenMode::Shared, {}, kTags);
        Shown after = look(*again);
        EXPECT_TRUE(after.ordersFit) << "the index does not fit the rows after a write";
        ASSERT_EQ(after.rows.size(), seen.rows.size() + 1);
        seen.rows[0].name = "changed name";
        after.rows.pop_back();
        after.ordersFit = seen.ordersFit = true;
        EXPECT_TRUE(after == seen) << "a write changed rows it did not touch";
    }
    std::printf("damaged tables: %d cases: %d refused, %d opened read-only, %d written after the damage was told, "
                "%d written showing what they held, %d of them refusing a value the damaged field cannot hold; %d field "
                "types changed to another valid type (not told: nothing tells them from real ones) (written, by place:",
                cases, refused, readOnly, writtenTold, writtenSame, valueRefused, plausible);
    for (const auto& [p, n] : byPlace) std::printf(" %s %d", p.c_str(), n);
    std::printf(")\n");
    EXPECT_GT(refused, 0);
    EXPECT_GT(readOnly, 0);
}
