/*
 * Brings the collections of an older installation into the present data folder and widens their
 * tables. The run first judges every name in the old list, then copies and widens the accepted
 * collections one by one, adding each to the collections list once its folder is complete. A
 * collection that fails with an Error is reported as refused and the next one is tried. Last come
 * the template folder and the caller's upgrade steps, by which time the collections list, held
 * exclusively during the import, is closed again.
 */
#include "shell/version8import.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include "platform/core/error.h"
#include "platform/table/workarea.h"
#include "platform/core/files.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {
namespace {

const QString kProgramFile = QStringLiteral("vaultix8.exe");

// A file or folder directly inside `folder`, found ignoring case; empty when there is none.
QString entryIgnoringCase(const QString& folder, const QString& name, QDir::Filters kind) {
    const QDir dir(folder);
    // The path returned carries the spelling found on disk, not the one asked for, so it also
    // opens on a file system that tells case apart.
    for (const QString& e : dir.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return {};
}

// Opens a table of `folder` exclusively when it is there.
std::unique_ptr<WorkArea> openIfThere(const QString& folder, const QString& table) {
    const QString path = entryIgnoringCase(folder, table + QStringLiteral(".dbf"), QDir::Files);
    if (path.isEmpty()) return nullptr;
    return WorkArea::open(path, OpenMode::Exclusive, table);
}

// Fields only ever grow: at a target of 40, a field of 25 becomes 40 and one of 50 stays. Missing
// fields and fields of another type are left alone, so a second pass changes nothing.
void widenTo(WorkArea& t, const QString& field, int width) {
    const FieldDef* f = t.field(field);
    if (f && f->type == ftype::Char && f->width < width) t.widenField(field, width);
}

void addWhenMissing(WorkArea& t, const FieldDef& field, const Value& fill = {}) {
    if (!t.field(field.name)) t.addField(field, fill);
}

// Copies every file of `from` (no subfolders) into `to`; throws naming the file that failed.
void copyFiles(const QString& from, const QString& to) {
    const QDir src(from);
    // Names are put in lower case on the way, so `ITEMS.DBF` arrives as `items.dbf`.
    for (const QString& f : src.entryList(QDir::Files | QDir::Hidden))
        copyFile(src.filePath(f), QDir(to).filePath(f.toLower()));
}

// Goes by record number, so no index order can hide a row, and passes over deleted rows: the name
// of a deleted collection counts as free. The current row of `db` is moved.
bool listed(WorkArea& db, const QString& name) {
    for (qint64 r = 1; r <= db.recCount(); ++r) {
        db.go(r);
        if (!db.isDeleted() && db.trimmed(QStringLiteral("database")).compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace

bool Version8Import::isInstallation(const QString& folder) {
    // The test for an empty folder comes first because QDir takes an empty path as the current
    // directory.
    return !folder.isEmpty() && !entryIgnoringCase(folder, kProgramFile, QDir::Files).isEmpty();
}

void Version8Import::widen(const QString& folder) {
    if (auto v = openIfThere(folder, tables::items)) {
        for (const char* f : {"category", "scategory", "manuf", "pattern"}) widenTo(*v, QString::fromLatin1(f), 40);
        widenTo(*v, QStringLiteral("name"), 60);
        if (!v->field(QStringLiteral("onlineid"))) {
            v->addField(FieldDef::N(QStringLiteral("onlineid"), 6));
            // The tag comes from the current layout, so its definition is kept in one place. It is
            // added only together with the field; a table that has the field already is not
            // touched here.
            for (const TagDef& t : layout(tables::items).tags)
                if (t.name == QLatin1String("onlineid")) v->addTag(t);
        }
        addWhenMissing(*v, FieldDef::C(QStringLiteral("width"), 10));
        addWhenMissing(*v, FieldDef::C(QStringLiteral("height"), 10));
        v->flush();
    }
    for (const auto& [table, fields] :
         {std::pair{"category", QStringList{"category"}}, std::pair{"subcat", QStringList{"scategory", "desc"}},
          std::pair{"pattern", QStringList{"pattern"}}, std::pair{"manuf", QStringList{"manufactur"}}}) {
        if (auto t = openIfThere(folder, QString::fromLatin1(table))) {
            for (const QString& f : fields) widenTo(*t, f, 40);
            t->flush();
        }
    }
    if (auto c = openIfThere(folder, tables::config)) {
        // The value 1 is written only when the field was just added; a table that has `itemno`
        // keeps its own values.
        if (!c->field(QStringLiteral("itemno"))) {
            c->addField(FieldDef::N(QStringLiteral("itemno"), 6));
            c->replaceAll(QStringLiteral("itemno"), [](const WorkArea&) { return Value(qint64(1)); });
        }
        c->flush();
    }
}

Version8Import::Result Version8Import::run(const State& state, const QString& oldFolder,
                                           const std::function<void()>& upgrade) {
    Result result;
    const QString oldList = entryIgnoringCase(entryIgnoringCase(oldFolder, QStringLiteral("data"), QDir::Dirs),
                                              (tables::database + QStringLiteral(".dbf")), QDir::Files);
    // The names this import lists: only these are copied.
    QList<std::pair<QString, QString>> rows;  // name, description
    {
        // Both lists are opened before anything is copied, so an error in opening either leaves
        // the data folder as it was. The present list is held exclusively until this block ends.
        auto db = WorkArea::open(state.sharedFolder() + tables::database + QStringLiteral(".dbf"), OpenMode::Exclusive,
                                 tables::database, layout(tables::database).tags);
        // Without an old list the loop below does nothing, but the template is still widened and
        // the upgrade still runs.
        auto old = oldList.isEmpty() ? nullptr : WorkArea::open(oldList, OpenMode::Shared, QStringLiteral("olddatabase"));
        for (old ? old->goTop() : void(); old && !old->eof(); old->skip()) {
            const QString name = old->trimmed(QStringLiteral("database"));
            if (name.isEmpty()) continue;
            if (name.compare(QStringLiteral("Sample"), Qt::CaseInsensitive) == 0) continue;
            if (!isCollectionName(name)) {
                result.refused << QStringLiteral("%1: not a collection name (letters only, at most 30)").arg(name);
                continue;
            }
            // The name must be free in three places: the present list, the names accepted so far
            // in this run, and the folders on disk. If the old list holds both `Coins` and
            // `COINS`, the first is taken and the second refused.
            if (listed(*db, name) || std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first.compare(name, Qt::CaseInsensitive) == 0; }) || !findCollectionFolder(state.datafolder, name).isEmpty()) {
                result.refused << QStringLiteral("%1: a collection of that name is here already").arg(name);
                continue;
            }
            if (entryIgnoringCase(oldFolder, name, QDir::Dirs).isEmpty()) {
                result.refused << QStringLiteral("%1: the older installation has no folder %1").arg(name);
                continue;
            }
            rows.append({name, old->trimmed(QStringLiteral("descript"))});
        }
        old.reset();
        // Copying starts only after all names are judged, so the folder test above sees just the
        // folders that were there before this run.
        for (const auto& [name, description] : rows) {
            const QString source = entryIgnoringCase(oldFolder, name, QDir::Dirs);
            QString built;
            try {
                // Copying and widening both happen in the folder still being built, so an error in
                // either ends up in the catch below and this collection gets no row in the list.
                built = buildFolderWhole(state.datafolder, name, [&source](const QString& building) {
                    copyFiles(source, building);
                    widen(building + u'/');
                });
            } catch (const Error& e) {
                result.refused << QStringLiteral("%1: %2").arg(name, e.message());
                continue;
            }
            // The row reaches the list whole; a collection the list cannot take is not left
            // behind unlisted, where it would look imported and block a second try.
            try {
                // The description is cut to its first 40 characters; the name goes in unshortened.
                db->append({{QStringLiteral("database"), Value(name)}, {QStringLiteral("descript"), Value(description.left(40))}});
            } catch (const Error& e) {
                QDir(built).removeRecursively();
                result.refused << QStringLiteral("%1: %2").arg(name, e.message());
                continue;
            }
            result.imported << name;
        }
        db->flush();
    }
    // The collections listed now get the upgrade steps even when the template cannot be
    // widened; that error is told afterwards.
    std::exception_ptr templateFailed;
    try {
        widen(state.templateFolder());
    } catch (...) {
        // Any kind of exception is held here, not just Error. If the upgrade throws as well, its
        // error is the one that goes on; if only the template failed, the caller gets the
        // exception in place of the result, though collections may have been imported.
        templateFailed = std::current_exception();
    }
    if (upgrade) upgrade();
    if (templateFailed) std::rethrow_exception(templateFailed);
    return result;
}

} // namespace hl
