#pragma once
#include <QLockFile>
#include <QString>
#include <memory>
#include <QStringList>
#include <functional>
#include "tables/state.h"

namespace hl {

// The data folder in the Documents folder (the home folder when the desktop has none):
// sets state.datatop to that folder and state.datafolder to it followed by
// "Heirloft Software Inc/vintari/".
void getcommonappdatafolder(State& state);

// The two data folders of the data-folder move: `-new` sets newdatafolder/newdatatop as
// getcommonappdatafolder does; `-old` sets olddatatop to the machine-wide data folder
// and olddatafolder to it followed by "Heirloft Software Group/vintari/".
void getcommonappdatafolderNew(State& state);
void getcommonappdatafolderOld(State& state);

// The first-run check: true when the data folder holds no sample/vaultix.dbf (the Sample
// folder found ignoring case).
bool needsFirstRun(const State& state);

// Builds the data folder tree from the program folder's default/: the data folder itself,
// default/ (every file of the program's default/), export/, sharedfiles/ (the shared
// tables and a copy of the template config), sample/ (the Sample collection's tables and
// its pictures lamp1.jpg..lamp3.jpg). A file is copied only when it is missing at the
// target, so a partial tree is completed without touching a user's tables. When the
// Sample item table was copied by this run, its pictures 1 to 3 are relinked into the
// data folder's sample/. Answers the files copied, relative to the data folder.
// Throws hl::Error with a clear text when a folder cannot be made, a file cannot be
// copied, or a template file that is needed is missing from the program folder.
QStringList copydata(const State& state);

// Points image1..image3 of every row of a collection's item table at `folder` + the
// file name part of the old path (a path of another machine, with / or \, keeps only
// its name); empty slots stay empty.
void relinkPictures(const QString& vaultixPath, const QString& folder);

// Where a table's .dbf lies: a collection table in the open collection's folder (empty
// when that folder is not found), `network` in the program folder, every other table in
// the shared folder. The file name is the table's name in lower case.
QString tablePath(const State& state, const QString& table);

// The files of one table that lie in `folder`: its .dbf and every companion of the same
// base name (memo file, index files), by file name. Copying a table means copying these.
QStringList tableFilesIn(const QString& folder, const QString& table);

// The staging folder `transfer/` directly under the data folder, where transfer sets are
// put together and taken apart; makeStagingFolder makes it when it is missing.
QString stagingFolder(const State& state);
QString makeStagingFolder(const State& state);

// The lock file in the staging folder that keeps two copies of the program (two desktops
// on one shared data folder) from filling it at the same time. It is never part of a set.
inline const QString kStagingLock = QStringLiteral("staging.lock");

class StagingLock {
public:
    // Takes the lock; throws hl::Error with a clear message when another copy holds it.
    explicit StagingLock(const QString& stagingFolder);
    ~StagingLock();
    // The lock when no other copy holds it, else null.
    static std::unique_ptr<StagingLock> tryTake(const QString& stagingFolder);

private:
    StagingLock() = default;
    std::unique_ptr<QLockFile> m_lock;
};

// What the start-up puts right before any table is opened, in single- and multi-user
// mode alike: every swap of files cut short in the data folder, a collection folder or the
// shared folder finished or thrown away; what an unfinished backup or folder build left
// removed; the staging folder emptied (unless another copy is using it). Answers a line
// for the dealer for each swap dealt with. Throws hl::Error when a swap cut short cannot
// be finished.
QStringList recoverDataFolder(const State& state);

// When the collection folder `folder` (ending in a separator) has lost its item table
// but still holds other tables of the collection: the text that says what is missing and
// where the latest safety copy is. Empty otherwise (a folder with no table at all is no
// collection that had data).
QString missingItemTable(const QString& folder, const QString& collection);

} // namespace hl
