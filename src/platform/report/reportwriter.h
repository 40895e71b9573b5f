#pragma once
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <optional>
#include "platform/report/document.h"
#include "platform/report/expr.h"
#include "platform/core/progress.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "platform/table/cursor.h"
#include "platform/table/memtable.h"

class QPrinter;

namespace hl::report {

enum class PrintMode {
    PreviewThenPrintDialog,  // the preview, then the printer dialog
    PreviewOnly,             // the preview alone (its own print button still prints)
    SummaryOnly,             // detail bands left out, totals kept: the preview, then the printer dialog
    PrintStraight,           // to the default printer, no dialog
};

struct RunOptions {
    // Millimetres added to every label position of a label sheet; when unset, the offset
    // saved for the layout (labelOffset()) applies.
    std::optional<QPointF> labelOffsetMm;
    QDateTime printDate;     // invalid for now
    bool summaryOnly = false; // for renderToPdf and render; run() takes it from the mode
    // renderToPdf tells each page written (of the total when the layout shows it, else 0).
    Progress* progress = nullptr;
};

// The windows a run shows. The program uses the Qt preview and printer dialogs; tests put
// in their own, so no test waits on a modal window.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The preview window, modal; it can print by itself.
    virtual void preview(const Document& doc) = 0;
    // The printer dialog on a printer already set to the document's pages; false when cancelled.
    virtual bool printerDialog(QPrinter& printer) = 0;
    // Sends the document to the printer; false when printing failed.
    virtual bool print(const Document& doc, QPrinter& printer) = 0;
};

// QPrintPreviewDialog, QPrintDialog and painting onto the printer.
class QtPrintHost : public PrintHost {
public:
    void preview(const Document& doc) override;
    bool printerDialog(QPrinter& printer) override;
    bool print(const Document& doc, QPrinter& printer) override;
};

struct RunResult {
    int pages = 0;
    bool printed = false;    // sent to a printer (false after a preview only or a cancelled dialog)
    bool cancelled = false;  // the printer dialog was cancelled
};

// Runs report and label layouts by name: the files `<name>.json` in the layouts folder
// (`<program folder>/layouts`), looked up ignoring case. Every failure is an hl::Error
// whose text names the layout or the file.
class ReportWriter {
public:
    // Without a host the Qt dialogs are used.
    explicit ReportWriter(PrintHost* host = nullptr);
    ~ReportWriter();

    void setLayoutFolder(const QString& folder);
    QString layoutFolder() const;
    // The layout file of a base name ("salereport", "INVOLD", "avery5160"), or empty.
    QString findLayout(const QString& name) const;
    Layout loadLayout(const QString& name) const;

    // Runs a layout over the rows from the first to the last (the rows are left at their end).
    RunResult run(const QString& layoutName, Cursor& rows, PrintMode mode, const ReportVars& vars = {},
                  const RunOptions& options = {});
    // Writes the run to a PDF file instead of a printer, each page as it is laid out (a
    // layout that shows the number of pages walks the rows twice: once to count them).
    RunResult renderToPdf(const QString& layoutName, Cursor& rows, const QString& pdfPath,
                          const ReportVars& vars = {}, const RunOptions& options = {});
    // The laid-out pages alone.
    Document render(const QString& layoutName, Cursor& rows, const ReportVars& vars = {},
                    const RunOptions& options = {});

    // The label offset saved for a layout (millimetres; QSettings "labels/<name>/offsetx", "offsety").
    static QPointF labelOffset(const QString& layoutName);
    static void setLabelOffset(const QString& layoutName, const QPointF& mm);

    // A one-row set holding the current row of a record set: running a layout on "the
    // current record".
    static MemTable currentRow(const Cursor& rows);

private:
    PrintHost& host();
    RenderOptions renderOptions(const Layout& layout, const RunOptions& options) const;
    NoProgress m_noProgress;

    QString m_folder;
    PrintHost* m_host = nullptr;
    QtPrintHost m_qtHost;
};

} // namespace hl::report
