/*
 * Runs a named layout over a cursor's rows and delivers the pages to a preview, a printer or a PDF
 * file. The name is resolved to a file, the file is loaded, the run's options become render
 * options, and renderLayout makes the pages. run() holds the whole Document and passes it to the
 * print host, while renderToPdf takes pages through a callback and keeps none. The layouts folder
 * is used twice: layouts are found in it, and relative picture paths start from its parent.
 */
#include "platform/report/reportwriter.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSettings>
#include "platform/core/error.h"
#include "platform/report/render.h"

namespace hl::report {

// ---- the Qt windows ----

static void preparePrinter(QPrinter& printer, const Document& doc) {
    printer.setPageLayout(doc.pageLayout);
    // With full page on, the painter's origin is the corner of the paper and not of the printable
    // area, so a printer's own margins do not shift the page.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
}

// The printer dialog puts a page size of its own list in place of a label stock's (a PDF
// file would get a Letter page with the label in a corner): label stock is printed and
// saved on pages of its own size whatever the dialog chose.
static void keepLabelStock(QPrinter& printer, const Document& doc) {
    if (doc.labelStock) printer.setPageLayout(doc.pageLayout);
    printer.setFullPage(true);
}

void QtPrintHost::preview(const Document& doc) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, doc);
    // Over the window the run came from, tall enough to read a whole page.
    QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(doc.title);
    if (const QScreen* screen = dlg.screen()) {
        const QRect area = screen->availableGeometry();
        // On a free area of 1920 by 1040 this gives 832 by 936: the height sets the width unless
        // the screen is narrow.
        dlg.resize(qMin(area.width() * 9 / 10, area.height() * 8 / 10), area.height() * 9 / 10);
    }
    // The signal comes again whenever the dialog needs the pages, also when its own print button
    // is used, so the label stock is put back on each paint. Capturing doc by reference works
    // because exec() does not return before the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter* p) {
        keepLabelStock(*p, doc);
        doc.paint(p);
    });
    dlg.exec();
}

bool QtPrintHost::printerDialog(QPrinter& printer) {
    QPrintDialog dlg(&printer);
    return dlg.exec() == QDialog::Accepted;
}

bool QtPrintHost::print(const Document& doc, QPrinter& printer) {
    // False here, or from paint, becomes the error that run() throws.
    if (!printer.isValid()) return false;
    keepLabelStock(printer, doc);
    return doc.paint(&printer);
}

// ---- the writer ----

ReportWriter::ReportWriter(PrintHost* host) : m_host(host) {}

PrintHost& ReportWriter::host() { return m_host ? *m_host : m_qtHost; }
ReportWriter::~ReportWriter() = default;

void ReportWriter::setLayoutFolder(const QString& folder) { m_folder = folder; }

QString ReportWriter::layoutFolder() const {
    return m_folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("layouts"))
                              : m_folder;
}

QString ReportWriter::findLayout(const QString& name) const {
    QString base = name.trimmed();
    if (base.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) base.chop(5);
    // A layout name is a plain base name: nothing outside the layouts folder is opened.
    if (base.isEmpty() || base.contains('/') || base.contains('\\') || base.contains(QStringLiteral(".."))) return {};
    const QDir dir(layoutFolder());
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json"), QStringLiteral("*.JSON")}, QDir::Files);
    // completeBaseName() cuts only the last extension, so "a.b.json" answers to "a.b". Of files
    // whose names differ only in case, the first one listed is taken.
    for (const QFileInfo& f : files)
        if (f.completeBaseName().compare(base, Qt::CaseInsensitive) == 0) return f.absoluteFilePath();
    return {};
}

Layout ReportWriter::loadLayout(const QString& name) const {
    const QString path = findLayout(name);
    if (path.isEmpty())
        throw Error(QStringLiteral("The layout %1 was not found in %2.").arg(name.trimmed(), QDir::toNativeSeparators(layoutFolder())));
    // The qualified name picks the namespace's function, which takes a path; the bare name would
    // find this member again.
    return hl::report::loadLayout(path);
}

RenderOptions ReportWriter::renderOptions(const Layout& layout, const RunOptions& options) const {
    RenderOptions ro;
    ro.summaryOnly = options.summaryOnly;
    // The time is fixed once per run, so both passes of renderToPdf work with the same print date.
    ro.printDate = options.printDate.isValid() ? options.printDate : QDateTime::currentDateTime();
    // An offset of (0, 0) in the options still overrides the saved one; only an unset option falls
    // back to it.
    const QPointF mm = options.labelOffsetMm ? *options.labelOffsetMm : labelOffset(layout.name);
    // Millimetres to points: 25.4 mm are 72 points, so 2.54 mm become 7.2.
    ro.labelOffset = mm * (72.0 / 25.4);
    ro.pictureFolder = QFileInfo(layoutFolder()).absolutePath();
    return ro;
}

Document ReportWriter::render(const QString& layoutName, Cursor& rows, const ReportVars& vars, const RunOptions& options) {
    const Layout layout = loadLayout(layoutName);
    return renderLayout(layout, rows, vars, renderOptions(layout, options));
}

RunResult ReportWriter::renderToPdf(const QString& layoutName, Cursor& rows, const QString& pdfPath,
                                    const ReportVars& vars, const RunOptions& options) {
    const Layout layout = loadLayout(layoutName);
    RenderOptions ro = renderOptions(layout, options);
    // Each page is written as soon as it is laid out. A layout that shows the number of
    // pages is laid out once before, only to count them.
    if (showsPageTotal(layout)) {
        // The lambda raises the total inside the very options being rendered with, so ro must stay
        // in place until the pass ends.
        ro.pageDone = [&ro](const Document&, const Page&) { ++ro.pageTotal; };
        renderLayout(layout, rows, vars, ro);
    }
    PdfPageWriter out(pdfPath);
    Progress& progress = options.progress ? *options.progress : m_noProgress;
    progress.begin(layout.name, ro.pageTotal);
    // This replaces the counting callback, so pageTotal keeps the counted value through the second
    // pass. That pass relies on renderLayout starting from the first row, as the first one left
    // the rows at their end.
    ro.pageDone = [&](const Document& doc, const Page& page) {
        out.add(doc, page);
        progress.advance(out.pagesWritten());
    };
    const Document doc = renderLayout(layout, rows, vars, ro);
    out.finish(doc);
    progress.end();
    return {out.pagesWritten(), false};
}

RunResult ReportWriter::run(const QString& layoutName, Cursor& rows, PrintMode mode, const ReportVars& vars,
                            const RunOptions& options) {
    RunOptions o = options;
    o.summaryOnly = mode == PrintMode::SummaryOnly;
    // Laid out once: the preview and the printer get the same pages, and the rows are not read
    // again.
    const Document doc = render(layoutName, rows, vars, o);
    RunResult result{doc.pageCount(), false};
    if (mode != PrintMode::PrintStraight) host().preview(doc);
    if (mode == PrintMode::PreviewOnly) return result;

    QPrinter printer(QPrinter::HighResolution);
    if (mode == PrintMode::PrintStraight) {
        // Without a default printer the name is left as it is, and print() decides whether the
        // printer can be used.
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull()) printer.setPrinterName(def.printerName());
    }
    preparePrinter(printer, doc);
    if (mode != PrintMode::PrintStraight && !host().printerDialog(printer)) {
        result.cancelled = true;
        return result;
    }
    if (!host().print(doc, printer)) {
        if (printer.printerName().isEmpty())
            throw Error(QStringLiteral("The report %1 was not printed: no printer is set up.").arg(doc.title));
        throw Error(QStringLiteral("The report %1 could not be printed on %2.").arg(doc.title, printer.printerName()));
    }
    result.printed = true;
    return result;
}

// ---- settings and helpers ----

QPointF ReportWriter::labelOffset(const QString& layoutName) {
    QSettings s;
    // Trimmed and lower-cased as in setLabelOffset, so "AVERY5160 " and "avery5160" share one
    // saved offset.
    const QString g = QStringLiteral("labels/%1/").arg(layoutName.trimmed().toLower());
    return QPointF(s.value(g + "offsetx", 0.0).toDouble(), s.value(g + "offsety", 0.0).toDouble());
}

void ReportWriter::setLabelOffset(const QString& layoutName, const QPointF& mm) {
    QSettings s;
    const QString g = QStringLiteral("labels/%1/").arg(layoutName.trimmed().toLower());
    s.setValue(g + "offsetx", mm.x());
    s.setValue(g + "offsety", mm.y());
}

MemTable ReportWriter::currentRow(const Cursor& rows) {
    MemTable t(rows.fields());
    // At the end of the rows the result has the fields but no row.
    if (rows.eof()) return t;
    t.appendBlank();
    for (int i = 0; i < rows.fields().size(); ++i) t.set(i, rows.value(i));
    t.goTop();
    return t;
}

} // namespace hl::report
