/*
 * Rebuilds the tables of a collection and of the shared folder from their rows, one by one in the
 * order of a fixed step list. reindex() runs each step through reindexTable(), which reworks a
 * staged copy while the original is held exclusively, then swaps table, memo and index in
 * together. An Error ends only the table it came from and is noted in the result.
 */
#include "upkeep/reindex.h"
#include <QDir>
#include <QFileInfo>
#include "platform/core/error.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"
#include "tables/names.h"

namespace hl::upkeep {

namespace {
const QString kWork = swapFolderPrefix + QStringLiteral("reindex");
}

const QList<ReindexStep>& reindexSteps() {
    static const QList<ReindexStep> steps{
        {tables::items, false, {}, false, true},
        {tables::sold, false, {}, true, true},
        {QStringLiteral("customer"), true, {}, false, false},
        {QStringLiteral("location"), true, {}, false, false},
        {QStringLiteral("manuf"), false, QStringLiteral("manufactur"), true, false},
        {QStringLiteral("category"), false, QStringLiteral("category"), true, false},
        {QStringLiteral("subcat"), false, QStringLiteral("scategory"), true, false},
        {QStringLiteral("pattern"), false, QStringLiteral("pattern"), true, false},
        {QStringLiteral("taxcodes"), true, {}, false, false},
        {QStringLiteral("exptype"), true, {}, false, false},
        {QStringLiteral("expcat"), true, {}, false, false},
        {QStringLiteral("sellers"), true, {}, false, false},
        {QStringLiteral("suppliers"), true, {}, false, false},
    };
    return steps;
}

void reindexTable(const QString& folder, const ReindexStep& step) {
    const QString dbf = QDir(folder).filePath(step.table + QStringLiteral(".dbf"));
    if (!QFileInfo(dbf).isFile())
        throw Error(QStringLiteral("The table file %1 is missing.").arg(QDir::toNativeSeparators(dbf)));
    // A swap cut short in an earlier run lies in the same work folder, so it is settled before the
    // table is opened and before this run stages into that folder.
    recoverReindex(folder);
    // The table itself, held exclusively while its copy is rebuilt: nobody else may
    // change it meanwhile, and nothing of it is written.
    auto original = WorkArea::open(dbf, OpenMode::Exclusive, step.table, {});
    const QString memoName = step.table + QStringLiteral(".fpt");
    const QString indexName = step.table + QStringLiteral(".cdx");
    const bool hasMemo = QFileInfo::exists(QDir(folder).filePath(memoName));

    const QString memo = QDir(folder).filePath(memoName), index = QDir(folder).filePath(indexName);
    FileSwap swap(QDir(folder).filePath(kWork));
    swap.stage(dbf, dbf);
    if (hasMemo) swap.stage(memo, memo);
    const QString copy = swap.stagingPath(dbf);
    {
        auto t = WorkArea::open(copy, OpenMode::Exclusive, step.table, {});
        if (!step.blankField.isEmpty()) {
            for (t->goTop(); !t->eof(); t->skip())
                if (t->trimmed(step.blankField).isEmpty()) t->markDeleted();
        }
        // With both flags set, as for sold, only pack() runs; packMemo() is for a step that keeps
        // its deleted rows, such as items.
        if (step.pack)
            t->pack();
        else if (step.packMemo && hasMemo)
            t->packMemo();
        t->flush();
    }
    // The fixed tag set, built from the rows into a new index file.
    QFile::remove(swap.stagingPath(index));
    const QList<TagDef> tags = layout(step.table).tags;
    if (!tags.isEmpty()) {
        auto t = WorkArea::open(copy, OpenMode::Exclusive, step.table, tags);
        t->flush();
    }
    if (hasMemo && QFileInfo::exists(swap.stagingPath(memo))) swap.staged(memo);
    if (QFileInfo::exists(swap.stagingPath(index)))
        swap.staged(index);
    else
        swap.remove(index);
    // The exclusive hold lasts until the copy is complete and ends just before the commit, which
    // has to replace the very file it keeps open.
    original.reset();
    swap.commit();
}

ReindexResult reindex(const QString& collectionFolder, const QString& sharedFolder, const FileProgress& progress) {
    ReindexResult result;
    const QList<ReindexStep>& steps = reindexSteps();
    int done = 0;
    for (const ReindexStep& s : steps) {
        try {
            reindexTable(s.shared ? sharedFolder : collectionFolder, s);
        } catch (const Error& e) {
            result.skipped << s.table + QStringLiteral(": ") + e.message();
        }
        // Counted for a skipped table too, so the last call is progress(13, 13) even when some
        // tables failed.
        if (progress) progress(++done, int(steps.size()));
    }
    return result;
}

void recoverReindex(const QString& folder) { FileSwap::recover(QDir(folder).filePath(kWork)); }

} // namespace hl::upkeep
