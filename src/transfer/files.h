#pragma once
#include "transfer/progress.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace hl::transfer {

// The regular files directly in `folder` (no sub-folders, no links), by name, sorted.
QStringList filesIn(const QString& folder);
// Makes a folder when it is missing; throws hl::Error naming it when it cannot.
void makeFolder(const QString& folder);
// Copies `from` to `to`, replacing `to`, through a temporary file beside it renamed into
// place, so a copy cut short never leaves a file that looks whole. Throws hl::Error.
void copyFile(const QString& from, const QString& to);
// Copies the named files of `from` into `to` (made when missing), one progress step a file.
// A copy cut short removes the files it added (those it replaced stay) and throws.
void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption);
// Removes everything in `folder` but the names in `keep`; throws hl::Error on the first
// entry that cannot be removed.
void emptyFolder(const QString& folder, const QStringList& keep = {});
// Empties a sub-folder that may be there; a link or file of that name goes instead (the
// folder a link points to is never touched).
void emptySubFolder(const QString& folder);

// Renames a file; answers false when it could not. The one file operation that putting
// tables into place relies on, so tests can make it fail.
using RenameFile = std::function<bool(const QString& from, const QString& to)>;
bool renameFile(const QString& from, const QString& to);

// Puts whole tables into place: each table's files (.dbf with its .fpt and .cdx) are first
// prepared in a folder of their own beside nothing the program reads, then every table is
// moved in together. A table's files that the new copy lacks (a stale index or memo file)
// are taken out with the rest. When any move fails, every table moved so far is put back,
// so each table is either wholly the old one or wholly the new one, and all of them together.
class TableSwap {
public:
    // `work` is a scratch folder on the same disk as the targets (emptied and made now).
    explicit TableSwap(QString work, RenameFile rename = &renameFile);
    ~TableSwap();

    // Where a table's new files are prepared: `<work>/<n>/`, the n-th target folder.
    QString prepareFolder(const QString& targetFolder);
    // Copies `from` into the prepared folder of `targetFolder` under `name`.
    void prepare(const QString& from, const QString& targetFolder, const QString& name);
    // Moves every prepared table into place. Throws hl::Error after putting back what it moved.
    void commit();
    // The tables prepared, as target paths of their .dbf files.
    QStringList tables() const;

private:
    struct Target {
        QString folder;    // where the tables go
        QString prepared;  // where their files wait
    };
    QString m_work;
    RenameFile m_rename;
    QList<Target> m_targets;
};

} // namespace hl::transfer
