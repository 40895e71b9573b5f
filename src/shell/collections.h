#pragma once
#include <QList>
#include <QString>

namespace hl {

class Ui;
class WorkArea;
class Workspace;
struct State;

// One row of the collections list `database`.
struct ListedCollection {
    QString name;         // trimmed
    QString description;  // trimmed
};

// Opening, creating and deleting collections on the shared workspace. Each switch ends
// with `global` naming the open collection and `company.lastdb` recording it; the
// application window's caption is the caller's to rebuild from state.caption().
//
// A collection becomes a folder only by a plain name of letters (isCollectionName), directly
// inside the data folder and found there ignoring case. A new collection's folder is built
// under a temporary name and renamed only when every table in it is complete, so a failure
// (a full disk) leaves no half-made collection and no list row for one.
class Collections {
public:
    Collections(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

    // The listed collections that are not marked deleted, in record order or in name order
    // (the `database` tag: by name in capitals).
    QList<ListedCollection> inRecordOrder() const;
    QList<ListedCollection> inNameOrder() const;

    // Closes every table and opens `name` (the Sample collection, with its message, when
    // that cannot be opened), then writes company.lastdb. Answers the status note to show.
    QString open(const QString& name);

    enum class Created { Done, BlankName, Exists, BadName };
    // Creates the collection `name` (letters only, at most 30) from the template folder,
    // lists it with `description` and opens it. On BlankName, Exists and BadName nothing
    // changes. Throws hl::Error when the description cannot be stored (nothing is made)
    // or the folder cannot be built; then nothing was listed and the open collection is
    // opened again.
    Created create(const QString& name, const QString& description);
    // The create dialog was cancelled: the Sample collection is opened.
    void openSample();

    enum class Deleted { Done, IsSample, InUse, NotFound, Incomplete };
    // Deletes the collection `name`: every table closed, its folder (with its backup
    // folder) removed, its list rows marked deleted, the Sample collection opened. IsSample
    // and NotFound change nothing; InUse (another desktop holds one of its tables, `*detail`
    // says which) leaves the open collection as it was; Incomplete (some files could not be removed) keeps the
    // list row, with the Sample collection open and `*detail` naming what stayed.
    Deleted remove(const QString& name, QString* detail = nullptr);

    // Writes `global` into company.lastdb (the first company row).
    void recordLastCollection();

private:
    WorkArea* collectionsList() const;
    // Opens `name` on a closed workspace with its settings; company.lastdb is left alone.
    void reopen(const QString& name);
    void switchTo(const QString& name);

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
};

// Builds the folder of a new collection `name` in the data folder from the template folder:
// the eight collection tables copied, the item table holding one row named "Sample", the
// four lists one row "None" each, no sold items, `config` and `label` as the template's.
// The folder is made under a temporary name and renamed at the end; throws hl::Error with a
// clear text (and leaves nothing) when it cannot be made. Every table stays closed.
void buildCollectionFolder(const State& state, const QString& name);

} // namespace hl
