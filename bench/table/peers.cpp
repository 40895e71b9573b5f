// The engine's side of bench/compare-peers: one measure per run, on the item table in the
// program's own layout, so that the script can time it beside cat, dbfread and grep.
//   bench_peers generate DIR ROWS             writes DIR/vaultix.dbf, .fpt, .cdx
//   bench_peers open DIR                      opens with the item tags, as the program does
//   bench_peers first-screen DIR              the same, then the first rows in name order
//   bench_peers scan DIR                      reads every field of every row through its view, memos included
//   bench_peers scan-decoded DIR              the same, every field decoded into a value
//   bench_peers search DIR TEXT               counts the rows whose desc holds TEXT, any case
//   bench_peers append DIR N shared|exclusive appends N whole items; prints besides the index
//                                             file's page I/O per row: pages written, writes,
//                                             pages read, reads, status checks, copies into its mapping
//   bench_peers read-bytes DIR                reads every byte of the three files into memory
//   bench_peers report-pdf DIR PDF            the item detail report of every item to a PDF file
//   bench_peers excel-export DIR FOLDER       every item exported to a workbook in FOLDER, as the
//                                             export screen runs it (its progress told each row)
//   bench_peers reindex DIR                   builds every tag from the rows, exclusive
// Each prints "seconds peak-MiB [result]" for the work after the process started.
//   bench_peers last-first DIR                the item list over the name order: Last Item,
//                                             then First Item; prints "last-seconds
//                                             first-seconds added-MiB"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>
#include "exports/excelexport.h"
#include "platform/cdx/cdxfile.h"
#include "platform/desktop/desktop.h"
#include "platform/forms/browsegrid.h"
#include "platform/report/reportwriter.h"
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "reports/itemrows.h"
#include "tables/layouts.h"

using namespace hl;

namespace {

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The memory the process holds now (resident pages), MiB.
double residentMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Every byte of the files read into one buffer in user space, a mebibyte at a time.
qint64 readEveryByte(const QString& dir) {
    static char buf[1 << 20];
    qint64 total = 0;
    for (const char* ext : {"dbf", "fpt", "cdx"}) {
        const QByteArray path = (dir + "/vaultix." + ext).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) total += n;
        ::close(fd);
    }
    return total;
}

const QStringList kWords = {"Victorian", "oak", "silver", "Teapot", "Art Deco", "vase", "mahogany", "Georgian",
                            "brass", "clock", "porcelain", "Figurine", "walnut", "glass", "Tiffany", "lamp"};

QString words(std::mt19937& rng, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << kWords[int(rng() % kWords.size())];
    return out.join(' ');
}

// One item as the item screen fills it: names and lookups, prices, long texts, pictures.
void fill(MemTable& row, int serial, std::mt19937& rng) {
    row.set("serialno", serial);
    row.set("id", QString("ID-%1").arg(serial));
    row.set("onlineid", serial);
    row.set("name", words(rng, 3) + QString(" %1").arg(serial));
    row.set("category", kWords[int(rng() % 8)]);
    row.set("scategory", kWords[int(8 + rng() % 8)]);
    row.set("manuf", QString("Maker %1").arg(rng() % 300));
    row.set("location", QString("Shelf %1").arg(rng() % 50));
    row.set("desc", words(rng, 8).left(80));
    row.set("color", kWords[int(rng() % kWords.size())]);
    row.set("quantity", 1);
    row.set("acq_date", QDate(1995, 1, 1).addDays(qint64(rng() % 10000)));
    row.set("cost", Money::fromCents(qint64(rng() % 500000)));
    row.set("sellprice", Money::fromCents(qint64(rng() % 900000)));
    row.set("dlrprice", Money::fromCents(qint64(rng() % 700000)));
    row.set("memo1", words(rng, 40));
    row.set("conditmemo", words(rng, 15));
    row.set("provenance", words(rng, 10));
    row.set("image1", QString("/home/dealer/Pictures/items/%1-front.jpg").arg(serial));
    row.set("image2", QString("/home/dealer/Pictures/items/%1-back.jpg").arg(serial));
}

// The export opens the workbook it wrote in the desktop's spreadsheet program: not here.
struct OpensNothing : Desktop {
    bool openUrl(const QUrl&) override { return true; }
};

int run(const QStringList& a) {
    const QString dir = a.value(2), path = dir + "/vaultix.dbf";
    const TableLayout& layout = hl::layout("vaultix");
    QElapsedTimer t;
    t.start();
    if (a[1] == "generate") {
        TableLayout bare = layout;
        bare.tags.clear();
        WorkArea::create(path, bare);
        {
            auto w = WorkArea::open(path, OpenMode::Exclusive);
            MemTable row(w->fields());
            row.appendBlank();
            std::mt19937 rng(1);
            for (int i = 1; i <= a.value(3).toInt(); ++i) {
                fill(row, i, rng);
                w->appendFrom(row);
            }
        }
        WorkArea::open(path, OpenMode::Exclusive, {}, layout.tags);
        std::printf("%.3f %.1f\n", t.elapsed() / 1000.0, peakMiB());
        return 0;
    }
    if (a[1] == "append") {
        auto w = WorkArea::open(path, a.value(4) == "shared" ? OpenMode::Shared : OpenMode::Exclusive, {}, layout.tags);
        MemTable row(w->fields());
        row.appendBlank();
        std::mt19937 rng(2);
        const int n = a.value(3).toInt();
        const cdx::IoCounts before = cdx::CdxFile::processIoCounts();
        QElapsedTimer each;
        each.start();
        for (int i = 0; i < n; ++i) {
            fill(row, 900000 + i, rng);
            w->appendFrom(row);
        }
        w->flush();
        const double seconds = each.elapsed() / 1000.0 / n;
        const cdx::IoCounts after = cdx::CdxFile::processIoCounts();
        const auto perRow = [&](quint64 a, quint64 b) { return double(a - b) / n; };
        // The index file's share of the work, per row: pages written and the writes that
        // carried them, pages read and the reads, the checks of the file's status, and the
        // writes made as copies into the file's mapping.
        std::fprintf(stderr, "leaves edited %.2f encoded %.2f, pages decoded %.2f per row\n",
                     perRow(after.leavesEdited, before.leavesEdited), perRow(after.leavesEncoded, before.leavesEncoded),
                     perRow(after.pagesDecoded, before.pagesDecoded));
        std::printf("%.8f %.1f %.2f %.2f %.2f %.2f %.2f %.2f\n", seconds, peakMiB(),
                    perRow(after.pagesWritten, before.pagesWritten), perRow(after.writes, before.writes),
                    perRow(after.pagesRead, before.pagesRead), perRow(after.reads, before.reads),
                    perRow(after.statusChecks, before.statusChecks), perRow(after.copies, before.copies));
        return 0;
    }
    if (a[1] == "read-bytes") {
        const qint64 bytes = readEveryByte(dir);
        std::printf("%.4f %.1f %lld\n", t.nsecsElapsed() / 1e9, peakMiB(), bytes);
        return 0;
    }
    if (a[1] == "reindex") {
        auto w = WorkArea::open(path, OpenMode::Exclusive, {}, layout.tags);
        w->reindex();
        w.reset();
        std::printf("%.3f %.1f\n", t.elapsed() / 1000.0, peakMiB());
        return 0;
    }
    if (a[1] == "excel-export") {
        // The open collection's item table as the program holds it, exported by the export
        // screen's job with its progress told after each row.
        Workspace ws;
        ws.open(path, OpenMode::Shared, QStringLiteral("vaultix"), layout.tags);
        ScriptedUi ui;
        OpensNothing desktop;
        exports::ExcelExport job(ws, ui, desktop);
        job.setFolder(a.value(3));
        qint64 told = 0;
        job.setProgress([&](qint64 done, qint64) { told = done; });
        const QString book = job.run(QStringLiteral("Sample"));
        if (book.isEmpty()) {
            std::fprintf(stderr, "%s\n", ui.texts().join(' ').toUtf8().constData());
            return 1;
        }
        std::printf("%.3f %.1f %lld %lld\n", t.elapsed() / 1000.0, peakMiB(), told, QFile(book).size());
        return 0;
    }
    auto w = WorkArea::open(path, OpenMode::Shared, {}, layout.tags);
    if (a[1] == "report-pdf") {
        report::ReportWriter writer;
        writer.setLayoutFolder(QString::fromUtf8(HL_BENCH_LAYOUTS));
        const report::ReportVars vars{{"title", Value("Item Detail Report")}, {"company", Value("Main Street Antiques")},
                                      {"collection", Value("Sample")}, {"selection", Value("All items")}};
        // The item columns the program's item report prints beside the table's own.
        reports::ItemRows rows(*w);
        reports::addStockColumns(rows);
        const int pages = writer.renderToPdf(QStringLiteral("rep001"), rows, a.value(3), vars).pages;
        std::printf("%.3f %.1f %d\n", t.elapsed() / 1000.0, peakMiB(), pages);
        return 0;
    }
    if (a[1] == "last-first") {
        // The item screen's list: the name order, the list shown, the first item current.
        w->setOrder("name");
        w->goTop();
        BrowseGrid grid(w.get(), {{"id", "ID", 0}, {"desc", "Desc", 25}});
        grid.resize(400, 600);
        grid.show();
        QApplication::processEvents();
        const double before = residentMiB();
        QElapsedTimer step;
        step.start();
        w->goBottom();  // the list follows the move before goBottom returns
        QApplication::processEvents();
        const double last = step.nsecsElapsed() / 1e9;
        const double afterLast = residentMiB();
        step.restart();
        w->goTop();
        QApplication::processEvents();
        const double first = step.nsecsElapsed() / 1e9;
        const double added = qMax(afterLast, residentMiB()) - before;
        const bool shown = grid.gridModel()->recnoAt(grid.currentIndex().row()) == w->recno();
        std::printf("%.4f %.4f %.1f %s\n", last, first, added, shown ? "highlighted" : "not-highlighted");
        return 0;
    }
    if (a[1] == "open") {
        std::printf("%.4f %.1f %lld\n", t.nsecsElapsed() / 1e9, peakMiB(), w->recCount());
        return 0;
    }
    if (a[1] == "first-screen") {
        // What the item screen does first: the name order, its first rows shown.
        w->setOrder("name");
        qint64 shown = 0;
        for (w->goTop(); !w->eof() && shown < 20; w->skip(), ++shown) (void)w->text("name");
        std::printf("%.4f %.1f %lld\n", t.nsecsElapsed() / 1e9, peakMiB(), shown);
        return 0;
    }
    qint64 result = 0;
    if (a[1] == "scan") {
        // Every field of every row through its view, each value reached as an export would
        // take it: a text's stored bytes up to its last non-blank, a number, an amount, a date
        // or a logical parsed, a memo's bytes read from the memo file. The sum of what was
        // reached is printed, so that none of it can be left out.
        double reached = 0;
        for (w->goTop(); !w->eof(); w->skip()) {
            const RowView row = w->currentRow();
            for (int i = 0; i < row.size(); ++i) {
                const FieldView v = row.field(i);
                switch (v.type()) {
                case ftype::Char: case ftype::Varchar:
                    if (v.isNull()) break;
                    ++result;
                    reached += double(v.trimmedBytes().size());
                    break;
                case ftype::Memo: case ftype::General: case ftype::Blob:
                    ++result;
                    reached += double(v.bytes().size()) + (v.bytes().isEmpty() ? 0 : quint8(v.bytes().back()));
                    break;
                case ftype::Currency:
                    if (v.isNull()) break;
                    ++result;
                    reached += double(v.money().raw());
                    break;
                case ftype::Date: case ftype::DateTime:
                    if (v.isNull()) break;
                    ++result;
                    reached += double(v.date().toJulianDay());
                    break;
                case ftype::Logical:
                    if (v.isNull()) break;
                    ++result;
                    reached += v.logical();
                    break;
                default:
                    if (v.isNull()) break;
                    ++result;
                    reached += v.number();
                }
            }
        }
        std::printf("%.4f %.1f %lld %.0f\n", t.nsecsElapsed() / 1e9, peakMiB(), result, reached);
        return 0;
    } else if (a[1] == "scan-decoded") {
        // The same with every field decoded into a value (each text a string).
        const int n = int(w->fields().size());
        for (w->goTop(); !w->eof(); w->skip()) {
            for (int i = 0; i < n; ++i) result += w->value(i).isNull() ? 0 : 1;
        }
    } else if (a[1] == "search") {
        const QString text = a.value(3);
        const int desc = w->fieldIndex("desc");
        for (w->goTop(); !w->eof(); w->skip())
            if (w->value(desc).toText().contains(text, Qt::CaseInsensitive)) ++result;
    } else {
        return 2;
    }
    std::printf("%.3f %.1f %lld\n", t.elapsed() / 1000.0, peakMiB(), result);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fputs("usage: bench_peers generate|open|first-screen|scan|scan-decoded|search|append|read-bytes|report-pdf|excel-export|reindex|last-first DIR ...\n", stderr);
        return 2;
    }
    try {
        return run(a);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
}
