#pragma once
#include <QDir>
#include <QStringList>
#include "platform/report/reportwriter.h"
#include "reports/itemreports.h"

namespace hl::test {

// Renders every layout run to a PDF named after the layout, in `folder`, and keeps the
// layouts and print modes asked for.
struct PdfRunner {
    report::ReportWriter writer;
    QString folder;
    QStringList runs;
    QList<report::PrintMode> modes;

    // Layouts from the program folder `programDir`, PDFs into `pdfFolder` (made here).
    void setUp(const QString& programDir, const QString& pdfFolder) {
        writer.setLayoutFolder(programDir + "layouts");
        folder = pdfFolder;
        QDir().mkpath(folder);
    }
    QString pdf(const QString& layout) const { return folder + layout + ".pdf"; }
    reports::LayoutRunner runner() {
        return [this](const QString& layout, Cursor& rows, report::PrintMode mode, const report::ReportVars& vars) {
            runs << layout;
            modes << mode;
            report::RunOptions o;
            o.summaryOnly = mode == report::PrintMode::SummaryOnly;
            writer.renderToPdf(layout, rows, pdf(layout), vars, o);
        };
    }
};

// The print windows of a run, recorded: the texts of every previewed page; the printer
// dialog is cancelled unless told otherwise; a print counts.
struct RecordingHost : report::PrintHost {
    QList<QStringList> previews;
    QStringList titles;
    int printed = 0;
    int dialogs = 0;
    bool dialogAnswer = false;
    void preview(const report::Document& doc) override {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p) all << doc.texts(p);
        previews << all;
        titles << doc.title;
    }
    bool printerDialog(QPrinter&) override {
        ++dialogs;
        return dialogAnswer;
    }
    bool print(const report::Document&, QPrinter&) override { return ++printed > 0; }
};

} // namespace hl::test
