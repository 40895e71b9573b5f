#pragma once
#include <limits>
// The work area's inside, shared by its files: workarea.cpp (opening, movement, fields,
// locks), restructure.cpp (zap, pack, adding and retyping fields) and the index upkeep in
// tableindex.cpp, which reaches its table through IndexHost only. Not for use outside the
// table engine.
#include <QFileInfo>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include "platform/table/dbfformat.h"
#include "platform/table/indextag.h"
#include "platform/table/memofile.h"
#include "platform/table/rowwindow.h"
#include "platform/table/tablefile.h"
#include "platform/table/tableindex.h"
#include "platform/table/tagfile.h"
#include "platform/table/workarea.h"

namespace hl {

namespace table {

inline quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}
inline QByteArray le32Bytes(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}
inline QString memoPathFor(const QString& dbfPath) { return fileBeside(dbfPath, "fpt"); }
// A table whose rows take more bytes than this is opened without reading them: its memo
// pointers are checked as each memo is read, its tags' keys read as each tag is first
// needed. A smaller one is checked whole at the open (a few milliseconds). Tests lower it.
inline qint64 eagerOpenBytes = 8 << 20;
// The most bytes of rows a work area keeps in memory, whatever the table's size, read in
// chunks of rowChunkBytes. Tests lower both.
inline qint64 rowWindowBytes = 16 << 20;
inline qint64 rowChunkBytes = 1 << 16;
inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// What a rewrite cut short left beside the table, finished or undone (restructure.cpp).
// Returns what was done, for the open's repairs; empty when nothing was left.
QString settleReplacement(const QString& dbfPath);

} // namespace table

using namespace hl::table;

struct WorkArea::Impl : table::IndexHost {
    WorkArea* q = nullptr;
    TableIndex index{*this};
    QString path, alias, memoPath;
    OpenMode mode = OpenMode::Shared;
    bool writable = true;
    std::unique_ptr<TableFile> dbf;
    std::unique_ptr<MemoFile> memo;
    DbfHeader h;
    QList<FieldDef> fieldDefs;
    QStringList repairList;

    // The rows in memory: a window of chunks, each read from the file when one of its rows
    // is reached and let go when the window is full (rowWindowBytes).
    mutable RowWindow window;
    // The file's stamp when the tags last took up every row (kept in step with our own
    // changes): while it holds, a chunk read later shows what the tags know.
    qint64 lazyMtime = -1, lazySize = -1;
    bool lazyRacy = true;
    std::vector<quint32> openMemoBlocks;  // the rows' memo pointers, for the open's check
    bool memoPointersChecked = true;      // false: each memo's pointer is checked as it is read
    mutable bool memoFaultTold = false;
    mutable bool memoDamageTold = false;  // a damaged memo block was told (the table is only read since)
    QString memoDamageNote(qint64 memos) const;
    bool opened = false;  // the open is over: damage found from now on is told as it is found
    qint64 count = 0;

    qint64 rec = 0;     // current record, 0 at end of file
    bool atBof = false;
    bool found = false;
    RowPredicate filter;

    int headerDepth = 0;           // nested holds of the header lock
    // The header's flag byte as read with the row count under this hold of the header lock
    // (-1: not read, or written since).
    int flagsUnderLock = -1;
    qint64 lastPos = -1;  // where in the order the last walk step stopped

    std::set<qint64> lockedRecords;
    bool tableLocked = false;
    qint64 exclusiveLockStart = 0, exclusiveLockLen = 0;

    qint64 stampMtime = -1, stampSize = -1;
    bool stampRacy = true;
    // A walk's steps (skip) take the look at the file made less than kLookKeptNs before
    // (steady clock) instead of one stat per row; every other move looks again.
    static constexpr qint64 kLookKeptNs = 100'000'000;
    qint64 lastLookNs = std::numeric_limits<qint64>::min() / 2;
    bool walkStep = false;
    bool dateStamped = false;
    bool pendingRepair = false;
    bool rowsWereRepaired = false;  // this open found the rows and the count at odds
    QList<FieldDef> appendSourceFields;  // appendFrom's last source and its field match
    std::vector<int> appendMap;
    qint64 repairSize = 0;
    // Rows whose deletion mark is neither blank nor '*' (damage: the table is only read).
    qint64 badMarks = 0, firstBadMark = 0;
    void noteBadMark(qint64 r) {
        if (!badMarks++) firstBadMark = r;
    }
    QString badMarkNote() const;

    bool exclusive() const { return mode == OpenMode::Exclusive; }
    qint64 rowsPerChunk = 1;  // set with the header
    qint64 chunkRows() const { return rowsPerChunk; }
    // Reads the chunk holding row r (1..count) from the file, if not in memory.
    void readChunk(qint64 r);
    const char* row(qint64 r) const { return const_cast<Impl*>(this)->rowMut(r); }
    char* rowMut(qint64 r) {
        // The fields of one row are read one after the other: its place is kept while no
        // chunk came or went.
        if (r == lastRow && lastRowGeneration == window.generation()) return lastRowBytes;
        if (!window.holds(r)) readChunk(r);
        if (!window.holds(r)) throw TableError(QStringLiteral("The table %1 has no row %2.").arg(alias).arg(r));
        lastRow = r;
        lastRowBytes = window.at(r);
        lastRowGeneration = window.generation();
        return lastRowBytes;
    }
    qint64 lastRow = 0;
    char* lastRowBytes = nullptr;
    quint64 lastRowGeneration = 0;
    // Rows first..first+n-1 as they are in memory, or as the file holds them where they are
    // not: what the tags are built from (any thread).
    void copyRows(qint64 first, qint64 n, char* into) const;
    struct TableRows : RowSource {
        const Impl* d = nullptr;
        qint64 count() const override { return d->count; }
        int recordLen() const override { return d->h.recordLen; }
        void copy(qint64 first, qint64 n, char* into) const override { d->copyRows(first, n, into); }
    } tableRows;
    mutable std::mutex copyLock;
    // Every row of the file taken up again (another copy changed it): the tags follow each
    // row that is not as they know it.
    void takeUpRows(qint64 n);
    // The tag of the current order with its keys read, nullptr for the physical order.
    IndexTag* tag() const {
        return index.order >= 0 ? const_cast<Impl*>(this)->index.ready(index.tags[size_t(index.order)].get()) : nullptr;
    }
    // A tag offered as an order, by name, with its keys read; nullptr when there is none.
    IndexTag* shownTag(const QString& name) const {
        for (const auto& t : index.tags)
            if (!t->hidden && t->def().name.compare(name, Qt::CaseInsensitive) == 0) return const_cast<Impl*>(this)->index.ready(t.get());
        return nullptr;
    }
    QString where(const DbfField& f) const { return QStringLiteral("field %1 of %2").arg(f.def.name, alias); }

    // ---- what the index upkeep needs -------------------------------------------------

    const DbfHeader& header() const override { return h; }
    const RowSource& rows() const override {
        const_cast<Impl*>(this)->tableRows.d = this;
        return tableRows;
    }
    qint64 rowCount() const override { return count; }
    void writeFlags(quint8 flags) override {
        flagsUnderLock = -1;
        h.flags = flags;
        dbf->write(28, QByteArray(1, char(flags)));
    }
    QString tablePath() const override { return path; }
    QString tableAlias() const override { return alias; }
    bool canWrite() const override { return writable; }
    bool isExclusive() const override { return exclusive(); }
    QStringList& repairs() override { return repairList; }
    bool rowsRepaired() const override { return rowsWereRepaired; }
    void refreshRows() override { refresh(); }
    void repairFound() override {
        if (opened) emit q->repaired(repairList.last());
    }
    void refuseWrites() override {
        writable = false;
        pendingRepair = false;
    }

    // ---- file access ---------------------------------------------------------------

    void loadHeaderAndRows(bool repair);

    // Writes the repair that loading found, once the whole table has been read without
    // fault: a file that is refused is never written.
    void applyRepair();

    void openMemo();

    // In shared use the table's index flag is off only while a copy holds the header lock
    // for a change. A holder that finds it off without having cleared it knows that a copy
    // was cut short between a row and its keys: the index file is written anew from the
    // rows as the file holds them.
    void mendCutShort();
    // Under the header lock before a change of this copy's: the index file at the path is
    // the one to change, and it holds every change made before.
    void checkTagFile() {
        index.checkTagFile();
        mendCutShort();
        index.readAllUnread();
    }

    // `own`: the change just made was ours, and the file was as last seen before it.
    void takeStamp(bool own = false);
    // `evenIfRacy`: only whether the file is as last seen, however fresh that look was.
    bool stampUnchanged(bool evenIfRacy = false) {
        qint64 m, s;
        dbf->stamp(&m, &s);
        return (evenIfRacy || !stampRacy) && m == stampMtime && s == stampSize;
    }

    // A shared table brings its rows and tags up to date with what others wrote.
    // `force`: read the rows again whatever the file's stamp says.
    void refresh(bool force = false);

    // The row as the file holds it now (shared), brought into the cache and the tags.
    void reread(qint64 r);

    void stampDate() {
        if (dateStamped) return;
        dbf->write(1, updateStamp(stampDay()));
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
    void lockHeader();
    void unlockHeader() {
        if (holdsHeader() || headerDepth == 0) return;
        if (--headerDepth == 0) {
            flagsUnderLock = -1;
            dbf->unlock(kHeaderLockOffset, 1);
        }
    }
    // Runs `f` under the header lock when this copy keeps an index file in shared use: a
    // change of the file's rows and of its index then reaches the index under one lock.
    template <typename F>
    void underIndexLock(F f) {
        if (!index.cdx) {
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

    bool tryLockRecord(qint64 r, int attempts);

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

    Value memoValue(const DbfField& f, qint64 r) const;
    // The bytes of the memo that row r (whose bytes are `record`) points to, as the memo
    // file keeps them (good until its next read), its pointer checked.
    QByteArrayView memoBytes(const DbfField& f, qint64 r, const char* record) const;

    Value fieldValue(qint64 r, int i) const;

    int fieldIndex(const QString& name) const { return q->Cursor::fieldIndex(name); }
    int needField(const QString& name) const {
        const int i = fieldIndex(name);
        if (i < 0) throw TableError(QStringLiteral("The table %1 has no field named %2.").arg(alias, name));
        return i;
    }

    // Encodes a value for field i into `record`; memo data is stored in the memo file.
    void encodeInto(int i, const Value& v, char* record, bool reuseMemo);

    void writeField(qint64 r, int i, const Value& v);

    // Whether the file is as this copy last saw it, so that after our own write the new
    // stamp can be taken as seen.
    bool cleanBeforeWrite();

    void commitRow(qint64 r, const char* bytes, bool clean);

    void setDeletionFlag(char flag);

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
    qint64 appendRow(QByteArray record);
    // Appends a row that `fill` encodes into a blank record, its memos as one piece before
    // it, under one hold of the header lock; a refusal of `fill` writes nothing.
    void appendFilled(const std::function<void(char* record)>& fill);

    // Under the header lock: rows others appended join the cache before ours.
    void refreshCountLocked();

    // ---- movement ---------------------------------------------------------------------

    // Whether a walk shows row r; `fresh`: read the row from the file first (a shared
    // table), unless the caller has just brought every row up to date.
    bool visible(qint64 r, bool fresh = true);

    // Physical or tag order; `dir` +1 forwards, -1 backwards in the table's order.
    int step(int dir) const { return tag() && tag()->def().descending ? -dir : dir; }

    qint64 scanFrom(qint64 startPos, int dir);

    qint64 firstVisible(int dir);

    qint64 nextVisible(qint64 from, int dir);

    void moveTo(qint64 r) {
        rec = r;
        reread(r);
    }
};


} // namespace hl
