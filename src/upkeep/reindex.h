#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/core/files.h"

namespace hl::upkeep {

// One table the reindex rebuilds, in its order: where it lies, and what follows the
// tags (its blank entries dropped by name field, a pack, a memo compaction).
struct ReindexStep {
    QString table;
    bool shared;         // in the shared folder, else in the collection folder
    QString blankField;  // rows whose field is blank are marked deleted (lookup lists)
    bool pack;           // rows marked deleted are removed
    bool packMemo;       // the memo file gives back the space of texts no row refers to
};
const QList<ReindexStep>& reindexSteps();

struct ReindexResult {
    // "table: why" for each table that could not be opened for exclusive use or rebuilt;
    // each of them was left as it was.
    QStringList skipped;
};

// `reindx1`'s work on closed tables: each table of reindexSteps() opened exclusively,
// its index file thrown away and the table's fixed tag set built again from the rows,
// then what its step says. Each table is rebuilt beside itself and put in place with
// its memo and index files in one step, so a run cut short (a kill, a power cut) leaves
// either the old or the new table whole; recover() at the next start finishes the step.
ReindexResult reindex(const QString& collectionFolder, const QString& sharedFolder, const FileProgress& progress = {});

// Rebuilds one table as reindex() does; throws hl::Error when it cannot.
void reindexTable(const QString& folder, const ReindexStep& step);

// Finishes or throws away a table rebuild cut short in `folder`.
void recoverReindex(const QString& folder);

} // namespace hl::upkeep
