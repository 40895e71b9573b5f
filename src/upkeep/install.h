#pragma once
#include <QString>
#include <functional>

namespace hl {

struct FeatureHost;
struct State;
class Ui;

// The data-maintenance commands: quick backups and their restore, the removable-disk
// backup, reindex, verify, and the upgrade steps the command window reaches by name;
// and the quick backup the shell offers at exit.
void installUpkeep(FeatureHost& host);

namespace upkeep {
// The start-up upgrade as the shell runs it (Shell::Options::runUpdates): first what a
// restore or a reindex cut short is finished in every folder of the data folder, then
// `runupdates`. `log` gets one line per table changed (the error log).
std::function<void(State&)> startupUpgrade(Ui& ui, std::function<void(const QString&)> log);
} // namespace upkeep

} // namespace hl
