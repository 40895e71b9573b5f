#pragma once
#include <QList>
#include <QString>
#include <memory>
#include "platform/table/memtable.h"

namespace hl {
class Ui;
class WorkArea;
namespace report {
class ReportWriter;
}
}

namespace hl::transfer {

// The file name part of a stored picture path: the text after its last backslash (or
// slash), or after a drive's colon when there is neither; the whole trimmed path else.
QString pictureFileName(const QString& storedPath);

// One picture a relink left as it was.
struct RelinkProblem {
    QString id;        // the item's ID
    int slot = 0;      // 1 to 8
    QString fileName;  // the file name part of the stored path
    QString message;
};

// The plain relink: every slot of every row that is not marked deleted and holds a path
// is pointed at `folder` + the path's file name part; no file is looked for. A new path
// longer than its field holds is not cut: the slot keeps its path and is answered.
QList<RelinkProblem> relinkAll(WorkArea& items, const QString& folder);

// The tested relink: the rows from the first in the table's order and under its filter;
// a slot is pointed at `folder` only when a file of its name lies there, otherwise it is
// answered as a problem (so is a new path too long for its field).
QList<RelinkProblem> relinkFound(WorkArea& items, const QString& folder);

// The problem list `folderchange` that the layout `foldererror` prints.
std::unique_ptr<MemTable> problemList(const QList<RelinkProblem>& problems);

// "Go" of the screen "Relink Images": the tested relink of the open item table with its
// notes, the offer to preview the layout `foldererror` of the pictures not found, and the
// item table back on its first row. `noteMs` is the length of a one-second note.
void relinkImages(WorkArea& items, Ui& ui, report::ReportWriter& reports, const QString& folder, int noteMs = 1000);

// The path that keeps the sub-folders below a new root: `root` (no closing separator), a
// separator, then the part of `storedPath` after its second separator (the whole trimmed
// path when it has fewer than two).
QString underNewRoot(const QString& root, const QString& storedPath);

// `imagepathsfixformultiplefolders`: in every listed collection whose item table still has
// the older layout of three picture slots (`image1` to `image3`, no `image4`), opened
// exclusively, the three slots of every row not marked deleted are moved below `root`.
// Collections of the present layout, and those whose table is missing or held elsewhere,
// are passed over. An empty root changes nothing. Answers the number of paths changed.
int fixImagePathsForMultipleFolders(const QString& datafolder, const QStringList& collections, const QString& root);

} // namespace hl::transfer
