#include "platform/table/tableindex.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include "platform/table/tablefile.h"
#include "platform/table/workarea.h"

namespace hl::table {

QString sidecarPathFor(const QString& dbfPath) {
    const QFileInfo fi(dbfPath);
    return fi.path() + '/' + fi.completeBaseName() + QStringLiteral(".tags");
}

QList<TagDef> readSidecar(const QString& dbfPath) {
    QFile f(sidecarPathFor(dbfPath));
    QList<TagDef> tags;
    if (!f.open(QIODevice::ReadOnly)) return tags;
    const QJsonArray arr = QJsonDocument::fromJson(f.readAll()).array();
    for (const auto& v : arr) {
        const QJsonObject o = v.toObject();
        TagDef t;
        t.name = o.value("name").toString();
        t.key = o.value("key").toString();
        t.forExpr = o.value("for").toString();
        t.descending = o.value("descending").toBool();
        t.unique = o.value("unique").toBool();
        if (!t.name.isEmpty() && !t.key.isEmpty()) tags.append(t);
    }
    return tags;
}

// Works out the keys of the given tags from the rows in one pass over them, a run of rows
// at a time (the rows are never all in memory at once), several tags at once on a big table.
void TableIndex::rebuildFromRows(const std::vector<IndexTag*>& todo) const {
    if (todo.empty()) return;
    const RowSource& source = rows();
    const qint64 n = source.count();
    const int rl = source.recordLen();
    for (IndexTag* t : todo) t->beginRebuild(n);
    const size_t workers = n > 5000 ? std::min<size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency())) : 1;
    // Each run is shared out between the workers, a tag each.
    auto eachTag = [&](const std::function<void(IndexTag*)>& work) {
        if (workers < 2) {
            for (IndexTag* t : todo) work(t);
            return;
        }
        std::atomic<size_t> nextTag{0};
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (size_t i = nextTag++; i < todo.size(); i = nextTag++) work(todo[i]);
            });
        for (auto& t : threads) t.join();
    };
    source.forEachRun(
        [&](qint64 first, const char* records, qint64 count) {
            eachTag([&](IndexTag* t) { t->rebuildRun(first, records, count, rl); });
        },
        RowSource::kRunBytes * 8);
    eachTag([](IndexTag* t) { t->finishRebuild(); });
}

// The tags of `defs`, compiled; `hidden`: the names kept for the index file only.
std::vector<std::unique_ptr<IndexTag>> TableIndex::compileTags(const QList<TagDef>& defs, const QStringList& hidden) const {
    std::vector<std::unique_ptr<IndexTag>> built;
    for (const TagDef& t : defs) {
        for (const auto& b : built)
            if (b->def().name.compare(t.name, Qt::CaseInsensitive) == 0)
                throw TableError(QStringLiteral("The table %1 has two tags named %2.").arg(alias(), t.name));
        built.push_back(std::make_unique<IndexTag>(t, h(), alias()));
        built.back()->hidden = hidden.contains(t.name, Qt::CaseInsensitive);
    }
    return built;
}

// The tags in memory change: the index file is written from them next (changes
// pending for the old ones are in them).
void TableIndex::takeTags(std::vector<std::unique_ptr<IndexTag>> built) {
    pending.clear();
    pendingCount = 0;
    const QString current = order >= 0 && order < int(tags.size()) ? tags[size_t(order)]->def().name : QString();
    tags = std::move(built);
    order = -1;
    for (size_t i = 0; i < tags.size(); ++i)
        if (!current.isEmpty() && !tags[i]->hidden && tags[i]->def().name.compare(current, Qt::CaseInsensitive) == 0)
            order = int(i);
}

// Builds every tag from the rows (the hidden ones stay hidden).
void TableIndex::buildTags(const QList<TagDef>& defs) {
    QStringList hidden;
    for (const auto& t : tags)
        if (t->hidden) hidden << t->def().name;
    auto built = compileTags(defs, hidden);
    std::vector<IndexTag*> todo;
    for (auto& t : built) todo.push_back(t.get());
    rebuildFromRows(todo);
    takeTags(std::move(built));
}

// Every tag, those kept for the index file only included.
QList<TagDef> TableIndex::tagDefs() const {
    QList<TagDef> out;
    for (const auto& t : tags) out.append(t->def());
    return out;
}


void TableIndex::setCdxFlag(bool on) {
    if (!writable() || bool(h().flags & 0x01) == on) return;
    host.writeFlags(quint8(on ? h().flags | 0x01 : h().flags & ~0x01));
}

// The table's index flag is off while this copy changes the table and its index
// file, so that a copy cut short leaves an index that the next open does not trust
// (a change of keys keeps the counts the open checks). In shared use it comes back
// after each change; in exclusive use at flush() and close.
void TableIndex::beginIndexChange() {
    if (!cdx || !writable() || indexDirty) return;
    setCdxFlag(false);
    indexDirty = true;
}
void TableIndex::endIndexChange(bool evenExclusive) {
    if (!indexDirty || (exclusive() && !evenExclusive)) return;
    indexDirty = false;
    if (cdx) setCdxFlag(true);
}

void TableIndex::closeTagFile() {
    if (cdx && writable()) cdx->close();
    cdx.reset();
}

// Writes the index file anew from the tags in memory (in shared use under the header
// lock). A file that cannot be written is removed, so that no out of date index is
// trusted later; the table itself is never touched beyond its index flag.
void TableIndex::saveTagFile() {
    // Tags still unread are taken from the file before it goes (or built from the rows).
    noteUnfit(loadUnread(allTags()));
    closeTagFile();
    indexDirty = false;
    pending.clear();
    pendingCount = 0;
    if (!writable()) return;
    const QString p = TagFile::pathFor(path());
    if (tags.empty()) {
        removeFile(p);
        setCdxFlag(false);
        return;
    }
    try {
        cdx = TagFile::write(p, tags, true);
        setCdxFlag(true);
        removeFile(sidecarPathFor(path()));
    } catch (const cdx::CdxError& e) {
        cdx.reset();
        removeFile(p);
        setCdxFlag(false);
        repairs().append(QStringLiteral("The index file of %1 could not be written (%2); the table's orders are kept in memory.")
                           .arg(alias(), e.message()));
    }
}

// Opens the table's tags: `shown` (when `given`) or those its index file holds (an
// older folder's list beside the table when there is no index file). Tags the file
// holds that `shown` lacks are kept current for the file, not offered. Each tag comes
// from the file when it holds it as defined and its keys fit the rows; any tag built
// from the rows, or a file missing, damaged or holding tags no longer kept, makes the
// file be written anew. Without the table's index flag (a change was cut short) the
// file's definitions hold but every tag is built from the rows.
void TableIndex::openTags(QList<TagDef> shown, bool given) {
    closeTagFile();
    const QString cdxPath = TagFile::pathFor(path());
    const bool present = QFileInfo(cdxPath).isFile();
    std::unique_ptr<TagFile> file = TagFile::open(cdxPath, writable());
    const bool trusted = h().flags & 0x01;
    const QList<TagDef> stored = file ? file->tagDefs() : QList<TagDef>{};
    // A file that is there but whose tags cannot be read is damaged (this engine never
    // writes an index file without tags).
    const bool damaged = present && stored.isEmpty();
    if (damaged) file.reset();
    if (!given) shown = file ? stored : readSidecar(path());
    if (damaged && shown.isEmpty()) {
        // Nothing says what the file held: it is kept for an open that knows its tags, and
        // the table is only read meanwhile (a change would leave that index behind).
        repairs().append(QStringLiteral("The index file %1 of %2 is damaged and its tags are not known here; it was left as it "
                                      "is and the table is open for reading only, without its orders.")
                           .arg(cdxPath, alias()));
        host.refuseWrites();
        takeTags({});
        return;
    }
    QList<TagDef> all = shown;
    QStringList hidden;
    for (const TagDef& t : stored) {
        const bool named = std::any_of(shown.begin(), shown.end(),
                                       [&](const TagDef& s) { return s.name.compare(t.name, Qt::CaseInsensitive) == 0; });
        if (!named) {
            all.append(t);
            hidden << t.name;
        }
    }
    std::vector<std::unique_ptr<IndexTag>> built;
    if (given) {
        built = compileTags(shown);
        for (const TagDef& t : all.mid(shown.size())) {
            try {
                built.push_back(std::make_unique<IndexTag>(t, h(), alias()));
                built.back()->hidden = true;
            } catch (const TableError&) {
                // A tag another program wrote in a form this engine does not read: the file is written without it.
            }
        }
    } else {
        for (const TagDef& t : all) {
            try {
                auto one = compileTags({t});
                for (const auto& b : built)
                    if (b->def().name.compare(t.name, Qt::CaseInsensitive) == 0) throw TableError(QString());
                built.push_back(std::move(one.front()));
            } catch (const TableError&) {
                repairs().append(QStringLiteral("The index tag %1 of %2 could not be read and was left out.").arg(t.name, alias()));
            }
        }
    }
    std::vector<IndexTag*> each, todo;
    for (auto& t : built) each.push_back(t.get());
    // A big table whose file holds every tag as defined, and nothing else, keeps the keys
    // in the file until each tag is first needed; their entries are checked then.
    if (readWhenNeeded && file && trusted && !host.rowsRepaired() && !each.empty() &&
        std::all_of(each.begin(), each.end(), [&](IndexTag* t) { return file->holds(*t); }) && !file->holdsOthers(built)) {
        for (IndexTag* t : each) t->unread = true;
        takeTags(std::move(built));
        cdx = std::move(file);
        setCdxFlag(true);
        return;
    }
    // Only a FOR or unique tag looks at the rows while it is read from the file.
    const bool needsRows = std::any_of(each.begin(), each.end(), [](const IndexTag* t) { return t->def().unique || !t->def().forExpr.trimmed().isEmpty(); });
    // A table read whole at the open has every key checked against its row.
    const bool withRows = needsRows || !readWhenNeeded;
    const std::vector<bool> loaded = file && trusted ? file->load(each, withRows ? &rows() : nullptr, count())
                                                     : std::vector<bool>(each.size());
    QStringList rebuilt;  // tags the file held that had to be built again
    for (size_t i = 0; i < each.size(); ++i) {
        if (loaded[i]) continue;
        todo.push_back(each[i]);
        const QString name = each[i]->def().name;
        if (damaged || std::any_of(stored.begin(), stored.end(), [&](const TagDef& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; }))
            rebuilt << name;
    }
    if (!present && trusted && !each.empty()) rebuilt << QStringLiteral("all");
    rebuildFromRows(todo);
    takeTags(std::move(built));
    const bool rewrite = !todo.empty() || !file || file->holdsOthers(tags);
    if (!rebuilt.isEmpty()) noteIndexRebuild(cdxPath, !present ? QStringLiteral("it was missing")
                                                      : damaged ? QStringLiteral("it was damaged")
                                                      : !trusted ? QStringLiteral("a change to the table was cut short")
                                                                 : QStringLiteral("tags %1 did not fit the rows").arg(rebuilt.join(", ")));
    if (!rewrite) {
        cdx = std::move(file);
        setCdxFlag(true);
        return;
    }
    if (file) {
        if (writable()) file->close();
        file.reset();
    }
    if (!tags.empty() || present) saveTagFile();
}

// Tells of an index file whose tags were built again from the rows. When the open
// repaired the rows themselves, the index follows from it and joins that note.
void TableIndex::noteIndexRebuild(const QString& cdxPath, const QString& why) {
    const QString note = writable() ? QStringLiteral("The index file %1 of %2 was written again from the rows (%3).").arg(cdxPath, alias(), why)
                                  : QStringLiteral("The index file %1 of %2 does not fit the table (%3); its orders are built from the rows.")
                                        .arg(cdxPath, alias(), why);
    if (host.rowsRepaired()) repairs().last() += ' ' + note;
    else repairs().append(note);
}

std::vector<IndexTag*> TableIndex::allTags() const {
    std::vector<IndexTag*> all;
    for (const auto& t : tags) all.push_back(t.get());
    return all;
}

QStringList TableIndex::loadUnread(std::vector<IndexTag*> which) {
    std::erase_if(which, [](IndexTag* t) { return !t || !t->unread; });
    if (which.empty()) return {};
    const bool needsRows = std::any_of(which.begin(), which.end(), [](const IndexTag* t) { return t->def().unique || !t->def().forExpr.trimmed().isEmpty(); });
    const std::vector<bool> loaded = cdx ? cdx->load(which, needsRows ? &rows() : nullptr, count())
                                         : std::vector<bool>(which.size());
    std::vector<IndexTag*> todo;
    QStringList names;
    for (size_t i = 0; i < which.size(); ++i)
        if (!loaded[i]) {
            todo.push_back(which[i]);
            names << which[i]->def().name;
        }
    rebuildFromRows(todo);
    return names;
}

void TableIndex::noteUnfit(const QStringList& names) {
    if (names.isEmpty()) return;
    noteIndexRebuild(TagFile::pathFor(path()), QStringLiteral("tags %1 did not fit the rows").arg(names.join(", ")));
    host.repairFound();
}

void TableIndex::readUnread(std::vector<IndexTag*> which) {
    std::erase_if(which, [](IndexTag* t) { return !t || !t->unread; });
    if (which.empty()) return;
    // In shared use the keys are read under the header lock, with the rows as the file holds
    // them: both then show the same appends and changes.
    host.lockHeader();
    try {
        host.refreshRows();
        QStringList unfit = loadUnread(which);
        if (!unfit.isEmpty()) {
            // The file is written anew: the other tags are read (or built) first.
            unfit += loadUnread(allTags());
            noteUnfit(unfit);
            saveTagFile();
        }
    } catch (...) {
        host.unlockHeader();
        throw;
    }
    host.unlockHeader();
}

void TableIndex::readAllUnread() { readUnread(allTags()); }

// Under the header lock before a change of this copy's: the index file at the path() is
// the one to change.
void TableIndex::checkTagFile() {
    if (cdx && !exclusive() && !cdx->stillAtPath()) takeUpNewFile();
}

// The changes of an exclusive use carried into the index file, its pages changed in place;
// the file is written anew from the tags only when that fails.
void TableIndex::flushPending() {
    if (!pendingCount) return;
    const size_t n = pendingCount;
    auto work = std::move(pending);
    pending.clear();
    pendingCount = 0;
    if (!cdx) return;
    // The changed pages alone are written, as one group (one look at the file, one counter
    // change), however many the changes; when they are many, the file is first read in a
    // few large reads rather than page by page.
    cdx::CdxFile& file = cdx->file();
    try {
        file.beginGroup(true);
        try {
            if (n > 2000 + size_t(count()) * tags.size() / 200) file.readAhead();
            applyPending(work);
        } catch (...) {
            try {
                file.endGroup();
            } catch (const cdx::CdxError&) {
            }
            throw;
        }
        // The group's pages reach the file here: a failure to write them is a failure of
        // the settle, and the file is then written anew from the tags.
        file.endGroup();
    } catch (const cdx::CdxDamaged& e) {
        rewriteDamaged(e);
    } catch (const cdx::CdxError&) {
        saveTagFile();
    }
}

// A page found damaged while a change went into the index file: the tags in memory were
// checked when they were read, so the file is written anew from them, and the dealer told.
void TableIndex::rewriteDamaged(const cdx::CdxDamaged& e) {
    saveTagFile();
    noteIndexRebuild(TagFile::pathFor(path()), QStringLiteral("it was damaged: %1").arg(e.message()));
    host.repairFound();
}

void TableIndex::applyPending(std::vector<std::unordered_map<quint32, Before>>& work) {
    for (size_t i = 0; i < work.size() && i < tags.size(); ++i) {
        const IndexTag& t = *tags[i];
        std::vector<std::pair<quint32, IndexTag::Change>> changes;
        changes.reserve(work[i].size());
        for (auto& [r, before] : work[i]) {
            IndexTag::Change c;
            c.wasIn = before.wasIn;
            c.oldKey = std::move(before.key);
            c.isIn = t.contains(r);
            c.newKey = QByteArray(t.keyOf(r), t.keyLength());
            c.changed = c.wasIn != c.isIn || (c.isIn && c.oldKey != c.newKey);
            if (c.changed) changes.emplace_back(r, std::move(c));
        }
        work[i].clear();
        // In key order, so that the changes of one page come one after the other.
        const auto placeOf = [](const std::pair<quint32, IndexTag::Change>& rc) -> const QByteArray& {
            return rc.second.isIn ? rc.second.newKey : rc.second.oldKey;
        };
        std::sort(changes.begin(), changes.end(), [&](const auto& a, const auto& b) {
            const int c = std::memcmp(placeOf(a).constData(), placeOf(b).constData(), size_t(t.keyLength()));
            return c != 0 ? c < 0 : a.first < b.first;
        });
        for (const auto& [r, c] : changes) cdx->apply(t, r, c);
    }
}

// The index file up to date and trusted again (exclusive use: at flush and close).
void TableIndex::settleIndex() {
    flushPending();
    endIndexChange(true);
}

// Another copy wrote the index file anew (at its open, a reindex, a tag it added):
// this copy changes the new file from now on, keeping its further tags current too.
void TableIndex::takeUpNewFile() {
    cdx.reset();
    auto file = TagFile::open(TagFile::pathFor(path()), writable());
    QList<TagDef> others;
    if (!file || !file->adopt(tags, &others)) {
        saveTagFile();
        return;
    }
    std::vector<std::unique_ptr<IndexTag>> extra;
    try {
        extra = compileTags(others, [&] {
            QStringList names;
            for (const TagDef& t : others) names << t.name;
            return names;
        }());
    } catch (const TableError&) {
        saveTagFile();  // a tag this engine cannot keep: the file is written without it
        return;
    }
    std::vector<IndexTag*> todo;
    for (auto& t : extra) todo.push_back(t.get());
    rebuildFromRows(todo);
    for (auto& t : extra) tags.push_back(std::move(t));
    cdx = std::move(file);
}

// Carries a change of row r into the tags and, when the change is this copy's own
// (`own`), into the index file: under the header lock, into the file that is at the
// path() now (another copy may have written it anew).
void TableIndex::updateTags(qint64 r, const char* bytes, bool own) {
    // A tag still unread needs nothing for another copy's change (the file has it), and is
    // read before one of ours (the callers read every tag before they change a row).
    if (own) readAllUnread();
    const bool toFile = own && cdx;
    std::vector<IndexTag::Change> changes(toFile ? tags.size() : 0);
    for (size_t i = 0; i < tags.size(); ++i)
        if (!tags[i]->unread) tags[i]->update(quint32(r), bytes, toFile ? &changes[i] : nullptr);
    if (!toFile || std::none_of(changes.begin(), changes.end(), [](const IndexTag::Change& c) { return c.changed; })) return;
    if (exclusive()) {
        // Nobody else reads the file meanwhile, and the index flag is off until it is up to date.
        pending.resize(tags.size());
        for (size_t i = 0; i < tags.size(); ++i)
            if (changes[i].changed && pending[i].try_emplace(quint32(r), Before{changes[i].wasIn, changes[i].oldKey}).second)
                ++pendingCount;
        return;
    }
    // One row's key changes for every tag go into the file as one group: one look at the
    // file and one change of its counter.
    host.lockHeader();
    bool failed = false;
    std::optional<cdx::CdxDamaged> damage;
    try {
        cdx::CdxFile& file = cdx->file();
        file.beginGroup(true);  // the caller's checkTagFile made sure of the path
        try {
            for (size_t i = 0; i < tags.size(); ++i) cdx->apply(*tags[i], quint32(r), changes[i]);
        } catch (const cdx::CdxDamaged& e) {
            damage = e;
        } catch (const cdx::CdxError&) {
            failed = true;
        } catch (...) {
            try { file.endGroup(); } catch (const cdx::CdxError&) {}
            throw;
        }
        file.endGroup();
    } catch (const cdx::CdxDamaged& e) {
        if (!damage) damage = e;
    } catch (const cdx::CdxError&) {
        failed = true;
    } catch (...) {
        host.unlockHeader();
        throw;
    }
    try {
        // The file lacks the change (a full disk, a file changed under us, a damaged
        // page): write it anew.
        if (damage) rewriteDamaged(*damage);
        else if (failed) saveTagFile();
    } catch (...) {
        host.unlockHeader();
        throw;
    }
    host.unlockHeader();
}

} // namespace hl::table
