/*
 * Opens, reopens and closes one collection's tables together with the shared ones, and takes the
 * start-up from the data folder to a workspace the screens can use. Both opening modes run through
 * openSet, where state.global names the collection and the mode decides between exclusive and
 * shared access. The set must be open before config and mnu_lab copy their rows into State.
 * Failures leave these functions as exceptions, except in openStartupCollection, which turns them
 * into a message and the answer false.
 */
#include "tables/collection.h"
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include "tables/datafolder.h"
#include "tables/layouts.h"

namespace hl {
namespace {

// The empty test comes first because a bare "vaultix.dbf" would be looked up in the program's
// current directory. The folder must end in a slash, as the file name is appended directly.
bool hasItemTable(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("vaultix.dbf")).isFile();
}

// The table name is also passed as the alias, which is what lets later code write ws["config"] or
// ws["vaultix"].
WorkArea& openTable(Workspace& ws, const QString& folder, const QString& table, OpenMode mode) {
    return ws.open(folder + table + QStringLiteral(".dbf"), mode, table, layout(table).tags);
}

// Sets an order when the table carries that tag; answers whether it did.
bool orderBy(WorkArea& t, const QString& tag) {
    // A table without the tag keeps its present order and row, so an unknown sort setting changes
    // nothing. After a change of order the first row is a different one, hence the goTop.
    if (tag.isEmpty() || !t.tagNames().contains(tag, Qt::CaseInsensitive)) return false;
    t.setOrder(tag);
    t.goTop();
    return true;
}

// Marks every row whose `field` is blank deleted; answers whether any was marked.
bool markBlankRows(WorkArea& t, const QString& fieldName) {
    // Rows are visited by record number, so the active index order does not matter. Rows already
    // marked do not count: a table with no new blank rows answers false and is not packed.
    bool any = false;
    for (qint64 r = 1; r <= t.recCount(); ++r) {
        t.go(r);
        if (!t.isDeleted() && t.trimmed(fieldName).isEmpty()) {
            t.markDeleted();
            any = true;
        }
    }
    return any;
}

// Needs `config`, `vaultix` and `disposed` open. An empty `config` table is still at its end after
// goTop, and both sort settings are then read as empty. It leaves `disposed` selected, so a caller
// wanting another table selects it afterwards.
void applySortOrders(Workspace& ws) {
    WorkArea& cfg = ws["config"];
    if (cfg.eof()) cfg.goTop();
    const QString items = cfg.eof() ? QString() : cfg.trimmed("sort_items");
    const QString sold = cfg.eof() ? QString() : cfg.trimmed("sort_ditem");
    ws.select("vaultix");
    orderBy(ws["vaultix"], sortTag(itemSortKeys(), items));
    ws.select("disposed");
    orderBy(ws["disposed"], sortTag(soldSortKeys(), sold));
}

void openSet(Workspace& ws, State& state, Ui& ui, OpenMode mode) {
    QString folder = state.collectionFolder();
    // Folder and fallback are settled before closeAll, so a CollectionMissing thrown here leaves
    // the tables that were open untouched.
    if (!hasItemTable(folder)) {
        ui.message(QStringLiteral("Oops, cannot find the last collection you opened\nLoading sample collection."),
                   QStringLiteral("Cannot find ") + state.global + QStringLiteral(" collection"), Icon::Information);
        // Both messages need the name of the collection that failed, so state.global is
        // overwritten only after them.
        const QString lost = missingItemTable(folder, state.global);
        if (!lost.isEmpty()) ui.message(lost, QStringLiteral("Cannot find ") + state.global + QStringLiteral(" collection"), Icon::Warning);
        state.global = QStringLiteral("sample");
        folder = state.collectionFolder();
        if (!hasItemTable(folder))
            throw CollectionMissing(QStringLiteral("Cannot find the Sample collection: the data folder %1 holds no "
                                                   "sample/vaultix.dbf.")
                                        .arg(state.datafolder));
    }
    ws.closeAll();
    const QString shared = state.sharedFolder();
    const bool multi = mode == OpenMode::Shared;
    // The orders set in this loop are starting orders; applySortOrders may replace those of
    // `vaultix` and `disposed` once `config` is open.
    for (const OpenEntry& e : tableSet()) {
        const QString where = e.shared ? shared : folder;
        try {
            WorkArea& t = openTable(ws, where, e.table, mode);
            const QString order = multi ? e.orderMulti : e.orderUse;
            if (!order.isEmpty()) t.setOrder(order);
            t.goTop();
        } catch (const Error& err) {
            // No half-open set is left behind for the screens to work on.
            ws.closeAll();
            throw TableError(QStringLiteral("Cannot open the table %1 of the collection %2 (%3): %4")
                                 .arg(e.table, state.global, where + e.table + QStringLiteral(".dbf"), err.message()));
        }
    }
    // Blank lookup rows are marked in both modes, but pack rewrites the table and is left to
    // exclusive mode, where no other desktop has it open. The goTop is needed because marking
    // moved the row pointer to the end.
    for (const auto& [table, key] : {std::pair{"taxcodes", "taxcode"}, std::pair{"location", "loc_name"}}) {
        WorkArea& t = ws[table];
        if (markBlankRows(t, key) && !multi) t.pack();
        t.goTop();
    }
    applySortOrders(ws);
    ws.select("disposed");
}

const QString kRepairsTitle = QStringLiteral("Some tables were damaged or are read-only");

// What opening repaired, and the tables this user may only read, told once: the
// collection opens with every whole row, and the dealer knows what to look at.
void tellRepairs(Workspace& ws, Ui& ui, const QStringList& recovered = {}) {
    QStringList notes = recovered + ws.takeRepairs();
    for (const QString& alias : ws.aliases())
        if (ws[alias].isReadOnly())
            notes << QStringLiteral("The table %1 is read-only: it can be looked at, but changes to it cannot be saved.")
                         .arg(ws[alias].path());
    if (notes.isEmpty()) return;
    ui.message(notes.join(QStringLiteral("\n\n")), kRepairsTitle, Icon::Warning);
}

} // namespace

// Collects the notes that arrive before the event loop runs again. The first note starts a zero
// timer and later ones only join the list, so three notes from one read give one message. `ui` is
// held by reference and must outlive the workspace's signals and a timer still waiting.
void tellRepairsAsFound(Workspace& ws, Ui& ui) {
    auto pending = std::make_shared<QStringList>();
    QObject::connect(&ws, &Workspace::repaired, &ws, [&ui, pending](const QString&, const QString& note) {
        if (pending->isEmpty())
            QTimer::singleShot(0, [&ui, pending] {
                const QString all = pending->join(QStringLiteral("\n\n"));
                // The list is emptied before the message is shown: a note arriving while the
                // message is open then finds it empty and starts a new timer instead of being
                // lost.
                pending->clear();
                ui.message(all, kRepairsTitle, Icon::Warning);
            });
        pending->append(note);
    });
}

const QList<OpenEntry>& tableSet() {
    // The first eight tables lie in the collection's folder, the other twelve in the shared
    // folder. Only suppliers and sellers differ between the modes, for example "supplname" in
    // single-user and "supplierid" in multi-user mode.
    static const QList<OpenEntry> set{
        {"vaultix", false, "name", "name"},
        {"category", false, "category", "category"},
        {"pattern", false, "pattern", "pattern"},
        {"manuf", false, "manufactur", "manufactur"},
        {"label", false, {}, {}},
        {"subcat", false, "scategory", "scategory"},
        {"disposed", false, "name", "name"},
        {"config", false, {}, {}},
        {"expense", true, {}, {}},
        {"database", true, {}, {}},
        {"company", true, {}, {}},
        {"tipsm", true, {}, {}},
        {"reports", true, {}, {}},
        {"suppliers", true, "supplname", "supplierid"},
        {"sellers", true, "sellername", "sellerid"},
        {"customer", true, "customerid", "customerid"},
        {"expcat", true, "categoryid", "categoryid"},
        {"exptype", true, "expenstype", "expenstype"},
        {"taxcodes", true, "taxcode", "taxcode"},
        {"location", true, "loc_name", "loc_name"},
    };
    return set;
}

void use(Workspace& ws, State& state, Ui& ui) { openSet(ws, state, ui, OpenMode::Exclusive); }
void usemulti(Workspace& ws, State& state, Ui& ui) { openSet(ws, state, ui, OpenMode::Shared); }
void openCollection(Workspace& ws, State& state, Ui& ui) {
    if (state.multi) usemulti(ws, state, ui);
    else use(ws, state, ui);
}
void closeCollection(Workspace& ws) { ws.closeAll(); }

void config(Workspace& ws, State& state) {
    WorkArea& cfg = ws["config"];
    if (cfg.eof()) cfg.goTop();
    configValues(cfg, state);
    // This selects `disposed` last, so `vaultix` has to be selected after it.
    applySortOrders(ws);
    ws.select("vaultix");
}

void reopenCollection(Workspace& ws, State& state, Ui& ui) {
    ws.closeAll();
    const QString company = state.sharedFolder() + QStringLiteral("company.dbf");
    if (QFileInfo(company).isFile()) {
        // The company table is opened outside the workspace and closes at the end of this block.
        // It must be gone before openCollection, since `use` wants the same file exclusively. A
        // table without rows or without the `multi` field means single-user.
        auto t = WorkArea::open(company, OpenMode::Shared, QStringLiteral("company"));
        t->goTop();
        state.multi = !t->eof() && t->hasField(QStringLiteral("multi")) && t->logical(QStringLiteral("multi"));
    }
    openCollection(ws, state, ui);
    config(ws, state);
}

void mnu_lab(Workspace& ws, State& state) {
    ws.select("label");
    WorkArea& label = ws["label"];
    label.goTop();
    captionValues(label, state);
}

bool openStartupCollection(Workspace& ws, State& state, Ui& ui) {
    try {
        if (state.datafolder.isEmpty()) getcommonappdatafolder(state);
        // Recovery runs before the item table is looked for, because a table change that was cut
        // short is first finished or undone there.
        const QStringList recovered = recoverDataFolder(state);
        // The first run completes a data folder, never builds an item table over a
        // Sample collection that had data.
        const QString lost = missingItemTable(findCollectionFolder(state.datafolder, QStringLiteral("sample")),
                                              QStringLiteral("Sample"));
        if (!lost.isEmpty()) throw CollectionMissing(lost);
        QStringList copied;
        // needsFirstRun is also true for a Sample folder that merely lost its item table; the
        // check above has already stopped that case if other tables remain.
        if (needsFirstRun(state)) copied = copydata(state);
        {
            // This early opening only reads the last collection and the mode. openSet closes it
            // again with every other table, so the reference stays inside this block and `company`
            // is fetched anew further down.
            WorkArea& company = openTable(ws, state.sharedFolder(), "company", OpenMode::Shared);
            company.goTop();
            // A data folder that the first run builds where network.dbf points is a shared
            // one: its company row starts in multi-user mode.
            if (copied.contains(QStringLiteral("sharedfiles/company.dbf")) &&
                QFileInfo(state.programdir + QStringLiteral("network.dbf")).isFile() && !company.eof() &&
                company.hasField("multi") && !company.logical("multi")) {
                // Reached only when this very run copied company.dbf. On a later start `copied`
                // does not hold it, so a dealer who switched multi-user off keeps that choice.
                company.put("multi", Value(true));
                company.flush();
            }
            const QString last = company.trimmed("lastdb");
            state.global = last.isEmpty() ? QStringLiteral("Sample") : last;
            // A company table of an old layout has no multi-user switch: single-user.
            state.multi = company.hasField("multi") && company.logical("multi");
        }
        openCollection(ws, state, ui);
        config(ws, state);
        mnu_lab(ws, state);
        WorkArea& company = ws["company"];
        company.goTop();
        state.ownername = company.trimmed("firstname") + u' ' + company.trimmed("lastname");
        state.autocomptablename = state.sharedFolder() + QStringLiteral("autocomp.dbf");
        tellRepairs(ws, ui, recovered);
        return true;
    } catch (const std::exception& e) {
        // An Error carries its text as a QString; other exceptions have only bytes in the local
        // encoding, which are converted here.
        const auto* err = dynamic_cast<const Error*>(&e);
        ui.message(err ? err->message() : QString::fromLocal8Bit(e.what()), QStringLiteral("Heirloft cannot start"),
                   Icon::Warning);
        return false;
    }
}

TablesHeld holdCollection(const QString& collection, const QString& folder, const QStringList& more) {
    QStringList files = more;
    const QDir dir(folder);
    if (!folder.isEmpty())
        for (const QString& f : dir.entryList({QStringLiteral("*.dbf")}, QDir::Files)) files << dir.filePath(f);
    TablesHeld held;
    // `take` answers the files that are in use elsewhere. One busy file is enough to refuse the
    // whole set, and the message names the files without their folder.
    const QStringList busy = held.take(files);
    if (!busy.isEmpty()) {
        QStringList names;
        for (const QString& b : busy) names << QFileInfo(b).fileName();
        throw CollectionInUse(QStringLiteral("Another desktop is using the collection %1 (%2 open there). Close the "
                                             "collection on the other desktops, then try again.")
                                  .arg(collection, names.join(QStringLiteral(", "))));
    }
    return held;
}

} // namespace hl
