#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The one way the program replaces files a dealer cannot get back: copies that are whole
// on disk before they carry the file's name, folders that appear whole or not at all,
// and a journaled swap of several files that the next start finishes.
namespace hl {

// Called after each file with the count done and the count in all.
using FileProgress = std::function<void(int done, int total)>;

// The regular files directly in `folder` (no sub-folders, no links), hidden ones too, by name.
QStringList filesIn(const QString& folder);
// Makes a folder (and its parents) when it is missing; a link of that name goes first
// (what it points to is never touched). Throws hl::Error naming the folder when it
// cannot be made (a file stands in its place).
void makeFolder(const QString& folder);
// The folder's entries (new names, renames) reach the disk.
void syncFolder(const QString& folder);
// Copies `from` to `to`, replacing `to`: the bytes go to a temporary file beside it, reach
// the disk, and only then take the name, and the folder's entry is synced. The copy is
// writable by its owner. Throws hl::Error naming both files and the cause ("could not be
// copied"; a full disk is said as such);
// a copy cut short never leaves a file that looks whole.
void copyFile(const QString& from, const QString& to);
// Tests hear of each piece a copy is about to write (its target), so that a kill there
// leaves a copy cut short; an empty function removes the hook.
using CopyHook = std::function<void(const QString& to)>;
void setCopyHook(CopyHook hook);
// Renames `from` over `to` in one step (both on one disk). Throws hl::Error.
void moveFileOver(const QString& from, const QString& to);
// Copies the named files of `from` into `to` (made when missing), each as copyFile does;
// a copy cut short removes the files it added (those it replaced stay) and throws.
void copyFiles(const QString& from, const QStringList& names, const QString& to, const FileProgress& progress = {});
// Every file directly in `from` (not its sub-folders) into `to`.
void copyFlat(const QString& from, const QString& to, const FileProgress& progress = {});
// Removes everything in `folder` but the names in `keep`; throws hl::Error on the first
// entry that cannot be removed. A link is removed, never what it points to.
void emptyFolder(const QString& folder, const QStringList& keep = {});
// Empties a sub-folder that may be there; a link or file of that name goes instead.
void emptySubFolder(const QString& folder);

// Makes the folder `name` inside `parent` whole or not at all: `fill` fills it under a
// hidden name beside it (unfinishedFolderPrefix + name, given without a closing
// separator), which becomes `name` only when `fill` returns. On any failure what was
// built is removed and the error passed on. Answers the new folder's path.
QString buildFolderWhole(const QString& parent, const QString& name,
                         const std::function<void(const QString& building)>& fill);
inline const QString unfinishedFolderPrefix = QStringLiteral(".incomplete ");
// Removes what a buildFolderWhole cut short (a kill, a power cut) left in `parent`,
// except one that another running copy is filling. Answers the folders removed.
QStringList removeUnfinishedFolders(const QString& parent);

// Replaces several files, in one folder or in several on one disk, as one step. Each new
// file is written into a work folder of the swap's own; commit() syncs them, writes a
// journal that lists every move, and then moves the old files aside and the new ones in.
// A commit that fails part way puts back what it moved; one cut short (a kill, a power
// cut) is finished by recover() at the next start: the journal on disk says what goes
// where. Until commit() no target is touched; a swap dropped without commit leaves
// nothing behind. While a swap is alive it holds a lock in its work folder, so a second
// copy of the program starting meanwhile leaves it alone.
class FileSwap {
public:
    // `work`: the work folder, on the same disk as every target; its name starts with
    // swapFolderPrefix so that recoverSwapsIn finds it. What an earlier swap left there is
    // finished first.
    explicit FileSwap(QString work);
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Where the new file for `target` (a full path) is to be written.
    QString stagingPath(const QString& target);
    // Copies `source` in as the new `target`.
    void stage(const QString& source, const QString& target);
    // Marks the new `target` as written at stagingPath(target) by the caller.
    void staged(const QString& target);
    // `target` goes at commit (a table's index or memo file that the new table lacks).
    void remove(const QString& target);
    // The targets that get a new file, in the order they were staged.
    QStringList targets() const;
    // Puts every staged file in place and removes those marked. Throws hl::Error naming
    // the file after putting back what it had moved ("Every table was left as it was.").
    void commit();

    // Finishes the swap whose work folder is `work` when its journal was written (every
    // listed move is carried out), else throws the work folder away: no target was
    // touched. A swap still alive in another copy is left alone. Answers true when there
    // was anything to do.
    static bool recover(const QString& work);

    // Tests look at the files just before each move of a commit, and before the rename
    // that gives a folder built whole its name (a kill there leaves what they see); an
    // empty function removes the hook.
    using MoveHook = std::function<void(const QString& from, const QString& to)>;
    static void setMoveHook(MoveHook hook);

private:
    // Reserved: a staging path was asked for, and nothing is decided yet.
    enum class Change { Reserved, Put, Remove };
    struct Entry {
        QString target;
        QString slot;  // "<n>/<file name>": the n-th target folder's file, under new/ and old/
        Change change;
    };
    int indexOf(const QString& target) const;
    QString newPath(int i) const;
    QString oldPath(int i) const;

    QString m_work;
    QList<Entry> m_entries;
    QStringList m_folders;
    class Lock;
    std::unique_ptr<Lock> m_lock;
    bool m_done = false;
};
inline const QString swapFolderPrefix = QStringLiteral(".swap-");

// Every swap cut short in `folder` (its work folders named swapFolderPrefix...) finished
// or thrown away as FileSwap::recover does. Answers the work folders dealt with.
QStringList recoverSwapsIn(const QString& folder);

} // namespace hl
