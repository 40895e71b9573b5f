// Figures for making a transfer set of a generated collection (100,000 items, 1,000
// pictures by default) beside Info-ZIP's `zip -r` of the same staging folder: the whole
// "Create Set" (closing the tables, copying the collection, the shared folder and the
// pictures into the staging folder, writing the zip, opening the collection again), our
// zip of the staging folder alone, and `zip -r` of it.
//   bench_transfer [--items=N] [--pictures=M] [benchmark options]
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include "platform/desktop/desktop.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/creation.h"
#include "transfer/progress.h"
#include "transfer/staging.h"
#include "transfer/zip.h"

using namespace hl;
using namespace hl::transfer;

namespace {

// Sizes of the generated collection. main may replace them, but only before the first call of
// collection(), which builds everything from them.
int g_items = 100000;
int g_pictures = 1000;

// Reports success without opening anything, so no browser or file manager starts during a
// measurement.
struct NoDesktop : Desktop {
    bool openUrl(const QUrl&) override { return true; }
};

// A data folder after the first run whose Sample collection holds the generated items,
// each with a picture of the collection's picture folder.
struct Collection {
    // Declared first and therefore destroyed last: the workspace closes its tables before the
    // temporary folder is deleted.
    QTemporaryDir dir;
    State state;
    Workspace ws;
    ScriptedUi ui;
    NoDesktop desktop;
    QString pictures, zips;
    double generateSeconds = 0;

    Collection() {
        QElapsedTimer t;
        t.start();
        // The folder paths end in a slash because file and folder names are appended to them
        // directly, as in datafolder + "sample/".
        state.programdir = QStringLiteral(HL_PROGRAM_DIR "/");
        state.datafolder = dir.path() + "/data/";
        copydata(state);
        pictures = dir.path() + "/pictures/";
        zips = dir.path() + "/zips/";
        QDir().mkpath(pictures);
        QDir().mkpath(zips);
        // One seeded generator serves the pictures and then the items, so runs with equal counts
        // give equal data, while another picture count also changes the item values.
        std::mt19937 rng(7);
        // Photographs of about 100 KB: a gradient with noise, as JPEG.
        for (int p = 1; p <= g_pictures; ++p) {
            QImage img(480, 360, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                // Red shifts with the picture number, so the pictures differ. The random blue
                // keeps the JPEG from shrinking to almost nothing, as a smooth gradient would.
                for (int x = 0; x < img.width(); ++x)
                    line[x] = qRgb((x + p) % 256, (y * 2) % 256, int(rng() % 256));
            }
            img.save(pictures + QString("item%1.jpg").arg(p), "JPG", 85);
        }
        const QString folder = state.datafolder + "sample/";
        // The item table copied with the sample is removed with its companion files, so that the
        // new one does not meet an old memo or index file.
        for (const QString& f : tableFiles(layout("vaultix"))) QFile::remove(folder + f);
        TableLayout plain = layout("vaultix");
        plain.tags.clear();
        WorkArea::create(folder + "vaultix.dbf", plain);
        {
            // The inner block closes this exclusive handle before the table is opened again with
            // its tags.
            auto items = WorkArea::open(folder + "vaultix.dbf", OpenMode::Exclusive, "vaultix", {});
            MemTable row(items->fields());
            row.appendBlank();
            const QStringList cats = {"Glass", "Silver", "Pottery", "Furniture", "Jewelry", "Clocks", "Textiles"};
            for (int i = 1; i <= g_items; ++i) {
                row.set("serialno", i);
                row.set("id", QString("ID-%1").arg(i));
                row.set("name", QString("Item %1 %2").arg((i * 7919) % 1000003).arg(i));
                row.set("desc", QString("A description of item %1 with some words").arg(i));
                row.set("category", cats[int(rng() % cats.size())]);
                row.set("quantity", 1);
                row.set("cost", Money::fromCents(qint64(rng() % 1000000)));
                row.set("memo1", QString("Bought at auction; small chip on the rim of item %1.").arg(i));
                // The result stays between 1 and g_pictures, matching the files written above.
                // With 1,000 pictures item 1 gets item2.jpg, item 999 gets item1000.jpg and item
                // 1000 gets item1.jpg.
                row.set("image1", pictures + QString("item%1.jpg").arg(1 + i % g_pictures));
                items->appendFrom(row);
            }
            items->flush();
        }
        // Opened once with its tags: the index file is written once.
        WorkArea::open(folder + "vaultix.dbf", OpenMode::Exclusive, "vaultix", layout("vaultix").tags);
        {
            // Points the collection at the generated pictures. This has to be written and closed
            // before openCollection below opens the collection.
            auto cfg = WorkArea::open(folder + "config.dbf", OpenMode::Exclusive, "config");
            cfg->goTop();
            cfg->put("img_loc", pictures);
        }
        openCollection(ws, state, ui);
        generateSeconds = t.elapsed() / 1000.0;
    }
    qint64 stagingBytes() const {
        qint64 n = 0;
        QDirIterator it(stagingFolder(state), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) n += QFileInfo(it.next()).size();
        return n;
    }
};

// Built on the first call and shared by all benchmarks here, so the staging folder one leaves
// behind is there for the next.
Collection& collection() {
    static Collection c;
    return c;
}

// Seconds of the latest run of each method. BM_InfoZipOfTheStagingFolder turns them into ratios,
// so it has to run last.
double g_create = 0, g_infozip = 0, g_ourzip = 0;

void BM_Generate(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(collection().generateSeconds);
    state.counters["items"] = g_items;
    state.counters["pictures"] = g_pictures;
}

// Runs the whole creation on the open collection. Its staging folder remains afterwards and is the
// input of the two zip benchmarks below.
void BM_CreateSet(benchmark::State& state) {
    Collection& c = collection();
    for (auto _ : state) {
        NoProgress progress;
        SetMaker maker(c.ws, c.state, c.ui, c.desktop, progress);
        maker.setNoteScale(0);
        // Drops earlier messages, so the error text below holds only what this run said.
        c.ui.clear();
        QElapsedTimer t;
        t.start();
        const QString zip = maker.make(c.zips, true, c.pictures);
        g_create = t.elapsed() / 1000.0;
        state.SetIterationTime(g_create);
        // An empty path means that no set was made; the messages collected by the scripted UI then
        // become the reason shown.
        if (zip.isEmpty()) state.SkipWithError(c.ui.texts().join(" / ").toUtf8().constData());
        state.counters["zipMB"] = QFileInfo(zip).size() / 1e6;
    }
    state.counters["stagingMB"] = c.stagingBytes() / 1e6;
}

void BM_OurZipOfTheStagingFolder(benchmark::State& state) {
    Collection& c = collection();
    for (auto _ : state) {
        NoProgress progress;
        QElapsedTimer t;
        t.start();
        // The zip is written outside the staging folder, so it cannot take itself in. The lock
        // file is named as the one to leave out.
        zipFolder(stagingFolder(c.state), c.zips + "ours.zip", {kStagingLock}, progress);
        g_ourzip = t.elapsed() / 1000.0;
        state.SetIterationTime(g_ourzip);
        state.counters["zipMB"] = QFileInfo(c.zips + "ours.zip").size() / 1e6;
    }
}

void BM_InfoZipOfTheStagingFolder(benchmark::State& state) {
    Collection& c = collection();
    for (auto _ : state) {
        // zip updates an archive that already exists, so a leftover one would change the work
        // being timed.
        QFile::remove(c.zips + "infozip.zip");
        QProcess p;
        // Running inside the folder and naming "." keeps the archive's paths relative to the
        // staging folder.
        p.setWorkingDirectory(stagingFolder(c.state));
        QElapsedTimer t;
        t.start();
        p.start("zip", {"-r", "-q", c.zips + "infozip.zip", "."});
        // No time limit: the default of 30 seconds could stop the wait before a large collection
        // is done.
        p.waitForFinished(-1);
        g_infozip = t.elapsed() / 1000.0;
        state.SetIterationTime(g_infozip);
        if (p.exitCode() != 0) state.SkipWithError("zip -r failed (is Debian's zip package installed?)");
        state.counters["zipMB"] = QFileInfo(c.zips + "infozip.zip").size() / 1e6;
    }
    // Guards the division. A ratio above 1 means slower than zip: 6 seconds against 4 gives 1.5.
    if (g_infozip > 0) {
        state.counters["createSet_vs_zip"] = g_create / g_infozip;
        state.counters["ourZip_vs_zip"] = g_ourzip / g_infozip;
    }
}

} // namespace

// The order of these four lines matters: the set is created before its staging folder is zipped,
// and zip comes last to compare with both.
BENCHMARK(BM_Generate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateSet)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurZipOfTheStagingFolder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZipOfTheStagingFolder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Lets the program run without a display. It must be set before QApplication is constructed,
    // which picks the platform then, and a value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The counts are read before any benchmark can call collection(). The offsets 8 and 11 are the
    // lengths of the option names with their equals sign.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--items=")) g_items = a.mid(8).toInt();
        if (a.startsWith("--pictures=")) g_pictures = a.mid(11).toInt();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
