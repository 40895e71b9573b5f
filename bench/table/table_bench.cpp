// Figures for the table engine on a generated item table (about 90 fields with memos,
// 16 index tags): open with every tag read from the index file, or built when the file is
// missing, 10,000 appends with the index file kept current, full scan, seek, append, replace, pack,
// and beside them the time python3 with dbfread takes to read the same file.
//   bench_table [--rows=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"

using namespace hl;

namespace {

// Row count of the generated table. main sets it before a benchmark runs, and it has to stay fixed
// after data() has built the table: the seek, replace and append benchmarks derive their record
// numbers from it.
int g_rows = 100000;

// Gives 20 named fields plus 40 + 20 + 5 + 5 numbered ones, 90 in all. The fields shape the file
// at creation, while the tags are passed separately at each open, so callers can take either part
// alone.
TableLayout itemLayout() {
    TableLayout l;
    l.name = "vaultix";
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("id", 20), FieldDef::N("onlineid", 6), FieldDef::C("name", 40),
                FieldDef::C("desc", 60), FieldDef::C("category", 40), FieldDef::C("scategory", 40), FieldDef::C("manuf", 40),
                FieldDef::C("pattern", 40), FieldDef::C("location", 30), FieldDef::C("where_acq", 40), FieldDef::D("acq_date"),
                FieldDef::C("color", 20), FieldDef::Y("cost"), FieldDef::Y("dlrprice"), FieldDef::Y("sellprice"),
                FieldDef::M("notes"), FieldDef::M("history"), FieldDef::M("provenanc"), FieldDef::M("condnotes")};
    // The number is padded to two digits, so i = 1 gives "c01" and i = 40 gives "c40". The fill in
    // Data uses the padded names "c01" and "n01"; the logical and date fields further down are not
    // padded ("l1", "d1").
    for (int i = 1; i <= 40; ++i) l.fields.append(FieldDef::C(QString("c%1").arg(i, 2, 10, QChar('0')), 20));
    for (int i = 1; i <= 20; ++i) l.fields.append(FieldDef::N(QString("n%1").arg(i, 2, 10, QChar('0')), 10, 2));
    for (int i = 1; i <= 5; ++i) l.fields.append(FieldDef::L(QString("l%1").arg(i)));
    for (int i = 1; i <= 5; ++i) l.fields.append(FieldDef::D(QString("d%1").arg(i)));
    // The first three tags are keyed on upper-cased text, so a seek through them needs an
    // upper-cased key, as BM_SeekByName passes. The others are keyed on the plain field, dates and
    // amounts included.
    l.tags = {{"name", "UPPER(name)"}, {"id", "UPPER(id)"}, {"desc", "UPPER(desc)"}, {"category", "category"},
              {"scategory", "scategory"}, {"manuf", "manuf"}, {"pattern", "pattern"}, {"location", "location"},
              {"where_acq", "where_acq"}, {"acq_date", "acq_date"}, {"color", "color"}, {"cost", "cost"},
              {"dlrprice", "dlrprice"}, {"sellprice", "sellprice"}, {"serialno", "serialno"}, {"onlineid", "onlineid"}};
    return l;
}

// The multiplication scatters the names so that name order differs from record order: 1 gives
// "Item 7919 1", 127 gives "Item 5710 127" after the remainder wraps. The trailing number keeps
// each name unique, and the same number always gives the same name, so a seek can rebuild its key.
QString itemName(int i) { return QString("Item %1 %2").arg((i * 7919) % 1000003).arg(i); }

// Owns the temporary folder with the master table. Benchmarks that change rows or delete the index
// work on a copy from copyTable, so the later ones still find the generated state.
struct Data {
    QTemporaryDir dir;
    QString path;
    double generateSeconds = 0;
    Data() {
        path = dir.path() + "/vaultix.dbf";
        QElapsedTimer t;
        t.start();
        // Filled without tags, then opened once with them: the index file is written once.
        TableLayout l = itemLayout();
        l.tags.clear();
        WorkArea::create(path, l);
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, {});
        // One memory row is filled again for each record. Fields the loop does not set, such as
        // dlrprice or history, stay blank throughout.
        MemTable row(w->fields());
        row.appendBlank();
        // The fixed seed makes each run with the same row count produce the same data. Adding or
        // moving an rng() call below changes the values drawn after it.
        std::mt19937 rng(1);
        const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "Clocks", "Textiles", "Toys"};
        for (int i = 1; i <= g_rows; ++i) {
            row.set("serialno", i);
            row.set("id", QString("ID-%1").arg(i));
            row.set("onlineid", i);
            row.set("name", itemName(i));
            row.set("desc", QString("A description of item %1 with some words").arg(i));
            row.set("category", cats[int(rng() % cats.size())]);
            row.set("scategory", QString("Sub %1").arg(rng() % 50));
            row.set("manuf", QString("Maker %1").arg(rng() % 300));
            row.set("location", QString("Shelf %1").arg(rng() % 80));
            // Adds 0 to 11,999 days, so the dates run from 1 January 1990 to 8 November 2022.
            row.set("acq_date", QDate(1990, 1, 1).addDays(qint64(rng() % 12000)));
            row.set("cost", Money::fromCents(qint64(rng() % 1000000)));
            row.set("sellprice", Money::fromCents(qint64(rng() % 2000000)));
            row.set("notes", QString("Notes for item %1: bought at auction, small chip on the rim.").arg(i));
            row.set("c01", QString("filler %1").arg(i));
            // Two decimals to match the field: a draw of 12345 becomes 123.45, and the largest
            // value is 999.99.
            row.set("n01", double(rng() % 100000) / 100);
            w->appendFrom(row);
        }
        w->flush();
        // The first exclusive handle must be gone before the same file is opened exclusively
        // again.
        w.reset();
        // The returned work area is dropped at once, which closes the table again. What stays
        // behind is the index file that BM_OpenWithAllTags expects to find.
        WorkArea::open(path, OpenMode::Exclusive, {}, itemLayout().tags);
        generateSeconds = t.elapsed() / 1000.0;
    }
};

// The table is built on the first call, so after main has read --rows, and only once per process.
// BM_Generate is registered first and takes that cost in a full run.
Data& data() {
    static Data d;
    return d;
}

// A copy of the generated table's files (table, memos, index) at `path`.
void copyTable(const QString& path) {
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        // QFile::copy does not overwrite, so an older copy has to go first. chopped(4) cuts ".dbf"
        // off: "copy.dbf" gives "copy", then "copy.fpt" and "copy.cdx".
        QFile::remove(path.chopped(4) + ext);
        QFile::copy(data().path.chopped(4) + ext, path.chopped(4) + ext);
    }
}

// Measures nothing itself: it reports the seconds the Data constructor stored, which is why it is
// registered with manual time and a single iteration.
void BM_Generate(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(data().generateSeconds);
    state.counters["rows"] = g_rows;
    state.counters["bytes"] = double(QFile(data().path).size());
}

void BM_OpenWithAllTags(benchmark::State& state) {
    const auto tags = itemLayout().tags;
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    for (auto _ : state) {
        // The work area is closed at the end of each iteration, so the figure covers opening and
        // closing.
        auto w = WorkArea::open(data().path, mode, {}, tags);
        benchmark::DoNotOptimize(w->recCount());
    }
}

// The rows alone: a copy without its index file opened without tags.
void BM_OpenWithoutTags(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    copyTable(path);
    QFile::remove(path.chopped(4) + ".cdx");
    for (auto _ : state) {
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, {});
        benchmark::DoNotOptimize(w->recCount());
    }
}

// What an open costs when the index file is missing (or unfit): every tag built from the
// rows and the file written anew.
void BM_OpenRebuildingAllTags(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    copyTable(path);
    const auto tags = itemLayout().tags;
    for (auto _ : state) {
        state.PauseTiming();
        // Each open leaves a new index file behind. Without this removal only the first iteration
        // would build the tags; the pause keeps the deletion out of the figure.
        QFile::remove(path.chopped(4) + ".cdx");
        state.ResumeTiming();
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, tags);
        benchmark::DoNotOptimize(w->recCount());
    }
}

// 10,000 rows appended (a serial number, a name and a memo each) and the table closed, the
// index file current for every tag (shared: after each change; exclusive: at the close).
void BM_Append10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy for each iteration, so the appends always start from g_rows rows instead of
        // a table grown by the iteration before.
        copyTable(path);
        auto w = WorkArea::open(path, mode, {}, itemLayout().tags);
        state.ResumeTiming();
        for (int i = g_rows + 1; i <= g_rows + 10000; ++i) {
            w->appendBlank();
            w->put("serialno", i);
            w->put("name", itemName(i));
            w->put("notes", QString("a new item"));
        }
        w.reset();  // in exclusive use the index file is brought up to date here
    }
}

// The table is opened before the loop, so only the walk over the rows is timed. The second
// argument chooses whether the walk follows the name tag.
void BM_FullScan(benchmark::State& state) {
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    auto w = WorkArea::open(data().path, mode, {}, itemLayout().tags);
    if (state.range(1)) w->setOrder("name");
    // Looked up once, so the scan does not pay for finding the field by name on each row.
    const int cost = w->fieldIndex("cost");
    for (auto _ : state) {
        qint64 n = 0, sum = 0;
        for (w->goTop(); !w->eof(); w->skip()) {
            sum += w->value(cost).toMoney().raw();
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(n);
    }
}

void BM_SeekByName(benchmark::State& state) {
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    auto w = WorkArea::open(data().path, mode, {}, itemLayout().tags);
    w->setOrder("name");
    std::mt19937 rng(2);
    qint64 hits = 0;
    // The draw lies between 1 and g_rows, so each key belongs to a generated row and each seek
    // must hit. A hit adds one, and the total is compared with the iteration count after the loop.
    // Building the key is part of the time.
    for (auto _ : state) hits += w->seek(itemName(1 + int(rng() % g_rows)).toUpper());
    if (hits != qint64(state.iterations())) state.SkipWithError("a seek missed");
}

void BM_Query(benchmark::State& state) {
    auto w = WorkArea::open(data().path, OpenMode::Exclusive, {}, itemLayout().tags);
    for (auto _ : state) {
        // The category was drawn evenly from eight values, so about 12,500 of 100,000 rows pass
        // the filter.
        auto rs = ResultSet::select(*w, [](const WorkArea& a) { return a.trimmed("category") == "Glass"; }, "name");
        benchmark::DoNotOptimize(rs->count());
    }
}

// Times one append with its three puts. The table keeps growing over the iterations, and it is
// closed only after the loop, so work left for the close is not in this figure, unlike in
// BM_Append10000.
void BM_AppendAndPut(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    copyTable(path);
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    auto w = WorkArea::open(path, mode, {}, itemLayout().tags);
    int i = g_rows;
    for (auto _ : state) {
        w->appendBlank();
        w->put("serialno", ++i);
        w->put("name", itemName(i));
        w->put("notes", QString("a new item"));
    }
}

void BM_ReplaceName(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    copyTable(path);
    const OpenMode mode = state.range(0) ? OpenMode::Shared : OpenMode::Exclusive;
    auto w = WorkArea::open(path, mode, {}, itemLayout().tags);
    std::mt19937 rng(3);
    int k = 0;
    for (auto _ : state) {
        w->go(1 + qint64(rng() % g_rows));
        // The counter makes each new name different from the one the record holds, so the name key
        // changes with each put.
        w->put("name", QString("Renamed %1").arg(++k));
    }
}

void BM_Pack(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/copy.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        copyTable(path);
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, itemLayout().tags);
        // Marks records 1, 11, 21 and so on: 10,000 of 100,000, leaving 90,000 after the pack. A
        // packed table has none left to remove, hence the new copy in each iteration.
        for (qint64 r = 1; r <= w->recCount(); r += 10) {
            w->go(r);
            w->markDeleted();
        }
        state.ResumeTiming();
        w->pack();
        benchmark::DoNotOptimize(w->recCount());
    }
}

// The same file read by python3 with dbfread, records and memos loaded.
void BM_PythonDbfread(benchmark::State& state) {
    // With -c, the path that follows the script arrives as sys.argv[1]. The script prints its
    // record count so that the result can be checked.
    const QString script = QStringLiteral(
        "import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1],encoding='cp1252',load=True)\n"
        "print(len(t.records))\n");
    for (auto _ : state) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start("/usr/bin/python3", {"-c", script, data().path});
        // Waits up to ten minutes, since the default limit of 30 seconds could end the wait early.
        // The time includes starting the interpreter and importing the module.
        p.waitForFinished(600000);
        state.SetIterationTime(t.elapsed() / 1000.0);
        // Empty or unreadable output converts to 0, so a script that failed is reported here as
        // well.
        if (p.readAllStandardOutput().trimmed().toInt() != g_rows) state.SkipWithError("dbfread did not read every row");
    }
}

} // namespace

// Benchmarks run in the order of registration, so this one stays first.
BENCHMARK(BM_Generate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithAllTags)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithoutTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRebuildingAllTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append10000)->ArgName("shared")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
// The four pairs cover both open modes, each without and with the name order.
BENCHMARK(BM_FullScan)->ArgNames({"shared", "byname"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekByName)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendAndPut)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceName)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pack)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonDbfread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Read before the first call of data(), which fixes the table's size. "--rows=" has seven
    // characters, so "--rows=5000" gives 5000.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--rows=")) g_rows = QByteArray(argv[i]).mid(7).toInt();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
