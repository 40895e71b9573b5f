#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace hl {

struct State;

// The import of an older (version 8) installation: its collections copied into this data
// folder and their tables widened to the fields the later upgrade steps build on.
//
// Only the collections the import itself lists are touched: a name that is not a plain
// collection name, a name listed here already or whose folder exists here, and a name
// whose folder the old installation lacks are refused and reported, never overwritten.
// Each collection is copied into a folder under a temporary name, widened there and
// renamed only when whole.
class Version8Import {
public:
    struct Result {
        QStringList imported;  // collection names, in list order
        QStringList refused;   // one line each: the name and why
    };

    // The folder the dialog starts with.
    static QString defaultFolder() { return QStringLiteral("c:\\Program Files\\heirloft8"); }
    // Whether `folder` holds an older installation (its program file).
    static bool isInstallation(const QString& folder);

    // Runs the import from `oldFolder` into the data folder of `state`; every table of the
    // data folder must be closed. `upgrade` then runs the upgrade steps on the whole data
    // folder. Throws hl::Error when the older collections list or the data folder's own
    // cannot be read (nothing is then changed), or when the template cannot be widened
    // (after the upgrade steps ran on what was imported).
    static Result run(const State& state, const QString& oldFolder, const std::function<void()>& upgrade);

    // Widens the tables of one collection folder (or the template folder) in place: the
    // list fields to 40 characters, the item name to 60, `onlineid` (with its tag), `width`
    // and `height` added to the item table when missing, `itemno` added to `config` and set
    // to 1. A table that is missing is passed over.
    static void widen(const QString& folder);
};

} // namespace hl
