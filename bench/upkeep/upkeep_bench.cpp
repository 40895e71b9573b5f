// Figures for data maintenance on a generated collection (the program's own item and
// sold-items layouts, 100,000 items by default): a full scan of the item table as the
// yardstick, the reindex of the item table (index file rebuilt beside it, memo file
// compacted), a pack of it, the reindex of the sold-items table (packed), and a quick backup of the collection
// folder beside `cp -r` of the same folder.
//   [HL_ROWS=N] bench_upkeep [benchmark options]
#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"
#include "upkeep/quickbackup.h"
#include "upkeep/reindex.h"

using namespace hl;

namespace {

// The collection's items: HL_ROWS, else 100,000.
const int g_rows = qEnvironmentVariableIntValue("HL_ROWS") > 0 ? qEnvironmentVariableIntValue("HL_ROWS") : 100000;

void fill(const QString& dbf, const QString& table, int rows, int deletedEvery) {
    TableLayout l = layout(table);
    l.tags.clear();
    WorkArea::create(dbf, l);
    auto w = WorkArea::open(dbf, OpenMode::Exclusive, table, {});
    MemTable row(w->fields());
    row.appendBlank();
    const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "Clocks", "Textiles", "Toys"};
    for (int i = 1; i <= rows; ++i) {
        row.set("serialno", i);
        row.set("id", QString("ID-%1").arg(i));
        row.set("name", QString("Item %1 %2").arg((i * 7919) % 1000003).arg(i));
        row.set("desc", QString("A description of item %1").arg(i));
        row.set("category", cats[i % cats.size()]);
        row.set("scategory", QString("Sub %1").arg(i % 50));
        row.set("manuf", QString("Maker %1").arg(i % 300));
        row.set("location", QString("Shelf %1").arg(i % 80));
        row.set("acq_date", QDate(1990, 1, 1).addDays(i % 12000));
        row.set("cost", Money::fromCents(qint64(i % 100000)));
        row.set("sellprice", Money::fromCents(qint64(i % 200000)));
        row.set("memo1", QString("Notes for item %1: bought at auction, small chip on the rim.").arg(i));
        w->appendFrom(row);
        if (deletedEvery && i % deletedEvery == 0) w->markDeleted();
    }
    w->flush();
    w.reset();
    WorkArea::open(dbf, OpenMode::Exclusive, table, layout(table).tags);
}

struct Collection {
    QTemporaryDir dir;
    QString folder;
    Collection() {
        folder = dir.path() + "/sample";
        QDir().mkpath(folder);
        fill(folder + "/vaultix.dbf", "vaultix", g_rows, 0);
        fill(folder + "/disposed.dbf", "disposed", g_rows / 5, 10);
    }
};
Collection& collection() {
    static Collection c;
    return c;
}

void BM_FullScan(benchmark::State& state) {
    Collection& c = collection();
    for (auto _ : state) {
        auto t = WorkArea::open(c.folder + "/vaultix.dbf", OpenMode::Exclusive, "vaultix", layout("vaultix").tags);
        qint64 n = 0;
        for (t->goTop(); !t->eof(); t->skip()) n += t->trimmed("name").size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_ReindexItems(benchmark::State& state) {
    Collection& c = collection();
    const upkeep::ReindexStep step = upkeep::reindexSteps()[0];  // vaultix: tags, memo compacted
    for (auto _ : state) upkeep::reindexTable(c.folder, step);
}

void BM_ReindexAndPackSold(benchmark::State& state) {
    Collection& c = collection();
    const upkeep::ReindexStep step = upkeep::reindexSteps()[1];  // disposed: packed, tags
    for (auto _ : state) upkeep::reindexTable(c.folder, step);
}

void BM_PackItems(benchmark::State& state) {
    Collection& c = collection();
    const upkeep::ReindexStep step{QStringLiteral("vaultix"), false, {}, true, true};  // packed, memo compacted, tags
    for (auto _ : state) upkeep::reindexTable(c.folder, step);
}

void BM_QuickBackup(benchmark::State& state) {
    Collection& c = collection();
    QDateTime when(QDate(2026, 1, 1), QTime(10, 0));
    for (auto _ : state) {
        const QString made = upkeep::quickbackup::make(c.folder, when);
        state.PauseTiming();
        QDir(made).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_CopyWithCp(benchmark::State& state) {
    Collection& c = collection();
    const QString target = c.dir.path() + "/copy";
    for (auto _ : state) {
        QProcess p;
        p.start("cp", {"-r", c.folder, target});
        p.waitForFinished(600000);
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FullScan)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReindexItems)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReindexAndPackSold)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackItems)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickBackup)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWithCp)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
