// An item report over a 100,000-item table: the count of the criteria, the record filter,
// the order and the layout written to PDF, beside a plain full scan of the same table.
// Leaves the last PDF as bench_reports_rep002.pdf in the working folder to look at.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include "platform/table/workspace.h"
#include "reports/itemreports.h"
#include "reports/reportrun.h"
#include "platform/ui/scriptedui.h"
#include "tables/layouts.h"
#include "tables/state.h"

using namespace hl;
using namespace hl::reports;

namespace {

constexpr int kItems = 100000;

// One item table of kItems rows in ten categories, made once.
struct World {
    QTemporaryDir dir;
    Workspace ws;
    State state;
    ScriptedUi ui;

    World() {
        const QString path = dir.filePath("vaultix.dbf");
        const TableLayout& l = layout(QStringLiteral("vaultix"));
        WorkArea::create(path, l);
        WorkArea& v = ws.open(path, OpenMode::Exclusive, QStringLiteral("vaultix"), l.tags);
        static const char* cats[] = {"Art Glass", "Clocks", "Depression Glass", "Furniture", "Jewelry",
                                     "Lamps",     "Pottery", "Silver",          "Textiles",  "Toys"};
        static const char* names[] = {"Carnival glass bowl", "Mantel clock, walnut case", "Sherbet, green",
                                      "Oak washstand", "Cameo brooch", "Hurricane lamp", "Stoneware crock",
                                      "Sterling cream jug", "Quilt, log cabin", "Tin wind-up car"};
        for (int i = 0; i < kItems; ++i) {
            const int c = (i * 7) % 10;
            v.appendBlank();
            v.put("id", QString("%1-%2").arg(QString(cats[c]).left(2).toUpper()).arg(i + 1, 6, 10, QChar('0')));
            v.put("name", QString("%1 %2").arg(names[c]).arg(i % 997));
            v.put("desc", QString("Good condition, minor wear; estate lot %1").arg(i % 97));
            v.put("category", QString(cats[c]));
            v.put("location", QString("Booth %1").arg(1 + i % 12));
            v.put("acq_date", QDate(2019, 1, 1).addDays(i % 2000));
            v.put("quantity", double(i % 4));  // a quarter of the items have none in stock
            v.put("cost", Money::fromCents(500 + (i * 37) % 20000));
            v.put("sellprice", Money::fromCents(1250 + (i * 53) % 45000));
            v.put("serialno", double(i + 1));
        }
        v.flush();
    }
};

World& world() {
    static World w;
    return w;
}

void BM_FullScan(benchmark::State& s) {
    WorkArea& v = world().ws["vaultix"];
    v.setOrder(QString());
    const int qty = v.fieldIndex("quantity");
    qint64 rows = 0;
    for (auto _ : s) {
        rows = 0;
        double sum = 0;
        for (v.goTop(); !v.eof(); v.skip(1)) {
            sum += v.value(qty).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    s.counters["rows"] = double(rows);
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Item Summary Report" in item-name order over the items with stock: the count of the
// criteria (as the label and sale pages make it), then the run with its record filter and
// order, the layout written to PDF.
void BM_ItemReportToPdf(benchmark::State& s) {
    World& w = world();
    report::ReportWriter writer;
    writer.setLayoutFolder(HL_BENCH_LAYOUTS);
    const QString pdf = QDir::current().filePath("bench_reports_rep002.pdf");
    ReportCriteria c;
    c.ord = "Item Name";
    c.repformat = "Item Summary Report";
    c.allqty = false;
    int pages = 0;
    qint64 counted = 0;
    for (auto _ : s) {
        WorkArea& v = w.ws["vaultix"];
        const ConditionSet set = collectConditions(c, ReportPage::ItemReports);
        counted = v.query(set.predicate(v)).size();
        runItemReport(w.ws, w.state, w.ui,
                      [&](const QString& layout, Cursor& rows, report::PrintMode, const report::ReportVars& vars) {
                          pages = writer.renderToPdf(layout, rows, pdf, vars).pages;
                      },
                      c, QDate(2024, 7, 1));
    }
    s.counters["counted"] = double(counted);
    s.counters["pages"] = pages;
    s.counters["bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_ItemReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run without the layout: the count, the filter, the order and one walk of the
// rows that pass, so the layout's share of the time above shows.
void BM_ItemReportWithoutLayout(benchmark::State& s) {
    World& w = world();
    ReportCriteria c;
    c.ord = "Item Name";
    c.repformat = "Item Summary Report";
    c.allqty = false;
    qint64 walked = 0;
    for (auto _ : s) {
        WorkArea& v = w.ws["vaultix"];
        const ConditionSet set = collectConditions(c, ReportPage::ItemReports);
        benchmark::DoNotOptimize(v.query(set.predicate(v)).size());
        runItemReport(w.ws, w.state, w.ui,
                      [&](const QString&, Cursor& rows, report::PrintMode, const report::ReportVars&) {
                          walked = 0;
                          for (rows.goTop(); !rows.eof(); rows.skip(1)) ++walked;
                      },
                      c, QDate(2024, 7, 1));
    }
    s.counters["rows"] = double(walked);
}
BENCHMARK(BM_ItemReportWithoutLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    world();  // the table is made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
