// Runs one kind of file-replacing work on a data folder for the kill test, once, unless it
// is killed first: from outside at a random moment, or by itself just before the n-th
// rename of a swap (a table rewrite's replacement counts too).
//   swapkill_child KIND DATAFOLDER PROGRAMDIR [ARG] [--kill-before-move N]
// KIND: pack (the item table of Sample), reindex, backup, restore ARG=backup name,
// retrieve ARG=zip. Exits 0 when the work reached its end.
#include <QCoreApplication>
#include <QDateTime>
#include <csignal>
#include "platform/core/files.h"
#include "platform/table/tablefile.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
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
    int killAt = -1;
    if (const qsizetype k = args.indexOf("--kill-before-move"); k >= 0 && k + 1 < args.size()) {
        killAt = args[k + 1].toInt();
        args.remove(k, 2);
    }
    if (args.size() < 3) return 2;
    const QString kind = args[0];
    State state;
    state.datafolder = args[1];
    state.programdir = args[2];
    const QString arg = args.value(3);
    const QString sample = state.datafolder + "sample/";

    int moves = 0;
    const auto count = [&](const QString&, const QString&) {
        if (moves++ == killAt) ::raise(SIGKILL);
    };
    FileSwap::setMoveHook(count);
    table::setReplaceHook(count);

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
    return 0;
}
