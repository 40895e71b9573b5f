// Figures for the item search on a generated item table of the program's own layout (every
// item with a description, lookups, a long text and two user fields): the search for a
// word few items hold, for one every item holds, and beside them `grep -ci` over the same
// table and memo bytes, which reads the files once without knowing fields or rows.
//   bench_itemsearch [--rows=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include "items/search.h"
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"

using namespace hl;

namespace {

int g_rows = 100000;

struct Data {
    QTemporaryDir dir;
    QString path;
    Data() {
        path = dir.path() + "/vaultix.dbf";
        TableLayout l = layout("vaultix");
        l.tags.clear();
        WorkArea::create(path, l);
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, {});
        MemTable row(w->fields());
        row.appendBlank();
        std::mt19937 rng(7);
        const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "Clocks", "Textiles", "Toys"};
        const QStringList woods = {"mahogany", "walnut", "cherry", "maple", "pine", "birch"};
        for (int i = 1; i <= g_rows; ++i) {
            row.set("serialno", qint64(i));
            row.set("id", QString("ID-%1").arg(i));
            row.set("name", QString("Item %1 %2").arg((i * 7919) % 1000003).arg(i));
            // One item in a thousand is of oak.
            const QString wood = i % 1000 == 0 ? QString("Oak") : woods[int(rng() % woods.size())];
            row.set("desc", QString("A %1 piece with some words, number %2").arg(wood).arg(i));
            row.set("category", cats[int(rng() % cats.size())]);
            row.set("manuf", QString("Maker %1").arg(rng() % 300));
            row.set("location", QString("Shelf %1").arg(rng() % 80));
            row.set("memo1", QString("Bought at auction in %1, small chip on the rim, a few scratches on the base; "
                                     "cleaned and waxed, kept in the back room.").arg(1950 + int(rng() % 70)));
            row.set("userdef01", QString("Lot %1").arg(rng() % 5000));
            row.set("userdef05", QString("Notes for item %1").arg(i));
            w->appendFrom(row);
        }
        w->flush();
    }
};

Data& data() {
    static Data d;
    return d;
}

void BM_Search(benchmark::State& state, const char* word, qint64 expected) {
    const ItemSearch search(QString::fromLatin1(word));
    qint64 hits = 0;
    for (auto _ : state) {
        hits = search.run(data().path).size();
        benchmark::DoNotOptimize(hits);
    }
    if (expected >= 0 && hits != expected) state.SkipWithError("the search found another number of items");
    state.counters["rows"] = g_rows;
    state.counters["hits"] = double(hits);
}

void BM_SearchFew(benchmark::State& state) { BM_Search(state, "oak", g_rows / 1000); }
void BM_SearchEvery(benchmark::State& state) { BM_Search(state, "AUCTION", g_rows); }
void BM_SearchNone(benchmark::State& state) { BM_Search(state, "zebrawood", 0); }

// grep over the table and its memo file: the floor of a search that reads the files once.
void BM_GrepCountIgnoringCase(benchmark::State& state) {
    const QString fpt = data().path.left(data().path.size() - 3) + "fpt";
    for (auto _ : state) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start("grep", {"-ci", "oak", data().path, fpt});
        p.waitForFinished(600000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (p.exitStatus() != QProcess::NormalExit) state.SkipWithError("grep did not run");
    }
    state.counters["bytes"] = double(QFileInfo(data().path).size() + QFileInfo(fpt).size());
}

} // namespace

BENCHMARK(BM_SearchFew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEvery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepCountIgnoringCase)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--rows=")) g_rows = QByteArray(argv[i]).mid(7).toInt();
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
