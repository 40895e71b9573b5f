// Index files of a 100,000-row item table: opening one against building it from sorted
// keys, and keeping it current while 10,000 keys are added.
#include <benchmark/benchmark.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include "platform/cdx/cdxfile.h"
#include "platform/table/indexkey.h"

using namespace hl::cdx;

namespace {

constexpr quint32 kRows = 100000;

bool entryLess(const Entry& a, const Entry& b) { return compareEntries(a.key, a.recno, b.key, b.recno) < 0; }

QByteArray nameKey(QRandomGenerator& rng) {
    static const char* words[] = {"Tiffany", "lamp", "Ming", "vase", "oak", "chest", "clock", "brass",
                                  "silver", "spoon", "Royal Doulton", "figure", "Victorian", "mirror"};
    QString text;
    for (int i = 0, n = 1 + int(rng.bounded(3)); i < n; ++i)
        text += QString::fromLatin1(words[rng.bounded(int(std::size(words)))]) + ' ';
    text += QString::number(rng.bounded(100000));
    return hl::indexkey::character(text.toUpper(), 30);
}

// The item table's kind of tags: item ID (char 20, in row order), name (char 30), price
// and date (numeric).
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::vector<TagBuild> tags;
    std::vector<TagSpec> specs;
    Fixture() {
        QRandomGenerator rng(1);
        tags.resize(4);
        tags[0].spec = {"ITEMID", "itemid", "", 20, KeyType::Character, false, false};
        tags[1].spec = {"NAME", "UPPER(name)", "", 30, KeyType::Character, false, false};
        tags[2].spec = {"PRICE", "sellprice", "", 8, KeyType::Binary, false, false};
        tags[3].spec = {"ACQUIRED", "acquired", "", 8, KeyType::Binary, false, false};
        for (quint32 r = 1; r <= kRows; ++r) {
            tags[0].entries.push_back({hl::indexkey::character(QString("A%1").arg(r, 7, 10, QChar('0')), 20), r});
            tags[1].entries.push_back({nameKey(rng), r});
            tags[2].entries.push_back({hl::indexkey::numeric(double(rng.bounded(1000000)) / 100), r});
            tags[3].entries.push_back({hl::indexkey::date(QDate(1990, 1, 1).addDays(rng.bounded(12000))), r});
        }
        for (TagBuild& t : tags) {
            std::sort(t.entries.begin(), t.entries.end(), entryLess);
            specs.push_back(t.spec);
        }
        path = dir.filePath("item.cdx");
        CdxFile::build(path, tags);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A fresh copy of the built file, opened for writing (not timed).
std::unique_ptr<CdxFile> workingCopy(benchmark::State& state, Fixture& fx, const QString& work) {
    state.PauseTiming();
    QFile::remove(work);
    QFile::copy(fx.path, work);
    auto f = CdxFile::open(work, CdxFile::Mode::ReadWrite);
    f->verify(fx.specs);
    state.ResumeTiming();
    return f;
}

// What the engine does at open: read the directory, check the layout and every key count.
void BM_OpenAndVerify(benchmark::State& state) {
    Fixture& fx = fixture();
    for (auto _ : state) {
        auto f = CdxFile::open(fx.path, CdxFile::Mode::ReadWrite);
        f->verify(fx.specs);
        quint64 n = 0;
        for (const TagSpec& t : fx.specs) n += f->count(t.name);
        if (n != 4 * kRows) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_OpenAndVerify)->Unit(benchmark::kMillisecond);

// Open and read every key of every tag back.
void BM_OpenAndReadAll(benchmark::State& state) {
    Fixture& fx = fixture();
    for (auto _ : state) {
        auto f = CdxFile::open(fx.path, CdxFile::Mode::ReadOnly);
        f->verify(fx.specs);
        size_t n = 0;
        for (const TagSpec& t : fx.specs) n += f->entries(t.name).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OpenAndReadAll)->Unit(benchmark::kMillisecond);

// Rebuilding the file from the keys, sorted already (the engine has them in order).
void BM_BuildFromSortedKeys(benchmark::State& state) {
    Fixture& fx = fixture();
    const QString out = fx.dir.filePath("rebuilt.cdx");
    for (auto _ : state) CdxFile::build(out, fx.tags);
}
BENCHMARK(BM_BuildFromSortedKeys)->Unit(benchmark::kMillisecond);

// Rebuilding with the sort: the keys in record order, as a table scan gives them.
void BM_SortAndBuild(benchmark::State& state) {
    Fixture& fx = fixture();
    const QString out = fx.dir.filePath("rebuilt.cdx");
    std::vector<TagBuild> byRecord = fx.tags;
    for (TagBuild& t : byRecord)
        std::sort(t.entries.begin(), t.entries.end(), [](const Entry& a, const Entry& b) { return a.recno < b.recno; });
    for (auto _ : state) {
        std::vector<TagBuild> tags = byRecord;
        for (TagBuild& t : tags) std::sort(t.entries.begin(), t.entries.end(), entryLess);
        CdxFile::build(out, tags);
    }
}
BENCHMARK(BM_SortAndBuild)->Unit(benchmark::kMillisecond);

// Rows appended: each adds its key to every tag (item IDs in order, the rest anywhere).
void BM_Append10000Rows(benchmark::State& state) {
    Fixture& fx = fixture();
    const QString work = fx.dir.filePath("work.cdx");
    QRandomGenerator rng(9);
    for (auto _ : state) {
        auto f = workingCopy(state, fx, work);
        for (quint32 r = kRows + 1; r <= kRows + 10000; ++r) {
            f->insert("ITEMID", hl::indexkey::character(QString("A%1").arg(r, 7, 10, QChar('0')), 20), r);
            f->insert("NAME", nameKey(rng), r);
            f->insert("PRICE", hl::indexkey::numeric(double(rng.bounded(1000000)) / 100), r);
            f->insert("ACQUIRED", hl::indexkey::date(QDate(1990, 1, 1).addDays(rng.bounded(12000))), r);
        }
    }
    state.counters["keys"] = 40000;
}
BENCHMARK(BM_Append10000Rows)->Unit(benchmark::kMillisecond);

// One tag: 10,000 keys inserted at random places.
void BM_Insert10000Keys(benchmark::State& state) {
    Fixture& fx = fixture();
    const QString work = fx.dir.filePath("work.cdx");
    QRandomGenerator rng(5);
    for (auto _ : state) {
        auto f = workingCopy(state, fx, work);
        for (quint32 r = kRows + 1; r <= kRows + 10000; ++r) f->insert("NAME", nameKey(rng), r);
    }
}
BENCHMARK(BM_Insert10000Keys)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
