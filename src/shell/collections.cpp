/*
 * Opens, creates and deletes collections, each a folder of tables inside the data folder with a
 * row in the collections list. The open collection's name lives in the shared state's `global`; a
 * switch closes every table, sets that name, opens the tables from it and records it in the
 * company table. Creating and deleting first do the checks that need the list, then close the
 * tables and touch the folder, and change the list only after a switch has opened it again. When
 * the folder work fails before anything changed, the previous collection is reopened without
 * recording it anew.
 */
#include "shell/collections.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/table/dbfformat.h"
#include "platform/table/fieldvalues.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {
namespace {

const QString kSample = QStringLiteral("Sample");

// The list field a new collection's lookup table starts with one "None" in.
struct SeededList {
    const char* table;
    const char* field;
};
constexpr SeededList kSeededLists[] = {
    {"category", "category"}, {"pattern", "pattern"}, {"manuf", "manufactur"}, {"subcat", "scategory"}};

// The collection tables a new collection receives from the template folder.
QStringList collectionTableNames() {
    QStringList names;
    for (const TableLayout& l : collectionTables()) names << l.name;
    return names;
}

// Ignores case and outer blanks, so " coins" and "COINS" count as one collection.
bool sameName(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Empties a table of the new collection (deleted rows too) and, when `field` is given,
// gives it one row holding `value` there.
void reseed(const QString& dbfPath, const char* field, const QString& value) {
    // Opened exclusively because zap() rewrites the whole table. The index tags come from the
    // layout named like the file: ".../category.dbf" takes the tags of `category`.
    auto t = WorkArea::open(dbfPath, OpenMode::Exclusive, {}, layout(QFileInfo(dbfPath).completeBaseName()).tags);
    t->zap();
    if (field) t->append({{QString::fromLatin1(field), Value(value)}});
    t->flush();
}

} // namespace

// Checks the name first, because it becomes part of a path. All copying and seeding happens inside
// the function given to buildFolderWhole(), so an Error thrown there stops the build before the
// folder gets its final name.
void buildCollectionFolder(const State& state, const QString& name) {
    if (!isCollectionName(name)) throw Error(QStringLiteral("%1 is not a collection name: letters only, at most 30.").arg(name));
    const QString target = QDir(state.datafolder).filePath(name);
    // Two tests: something may already stand at this exact path, or a folder may differ only in
    // case, as "coins" beside "COINS".
    if (QFileInfo::exists(target) || !findCollectionFolder(state.datafolder, name).isEmpty())
        throw Error(QStringLiteral("The data folder already holds a folder %1.").arg(QDir::toNativeSeparators(target)));
    buildFolderWhole(state.datafolder, name, [&state](const QString& building) {
        const QString from = state.templateFolder();
        for (const QString& table : collectionTableNames()) {
            const QStringList files = tableFilesIn(from, table);
            if (files.isEmpty())
                throw Error(QStringLiteral("Cannot find the template table %1 in %2.")
                                .arg(table, QDir::toNativeSeparators(from)));
            // No separator is put between `from` and the file name, so templateFolder() has to
            // answer a path ending in a slash. The building path comes without one, which is why
            // `folder` adds it below.
            for (const QString& f : files) copyFile(from + f, QDir(building).filePath(f));
        }
        const QString folder = building + u'/';
        // Seeding waits until every table has been copied. The template's own rows are dropped by
        // the zap in reseed(), so they do not reach the new collection from these tables.
        reseed(folder + tables::items + QStringLiteral(".dbf"), "name", kSample);
        for (const SeededList& l : kSeededLists)
            reseed(folder + QString::fromLatin1(l.table) + QStringLiteral(".dbf"), l.field, QStringLiteral("None"));
        reseed(folder + tables::sold + QStringLiteral(".dbf"), nullptr, {});
    });
}

WorkArea* Collections::collectionsList() const { return m_ws.find(tables::database); }

// Walks the rows by number from 1 and returns copies, which stay valid after the tables are
// closed. It moves the list's record pointer and leaves it at the top. The result is empty when
// the list table is not open, so callers must ask before closeAll().
QList<ListedCollection> Collections::inRecordOrder() const {
    QList<ListedCollection> out;
    WorkArea* db = collectionsList();
    if (!db) return out;
    for (qint64 r = 1; r <= db->recCount(); ++r) {
        db->go(r);
        if (db->isDeleted()) continue;
        out.append({db->trimmed(QStringLiteral("database")), db->trimmed(QStringLiteral("descript"))});
    }
    db->goTop();
    return out;
}

// The sort is stable, so names that differ only in case keep their record order.
QList<ListedCollection> Collections::inNameOrder() const {
    QList<ListedCollection> out = inRecordOrder();
    // The list's tag orders by the name in capitals.
    std::stable_sort(out.begin(), out.end(),
                     [](const ListedCollection& a, const ListedCollection& b) { return a.name.toUpper() < b.name.toUpper(); });
    return out;
}

// Does nothing when the company table is not open or has no row. The name is cut to the field's
// width before it is stored.
void Collections::recordLastCollection() {
    WorkArea* company = m_ws.find(tables::company);
    if (!company) return;
    company->goTop();
    if (company->eof()) return;
    company->put(QStringLiteral("lastdb"), Value(m_state.global.left(width::CollectionName)));
    company->flush();
}

// `global` must be set first: openCollection() is given no name and works from the state. Every
// table must be closed already.
void Collections::reopen(const QString& name) {
    m_state.global = name;
    openCollection(m_ws, m_state, m_ui);
    config(m_ws, m_state);
}

// The recording follows the reopening for two reasons: closeAll() has closed the company table,
// and `global` may by then name Sample instead of the collection asked for.
void Collections::switchTo(const QString& name) {
    m_ws.closeAll();
    reopen(name);
    recordLastCollection();
    m_ws.select(tables::items);
}

QString Collections::open(const QString& name) {
    switchTo(name.trimmed());
    // Reads `global` and not `name`, so the note tells which collection is really open.
    if (m_state.global.compare(kSample, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Collection changed to Sample, please wait...");
    return QStringLiteral("Collection changed to ") + m_state.global + QStringLiteral(", please wait...");
}

Collections::Created Collections::create(const QString& typed, const QString& description) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return Created::BlankName;
    if (!isCollectionName(name)) return Created::BadName;
    for (const ListedCollection& c : inRecordOrder())
        if (sameName(c.name, name)) return Created::Exists;
    // A folder of that name that the list does not show is somebody's data all the same.
    if (!findCollectionFolder(m_state.datafolder, name).isEmpty()) return Created::Exists;
    // A description the list cannot store is refused before anything is made.
    const FieldDef& descript = *layout(tables::database).field(QStringLiteral("descript"));
    const Value listedDescription(description.trimmed());
    if (const FieldRefusal why = fieldRefusal(descript, listedDescription))
        throw Error(table::refusalMessage(descript, why, listedDescription, QStringLiteral("collection's description")));

    // Kept because the collection must be opened again under this name if the build fails.
    const QString previous = m_state.global;
    m_ws.closeAll();
    try {
        buildCollectionFolder(m_state, name);
    } catch (...) {
        // Nothing was made: the collection that was open opens again.
        reopen(previous);
        throw;
    }
    switchTo(name);
    // Taken only now, since closeAll() ended the earlier work area and switchTo() opened the list
    // again.
    WorkArea& db = m_ws[tables::database];
    db.append({{QStringLiteral("database"), Value(name)}, {QStringLiteral("descript"), Value(description.trimmed())}});
    db.flush();
    db.goTop();
    return Created::Done;
}

void Collections::openSample() { switchTo(kSample); }

// A list row or a folder is enough to go on. A row without a folder skips the holding and removal
// and is simply marked deleted; a folder without a row is removed and no row matches.
Collections::Deleted Collections::remove(const QString& typed, QString* detail) {
    const QString name = typed.trimmed().toUpper();
    if (name == kSample.toUpper()) return Deleted::IsSample;
    const QString folder = findCollectionFolder(m_state.datafolder, name);
    bool listed = false;
    for (const ListedCollection& c : inRecordOrder()) listed = listed || sameName(c.name, name);
    if (!listed && folder.isEmpty()) return Deleted::NotFound;

    const QString previous = m_state.global;
    m_ws.closeAll();
    // Removed only while no other desktop has one of its tables open.
    TablesHeld held;
    try {
        if (!folder.isEmpty()) held = holdCollection(name, folder);
    } catch (const CollectionInUse& e) {
        if (detail) *detail = e.message();
        reopen(previous);
        return Deleted::InUse;
    }
    bool whole = true;
    if (!folder.isEmpty()) {
        QDir(folder).removeRecursively();
        held.release();
        // Removal may stop part way, so the disk decides. Up to ten remaining files are named, or
        // the folder itself when only empty folders are left.
        if (QFileInfo::exists(folder)) {
            whole = false;
            if (detail) {
                QStringList left;
                QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
                while (it.hasNext() && left.size() < 10) left << QDir::toNativeSeparators(it.next());
                *detail = left.isEmpty() ? QDir::toNativeSeparators(folder) : left.join(u'\n');
            }
        }
    }
    switchTo(kSample);
    // Returns before the row is marked, so the collection stays listed while part of it is on
    // disk.
    if (!whole) return Deleted::Incomplete;
    WorkArea& db = m_ws[tables::database];
    // Goes through all rows without stopping at the first match, so duplicate rows of the name are
    // marked too.
    for (qint64 r = 1; r <= db.recCount(); ++r) {
        db.go(r);
        if (!db.isDeleted() && sameName(db.trimmed(QStringLiteral("database")), name)) db.markDeleted();
    }
    db.flush();
    db.goTop();
    return Deleted::Done;
}

} // namespace hl
