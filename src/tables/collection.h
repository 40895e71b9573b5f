#pragma once
#include <QList>
#include <QString>
#include "platform/core/error.h"
#include "platform/table/cursor.h"
#include "platform/table/usehold.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/settings.h"
#include "tables/state.h"

namespace hl {

// Neither the named collection nor the Sample collection has an item table: the data
// folder cannot be worked on.
class CollectionMissing : public Error {
public:
    using Error::Error;
};

// Another desktop has a table open that a restore, a retrieval or a delete would replace
// or remove: nothing was changed.
class CollectionInUse : public Error {
public:
    using Error::Error;
};

// Holds every table of the collection folder `folder` (and the table files `more`, such
// as shared tables a transfer set replaces) for this desktop alone, for as long as the
// answer lives: files are replaced or removed only while nobody else has them open.
// Throws CollectionInUse, holding nothing, when another desktop has one of them open.
TablesHeld holdCollection(const QString& collection, const QString& folder, const QStringList& more = {});

// One table of the set that a collection opening puts into the workspace, in the order
// of opening: where it lies and its index order in single-user (`use`) and multi-user
// (`usemulti`) mode (empty: record order).
struct OpenEntry {
    QString table;
    bool shared;
    QString orderUse;
    QString orderMulti;
};
const QList<OpenEntry>& tableSet();

// Opens the collection named `state.global` with the shared tables: every open table is
// closed first, then the twenty tables of tableSet() are opened in that order, each
// under its own name and on its first row; blank rows of `taxcodes` and `location` are
// marked deleted; `vaultix` and `disposed` take the collection's sort orders; `disposed`
// is left selected. When the collection has no item table (or its name may not become a
// path) the user is told and the Sample collection is opened instead, with `global` set
// to "sample"; when that is missing too, CollectionMissing is thrown before anything
// is closed. `use` opens every table exclusively and packs the two lookup tables;
// `usemulti` opens them shared and orders suppliers and sellers by their IDs.
void use(Workspace& ws, State& state, Ui& ui);
void usemulti(Workspace& ws, State& state, Ui& ui);
// `usemulti` when state.multi (company.multi) is set, else `use`.
void openCollection(Workspace& ws, State& state, Ui& ui);
// Closes every table of the workspace.
void closeCollection(Workspace& ws);
// Opens the collection named by `global` again after upkeep or a transfer: every table
// closed, `use` or `usemulti` as the shared folder's company.multi says now (state.multi
// kept when there is no company table), then `config`.
void reopenCollection(Workspace& ws, State& state, Ui& ui);

// `config`: copies the current row of the open `config` table into the collection
// settings values (sort notes, label picture, older settings), puts `vaultix` and
// `disposed` into the chosen orders (each moved to its first row; a setting that
// matches no key leaves that table as it was) and selects `vaultix`.
void config(Workspace& ws, State& state);

// `mnu_lab`: the field caption values from the first row of `label` (a trimmed caption,
// or the built-in one where the caption is empty). The menu bar is built afterwards.
void mnu_lab(Workspace& ws, State& state);

// The start-up's part up to the open collection: the data folder in the Documents
// folder (unless state.datafolder is set already), the first run when the Sample
// collection is missing, the collection named in company.lastdb (Sample when empty)
// opened in the mode company.multi says, then `config`, `mnu_lab`, the owner's name and
// the autocomplete table's path. state.programdir must be set. On a failure it shows a
// clear message and answers false: the program then ends.
bool openStartupCollection(Workspace& ws, State& state, Ui& ui);

// Damage that a table finds after its open (a big table is read as it is reached) is told
// as it is found, the notes of one moment in one message.
void tellRepairsAsFound(Workspace& ws, Ui& ui);

} // namespace hl
