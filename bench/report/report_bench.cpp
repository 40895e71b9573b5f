// A 10,000-row item list grouped by category, laid out and written to PDF.
// Leaves the last PDF as bench_report_itemlist.pdf in the working folder to look at.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include "platform/report/reportwriter.h"

using namespace hl;
using namespace hl::report;

// Times the same grouped item list twice, once only laid out and once written to PDF, so the
// difference shows what the PDF costs. Both benchmarks make their table and writer before the
// timed loop, which leaves rendering alone in the figures. The rows are computed from their index
// without random numbers and come out one category after another.
static MemTable makeItems(int n) {
    MemTable t({FieldDef::C("id", 20), FieldDef::C("name", 60), FieldDef::C("desc", 80), FieldDef::C("category", 40),
                FieldDef::D("acq_date"), FieldDef::N("quantity", 4), FieldDef::Y("cost"), FieldDef::Y("sellprice"),
                FieldDef::C("location", 30)});
    static const char* cats[] = {"Art Glass", "Clocks", "Depression Glass", "Furniture", "Jewelry", "Lamps",
                                 "Pottery", "Silver", "Textiles", "Toys"};
    // Runs parallel to cats: one index picks both, so the two lists must keep the same length and
    // order.
    static const char* names[] = {"Carnival glass bowl", "Mantel clock, walnut case", "Sherbet, green",
                                  "Oak washstand", "Cameo brooch", "Hurricane lamp", "Stoneware crock",
                                  "Sterling cream jug", "Quilt, log cabin", "Tin wind-up car"};
    const int per = n / 10;
    for (int i = 0; i < n; ++i) {
        // For 10,000 rows per is 1000, so row 999 is still Art Glass and row 1000 starts Clocks.
        // With 25 rows the leftovers join the last category, and below 10 rows qMax prevents a
        // division by zero.
        const int c = qMin(9, i / qMax(1, per));
        t.appendBlank();
        // Row 0 becomes AR-00001 and row 1000 becomes CL-01001.
        t.set("id", Value(QString("%1-%2").arg(QString(cats[c]).left(2).toUpper()).arg(i + 1, 5, 10, QChar('0'))));
        t.set("name", Value(QString(names[c])));
        t.set("desc", Value(QString("Good condition, minor wear; bought at estate sale lot %1").arg(i % 97)));
        t.set("category", Value(QString(cats[c])));
        t.set("acq_date", Value(QDate(2019, 1, 1).addDays(i % 2000)));
        t.set("quantity", Value(double(1 + i % 3)));
        // Costs start at 5.00, rise by 0.37 a row and wrap before 205.00.
        t.set("cost", Value(Money::fromCents(500 + (i * 37) % 20000)));
        t.set("sellprice", Value(Money::fromCents(1250 + (i * 53) % 45000)));
        t.set("location", Value(QString("Booth %1").arg(1 + i % 12)));
    }
    return t;
}

// Shared by both benchmarks, so their reports differ only in the output.
static const ReportVars kVars{{"title", Value("Item Detail Report")}, {"company", Value("Main Street Antiques")},
                              {"collection", Value("Sample")}, {"hide", Value(false)}};

static void BM_ItemList10k_Layout(benchmark::State& state) {
    MemTable t = makeItems(int(state.range(0)));
    ReportWriter w;
    w.setLayoutFolder(HL_BENCH_LAYOUTS);
    int pages = 0;
    for (auto _ : state) pages = w.render("itemlist", t, kVars).pageCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ItemList10k_Layout)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ItemList10k_Pdf(benchmark::State& state) {
    MemTable t = makeItems(int(state.range(0)));
    ReportWriter w;
    w.setLayoutFolder(HL_BENCH_LAYOUTS);
    // Each pass writes to this one path, so the size read after the loop is that of the last PDF.
    const QString pdf = QDir::current().filePath("bench_report_itemlist.pdf");
    int pages = 0;
    for (auto _ : state) pages = w.renderToPdf("itemlist", t, pdf, kVars).pages;
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_ItemList10k_Pdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, and otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
