// Runs one kind of file-replacing work on a data folder for the kill test, once, unless it
// kills itself first: just before the n-th rename of a swap (a table rewrite's replacement
// counts too), or just before its n-th step of any kind (a rename, a piece of a file copy,
// a write into a table file). A run that reaches its end prints "steps N", so that the test
// can choose a step inside the work.
//   swapkill_child KIND DATAFOLDER PROGRAMDIR [ARG] [--kill-before-move N] [--kill-at-step N]
// KIND: pack (the item table of Sample), reindex, backup, restore ARG=backup name,
// retrieve ARG=zip. Exits 0 when the work reached its end.
#include <QCoreApplication>
#include <QDateTime>
#include <csignal>
#include <cstdio>
#include <memory>
#include "platform/core/files.h"
#include "platform/table/tablefile.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/watchedfile.h"
#include "tables/collection.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "transfer/progress.h"
#include "transfer/retrieval.h"
#include "upkeep/quickbackup.h"
#include "upkeep/reindex.h"

using namespace hl;


int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const auto option = [&args](const char* name) {
        int value = -1;
        if (const qsizetype k = args.indexOf(name); k >= 0 && k + 1 < args.size()) {
            value = args[k + 1].toInt();
            args.remove(k, 2);
        }
        return value;
    };
    const int killAt = option("--kill-before-move");
    const int killAtStep = option("--kill-at-step");
    if (args.size() < 3) return 2;
    const QString kind = args[0];
    State state;
    state.datafolder = args[1];
    state.programdir = args[2];
    const QString arg = args.value(3);
    const QString sample = state.datafolder + "sample/";

    int moves = 0, steps = 0;
    const auto step = [&] {
        if (steps++ == killAtStep) ::raise(SIGKILL);
    };
    const auto count = [&](const QString&, const QString&) {
        step();
        if (moves++ == killAt) ::raise(SIGKILL);
    };
    FileSwap::setMoveHook(count);
    table::setReplaceHook(count);
    setCopyHook([&](const QString&) { step(); });
    table::setFileOpener([&](const QString& path, table::FileAccess access) -> std::unique_ptr<table::TableFile> {
        return std::make_unique<test::WatchedFile>(table::openRealFile(path, access), [&](const QString&, qint64, qint64) { step(); });
    });

    const QDateTime when(QDate(2024, 5, 6), QTime(1, 0, 1));
    if (kind == "pack") {
        auto t = WorkArea::open(sample + "vaultix.dbf", OpenMode::Exclusive, "vaultix", layout("vaultix").tags);
        t->pack();
        t->flush();
    } else if (kind == "reindex") {
        upkeep::reindex(sample, state.sharedFolder());
    } else if (kind == "backup") {
        upkeep::quickbackup::make(sample, when);
    } else if (kind == "restore") {
        upkeep::quickbackup::restore(sample, arg, when);
    } else if (kind == "retrieve") {
        Workspace ws;
        ScriptedUi ui;
        transfer::NoProgress progress;
        state.global = "COINS";
        openCollection(ws, state, ui);
        transfer::SetRetriever r(ws, state, ui, progress);
        r.setNoteScale(0);
        if (r.retrieve(arg) != transfer::Retrieved::Done) return 3;
    } else {
        return 2;
    }
    std::printf("steps %d\n", steps);
    std::fflush(stdout);
    return 0;
}
