#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace hl {
class Ui;
}

namespace hl::upkeep {

// What the upgrade steps work on and whom they tell: the data folder (ending in a
// separator), the user (status notes, refusals) and the error log, which gets one line
// for each table a step could not change (what a step changed is logged nowhere).
struct UpgradeContext {
    QString datafolder;
    Ui& ui;
    std::function<void(const QString& line)> log;
    // Scales every status note's time (tests and the command window's quiet runs: 0).
    double noteScale = 1.0;
};

// `runupdates`: probes the template tables and runs each step that is still due, in
// order: 9.1.1, 9.1.2, 9.1.4, 9.2.3, 9.2.7, 9.3.0. Every table is closed afterwards.
void runupdates(UpgradeContext& c);
// `updates`, the older driver: the probes up to 9.2.7 without 9.3.0.
void updates(UpgradeContext& c);

// The steps, each over the template folder, the shared folder and the listed
// collections as its table says. A step only adds fields or widens/retypes the one it
// names; a field already there stays; running a step twice changes nothing. A table
// that cannot be opened exclusively, or whose change the engine refuses (a retype that
// would lose a value), is told to the user and logged, and stays as it was.
void upto903(UpgradeContext& c);
void upto903needed(UpgradeContext& c);
void upto904(UpgradeContext& c);
void upto905(UpgradeContext& c);
void upto906(UpgradeContext& c);
void upto908(UpgradeContext& c);
void upto911(UpgradeContext& c);
void upto912(UpgradeContext& c);
void upto914(UpgradeContext& c);
void upto923(UpgradeContext& c);
void upto927(UpgradeContext& c);
void upto930(UpgradeContext& c);
// The version-8 import's sequence: 9.0.3 to 9.1.2 without probing.
void version8Steps(UpgradeContext& c);

// `upto809`: the collections list's `database` field widened to 30 characters in
// default/database.dbf and data/database.dbf below `programFolder`.
void upto809(UpgradeContext& c, const QString& programFolder);

// `upto917`: moves an old data folder's collections, shared and template tables into
// `newDataFolder` (collections whose folder exists there already are not copied), then
// renames the old folder to `vintariold` beside it. Throws hl::Error when a copy fails;
// the old folder then stays where it was.
void upto917(UpgradeContext& c, const QString& oldDataFolder, const QString& newDataFolder);

// The collections of the shared list `database` whose folder exists, in list order.
QStringList listedCollectionFolders(const QString& datafolder, bool inTagOrder = false);

} // namespace hl::upkeep
