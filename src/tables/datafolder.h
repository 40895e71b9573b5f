#pragma once
#include <QString>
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

// Makes the folder `name` of the data folder whole or not at all: `fill` builds it under a
// temporary name beside it (its path given without a closing separator), which becomes
// `name` only when `fill` returns. On any failure what was built is removed and the error
// passed on; a folder that cannot be made or renamed throws hl::Error.
void buildFolderWhole(const QString& datafolder, const QString& name,
                      const std::function<void(const QString& building)>& fill);
// Copies a file, the copy writable by its owner (the program's template files may be
// read-only); throws hl::Error naming both files.
void copyFileWritable(const QString& from, const QString& to);

} // namespace hl
