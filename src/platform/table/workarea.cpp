#include "platform/table/workarea.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <unordered_map>
#include "platform/core/cp1252.h"
#include "platform/table/dbfformat.h"
#include "platform/table/indextag.h"
#include "platform/table/memofile.h"
#include "platform/table/tablefile.h"
#include "platform/table/tagfile.h"

namespace hl {

using namespace hl::table;

namespace {

quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}
QByteArray le32Bytes(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

QString memoPathFor(const QString& dbfPath) { return fileBeside(dbfPath, "fpt"); }

QString sidecarPathFor(const QString& dbfPath) {
    const QFileInfo fi(dbfPath);
    return fi.path() + '/' + fi.completeBaseName() + QStringLiteral(".tags");
}

// Data folders made before the tags were kept in the table's compound index file listed
// them in a small text file beside the table; it is read when no index file exists.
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

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The marker beside a table while a rewrite puts a new table and memo file in place.
QString replacementMarkFor(const QString& dbfPath) { return dbfPath + QStringLiteral(".swap"); }

// What a rewrite cut short left beside the table, finished or undone: the temporary
// files are never the table. With the marker, the table was renamed first: a new table
// still waiting means nothing was replaced (undo); a new memo file still waiting means
// the table was and its memo file must follow (finish). Returns what was done, for the
// open's repairs; empty when nothing was left.
QString settleReplacement(const QString& dbfPath) {
    const QString mark = replacementMarkFor(dbfPath), newDbf = dbfPath + QStringLiteral(".new"),
                  newMemo = memoPathFor(dbfPath) + QStringLiteral(".new");
    const bool marked = QFileInfo::exists(mark), dbfWaits = QFileInfo::exists(newDbf), memoWaits = QFileInfo::exists(newMemo);
    if (!marked && !dbfWaits && !memoWaits) return {};
    QString done;
    if (marked && !dbfWaits && memoWaits) {
        replaceFile(newMemo, memoPathFor(dbfPath));
        done = QStringLiteral("The table %1 had been rewritten but its memo file had not been put in place; it was.").arg(dbfPath);
    } else {
        if (!removeFile(newDbf) || !removeFile(newMemo))
            throw TableError(QStringLiteral("The unfinished rewrite of the table %1 left files that cannot be removed.").arg(dbfPath));
        done = QStringLiteral("An unfinished rewrite of the table %1 was undone; the table is as it was before it.").arg(dbfPath);
    }
    removeFile(mark);
    return done;
}

} // namespace

struct WorkArea::Impl {
    WorkArea* q = nullptr;
    QString path, alias, memoPath;
    OpenMode mode = OpenMode::Shared;
    bool writable = true;
    std::unique_ptr<TableFile> dbf;
    std::unique_ptr<MemoFile> memo;
    DbfHeader h;
    QList<FieldDef> fieldDefs;
    QStringList repairs;

    QByteArray cache;   // every record, one after the other
    qint64 count = 0;

    qint64 rec = 0;     // current record, 0 at end of file
    bool atBof = false;
    bool found = false;
    RowPredicate filter;

    std::vector<std::unique_ptr<IndexTag>> tags;
    std::unique_ptr<TagFile> cdx;  // the structural index file, when there is one to keep
    bool indexDirty = false;       // the table's index flag is off while a change is under way
    // In exclusive use the index file is brought up to date at flush() and close: per tag,
    // the place each changed record had in the file.
    struct Before {
        bool wasIn = false;
        QByteArray key;
    };
    std::vector<std::unordered_map<quint32, Before>> pending;
    size_t pendingCount = 0;
    int headerDepth = 0;           // nested holds of the header lock
    int order = -1;
    qint64 lastPos = -1;  // where in the order the last walk step stopped

    std::set<qint64> lockedRecords;
    bool tableLocked = false;
    qint64 exclusiveLockStart = 0, exclusiveLockLen = 0;

    qint64 stampMtime = -1, stampSize = -1;
    bool stampRacy = true;
    bool dateStamped = false;
    bool pendingRepair = false;
    bool rowsRepaired = false;     // this open found the rows and the count at odds
    QList<FieldDef> appendSourceFields;  // appendFrom's last source and its field match
    std::vector<int> appendMap;
    qint64 repairSize = 0;

    bool exclusive() const { return mode == OpenMode::Exclusive; }
    const char* row(qint64 r) const { return cache.constData() + (r - 1) * h.recordLen; }
    char* rowMut(qint64 r) { return cache.data() + (r - 1) * h.recordLen; }
    IndexTag* tag() const { return order >= 0 ? tags[size_t(order)].get() : nullptr; }
    // A tag offered as an order, by name; nullptr when there is none.
    IndexTag* shownTag(const QString& name) const {
        for (const auto& t : tags)
            if (!t->hidden && t->def().name.compare(name, Qt::CaseInsensitive) == 0) return t.get();
        return nullptr;
    }
    QString where(const DbfField& f) const { return QStringLiteral("field %1 of %2").arg(f.def.name, alias); }

    // ---- file access ---------------------------------------------------------------

    void loadHeaderAndRows(bool repair) {
        const qint64 size = dbf->size();
        QByteArray head = dbf->read(0, 32);
        if (head.size() == 32) {
            const int hl = quint8(head[8]) | (quint8(head[9]) << 8);
            if (hl > 32) head = dbf->read(0, qMin<qint64>(hl, size));
        }
        h = parseHeader(head, size, path);
        if (!h.writable) writable = false;
        fieldDefs.clear();
        appendSourceFields.clear();
        for (const DbfField& f : h.fields) fieldDefs.append(f.def);

        // Keep every whole row: a crash may leave a row the count does not cover yet,
        // or half a row at the end.
        qint64 whole = (size - h.headerLen) / h.recordLen;
        qint64 good = qMin<qint64>(whole, h.count);
        QByteArray rows;
        if (whole > 0) {
            rows = dbf->read(h.headerLen, whole * h.recordLen);
            whole = rows.size() / h.recordLen;
            good = qMin<qint64>(whole, h.count);
        }
        qint64 n = good;
        // Rows past the count are kept only when they look whole (a valid deletion flag).
        while (n < whole) {
            const char flag = rows[n * h.recordLen];
            if (flag != ' ' && flag != '*') break;
            ++n;
        }
        if (n > h.maxRecords()) n = h.maxRecords();
        const qint64 expected = h.headerLen + n * h.recordLen + 1;
        const bool countWrong = n != qint64(h.count);
        const bool sizeWrong = size != expected && size != expected - 1;
        if (countWrong || sizeWrong) {
            QString what;
            if (qint64(h.count) > n)
                what = QStringLiteral("The table %1 said it held %2 rows but only %3 whole rows are in the file; the %3 are kept.")
                           .arg(path).arg(h.count).arg(n);
            else if (n > qint64(h.count))
                what = QStringLiteral("The table %1 held %2 whole rows that its count (%3) did not cover; they are kept.")
                           .arg(path).arg(n - h.count).arg(h.count);
            else
                what = QStringLiteral("The table %1 ended with a partial row or extra bytes; every whole row is kept.").arg(path);
            h.count = quint32(n);
            if (repair && writable) {
                pendingRepair = true;
                repairSize = size;
            }
            repairs.append(what);
            rowsRepaired = true;
        }
        rows.truncate(n * h.recordLen);
        cache = rows;
        count = n;
    }

    // Writes the repair that loading found, once the whole table has been read without
    // fault: a file that is refused is never written.
    void applyRepair() {
        if (!pendingRepair) return;
        pendingRepair = false;
        lockHeader();
        try {
            const QByteArray c = dbf->read(4, 4);
            // Another copy may have written meanwhile; then the repair is no longer ours to make.
            if (dbf->size() == repairSize && c.size() == 4) {
                const qint64 end = h.headerLen + count * h.recordLen;
                dbf->truncate(end);
                dbf->write(end, QByteArray(1, '\x1A'));
                dbf->write(4, le32Bytes(quint32(count)));
                dbf->sync();
                repairs.last() += QStringLiteral(" The file was repaired.");
            }
        } catch (...) {
            unlockHeader();
            throw;
        }
        unlockHeader();
    }

    void openMemo() {
        bool needs = false;
        for (const DbfField& f : h.fields) needs = needs || f.def.isMemo();
        memo.reset();
        memoPath = memoPathFor(path);
        if (!needs) return;
        if (!QFileInfo::exists(memoPath))
            throw TableError(QStringLiteral("The memo file %1 of the table %2 is missing.").arg(memoPath, path));
        memo = std::make_unique<MemoFile>(openFile(memoPath, writable ? FileAccess::ReadWrite : FileAccess::ReadOnly), writable);
        qint64 bad = 0;
        const qint64 memoSize = memo->file().size();
        std::vector<const DbfField*> memoFields;
        for (const DbfField& f : h.fields)
            if (f.def.isMemo()) memoFields.push_back(&f);
        for (qint64 r = 1; r <= count; ++r)
            for (const DbfField* f : memoFields)
                if (!memo->blockValid(memoBlock(*f, row(r)), memoSize)) ++bad;
        QString note;
        if (bad)
            note = QStringLiteral("The table %1 has %2 memo pointer(s) past the end of its memo file; those memos read as empty.")
                       .arg(path).arg(bad);
        if (!memo->headerFault().isEmpty()) {
            // Writing would put memos where the header says: the table is only read, and
            // nothing of it is repaired.
            if (!note.isEmpty()) note += ' ';
            note += QStringLiteral("The memo file %1 of the table %2 does not agree with its header (%3): the table can be "
                                   "read but not changed, and memos that do not fit read as empty.")
                        .arg(memoPath, path, memo->headerFault());
            writable = false;
            pendingRepair = false;
        }
        if (!note.isEmpty()) repairs.append(note);
    }

    // Works out the keys of the given tags from the rows, several tags at once on a big table.
    void rebuildFromRows(const std::vector<IndexTag*>& todo) const {
        const char* rows = cache.constData();
        const qint64 n = count;
        const int rl = h.recordLen;
        if (n > 5000 && todo.size() > 1) {
            std::vector<std::thread> threads;
            const size_t workers = std::min<size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency()));
            std::atomic<size_t> nextTag{0};
            for (size_t w = 0; w < workers; ++w)
                threads.emplace_back([&] {
                    for (size_t i = nextTag++; i < todo.size(); i = nextTag++) todo[i]->rebuild(rows, n, rl);
                });
            for (auto& t : threads) t.join();
        } else {
            for (IndexTag* t : todo) t->rebuild(rows, n, rl);
        }
    }

    // The tags of `defs`, compiled; `hidden`: the names kept for the index file only.
    std::vector<std::unique_ptr<IndexTag>> compileTags(const QList<TagDef>& defs, const QStringList& hidden = {}) const {
        std::vector<std::unique_ptr<IndexTag>> built;
        for (const TagDef& t : defs) {
            for (const auto& b : built)
                if (b->def().name.compare(t.name, Qt::CaseInsensitive) == 0)
                    throw TableError(QStringLiteral("The table %1 has two tags named %2.").arg(alias, t.name));
            built.push_back(std::make_unique<IndexTag>(t, h, alias));
            built.back()->hidden = hidden.contains(t.name, Qt::CaseInsensitive);
        }
        return built;
    }

    // The tags in memory change: the index file is written from them next (changes
    // pending for the old ones are in them).
    void takeTags(std::vector<std::unique_ptr<IndexTag>> built) {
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
    void buildTags(const QList<TagDef>& defs) {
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
    QList<TagDef> tagDefs() const {
        QList<TagDef> out;
        for (const auto& t : tags) out.append(t->def());
        return out;
    }

    // ---- the index file --------------------------------------------------------------

    void setCdxFlag(bool on) {
        if (!writable || bool(h.flags & 0x01) == on) return;
        h.flags = quint8(on ? h.flags | 0x01 : h.flags & ~0x01);
        dbf->write(28, QByteArray(1, char(h.flags)));
    }

    // The table's index flag is off while this copy changes the table and its index
    // file, so that a copy cut short leaves an index that the next open does not trust
    // (a change of keys keeps the counts the open checks). In shared use it comes back
    // after each change; in exclusive use at flush() and close.
    void beginIndexChange() {
        if (!cdx || !writable || indexDirty) return;
        setCdxFlag(false);
        indexDirty = true;
    }
    void endIndexChange(bool evenExclusive) {
        if (!indexDirty || (exclusive() && !evenExclusive)) return;
        indexDirty = false;
        if (cdx) setCdxFlag(true);
    }

    void closeTagFile() {
        if (cdx && writable) cdx->close();
        cdx.reset();
    }

    // Writes the index file anew from the tags in memory (in shared use under the header
    // lock). A file that cannot be written is removed, so that no out of date index is
    // trusted later; the table itself is never touched beyond its index flag.
    void saveTagFile() {
        closeTagFile();
        indexDirty = false;
        pending.clear();
        pendingCount = 0;
        if (!writable) return;
        const QString p = TagFile::pathFor(path);
        if (tags.empty()) {
            removeFile(p);
            setCdxFlag(false);
            return;
        }
        try {
            cdx = TagFile::write(p, tags, true);
            setCdxFlag(true);
            removeFile(sidecarPathFor(path));
        } catch (const cdx::CdxError& e) {
            cdx.reset();
            removeFile(p);
            setCdxFlag(false);
            repairs.append(QStringLiteral("The index file of %1 could not be written (%2); the table's orders are kept in memory.")
                               .arg(alias, e.message()));
        }
    }

    // Opens the table's tags: `shown` (when `given`) or those its index file holds (an
    // older folder's list beside the table when there is no index file). Tags the file
    // holds that `shown` lacks are kept current for the file, not offered. Each tag comes
    // from the file when it holds it as defined and its keys fit the rows; any tag built
    // from the rows, or a file missing, damaged or holding tags no longer kept, makes the
    // file be written anew. Without the table's index flag (a change was cut short) the
    // file's definitions hold but every tag is built from the rows.
    void openTags(QList<TagDef> shown, bool given) {
        closeTagFile();
        const QString cdxPath = TagFile::pathFor(path);
        const bool present = QFileInfo(cdxPath).isFile();
        std::unique_ptr<TagFile> file = TagFile::open(cdxPath, writable);
        const bool trusted = h.flags & 0x01;
        const QList<TagDef> stored = file ? file->tagDefs() : QList<TagDef>{};
        // A file that is there but whose tags cannot be read is damaged (this engine never
        // writes an index file without tags).
        const bool damaged = present && stored.isEmpty();
        if (damaged) file.reset();
        if (!given) shown = file ? stored : readSidecar(path);
        if (damaged && shown.isEmpty()) {
            // Nothing says what the file held: it is kept for an open that knows its tags.
            repairs.append(QStringLiteral("The index file %1 of %2 is damaged and its tags are not known here; it was left as it "
                                          "is and the table is open without its orders.")
                               .arg(cdxPath, alias));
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
                    built.push_back(std::make_unique<IndexTag>(t, h, alias));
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
                    repairs.append(QStringLiteral("The index tag %1 of %2 could not be read and was left out.").arg(t.name, alias));
                }
            }
        }
        std::vector<IndexTag*> each, todo;
        for (auto& t : built) each.push_back(t.get());
        const std::vector<bool> loaded =
            file && trusted ? file->load(each, cache.constData(), count, h.recordLen) : std::vector<bool>(each.size());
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
            if (writable) file->close();
            file.reset();
        }
        if (!tags.empty() || present) saveTagFile();
    }

    // Tells of an index file whose tags were built again from the rows. When the open
    // repaired the rows themselves, the index follows from it and joins that note.
    void noteIndexRebuild(const QString& cdxPath, const QString& why) {
        const QString note = writable ? QStringLiteral("The index file %1 of %2 was written again from the rows (%3).").arg(cdxPath, alias, why)
                                      : QStringLiteral("The index file %1 of %2 does not fit the table (%3); its orders are built from the rows.")
                                            .arg(cdxPath, alias, why);
        if (rowsRepaired) repairs.last() += ' ' + note;
        else repairs.append(note);
    }

    // Under the header lock before a change of this copy's: the index file at the path is
    // the one to change, and it holds every change made before.
    void checkTagFile() {
        if (cdx && !exclusive() && !cdx->stillAtPath()) takeUpNewFile();
        mendCutShort();
    }

    // In shared use the table's index flag is off only while a copy holds the header lock
    // for a change. A holder that finds it off without having cleared it knows that a copy
    // was cut short between a row and its keys: the index file is written anew from the
    // rows as the file holds them.
    void mendCutShort() {
        if (exclusive() || !cdx || !writable || indexDirty) return;
        const QByteArray flag = dbf->read(28, 1);
        if (flag.size() != 1 || (quint8(flag[0]) & 0x01)) return;
        h.flags = quint8(flag[0]);
        refresh(true);
        buildTags(tagDefs());
        saveTagFile();
        repairs.append(QStringLiteral("The index file %1 of %2 was written again from the rows (another copy's change was cut short).")
                           .arg(TagFile::pathFor(path), alias));
    }

    // The changes of an exclusive use carried into the index file: one by one when they are
    // few, else the file written anew from the tags.
    void flushPending() {
        if (!pendingCount) return;
        const size_t n = pendingCount;
        auto work = std::move(pending);
        pending.clear();
        pendingCount = 0;
        if (!cdx) return;
        if (n > 2000 + size_t(count) * tags.size() / 200) {
            saveTagFile();
            return;
        }
        try {
            for (size_t i = 0; i < work.size() && i < tags.size(); ++i)
                for (const auto& [r, before] : work[i]) {
                    const IndexTag& t = *tags[i];
                    IndexTag::Change c;
                    c.wasIn = before.wasIn;
                    c.oldKey = before.key;
                    c.isIn = t.contains(r);
                    c.newKey = QByteArray(t.keyOf(r), t.keyLength());
                    c.changed = c.wasIn != c.isIn || (c.isIn && c.oldKey != c.newKey);
                    cdx->apply(t, r, c);
                }
        } catch (const cdx::CdxError&) {
            saveTagFile();
        }
    }
    // The index file up to date and trusted again (exclusive use: at flush and close).
    void settleIndex() {
        flushPending();
        endIndexChange(true);
    }

    // Another copy wrote the index file anew (at its open, a reindex, a tag it added):
    // this copy changes the new file from now on, keeping its further tags current too.
    void takeUpNewFile() {
        cdx.reset();
        auto file = TagFile::open(TagFile::pathFor(path), writable);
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
    // path now (another copy may have written it anew).
    void updateTags(qint64 r, const char* bytes, bool own) {
        const bool toFile = own && cdx;
        std::vector<IndexTag::Change> changes(toFile ? tags.size() : 0);
        for (size_t i = 0; i < tags.size(); ++i) tags[i]->update(quint32(r), bytes, toFile ? &changes[i] : nullptr);
        if (!toFile || std::none_of(changes.begin(), changes.end(), [](const IndexTag::Change& c) { return c.changed; })) return;
        if (exclusive()) {
            // Nobody else reads the file meanwhile, and the index flag is off until it is up to date.
            pending.resize(tags.size());
            for (size_t i = 0; i < tags.size(); ++i)
                if (changes[i].changed && pending[i].try_emplace(quint32(r), Before{changes[i].wasIn, changes[i].oldKey}).second)
                    ++pendingCount;
            return;
        }
        lockHeader();
        try {
            for (size_t i = 0; cdx && i < tags.size(); ++i) cdx->apply(*tags[i], quint32(r), changes[i]);
        } catch (const cdx::CdxError&) {
            // The file lacks the change (a full disk, a file changed under us): write it anew.
            saveTagFile();
        } catch (...) {
            unlockHeader();
            throw;
        }
        unlockHeader();
    }

    // `own`: the change just made was ours, and the file was as last seen before it.
    void takeStamp(bool own = false) {
        dbf->stamp(&stampMtime, &stampSize);
        // Another copy's change within the file system's clock tick would leave the stamp
        // as it is: while the stamp is that fresh, the next look reads the file again.
        stampRacy = !own && nowNs() - stampMtime < 20'000'000;
    }
    // `evenIfRacy`: only whether the file is as last seen, however fresh that look was.
    bool stampUnchanged(bool evenIfRacy = false) {
        qint64 m, s;
        dbf->stamp(&m, &s);
        return (evenIfRacy || !stampRacy) && m == stampMtime && s == stampSize;
    }

    // A shared table brings its rows and tags up to date with what others wrote.
    // `force`: read the rows again whatever the file's stamp says.
    void refresh(bool force = false) {
        if (exclusive()) return;
        if (!force && stampUnchanged()) return;
        takeStamp();
        const QByteArray c = dbf->read(4, 4);
        if (c.size() != 4) return;
        qint64 n = le32(c.constData());
        const qint64 whole = (dbf->size() - h.headerLen) / h.recordLen;
        n = qMin(n, whole);
        if (n < count) {  // another copy zapped or packed; start again
            QByteArray rows = dbf->read(h.headerLen, n * h.recordLen);
            cache = rows.left(n * h.recordLen);
            count = cache.size() / h.recordLen;
            for (auto& t : tags) t->rebuild(cache.constData(), count, h.recordLen);
            if (rec > count) rec = 0;
            return;
        }
        QByteArray rows = dbf->read(h.headerLen, n * h.recordLen);
        n = rows.size() / h.recordLen;
        const qint64 old = count;
        cache.resize(n * h.recordLen);
        count = n;
        for (qint64 r = 1; r <= n; ++r) {
            const char* fresh = rows.constData() + (r - 1) * h.recordLen;
            if (r <= old && std::memcmp(fresh, row(r), size_t(h.recordLen)) == 0) continue;
            std::memcpy(rowMut(r), fresh, size_t(h.recordLen));
            updateTags(r, fresh, false);
        }
    }

    // The row as the file holds it now (shared), brought into the cache and the tags.
    void reread(qint64 r) {
        if (exclusive() || r < 1 || r > count) return;
        QByteArray fresh(h.recordLen, Qt::Uninitialized);
        if (!dbf->readInto(h.recordOffset(r), fresh.data(), h.recordLen)) return;
        if (std::memcmp(fresh.constData(), row(r), size_t(h.recordLen)) == 0) return;
        std::memcpy(rowMut(r), fresh.constData(), size_t(h.recordLen));
        updateTags(r, fresh.constData(), false);
    }

    void stampDate() {
        if (dateStamped) return;
        dbf->write(1, updateStamp(QDate::currentDate()));
        dateStamped = true;
    }

    void needWritable() const {
        if (!writable)
            throw TableError(QStringLiteral("The table %1 cannot be changed: it is read-only or has fields this program only reads.").arg(alias));
    }

    // ---- locks -----------------------------------------------------------------------

    qint64 tableLockLen() const { return h.maxRecords() + 1; }
    qint64 tableLockStart() const { return kHeaderLockOffset - h.maxRecords(); }

    bool holdsHeader() const { return exclusive() || tableLocked; }

    // The header lock for appends and header updates; waits a little for others.
    // Holds nest: only the outermost takes and gives back the lock.
    void lockHeader() {
        if (holdsHeader()) return;
        if (headerDepth > 0) {
            ++headerDepth;
            return;
        }
        for (int i = 0; i < 100; ++i) {
            if (dbf->lock(kHeaderLockOffset, 1, TableFile::LockKind::Write)) {
                headerDepth = 1;
                return;
            }
            sleepMs(20);
        }
        throw TableError(QStringLiteral("The table %1 is in use by another user: it could not be locked for adding a row.").arg(alias));
    }
    void unlockHeader() {
        if (holdsHeader() || headerDepth == 0) return;
        if (--headerDepth == 0) dbf->unlock(kHeaderLockOffset, 1);
    }
    // Runs `f` under the header lock when this copy keeps an index file in shared use: a
    // change of the file's rows and of its index then reaches the index under one lock.
    template <typename F>
    void underIndexLock(F f) {
        if (!cdx) {
            f();
            return;
        }
        underIndexLockAlways([&] {
            checkTagFile();
            f();
        });
    }
    // Runs `f` under the header lock (a no-op hold in exclusive use).
    template <typename F>
    void underIndexLockAlways(F f) {
        lockHeader();
        try {
            f();
        } catch (...) {
            unlockHeader();
            throw;
        }
        unlockHeader();
    }

    bool tryLockRecord(qint64 r, int attempts) {
        if (exclusive() || tableLocked || lockedRecords.count(r)) return true;
        for (int i = 0; i < qMax(1, attempts); ++i) {
            if (i) sleepMs(20);
            if (dbf->lock(kHeaderLockOffset - r, 1, TableFile::LockKind::Write)) {
                lockedRecords.insert(r);
                return true;
            }
        }
        return false;
    }

    // Runs a change of row `r` under its record lock: one already held, or one taken
    // for the change alone. The row is read again under the lock so that fields another
    // copy changed are kept.
    template <typename F>
    void underRecordLock(qint64 r, F change) {
        const bool had = exclusive() || tableLocked || lockedRecords.count(r);
        if (!had && !tryLockRecord(r, 50))
            throw TableError(QStringLiteral("Row %1 of %2 is in use by another user.").arg(r).arg(alias));
        const auto release = [&] {
            if (had) return;
            dbf->unlock(kHeaderLockOffset - r, 1);
            lockedRecords.erase(r);
        };
        try {
            reread(r);
            change();
        } catch (...) {
            release();
            throw;
        }
        release();
    }

    // ---- fields ---------------------------------------------------------------------

    Value memoValue(const DbfField& f, const char* record) const {
        if (!memo) return Value(QString());
        const QByteArray data = memo->read(memoBlock(f, record));
        if (f.def.type != ftype::Memo || (f.def.flags & FieldDef::Binary)) return Value(QString::fromLatin1(data));
        return Value(cp1252::decode(data));
    }

    Value fieldValue(qint64 r, int i) const {
        if (r < 1 || r > count || i < 0 || i >= h.fields.size()) return {};
        const DbfField& f = h.fields[i];
        if (f.def.isMemo()) return memoValue(f, row(r));
        return decodeField(h, f, row(r));
    }

    int fieldIndex(const QString& name) const { return q->Cursor::fieldIndex(name); }
    int needField(const QString& name) const {
        const int i = fieldIndex(name);
        if (i < 0) throw TableError(QStringLiteral("The table %1 has no field named %2.").arg(alias, name));
        return i;
    }

    // Encodes a value for field i into `record`; memo data is stored in the memo file.
    void encodeInto(int i, const Value& v, char* record, bool reuseMemo) {
        const DbfField& f = h.fields[i];
        if (f.def.isMemo()) {
            if (f.def.type != ftype::Memo) throw TableError(QStringLiteral("The %1 cannot be written by this program.").arg(where(f)));
            if (v.kind() != Value::Kind::Text && !v.isNull())
                throw TableError(QStringLiteral("The %1 takes text, not this value (%2).").arg(where(f), v.toText()));
            const QByteArray data = (f.def.flags & FieldDef::Binary) ? v.toText().toLatin1()
                                                                     : cp1252::encode(v.toText(), QStringLiteral("the %1").arg(where(f)));
            if (!memo) throw TableError(QStringLiteral("The memo file of %1 is missing.").arg(alias));
            const quint32 old = memoBlock(f, record);
            if (data.isEmpty()) { setMemoBlock(f, record, 0); return; }
            if (!exclusive()) lockHeader();
            quint32 block = 0;
            try {
                block = memo->write(data, reuseMemo && exclusive() ? old : 0);
            } catch (...) {
                if (!exclusive()) unlockHeader();
                throw;
            }
            if (!exclusive()) unlockHeader();
            setMemoBlock(f, record, block);
            return;
        }
        encodeField(f, v, record, where(f));
    }

    void writeField(qint64 r, int i, const Value& v) {
        needWritable();
        if (r < 1 || r > count) throw TableError(QStringLiteral("There is no current row of %1 to change.").arg(alias));
        if (i < 0 || i >= h.fields.size()) throw TableError(QStringLiteral("The table %1 has no such field.").arg(alias));
        const DbfField& f = h.fields[i];
        if (f.def.flags & FieldDef::AutoInc)
            throw TableError(QStringLiteral("The %1 counts by itself and cannot be written.").arg(where(f)));
        underRecordLock(r, [&] {
            underIndexLock([&] {
                QByteArray buf(row(r), h.recordLen);
                encodeInto(i, v, buf.data(), true);
                const bool clean = cleanBeforeWrite();
                beginIndexChange();
                dbf->write(h.recordOffset(r) + f.offset, buf.constData() + f.offset, f.def.width);
                commitRow(r, buf.constData(), clean);
            });
        });
    }

    // Whether the file is as this copy last saw it, so that after our own write the new
    // stamp can be taken as seen.
    bool cleanBeforeWrite() {
        if (exclusive()) return false;
        // A look too fresh to trust is made again first, so that a change another copy
        // made within the same clock tick does not hide behind the stamp of our write.
        if (stampRacy) refresh();
        return stampUnchanged(true);
    }

    void commitRow(qint64 r, const char* bytes, bool clean) {
        std::memcpy(rowMut(r), bytes, size_t(h.recordLen));
        updateTags(r, bytes, true);
        endIndexChange(false);
        stampDate();
        if (clean) takeStamp(true);
    }

    void setDeletionFlag(char flag) {
        const qint64 r = rec;
        needWritable();
        if (r < 1) throw TableError(QStringLiteral("There is no current row of %1 to mark.").arg(alias));
        underRecordLock(r, [&] {
            underIndexLock([&] {
                QByteArray buf(row(r), h.recordLen);
                buf[0] = flag;
                const bool clean = cleanBeforeWrite();
                beginIndexChange();
                dbf->write(h.recordOffset(r), buf.constData(), 1);
                commitRow(r, buf.constData(), clean);
            });
        });
    }

    void needExclusive(const QString& what) const;
    // Writes the table anew through temporary files and renames: new header `nh`, field j
    // taken from old field source[j] (converted) or, when -1, set to fills[j].
    void rewrite(DbfHeader nh, const std::vector<int>& source, const std::vector<Value>& fills, bool dropDeleted,
                 bool packMemos);
    void restructure(QList<FieldDef> defs, std::vector<int> source, std::vector<Value> fills);
    // Takes up the table anew from `dbf` (the rewritten file, locked by lockExclusively).
    void reopenExclusive();
    // The use lock and the whole table's range on `file`, a table with header `nh`.
    void lockExclusively(TableFile& file, const DbfHeader& nh);
    std::vector<int> identity() const;

    // Appends a complete row: the row and the end mark first, then the count, so a row
    // is whole before the header covers it.
    qint64 appendRow(QByteArray record) {
        needWritable();
        lockHeader();
        qint64 r = 0;
        try {
            const bool clean = cleanBeforeWrite();
            if (!exclusive()) refreshCountLocked();
            checkTagFile();
            if (count + 1 > h.maxRecords())
                throw TableError(QStringLiteral("The table %1 is full: it cannot hold more rows.").arg(alias));
            // Autoincrement fields take their counter from the descriptor in the file.
            for (int i = 0; i < h.fields.size(); ++i) {
                DbfField& f = h.fields[i];
                if (!(f.def.flags & FieldDef::AutoInc)) continue;
                const qint64 descPos = 32 + 32 * i + kDescriptorOffsetOfAutoNext;
                const QByteArray cur = dbf->read(descPos, 4);
                if (cur.size() == 4) f.autoNext = le32(cur.constData());
                const quint32 value = f.autoNext;
                f.autoNext += f.autoStep;
                dbf->write(descPos, le32Bytes(f.autoNext));
                encodeField(f, Value(qint64(qint32(value))), record.data(), where(f));
            }
            r = count + 1;
            QByteArray out = record;
            out.append('\x1A');
            beginIndexChange();
            dbf->write(h.recordOffset(r), out);
            QByteArray hdr = updateStamp(QDate::currentDate());
            hdr.append(le32Bytes(quint32(r)));
            dbf->write(1, hdr);
            dateStamped = true;
            cache.append(record);
            count = r;
            updateTags(r, record.constData(), true);
            endIndexChange(false);
            if (clean) takeStamp(true);
        } catch (...) {
            unlockHeader();
            throw;
        }
        unlockHeader();
        return r;
    }

    // Under the header lock: rows others appended join the cache before ours.
    void refreshCountLocked() {
        const QByteArray c = dbf->read(4, 4);
        if (c.size() != 4) return;
        const qint64 n = le32(c.constData());
        if (n <= count) return;
        QByteArray rows = dbf->read(h.recordOffset(count + 1), (n - count) * h.recordLen);
        const qint64 got = rows.size() / h.recordLen;
        for (qint64 k = 0; k < got; ++k) {
            cache.append(rows.constData() + k * h.recordLen, h.recordLen);
            ++count;
            updateTags(count, row(count), false);
        }
    }

    // ---- movement ---------------------------------------------------------------------

    // Whether a walk shows row r; `fresh`: read the row from the file first (a shared
    // table), unless the caller has just brought every row up to date.
    bool visible(qint64 r, bool fresh = true) {
        if (r < 1 || r > count) return false;
        if (fresh) reread(r);
        if (row(r)[0] == '*') return false;
        if (!filter) return true;
        const qint64 saved = rec;
        rec = r;
        bool ok = false;
        try {
            ok = filter(*q);
        } catch (...) {
            rec = saved;
            throw;
        }
        rec = saved;
        return ok;
    }

    // Physical or tag order; `dir` +1 forwards, -1 backwards in the table's order.
    int step(int dir) const { return tag() && tag()->def().descending ? -dir : dir; }

    qint64 scanFrom(qint64 startPos, int dir) {
        IndexTag* t = tag();
        if (!t) {
            for (qint64 r = startPos; r >= 1 && r <= count; r += dir)
                if (visible(r)) return r;
            return 0;
        }
        const int s = step(dir);
        for (qint64 p = startPos; p >= 0 && p < t->size(); p += s)
            if (!t->hiddenByUnique(p) && visible(t->recnoAt(p))) {
                lastPos = p;
                return t->recnoAt(p);
            }
        return 0;
    }

    qint64 firstVisible(int dir) {
        IndexTag* t = tag();
        if (!t) return scanFrom(dir > 0 ? 1 : count, dir);
        const int s = step(dir);
        return scanFrom(s > 0 ? 0 : t->size() - 1, dir);
    }

    qint64 nextVisible(qint64 from, int dir) {
        IndexTag* t = tag();
        if (!t) return scanFrom(from + dir, dir);
        const int s = step(dir);
        // The position found last time is checked first: a walk needs no search per step.
        qint64 p = lastPos >= 0 && lastPos < t->size() && t->recnoAt(lastPos) == quint32(from) ? lastPos : t->positionOf(quint32(from));
        if (p >= 0) return scanFrom(p + s, dir);
        // The current row is not in the tag (its FOR condition fails): start where it would be.
        const QByteArray k(t->keyOf(quint32(from)), t->keyLength());
        p = t->lowerBound(k);
        while (p < t->size() && std::memcmp(t->keyOf(t->recnoAt(p)), k.constData(), size_t(k.size())) == 0 && t->recnoAt(p) < from) ++p;
        return scanFrom(s > 0 ? p : p - 1, dir);
    }

    void moveTo(qint64 r) {
        rec = r;
        reread(r);
    }
};

// ---- WorkArea -------------------------------------------------------------------------

WorkArea::WorkArea() : d(std::make_unique<Impl>()) { d->q = this; }

WorkArea::~WorkArea() {
    if (d && d->dbf) {
        try {
            if (d->cdx) {
                d->lockHeader();
                d->mendCutShort();
                d->settleIndex();
                d->closeTagFile();
                d->unlockHeader();
            }
        } catch (...) {
        }
        try {
            unlockAll();
            if (d->exclusiveLockLen) d->dbf->unlock(d->exclusiveLockStart, d->exclusiveLockLen);
            d->dbf->unlock(kUseLockOffset, 1);
        } catch (...) {
        }
    }
}

std::unique_ptr<WorkArea> WorkArea::open(const QString& dbfPath, OpenMode mode, const QString& alias) {
    return openWith(dbfPath, mode, alias, nullptr);
}

std::unique_ptr<WorkArea> WorkArea::open(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>& tagDefs) {
    return openWith(dbfPath, mode, alias, &tagDefs);
}

std::unique_ptr<WorkArea> WorkArea::openForReading(const QString& dbfPath, const QString& alias) {
    return openWith(dbfPath, OpenMode::Shared, alias, nullptr, true);
}

std::unique_ptr<WorkArea> WorkArea::openWith(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>* tagDefs,
                                             bool readOnly) {
    std::unique_ptr<WorkArea> w(new WorkArea());
    Impl& d = *w->d;
    d.path = dbfPath;
    d.alias = alias.isEmpty() ? QFileInfo(dbfPath).completeBaseName().toLower() : alias.toLower();
    d.mode = mode;
    if (!QFileInfo(dbfPath).isFile()) throw TableError(QStringLiteral("The table %1 does not exist.").arg(dbfPath));
    try {
        if (readOnly) throw TableError(QString());
        d.dbf = openFile(dbfPath, FileAccess::ReadWrite);
    } catch (const TableError&) {
        d.dbf = openFile(dbfPath, FileAccess::ReadOnly);
        d.writable = false;
    }
    // The use lock: shared users hold it for reading, an exclusive user for writing. A file
    // this copy may only read cannot carry write locks: it is read under a read lock alone.
    const bool lockForWriting = mode == OpenMode::Exclusive && d.writable;
    const bool useLocked = d.dbf->lock(kUseLockOffset, 1, lockForWriting ? TableFile::LockKind::Write : TableFile::LockKind::Read);
    if (!useLocked) throw TableError(QStringLiteral("The table %1 is in use by another user.").arg(dbfPath));
    if (d.writable) {
        // Nobody rewrites the table while this copy holds the use lock.
        const QString settled = settleReplacement(dbfPath);
        if (!settled.isEmpty()) d.repairs.append(settled);
    }
    {
        // Read the header under the header lock, so no append is half done while we look.
        const QByteArray head = d.dbf->read(0, 12);
        DbfHeader probe;
        if (head.size() == 12) {
            probe.headerLen = quint8(head[8]) | (quint8(head[9]) << 8);
            probe.recordLen = qMax(1, quint8(head[10]) | (quint8(head[11]) << 8));
        }
        const auto load = [&](bool repair) {
            d.loadHeaderAndRows(repair);
            d.openMemo();
            d.openTags(tagDefs ? *tagDefs : QList<TagDef>{}, tagDefs != nullptr);
        };
        if (mode == OpenMode::Exclusive && !d.writable) {
            load(false);
        } else if (mode == OpenMode::Exclusive) {
            d.exclusiveLockStart = kHeaderLockOffset - probe.maxRecords();
            d.exclusiveLockLen = probe.maxRecords() + 2;
            if (!d.dbf->lock(d.exclusiveLockStart, d.exclusiveLockLen, TableFile::LockKind::Write)) {
                d.dbf->unlock(kUseLockOffset, 1);
                d.exclusiveLockLen = 0;
                throw TableError(QStringLiteral("The table %1 is in use by another user.").arg(dbfPath));
            }
            load(true);
        } else if (!d.writable) {
            load(false);
            d.takeStamp();
        } else {
            // The rows and the index file are read under one hold of the header lock, so
            // that both show the same appends.
            d.lockHeader();
            try {
                load(true);
            } catch (...) {
                d.unlockHeader();
                throw;
            }
            d.unlockHeader();
            d.takeStamp();
        }
    }
    d.applyRepair();
    d.rec = d.firstVisible(1);
    d.atBof = d.rec == 0;
    return w;
}

void WorkArea::create(const QString& dbfPath, const TableLayout& layout) {
    const QString name = layout.name.isEmpty() ? QFileInfo(dbfPath).completeBaseName() : layout.name;
    DbfHeader h = headerFor(layout.fields, name);
    // Check the tags before anything is written.
    std::vector<std::unique_ptr<IndexTag>> tags;
    for (const TagDef& t : layout.tags) {
        tags.push_back(std::make_unique<IndexTag>(t, h, name));
        tags.back()->rebuild(nullptr, 0, h.recordLen);
    }
    if (QFileInfo::exists(dbfPath)) throw TableError(QStringLiteral("The table %1 already exists.").arg(dbfPath));
    if (!QFileInfo(dbfPath).dir().exists())
        throw TableError(QStringLiteral("The table %1 cannot be made: its folder does not exist.").arg(dbfPath));
    const QString memoPath = memoPathFor(dbfPath);
    const bool hasMemo = layout.hasMemo();
    if (hasMemo && QFileInfo::exists(memoPath)) throw TableError(QStringLiteral("The memo file %1 already exists.").arg(memoPath));
    h.count = 0;
    const QString cdxPath = TagFile::pathFor(dbfPath);
    if (!tags.empty()) h.flags |= 0x01;
    try {
        if (hasMemo) {
            auto m = openFile(memoPath, FileAccess::Create);
            MemoFile::initialise(*m);
            m->sync();
        }
        auto f = openFile(dbfPath, FileAccess::Create);
        QByteArray bytes = encodeHeader(h);
        bytes.append('\x1A');
        f->write(0, bytes);
        f->sync();
        removeFile(sidecarPathFor(dbfPath));
        if (tags.empty()) removeFile(cdxPath);
        else TagFile::write(cdxPath, tags, true)->close();
    } catch (const cdx::CdxError& e) {
        removeFile(dbfPath);
        if (hasMemo) removeFile(memoPath);
        removeFile(cdxPath);
        throw TableError(QStringLiteral("The table %1 cannot be made: %2").arg(dbfPath, e.message()));
    } catch (...) {
        removeFile(dbfPath);
        if (hasMemo) removeFile(memoPath);
        removeFile(cdxPath);
        throw;
    }
}

QString WorkArea::alias() const { return d->alias; }
QString WorkArea::path() const { return d->path; }
OpenMode WorkArea::mode() const { return d->mode; }
QStringList WorkArea::repairs() const { return d->repairs; }
bool WorkArea::isReadOnly() const { return !d->writable; }
bool WorkArea::isWritable() const { return d->writable; }
const QList<FieldDef>& WorkArea::fields() const { return d->fieldDefs; }

const FieldDef* WorkArea::field(const QString& name) const {
    const int i = d->fieldIndex(name);
    return i < 0 ? nullptr : &d->fieldDefs[i];
}

void WorkArea::goTop() {
    d->refresh();
    d->moveTo(d->firstVisible(1));
    d->atBof = d->rec == 0;
    emit moved();
}

void WorkArea::goBottom() {
    d->refresh();
    d->moveTo(d->firstVisible(-1));
    d->atBof = d->rec == 0;
    emit moved();
}

void WorkArea::skip(int n) {
    // A walk looks at the file when it starts (goTop, seek, ...); each step reads the
    // rows it passes from the file.
    if (n == 0) {
        d->refresh();
        d->reread(d->rec);
        emit moved();
        return;
    }
    const int dir = n > 0 ? 1 : -1;
    d->atBof = false;
    for (int k = 0; k < std::abs(n); ++k) {
        if (dir > 0) {
            if (d->rec == 0) break;
            d->rec = d->nextVisible(d->rec, 1);
            if (d->rec == 0) break;
        } else {
            if (d->rec == 0) {
                d->rec = d->firstVisible(-1);
                if (d->rec == 0) { d->atBof = true; break; }
                continue;
            }
            const qint64 prev = d->nextVisible(d->rec, -1);
            if (prev == 0) { d->atBof = true; break; }
            d->rec = prev;
        }
    }
    emit moved();
}

bool WorkArea::eof() const { return d->rec == 0; }
bool WorkArea::bof() const { return d->atBof; }
qint64 WorkArea::recno() const { return d->rec; }

void WorkArea::go(qint64 recno) {
    d->refresh();
    if (recno == d->count + 1) d->rec = 0;
    else if (recno < 1 || recno > d->count)
        throw TableError(QStringLiteral("Row %1 is out of range: the table %2 holds %3 rows.").arg(recno).arg(d->alias).arg(d->count));
    else d->moveTo(recno);
    d->atBof = false;
    emit moved();
}

qint64 WorkArea::recCount() const {
    d->refresh();
    return d->count;
}

qint64 WorkArea::count() {
    d->refresh();
    qint64 n = 0;
    if (!d->filter) {
        for (qint64 r = 1; r <= d->count; ++r)
            if (d->row(r)[0] != '*') ++n;
        return n;
    }
    const qint64 saved = d->rec;
    for (qint64 r = 1; r <= d->count; ++r)
        if (d->visible(r, false)) ++n;
    d->rec = saved;
    return n;
}

Value WorkArea::value(int field) const { return d->fieldValue(d->rec, field); }

Value WorkArea::valueAt(qint64 recno, int field) const {
    if (recno < 1 || recno > d->count) d->refresh();
    return d->fieldValue(recno, field);
}

QByteArray WorkArea::rawField(int field) const {
    if (d->rec < 1 || field < 0 || field >= d->h.fields.size()) return {};
    const DbfField& f = d->h.fields[field];
    if (f.def.isMemo()) return d->memo ? d->memo->read(memoBlock(f, d->row(d->rec))) : QByteArray();
    return QByteArray(d->row(d->rec) + f.offset, f.def.width);
}

void WorkArea::put(const QString& field, const Value& v) { put(d->needField(field), v); }

void WorkArea::put(int field, const Value& v) {
    d->writeField(d->rec, field, v);
    emit changed();
}

void WorkArea::putAt(qint64 recno, const QString& field, const Value& v) {
    d->writeField(recno, d->needField(field), v);
    emit changed();
}

void WorkArea::appendBlank() {
    d->rec = d->appendRow(blankRecord(d->h));
    d->atBof = false;
    emit moved();
}

void WorkArea::appendFrom(const Cursor& source) {
    d->needWritable();
    QByteArray record = blankRecord(d->h);
    // The match of fields by name is kept while the source's fields stay the same.
    if (d->appendSourceFields != source.fields()) {
        d->appendSourceFields = source.fields();
        d->appendMap.clear();
        for (const DbfField& f : d->h.fields) d->appendMap.push_back(source.fieldIndex(f.def.name));
    }
    for (int i = 0; i < d->h.fields.size(); ++i) {
        const DbfField& f = d->h.fields[i];
        if (f.def.flags & FieldDef::AutoInc) continue;
        const int s = d->appendMap[size_t(i)];
        if (s < 0) continue;
        Value v = source.value(s);
        // Fields of another type take the value converted, as far as it converts.
        using K = Value::Kind;
        if (!v.isNull()) {
            switch (f.def.type) {
            case ftype::Char: case ftype::Memo:
                if (v.kind() != K::Text) v = Value(v.toText());
                break;
            case ftype::Numeric: case ftype::Float: case ftype::Double:
                if (v.kind() == K::Text) v = Value(v.toDouble());
                break;
            case ftype::Integer:
                if (v.kind() != K::Integer) v = Value(v.toInt());
                break;
            case ftype::Currency:
                if (v.kind() == K::Text) v = Value(v.toMoney());
                break;
            case ftype::Date:
                if (v.kind() == K::DateTime) v = Value(v.toDate());
                break;
            default: break;
            }
        }
        d->encodeInto(i, v, record.data(), false);
    }
    d->rec = d->appendRow(record);
    d->atBof = false;
    emit moved();
}

void WorkArea::markDeleted() {
    d->setDeletionFlag('*');
    emit changed();
}

void WorkArea::recall() {
    d->setDeletionFlag(' ');
    emit changed();
}

bool WorkArea::isDeleted() const { return d->rec >= 1 && d->row(d->rec)[0] == '*'; }

void WorkArea::replaceAll(const QString& field, const std::function<Value(const WorkArea&)>& fn) {
    const int i = d->needField(field);
    d->refresh();
    const qint64 saved = d->rec;
    std::vector<qint64> rows;
    for (qint64 r = 1; r <= d->count; ++r)
        if (d->visible(r, false)) rows.push_back(r);
    try {
        for (qint64 r : rows) {
            d->rec = r;
            d->writeField(r, i, fn(*this));
        }
    } catch (...) {
        d->rec = saved;
        throw;
    }
    d->rec = saved;
    emit changed();
}

QStringList WorkArea::tagNames() const {
    QStringList out;
    for (const auto& t : d->tags)
        if (!t->hidden) out.append(t->def().name);
    return out;
}

void WorkArea::setOrder(const QString& tagName) {
    if (tagName.isEmpty()) {
        d->order = -1;
        return;
    }
    for (size_t i = 0; i < d->tags.size(); ++i) {
        if (!d->tags[i]->hidden && d->tags[i]->def().name.compare(tagName, Qt::CaseInsensitive) == 0) {
            d->order = int(i);
            return;
        }
    }
    throw TableError(QStringLiteral("The table %1 has no index tag named %2.").arg(d->alias, tagName));
}

QString WorkArea::order() const { return d->tag() ? d->tag()->def().name : QString(); }

bool WorkArea::seek(const Value& key, bool exact) {
    IndexTag* t = d->tag();
    if (!t) throw TableError(QStringLiteral("The table %1 has no index order to seek in.").arg(d->alias));
    d->refresh();
    const QByteArray k = t->expr().keyFor(key, !exact);
    d->found = false;
    d->rec = 0;
    if (k.size() <= t->keyLength()) {
        if (!t->def().descending) {
            for (qint64 p = t->lowerBound(k); p < t->size() && t->keyStartsWith(p, k); ++p) {
                if (!t->hiddenByUnique(p) && d->visible(t->recnoAt(p))) {
                    d->rec = t->recnoAt(p);
                    d->found = true;
                    break;
                }
            }
        } else {
            for (qint64 p = t->upperBound(k) - 1; p >= 0 && t->keyStartsWith(p, k); --p) {
                if (!t->hiddenByUnique(p) && d->visible(t->recnoAt(p))) {
                    d->rec = t->recnoAt(p);
                    d->found = true;
                    break;
                }
            }
        }
    }
    d->atBof = false;
    emit moved();
    return d->found;
}

QList<qint64> WorkArea::query(const RowPredicate& where, const QString& orderTag) {
    d->refresh();
    const IndexTag* t = nullptr;
    if (!orderTag.isEmpty()) {
        t = d->shownTag(orderTag);
        if (!t) throw TableError(QStringLiteral("The table %1 has no index tag named %2.").arg(d->alias, orderTag));
    }
    QList<qint64> out;
    const qint64 saved = d->rec;
    const auto consider = [&](qint64 r) {
        if (d->row(r)[0] == '*') return;
        d->rec = r;
        if (!where || where(*this)) out.append(r);
    };
    try {
        if (!t) {
            for (qint64 r = 1; r <= d->count; ++r) consider(r);
        } else {
            std::vector<quint32> walk;
            walk.reserve(size_t(t->size()));
            for (qint64 p = 0; p < t->size(); ++p)
                if (!t->hiddenByUnique(p)) walk.push_back(t->recnoAt(p));
            if (t->def().descending) std::reverse(walk.begin(), walk.end());
            for (quint32 r : walk) consider(r);
        }
    } catch (...) {
        d->rec = saved;
        throw;
    }
    d->rec = saved;
    return out;
}

bool WorkArea::found() const { return d->found; }

void WorkArea::setFilter(RowPredicate filter) { d->filter = std::move(filter); }
void WorkArea::clearFilter() { d->filter = nullptr; }
bool WorkArea::hasFilter() const { return bool(d->filter); }

bool WorkArea::lockRecord(int attempts) {
    if (d->rec < 1) return false;
    return lockRecord(d->rec, attempts);
}

bool WorkArea::lockRecord(qint64 recno, int attempts) {
    if (recno < 1 || recno > d->h.maxRecords()) return false;
    const bool ok = d->tryLockRecord(recno, attempts);
    if (ok) d->reread(recno);
    return ok;
}

bool WorkArea::isRecordLocked(qint64 recno) const {
    return d->exclusive() || d->tableLocked || d->lockedRecords.count(recno) > 0;
}

bool WorkArea::lockTable(int retryMs) {
    if (d->exclusive() || d->tableLocked) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, retryMs));
    for (;;) {
        if (d->dbf->lock(d->tableLockStart(), d->tableLockLen(), TableFile::LockKind::Write)) {
            d->tableLocked = true;
            d->refresh();
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) return false;
        sleepMs(20);
    }
}

void WorkArea::unlockRecord(qint64 recno) {
    if (!d->lockedRecords.count(recno)) return;
    d->lockedRecords.erase(recno);
    if (!d->tableLocked) d->dbf->unlock(kHeaderLockOffset - recno, 1);
}

void WorkArea::unlockAll() {
    if (d->exclusive()) return;
    if (d->tableLocked) d->dbf->unlock(d->tableLockStart(), d->tableLockLen());
    for (qint64 r : d->lockedRecords) d->dbf->unlock(kHeaderLockOffset - r, 1);
    d->lockedRecords.clear();
    d->tableLocked = false;
}

void WorkArea::flush() {
    d->settleIndex();
    d->dbf->sync();
    if (d->memo) d->memo->sync();
    if (d->cdx) d->cdx->file().sync();
}

QList<TagDef> WorkArea::tags() const {
    QList<TagDef> out;
    for (const auto& t : d->tags)
        if (!t->hidden) out.append(t->def());
    return out;
}

void WorkArea::addTag(const TagDef& tag) {
    if (d->shownTag(tag.name))
        throw TableError(QStringLiteral("The table %1 already has a tag named %2.").arg(d->alias, tag.name));
    // The new tag comes after those offered; one the index file kept by that name gives way.
    QList<TagDef> defs = tags();
    defs.append(tag);
    QStringList hidden;
    for (const auto& t : d->tags)
        if (t->hidden && t->def().name.compare(tag.name, Qt::CaseInsensitive) != 0) {
            defs.append(t->def());
            hidden << t->def().name;
        }
    d->refresh();
    auto built = d->compileTags(defs, hidden);
    d->underIndexLockAlways([&] {
        std::vector<IndexTag*> todo;
        for (auto& t : built) todo.push_back(t.get());
        d->rebuildFromRows(todo);
        d->takeTags(std::move(built));
        d->saveTagFile();
    });
}

void WorkArea::deleteTags() {
    d->underIndexLockAlways([&] {
        d->tags.clear();
        d->order = -1;
        d->saveTagFile();
        removeFile(sidecarPathFor(d->path));
    });
}

void WorkArea::reindex() {
    d->refresh();
    d->underIndexLockAlways([&] {
        d->buildTags(d->tagDefs());
        d->saveTagFile();
    });
}

} // namespace hl

// ---- structure operations -------------------------------------------------------------

namespace hl {

namespace {

// The number at the start of a text, as the program's VAL() reads it: "12abc" is 12,
// a text that holds no number is 0.
double leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const int digitsFrom = i;
    while (i < t.size() && t[i].isDigit()) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
    if (i == digitsFrom || (i == digitsFrom + 1 && t[digitsFrom] == '.')) return 0;
    return t.left(i).toDouble();
}

// A value of one field type converted for another.
Value convertValue(const Value& v, const FieldDef& to) {
    using K = Value::Kind;
    if (v.isNull()) return v;
    switch (to.type) {
    case ftype::Char: case ftype::Memo:
        return v.kind() == K::Text ? v : Value(v.toText());
    case ftype::Numeric: case ftype::Float: case ftype::Double:
        if (v.kind() == K::Text) return Value(leadingNumber(v.toText()));
        if (v.kind() == K::Logical || v.kind() == K::Date || v.kind() == K::DateTime) return Value();
        return v;
    case ftype::Integer:
        if (v.kind() == K::Text) return Value(qint64(leadingNumber(v.toText())));
        return Value(v.toInt());
    case ftype::Currency:
        if (v.kind() == K::Text) return Value(Money::fromDouble(leadingNumber(v.toText())));
        return Value(v.toMoney());
    case ftype::Logical:
        if (v.kind() == K::Text) {
            const QString t = v.toText().trimmed().toUpper();
            return t.isEmpty() ? Value() : Value(t.startsWith('T') || t.startsWith('Y') || t.startsWith(".T"));
        }
        return v.kind() == K::Logical ? v : Value();
    case ftype::Date:
        if (v.kind() == K::Text) {
            const QDate d = QDate::fromString(v.toText().trimmed(), QStringLiteral("yyyyMMdd"));
            return d.isValid() ? Value(d) : Value();
        }
        return Value(v.toDate());
    case ftype::DateTime:
        return Value(v.toDateTime());
    default:
        return v;
    }
}

} // namespace

void WorkArea::Impl::needExclusive(const QString& what) const {
    if (!exclusive())
        throw TableError(QStringLiteral("The table %1 must be open exclusively to %2.").arg(alias, what));
}

void WorkArea::Impl::rewrite(DbfHeader nh, const std::vector<int>& source, const std::vector<Value>& fills,
                             bool dropDeleted, bool packMemos) {
    needWritable();
    // The tags must hold over the new fields before anything is written.
    for (const TagDef& t : tagDefs()) IndexTag(t, nh, alias);
    bool newNeedsMemo = false;
    for (const DbfField& f : nh.fields) newNeedsMemo = newNeedsMemo || f.def.isMemo();
    nh.flags = quint8((newNeedsMemo ? 0x02 : 0x00) | (tags.empty() ? 0x00 : 0x01));
    const bool freshMemo = newNeedsMemo && (packMemos || !memo);
    const QString tmpDbf = path + QStringLiteral(".new");
    const QString tmpMemo = memoPath + QStringLiteral(".new");
    removeFile(tmpDbf);
    removeFile(tmpMemo);
    qint64 kept = 0;
    std::unique_ptr<TableFile> out;
    try {
        out = openFile(tmpDbf, FileAccess::Create);
        std::unique_ptr<TableFile> outMemoFile;
        std::unique_ptr<MemoBuilder> builder;
        if (freshMemo) {
            outMemoFile = openFile(tmpMemo, FileAccess::Create);
            builder = std::make_unique<MemoBuilder>(*outMemoFile, memo ? memo->blockSize() : MemoFile::kDefaultBlockSize);
        }
        // New memos go to the new file, or are appended to the table's own one.
        const auto storeMemo = [&](const QByteArray& data) { return builder ? builder->add(data) : memo->write(data); };
        const QByteArray blank = blankRecord(nh);
        QByteArray batch;
        qint64 batchStart = nh.headerLen;
        for (qint64 r = 1; r <= count; ++r) {
            const char* old = row(r);
            if (dropDeleted && old[0] == '*') continue;
            QByteArray rec = blank;
            rec[0] = old[0];
            for (int j = 0; j < nh.fields.size(); ++j) {
                const DbfField& nf = nh.fields[j];
                const int src = source[size_t(j)];
                const QString w = QStringLiteral("field %1 of %2").arg(nf.def.name, alias);
                if (src < 0) {
                    const Value& fill = fills[size_t(j)];
                    if (nf.def.isMemo()) {
                        const QByteArray data = cp1252::encode(fill.toText(), QStringLiteral("the %1").arg(w));
                        setMemoBlock(nf, rec.data(), storeMemo(data));
                    } else if (nf.def.flags & FieldDef::AutoInc) {
                        encodeField(nf, Value(qint64(qint32(nh.fields[j].autoNext))), rec.data(), w);
                        nh.fields[j].autoNext += nf.autoStep;
                    } else {
                        encodeField(nf, fill, rec.data(), w);
                    }
                    continue;
                }
                const DbfField& of = h.fields[src];
                if (of.def.isMemo() && nf.def.isMemo()) {
                    const quint32 block = memoBlock(of, old);
                    if (!freshMemo) setMemoBlock(nf, rec.data(), block);
                    else setMemoBlock(nf, rec.data(), storeMemo(memo ? memo->read(block) : QByteArray()));
                } else if (of.def.type == nf.def.type && of.def.width == nf.def.width && of.def.dec == nf.def.dec) {
                    std::memcpy(rec.data() + nf.offset, old + of.offset, size_t(nf.def.width));
                } else {
                    const Value v = convertValue(fieldValue(r, src), nf.def);
                    if (nf.def.isMemo()) {
                        const QByteArray data = cp1252::encode(v.toText(), QStringLiteral("the %1").arg(w));
                        setMemoBlock(nf, rec.data(), storeMemo(data));
                    } else {
                        encodeField(nf, v, rec.data(), w);
                    }
                }
            }
            batch.append(rec);
            ++kept;
            if (batch.size() > (4 << 20)) {
                out->write(batchStart, batch);
                batchStart += batch.size();
                batch.clear();
            }
        }
        batch.append('\x1A');
        out->write(batchStart, batch);
        nh.count = quint32(kept);
        out->write(0, encodeHeader(nh));
        out->sync();
        if (builder) {
            builder->finish();
            outMemoFile->sync();
        } else if (memo) {
            memo->sync();
        }
    } catch (...) {
        removeFile(tmpDbf);
        removeFile(tmpMemo);
        throw;
    }
    // Both files are whole on disk. The new table is locked before it takes the old one's
    // place, so that no other copy opens it between the rename and this copy's hold.
    try {
        lockExclusively(*out, nh);
        if (freshMemo) {
            // The pair is replaced under a marker: a copy cut short between the two renames
            // leaves what the next open needs to finish the replacement or undo it.
            auto mark = openFile(replacementMarkFor(path), FileAccess::Create);
            mark->write(0, QByteArrayLiteral("table, then memo\n"));
            mark->sync();
        }
    } catch (...) {
        removeFile(tmpDbf);
        removeFile(tmpMemo);
        removeFile(replacementMarkFor(path));
        throw;
    }
    const int savedOrder = order;
    const qint64 savedRec = rec;
    memo.reset();
    dbf.reset();
    try {
        replaceFile(tmpDbf, path);
        if (freshMemo) {
            replaceFile(tmpMemo, memoPath);
            removeFile(replacementMarkFor(path));
        }
    } catch (...) {
        // The pair is finished or undone as the next open would, and the table taken up again.
        out.reset();
        settleReplacement(path);
        dbf = openFile(path, FileAccess::ReadWrite);
        const QByteArray head = dbf->read(0, 12);
        DbfHeader probe;
        if (head.size() == 12) {
            probe.headerLen = quint8(head[8]) | (quint8(head[9]) << 8);
            probe.recordLen = qMax(1, quint8(head[10]) | (quint8(head[11]) << 8));
        }
        lockExclusively(*dbf, probe);
        reopenExclusive();
        throw;
    }
    dbf = std::move(out);
    reopenExclusive();
    order = savedOrder < int(tags.size()) ? savedOrder : -1;
    rec = savedRec >= 1 && savedRec <= count ? savedRec : 0;
}

void WorkArea::Impl::lockExclusively(TableFile& file, const DbfHeader& nh) {
    const qint64 start = kHeaderLockOffset - nh.maxRecords(), len = nh.maxRecords() + 2;
    if (!file.lock(kUseLockOffset, 1, TableFile::LockKind::Write) || !file.lock(start, len, TableFile::LockKind::Write))
        throw TableError(QStringLiteral("The table %1 is in use by another user.").arg(path));
    exclusiveLockStart = start;
    exclusiveLockLen = len;
}

void WorkArea::Impl::reopenExclusive() {
    dateStamped = true;
    loadHeaderAndRows(false);
    openMemo();
    // Record numbers and keys may all have moved: the index file is written anew.
    buildTags(tagDefs());
    saveTagFile();
}

void WorkArea::zap() {
    d->needWritable();
    d->needExclusive(QStringLiteral("empty it"));
    d->dbf->truncate(d->h.headerLen);
    d->dbf->write(d->h.headerLen, QByteArray(1, '\x1A'));
    d->dbf->write(4, le32Bytes(0));
    d->stampDate();
    if (d->memo) d->memo->reset();
    d->cache.clear();
    d->count = 0;
    d->h.count = 0;
    d->buildTags(d->tagDefs());
    d->saveTagFile();
    d->rec = 0;
    d->atBof = true;
    emit moved();
}

std::vector<int> WorkArea::Impl::identity() const {
    std::vector<int> src;
    for (int i = 0; i < h.fields.size(); ++i) src.push_back(i);
    return src;
}

void WorkArea::pack() {
    d->needExclusive(QStringLiteral("pack it"));
    d->rewrite(d->h, d->identity(), std::vector<Value>(size_t(d->h.fields.size())), true, true);
    d->rec = d->firstVisible(1);
    emit moved();
}

void WorkArea::packMemo() {
    d->needExclusive(QStringLiteral("pack its memos"));
    if (!d->memo) return;
    d->rewrite(d->h, d->identity(), std::vector<Value>(size_t(d->h.fields.size())), false, true);
}

void WorkArea::Impl::restructure(QList<FieldDef> defs, std::vector<int> source, std::vector<Value> fills) {
    DbfHeader nh = headerFor(defs, alias);
    nh.codePage = h.codePage;
    // Counters carry over, so autoincrement values are never handed out twice.
    for (int j = 0; j < nh.fields.size(); ++j)
        if (source[size_t(j)] >= 0 && (nh.fields[j].def.flags & FieldDef::AutoInc)) {
            const DbfField& of = h.fields[source[size_t(j)]];
            if (of.def.flags & FieldDef::AutoInc) {
                nh.fields[j].autoNext = of.autoNext;
                nh.fields[j].autoStep = of.autoStep;
            }
        }
    rewrite(nh, source, fills, false, false);
}

void WorkArea::addField(const FieldDef& field, const Value& fill) {
    d->needExclusive(QStringLiteral("add a field"));
    if (d->fieldIndex(field.name) >= 0)
        throw TableError(QStringLiteral("The table %1 already has a field named %2.").arg(d->alias, field.name));
    QList<FieldDef> defs = d->fieldDefs;
    defs.append(field);
    std::vector<int> src = d->identity();
    src.push_back(-1);
    std::vector<Value> fills(size_t(defs.size()));
    fills.back() = fill;
    d->restructure(defs, src, fills);
}

void WorkArea::widenField(const QString& field, int width) {
    d->needExclusive(QStringLiteral("widen a field"));
    const int i = d->needField(field);
    FieldDef def = d->fieldDefs[i];
    if (def.type != ftype::Char && def.type != ftype::Numeric && def.type != ftype::Float)
        throw TableError(QStringLiteral("The field %1 of %2 has a fixed width.").arg(def.name, d->alias));
    if (width < def.width)
        throw TableError(QStringLiteral("The field %1 of %2 is already %3 wide.").arg(def.name, d->alias).arg(def.width));
    if (width == def.width) return;
    def.width = width;
    retypeField(field, def);
}

void WorkArea::retypeField(const QString& field, const FieldDef& to) {
    d->needExclusive(QStringLiteral("change a field"));
    const int i = d->needField(field);
    QList<FieldDef> defs = d->fieldDefs;
    FieldDef def = to;
    if (def.name.isEmpty()) def.name = defs[i].name;
    if (def == defs[i]) return;
    defs[i] = def;
    d->restructure(defs, d->identity(), std::vector<Value>(size_t(defs.size())));
}

} // namespace hl
