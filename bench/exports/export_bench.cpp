// Figures for the Excel export on a generated collection (the program's own item table
// layout, 100,000 items by default), and beside it LibreOffice headless converting the
// same 74 columns of the same rows from a CSV file to .xlsx.
//   bench_exports [--rows=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <random>
#include "exports/excelcolumns.h"
#include "exports/excelexport.h"
#include "platform/desktop/desktop.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "tables/layouts.h"

using namespace hl;
using namespace hl::exports;

namespace {

// Three manually timed measurements share one generated collection, which collection() builds on
// first use with the row count that main has put in g_rows. Each passes its own seconds to the
// benchmark library, so the CSV text, the size check and the removal of the workbook stay out of
// the figures. The export comes before the LibreOffice run because it leaves its seconds in
// g_exportSeconds, from which the second run works out a ratio.
int g_rows = 100000;

// Given to the export job in place of a real desktop: openUrl starts no program yet reports
// success, so a run needs nobody at the screen.
struct OpensNothing : Desktop {
    bool openUrl(const QUrl&) override { return true; }
};

// Members are destroyed in reverse order, so the workspace goes before the temporary folder that
// holds its files; keep dir declared first.
struct Collection {
    QTemporaryDir dir;
    Workspace ws;
    double generateSeconds = 0;

    Collection() {
        QElapsedTimer t;
        t.start();
        const QString items = dir.path() + "/vaultix.dbf";
        // Filled without tags, then opened once with them: the index file is written once.
        TableLayout l = layout("vaultix");
        // Copied before the layout's own list is cleared, since ws.open below still needs the
        // definitions.
        const QList<TagDef> tags = l.tags;
        l.tags.clear();
        WorkArea::create(items, l);
        {
            // The inner scope ends this exclusive use of the table before ws.open asks for the
            // same file exclusively.
            auto w = WorkArea::open(items, OpenMode::Exclusive, {}, {});
            MemTable row(w->fields());
            // One record in memory serves every item: each pass overwrites the fields set below,
            // and the others stay blank.
            row.appendBlank();
            // The fixed seed gives the same rows on every run, so figures can be compared.
            std::mt19937 rng(1);
            const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "Clocks", "Textiles"};
            for (int i = 1; i <= g_rows; ++i) {
                row.set("serialno", i);
                // IDs do not follow row order: item 126 gets ID-997794, while item 127 wraps round
                // to ID-5710. None repeats at the default row count.
                row.set("id", QString("ID-%1").arg((i * 7919) % 1000003));
                row.set("onlineid", i);
                row.set("barcode", i);
                row.set("name", QString("Item %1").arg(i));
                row.set("desc", QString("A description of item %1 with some words").arg(i));
                row.set("category", cats[int(rng() % cats.size())]);
                row.set("scategory", QString("Sub %1").arg(rng() % 50));
                row.set("manuf", QString("Maker %1").arg(rng() % 300));
                row.set("location", QString("Shelf %1").arg(rng() % 80));
                row.set("quantity", qint64(rng() % 4));
                row.set("acq_date", QDate(1990, 1, 1).addDays(qint64(rng() % 12000)));
                row.set("cost", Money::fromCents(qint64(rng() % 1000000)));
                row.set("sellprice", Money::fromCents(qint64(rng() % 2000000)));
                row.set("memo1", QString("Bought at auction; a small chip on the rim of item %1.").arg(i));
                row.set("image1", QString("/home/dealer/Pictures/item%1.jpg").arg(i));
                w->appendFrom(row);
            }
            w->flush();
        }
        ws.open(items, OpenMode::Exclusive, "vaultix", tags);
        const QString label = dir.path() + "/label.dbf";
        WorkArea::create(label, layout("label"));
        ws.open(label, OpenMode::Exclusive).appendBlank();
        // Covers both tables, the rows and the index, but not the CSV file.
        generateSeconds = t.elapsed() / 1000.0;
    }

    // The same rows and columns as plain CSV text, in item-ID order.
    QString writeCsv() {
        const QString path = dir.path() + "/items.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Inner quotes are doubled, so 5" bowl becomes "5"" bowl". The text is taken by value
        // because replace changes it in place.
        auto quoted = [](QString s) { return '"' + s.replace('"', "\"\"") + '"'; };
        f.write((excelHeaders(ws).join(',') + '\n').toUtf8());
        WorkArea& v = ws["vaultix"];
        v.setOrder("id");
        QByteArray out;
        for (v.goTop(); !v.eof(); v.skip()) {
            QStringList cells;
            for (const ExcelColumn& c : excelColumns()) {
                const Value x = v.value(c.field);
                switch (c.kind) {
                case CellKind::AsStored: cells << quoted(x.toText()); break;
                case CellKind::Trimmed: cells << quoted(x.toText().trimmed()); break;
                case CellKind::Number: cells << QString::number(x.toDouble()); break;
                case CellKind::Money: cells << x.toMoney().toString(2); break;
                // An invalid date becomes an empty cell, which keeps the later columns in place.
                case CellKind::Date: cells << (x.toDate().isValid() ? x.toDate().toString(Qt::ISODate) : QString()); break;
                // Two fields make one cell: 555 in the column's field and 1234 in appphone give
                // "555-1234".
                case CellKind::Phone: cells << quoted(QString::number(x.toInt()) + "-" + v.trimmed("appphone")); break;
                }
            }
            out += (cells.join(',') + '\n').toUtf8();
            // Text is written out in pieces of a little over 1 MiB, so memory use does not grow
            // with the table; the write after the loop takes the remainder.
            if (out.size() > (1 << 20)) f.write(out), out.clear();
        }
        f.write(out);
        return path;
    }
};

// The first call fixes the size of the table, so it has to come after main has read --rows.
Collection& collection() {
    static Collection c;
    return c;
}

// Zero means not measured yet.
double g_exportSeconds = 0, g_officeSeconds = 0;

void BM_Generate(benchmark::State& state) {
    // Reports the seconds stored by the constructor, so the figure is the same whether or not this
    // call is the one that builds the collection.
    for (auto _ : state) state.SetIterationTime(collection().generateSeconds);
    state.counters["rows"] = g_rows;
}

void BM_ExcelExport(benchmark::State& state) {
    Collection& c = collection();
    ScriptedUi ui;
    OpensNothing desktop;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString folder = c.dir.path() + "/exports/";
        ExcelExport job(c.ws, ui, desktop);
        job.setFolder(folder);
        QElapsedTimer t;
        t.start();
        const QString path = job.run("Bench");
        g_exportSeconds = t.elapsed() / 1000.0;
        state.SetIterationTime(g_exportSeconds);
        // An empty path means the export failed; the texts gathered by the scripted UI then serve
        // as the error message.
        if (path.isEmpty()) state.SkipWithError(ui.texts().join(" ").toUtf8().constData());
        bytes = QFile(path).size();
        QFile::remove(path);
    }
    state.counters["rows"] = g_rows;
    state.counters["bytes"] = double(bytes);
}

void BM_LibreOfficeCsvToXlsx(benchmark::State& state) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice (soffice) is not installed");
        for (auto _ : state) {}
        return;
    }
    Collection& c = collection();
    // Written before the timer starts, so only the office process is measured, from launch to
    // exit.
    const QString csv = c.writeCsv();
    for (auto _ : state) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        // A profile of its own in the temporary folder keeps the run apart from the user's
        // settings and from an office already open.
        p.start(soffice, {"-env:UserInstallation=file://" + c.dir.path() + "/lo-profile", "--headless",
                          "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir",
                          c.dir.path() + "/office", csv});
        // -1 waits without limit; the default of 30 seconds could cut off a large conversion.
        p.waitForFinished(-1);
        g_officeSeconds = t.elapsed() / 1000.0;
        state.SetIterationTime(g_officeSeconds);
        // Success is judged by the workbook being there, not by the exit code.
        if (!QFile::exists(c.dir.path() + "/office/items.xlsx")) state.SkipWithError("LibreOffice wrote no workbook");
    }
    state.counters["rows"] = g_rows;
    // Left out when a filter has skipped the export. 12 seconds against 3 gives 4, so above 1 the
    // export was faster.
    if (g_exportSeconds > 0) state.counters["office_over_export"] = g_officeSeconds / g_exportSeconds;
}

} // namespace

BENCHMARK(BM_Generate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOfficeCsvToXlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// --rows=N, taken out before the benchmark library reads the rest.
int rowsOption(int* argc, char** argv) {
    // kept starts at 1 to leave the program name alone. Other arguments move down over the removed
    // ones: a --rows option and a filter turn a count of 3 into 2.
    int rows = g_rows, kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--rows=")) rows = QByteArray(argv[i]).mid(7).toInt();
        else argv[kept++] = argv[i];
    }
    *argc = kept;
    return rows;
}

int main(int argc, char** argv) {
    g_rows = rowsOption(&argc, argv);
    benchmark::Initialize(&argc, argv);
    // Has to follow rowsOption, or --rows would be rejected here as unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
}
