#pragma once
// The whole program for a test: the real shell with the real screens on a fresh data
// folder. Only what would wait for a person is replaced: the print preview writes a PDF,
// the printer dialog is cancelled, message boxes go to the scripted ui. Header only: a
// test that includes it links hl_app.
#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <memory>
#include "app/screens.h"
#include "platform/report/document.h"
#include "platform/report/reportwriter.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "support/tempfolders.h"
#include "tables/state.h"
#include "../shell/fakes.h"

namespace hl::test {

// The preview becomes a PDF file; the printer dialog is cancelled.
struct PdfHost : report::PrintHost {
    QString folder;
    QStringList pdfs;
    int dialogs = 0;
    void preview(const report::Document& doc) override {
        const QString path = folder + QStringLiteral("/preview%1.pdf").arg(pdfs.size() + 1);
        doc.writePdf(path);
        pdfs << path;
    }
    bool printerDialog(QPrinter&) override {
        ++dialogs;
        return false;
    }
    bool print(const report::Document&, QPrinter&) override { return false; }
};

struct ProgramRun {
    TempFolders folders;
    State state;
    Workspace ws;
    ScriptedUi ui;
    std::unique_ptr<ShellTables> tables;
    std::unique_ptr<ErrorLog> log;
    RecordingDesktop desktop;
    RecordingMail mail;
    PdfHost host;
    std::unique_ptr<AppScreens> screens;
    std::unique_ptr<Shell> shell;
    QList<int> ended;
    bool ok = false;

    // `name` keeps the single-copy check apart from other tests; `adjust` changes the
    // shell's options before it starts up.
    explicit ProgramRun(const QString& name, const std::function<void(Shell::Options&)>& adjust = {}) {
        if (!folders.copyProgramFiles()) return;
        state.programdir = folders.programDir();
        host.folder = folders.path("pdf");
        QDir().mkpath(host.folder);
        tables = makeWorkspaceTables(ws);
        log = makeErrorLogTable(ws, state);
        screens = std::make_unique<AppScreens>(AppScreens::Services{ws, state, ui, mail, *log, desktop, &host});
        Shell::Options o;
        o.splashMs = 0;
        o.noteMs = 0;
        o.instanceKey = QStringLiteral("hltest-%1-%2").arg(name).arg(QCoreApplication::applicationPid());
        o.endProcess = [this](int code) { ended << code; };
        o.errorDialog = [](const ErrorRow&, QString*) { return ErrorDialog::Continue; };
        o.screens = [this](Shell& s) { screens->install(s); };
        if (adjust) adjust(o);
        shell = std::make_unique<Shell>(state, Shell::Services{ui, *tables, *log, desktop, mail}, o);
        ok = shell->startUp();
    }
};

} // namespace hl::test
