/*
 * Reads and changes one open table: its rows, memo file and index tags, while other copies of the
 * program may be using the same files. Opening locks the table, loads header, memo file and tags,
 * repairs a wrong count or ragged end, and stands on the first visible row. Moves go through
 * refresh, which compares the file's stamp and takes up what other copies wrote, and through
 * scanFrom, which passes over deleted and filtered rows. Writes take their locks first, announce
 * the index change, write the file, and then bring memory, tags and stamp into step. A current row
 * number of 0 means the position past the last row.
 */
#include "platform/table/workareaimpl.h"
#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include "platform/core/cp1252.h"
#include "platform/table/fieldvalues.h"

namespace hl {

namespace {

// Wall clock time, because it is set against a file's modification time to judge how fresh that
// stamp is.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Time that cannot jump when the system clock is set, for measuring how long ago the file was last
// looked at.
qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A memo's bytes as its text: a binary memo (or a general field) byte for byte.
Value decodeMemo(const DbfField& f, QByteArrayView data) {
    if (f.def.type != ftype::Memo || (f.def.flags & FieldDef::Binary)) return Value(QString::fromLatin1(data));
    return Value(cp1252::decode(data.data(), int(data.size())));
}

} // namespace

// Parses the header, settles how many rows the table has and prepares the row window. The rows
// themselves are loaded later by readChunk. A wrong count or file size is corrected in memory here
// and, when `repair` allows it, left for applyRepair to write to the file.
void WorkArea::Impl::loadHeaderAndRows(bool repair) {
    const qint64 size = dbf->size();
    QByteArray head = dbf->read(0, 32);
    if (head.size() == 32) {
        // The header's own length stands low byte first at 8 and 9: bytes 0x61 0x01 give 0x161 =
        // 353. The second read fetches the field descriptors too, and is held to the file's size
        // so that a length beyond the end asks for no more than there is.
        const int hl = quint8(head[8]) | (quint8(head[9]) << 8);
        if (hl > 32) head = dbf->read(0, qMin<qint64>(hl, size));
    }
    h = parseHeader(head, size, path);
    // At least one row per chunk, even when a single record is longer than the chunk size.
    rowsPerChunk = qMax<qint64>(1, rowChunkBytes / h.recordLen);
    if (!h.writable) {
        writable = false;
        repairList.append(QStringLiteral("The table %1 has fields that this program can only read (the first is %2): the "
                                         "table can be read but not changed.")
                              .arg(path, h.onlyRead));
    }
    fieldDefs.clear();
    appendSourceFields.clear();
    for (const DbfField& f : h.fields) fieldDefs.append(f.def);

    // Keep every whole row: a crash may leave a row the count does not cover yet,
    // or half a row at the end. Rows past the count are kept only when they look whole
    // (a valid deletion flag). The file is looked at a chunk at a time: the rows themselves
    // are read again when first reached, and only their memo pointers are kept for the
    // memo file's check.
    dbf->stamp(&lazyMtime, &lazySize);
    // A stamp younger than 20 ms may hide a second change within the same clock tick, so readChunk
    // then does not rely on an equal stamp.
    lazyRacy = nowNs() - lazyMtime < 20'000'000;
    window.reset(h.recordLen, rowsPerChunk, rowWindowBytes);
    badMarks = firstBadMark = 0;
    openMemoBlocks.clear();
    std::vector<const DbfField*> memoFields;
    for (const DbfField& f : h.fields)
        if (f.def.isMemo()) memoFields.push_back(&f);
    // The division drops a partial row and the end mark. With a header of 97 bytes, rows of 20 and
    // a file of 158 bytes, (158 - 97) / 20 = 3 whole rows and one byte over.
    const qint64 whole = (size - h.headerLen) / h.recordLen;
    // A big table's rows the count covers are not looked at here: their memo pointers are
    // checked as each memo is read. Only the rows past the count are (are they whole?).
    const qint64 covered = qMin(whole, qint64(h.count));
    // Decides between the two ways to open: a table whose covered rows fit in eagerOpenBytes has
    // each of them looked at now, a bigger one leaves deletion marks to readChunk and memo
    // pointers to memoBytes.
    memoPointersChecked = covered * h.recordLen <= eagerOpenBytes;
    memoFaultTold = false;
    memoDamageTold = false;
    index.readWhenNeeded = !memoPointersChecked;
    // The number of rows accepted so far. A small table starts at 0 and is looked at from its
    // first row; a big one starts behind the covered rows, so the loop sees just those past the
    // count.
    qint64 n = memoPointersChecked ? 0 : covered;
    if (whole > n) {
        const qint64 per = chunkRows();
        QByteArray buf(qsizetype(per * h.recordLen), Qt::Uninitialized);
        for (qint64 first = n; first < whole; first += per) {
            const qint64 want = qMin(per, whole - first);
            qint64 got = want;
            const qint64 at = h.headerLen + first * h.recordLen;
            // When the whole chunk cannot be read, the part that is there is read instead and cut
            // to whole rows. The short result then ends the loop after those rows.
            if (!dbf->readInto(at, buf.data(), want * h.recordLen)) {
                const QByteArray part = dbf->read(at, want * h.recordLen);
                got = part.size() / h.recordLen;
                std::memcpy(buf.data(), part.constData(), size_t(got * h.recordLen));
            }
            bool stop = got < want;
            for (qint64 i = 0; i < got; ++i) {
                const char* record = buf.constData() + i * h.recordLen;
                // What a bad mark means depends on the count. With a count of 5, a bad mark in row
                // 6 ends the table at row 5, as those bytes were never promised to be a row; a bad
                // mark in row 3 is noted, the row is kept and the table becomes read only.
                if (record[0] != ' ' && record[0] != '*') {
                    if (first + i + 1 > qint64(h.count)) {
                        stop = true;
                        break;
                    }
                    noteBadMark(first + i + 1);
                }
                // The pointers are kept row by row, in the order of memoFields. openMemo relies on
                // finding exactly one for each memo field of each row.
                if (memoPointersChecked)
                    for (const DbfField* f : memoFields) openMemoBlocks.push_back(memoBlock(*f, record));
                n = first + i + 1;
            }
            if (stop) break;
        }
    }
    // Row numbers also name lock bytes, so the table may not hold more rows than the header's
    // limit allows.
    if (n > h.maxRecords()) n = h.maxRecords();
    if (badMarks) {
        // Nothing of a table whose rows cannot be told apart from damage is repaired.
        repairList.append(badMarkNote());
        writable = false;
    }
    // Drops the pointers of rows cut off by the limit above, so that the size still equals rows
    // times memo fields.
    if (memoPointersChecked) openMemoBlocks.resize(size_t(n) * memoFields.size());
    // The full size counts one byte for the end mark, but a file that lacks just the mark passes
    // as well. With a header of 97 bytes and 3 rows of 20, both 158 and 157 are accepted.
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
        // The repair is just planned here, since openMemo may still find a reason to leave the
        // files untouched. The size is kept so that applyRepair can tell whether the file has
        // changed since.
        if (repair && writable && !badMarks) {
            pendingRepair = true;
            repairSize = size;
        }
        repairList.append(what);
        rowsWereRepaired = true;
    }
    count = n;
}

// Brings the chunk that holds row `r` into the window; rows out of range or already there cost
// nothing. In shared use the fresh rows are also shown to the tags when the file may have changed
// since the tags were read.
void WorkArea::Impl::readChunk(qint64 r) {
    if (r < 1 || r > count || window.holds(r)) return;
    const qint64 c = window.chunkOf(r);
    const qint64 first = window.firstOfChunk(c), last = qMin(count, first + chunkRows() - 1);
    char* at = window.take(c, last - first + 1, count);
    // The window has already given the chunk its place, so a failed read must take it back;
    // otherwise the window would claim to hold rows that were never filled.
    if (!dbf->readInto(h.recordOffset(first), at, (last - first + 1) * h.recordLen)) {
        window.forget(c);
        throw TableError(QStringLiteral("The table %1 could not be read: rows %2 to %3 are no longer in the file.")
                             .arg(path).arg(first).arg(last));
    }
    // The count from before tells whether this chunk brought the first bad mark. The table turns
    // read only and the note is added at that moment, not again for later chunks.
    const qint64 before = badMarks;
    for (qint64 k = first; k <= last; ++k)
        if (const char m = at[(k - first) * h.recordLen]; m != ' ' && m != '*') noteBadMark(k);
    if (badMarks && !before) {
        writable = false;
        repairList.append(badMarkNote());
        repairFound();
    }
    if (exclusive()) return;
    qint64 m, sz;
    dbf->stamp(&m, &sz);
    // With the stamp still as it was when the tags last agreed with the rows, and old enough to
    // rely on, the tags need no second look.
    if (!lazyRacy && m == lazyMtime && sz == lazySize) return;
    // Another copy may have changed these rows since the tags took them up: they follow the rows.
    for (qint64 k = first; k <= last; ++k) index.updateTags(k, at + (k - first) * h.recordLen, false);
}

// Copies rows `first` to `first + n - 1` without bringing any into the window. Rows in memory are
// taken from there and the gaps are read in one piece: for rows 10 to 14 with 12 in memory, 10 and
// 11 are read, 12 is copied, then 13 and 14 are read. The mutex lets one caller at a time do this.
void WorkArea::Impl::copyRows(qint64 first, qint64 n, char* into) const {
    std::lock_guard<std::mutex> hold(copyLock);
    const int len = h.recordLen;
    for (qint64 r = first; r < first + n;) {
        if (window.holds(r)) {
            std::memcpy(into + (r - first) * len, window.at(r), size_t(len));
            ++r;
            continue;
        }
        // The rows up to the next one in memory come straight from the file.
        qint64 end = r + 1;
        while (end < first + n && !window.holds(end)) ++end;
        if (!dbf->readInto(h.recordOffset(r), into + (r - first) * len, (end - r) * len))
            throw TableError(QStringLiteral("The table %1 could not be read: rows %2 to %3 are no longer in the file.")
                                 .arg(path).arg(r).arg(end - 1));
        r = end;
    }
}

QString WorkArea::Impl::badMarkNote() const {
    return QStringLiteral("The table %1 has rows whose deletion mark is neither blank nor * (the first is row %2): the "
                          "table can be read but not changed.")
        .arg(path).arg(firstBadMark);
}

QString WorkArea::Impl::memoDamageNote(qint64 memos) const {
    return QStringLiteral("The memo file %1 has %2 memo(s) whose block is damaged (a block type or length that cannot "
                          "be); the table can be read but not changed, and those memos read as empty.")
        .arg(memoPath).arg(memos);
}

void WorkArea::Impl::applyRepair() {
    if (!pendingRepair) return;
    // Cleared before the work, so that a repair that fails is not tried a second time.
    pendingRepair = false;
    lockHeader();
    try {
        const QByteArray c = dbf->read(4, 4);
        // Another copy may have written meanwhile; then the repair is no longer ours to make.
        if (dbf->size() == repairSize && c.size() == 4) {
            // The end of the last kept row. The file is cut there, then gets its end mark, then
            // the count at byte 4, and is synced before the note says that it was repaired.
            const qint64 end = h.headerLen + count * h.recordLen;
            dbf->truncate(end);
            dbf->write(end, QByteArray(1, '\x1A'));
            dbf->write(4, le32Bytes(quint32(count)));
            dbf->sync();
            repairList.last() += QStringLiteral(" The file was repaired.");
        }
    } catch (...) {
        unlockHeader();
        throw;
    }
    unlockHeader();
}

// Opens the memo file when the table has a memo field, and counts pointers that lead outside it or
// to a damaged block. Pointers outside leave the table writable, as no text is lost by writing;
// damage or a header that does not fit makes it read only and calls off a planned repair.
void WorkArea::Impl::openMemo() {
    bool needs = false;
    for (const DbfField& f : h.fields) needs = needs || f.def.isMemo();
    memo.reset();
    memoPath = memoPathFor(path);
    if (!needs) return;
    if (!QFileInfo::exists(memoPath))
        throw TableError(QStringLiteral("The memo file %1 of the table %2 is missing.").arg(memoPath, path));
    std::vector<const DbfField*> memoFields;
    for (const DbfField& f : h.fields)
        if (f.def.isMemo()) memoFields.push_back(&f);
    memo = std::make_unique<MemoFile>(openFile(memoPath, writable ? FileAccess::ReadWrite : FileAccess::ReadOnly), writable,
                                      int(memoFields.size()));
    qint64 bad = 0, damaged = 0;
    // Taken once, so that all pointers are measured against the same size.
    const qint64 memoSize = memo->file().size();
    const auto check = [&](quint32 block) {
        switch (memo->lead(block, memoSize)) {
        case MemoFile::Lead::Memo: break;
        case MemoFile::Lead::Outside: ++bad; break;
        case MemoFile::Lead::Damaged: ++damaged; break;
        }
    };
    if (!memoPointersChecked && memo->headerFault().isEmpty()) {
        // Checked as each memo is read. A memo file at odds with its header (cut short) has
        // them all checked now.
    } else if (openMemoBlocks.size() == size_t(count) * memoFields.size()) {
        // The pointers gathered while the rows were looked at spare a second pass over the table.
        for (quint32 block : openMemoBlocks) check(block);
    } else {
        // Reached when nothing was gathered, as for a big table whose memo file disagrees with its
        // header. The rows are then walked through the window.
        for (qint64 r = 1; r <= count; ++r)
            for (const DbfField* f : memoFields) check(memoBlock(*f, row(r)));
    }
    // The pointers have now all been checked, so memoBytes need not report one that leads outside
    // again.
    if (!memo->headerFault().isEmpty()) memoPointersChecked = true;
    // The list has served its purpose; clear alone would keep its memory for as long as the table
    // is open.
    openMemoBlocks.clear();
    openMemoBlocks.shrink_to_fit();
    QString note;
    if (bad)
        note = QStringLiteral("The table %1 has %2 memo pointer(s) past the end of its memo file; those memos read as empty.")
                   .arg(path).arg(bad);
    if (damaged) {
        // The text of such a memo is in the file but cannot be told: a change would write
        // over it, so the table is only read.
        if (!note.isEmpty()) note += ' ';
        note += memoDamageNote(damaged);
        writable = false;
        pendingRepair = false;
    }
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
    if (!note.isEmpty()) repairList.append(note);
}

// Writes the index file anew when an earlier change to it was not finished. The sign is bit 0x01
// of the table's flag byte: this copy has an index file open, yet the bit is clear in the table
// file. An exclusive or read-only table, or one whose index this copy itself has still to settle,
// is left alone.
void WorkArea::Impl::mendCutShort() {
    if (exclusive() || !index.cdx || !writable || index.indexDirty) return;
    // refreshCountLocked may have read the flag byte already under the same lock; that spares a
    // read. The kept value is used once and then set to -1, as it says nothing about a later hold
    // of the lock.
    const QByteArray flag = flagsUnderLock >= 0 ? QByteArray(1, char(flagsUnderLock)) : dbf->read(28, 1);
    flagsUnderLock = -1;
    if (flag.size() != 1 || (quint8(flag[0]) & 0x01)) return;
    h.flags = quint8(flag[0]);
    // The rows must be up to date before the tags are built from them, whatever the stamp says.
    refresh(true);
    index.buildTags(index.tagDefs());
    index.saveTagFile();
    repairList.append(QStringLiteral("The index file %1 of %2 was written again from the rows (another copy's change was cut short).")
                       .arg(TagFile::pathFor(path), alias));
}

void WorkArea::Impl::takeStamp(bool own) {
    // Our own change after a look that showed the file as the rows were first seen leaves
    // the rows not read in yet as the tags know them.
    const bool lazyInStep = own && !lazyRacy && lazyMtime == stampMtime && lazySize == stampSize;
    // From here on stampUnchanged compares with this moment. The comparison with the rows' first
    // stamp had to come before, while the old values still stood.
    dbf->stamp(&stampMtime, &stampSize);
    if (lazyInStep) {
        lazyMtime = stampMtime;
        lazySize = stampSize;
    }
    // Another copy's change within the file system's clock tick would leave the stamp
    // as it is: while the stamp is that fresh, the next look reads the file again.
    stampRacy = !own && nowNs() - stampMtime < 20'000'000;
}

// Takes up what other copies changed, when the stamp differs or `force` is set. Without a change
// it costs one look at the stamp, so the moving and counting methods call it freely. An exclusive
// table has no other writers and is left as it is.
void WorkArea::Impl::refresh(bool force) {
    if (exclusive()) return;
    if (!force && stampUnchanged()) return;
    // Taken before the rows are read: a change made during the reading then shows as a new stamp
    // at the next look, instead of being covered by this one.
    takeStamp();
    const QByteArray c = dbf->read(4, 4);
    if (c.size() != 4) return;
    qint64 n = le32(c.constData());
    const qint64 whole = (dbf->size() - h.headerLen) / h.recordLen;
    // The count may run ahead of the rows in the file; rows that are not wholly there are left
    // out.
    n = qMin(n, whole);
    // With fewer rows than before, row numbers no longer mean the same rows. Nothing in the window
    // can be kept, the tags are built from the rows, and a current row beyond the new end becomes
    // 0.
    if (n < count) {  // another copy zapped or packed; start again
        window.clear();
        count = n;
        std::vector<IndexTag*> all;
        for (auto& t : index.tags) all.push_back(t.get());
        index.rebuildFromRows(all);
        if (rec > count) rec = 0;
    } else {
        takeUpRows(n);
    }
    // The tags have now seen the rows as of this stamp, so chunks read later under the same stamp
    // need not be shown to them again.
    lazyMtime = stampMtime;
    lazySize = stampSize;
    lazyRacy = stampRacy;
}

// Goes through rows 1 to `n` in the file, run by run, and passes to the tags those that may
// differ. New rows are added, rows in memory are compared and skipped when equal, and rows not in
// memory go to the tags each time. Their bytes are not kept, so a big table does not fill the
// memory.
void WorkArea::Impl::takeUpRows(qint64 n) {
    const qint64 old = count;
    count = n;
    const qint64 per = qMax<qint64>(1, RowSource::kRunBytes / h.recordLen);
    QByteArray run(qsizetype(qMin(per, qMax<qint64>(1, n)) * h.recordLen), Qt::Uninitialized);
    for (qint64 first = 1; first <= n; first += per) {
        const qint64 k = qMin(per, n - first + 1);
        // The file has become shorter while being read: the table ends at the last run that was
        // read whole, and the window is cut to match.
        if (!dbf->readInto(h.recordOffset(first), run.data(), k * h.recordLen)) {
            count = first - 1;
            window.cutTo(count);
            break;
        }
        for (qint64 r = first; r < first + k; ++r) {
            const char* fresh = run.constData() + (r - first) * h.recordLen;
            if (r > old) {
                window.appended(r, fresh);
            } else if (window.holds(r)) {
                char* mine = window.at(r);
                if (std::memcmp(fresh, mine, size_t(h.recordLen)) == 0) continue;
                std::memcpy(mine, fresh, size_t(h.recordLen));
            }
            // A row not in memory has no bytes of ours to compare: the tags look at it.
            index.updateTags(r, fresh, false);
        }
    }
}

// Brings a single row up to date, for a walk or after a record lock, without reading the rest of
// the table. An equal row leaves the tags alone; a row that cannot be read stays as it was.
void WorkArea::Impl::reread(qint64 r) {
    if (exclusive() || r < 1 || r > count) return;
    QByteArray fresh(h.recordLen, Qt::Uninitialized);
    if (!dbf->readInto(h.recordOffset(r), fresh.data(), h.recordLen)) return;
    if (std::memcmp(fresh.constData(), row(r), size_t(h.recordLen)) == 0) return;
    std::memcpy(rowMut(r), fresh.constData(), size_t(h.recordLen));
    index.updateTags(r, fresh.constData(), false);
}

// Keeps other copies from appending rows or adding memos. Holds may be nested: just the first
// takes the lock in the file, further ones raise headerDepth, and each must be paired with an
// unlockHeader, also when an error is thrown.
void WorkArea::Impl::lockHeader() {
    if (holdsHeader()) return;
    if (headerDepth > 0) {
        ++headerDepth;
        return;
    }
    // A copy that only reads holds it for reading: it keeps appends out while it looks,
    // and a file opened for reading cannot carry a write lock.
    const auto kind = writable ? TableFile::LockKind::Write : TableFile::LockKind::Read;
    // 100 tries with 20 ms after each failure, so about two seconds before the table is reported
    // as in use.
    for (int i = 0; i < 100; ++i) {
        if (dbf->lock(kHeaderLockOffset, 1, kind)) {
            headerDepth = 1;
            if (memo) memo->forgetNextFree();  // other copies may have added memos meanwhile
            return;
        }
        sleepMs(20);
    }
    throw TableError(QStringLiteral("The table %1 is in use by another user: it could not be locked for adding a row.").arg(alias));
}

// Each row has its own lock byte, counted down from the header's: row 1 is the byte just below it,
// row 5 the fifth below. An exclusive table, a locked table or a row already locked needs no
// further lock.
bool WorkArea::Impl::tryLockRecord(qint64 r, int attempts) {
    if (exclusive() || tableLocked || lockedRecords.count(r)) return true;
    // The wait comes before a repeated try, not after the last one: three attempts wait 40 ms at
    // most, and 0 attempts still count as one.
    for (int i = 0; i < qMax(1, attempts); ++i) {
        if (i) sleepMs(20);
        if (dbf->lock(kHeaderLockOffset - r, 1, TableFile::LockKind::Write)) {
            lockedRecords.insert(r);
            return true;
        }
    }
    return false;
}

Value WorkArea::Impl::memoValue(const DbfField& f, qint64 r) const {
    if (!memo) return Value(QString());
    // Decoded at once, before any other read of the memo file: a view of its bytes will do.
    return decodeMemo(f, memoBytes(f, r, row(r)));
}

// Gives a view of the memo's bytes, without a copy; it is to be used before the memo file is read
// again. `record` supplies the pointer, while `r` serves to name the row in a message. A bad
// pointer is told once for the table, not once for each row.
QByteArrayView WorkArea::Impl::memoBytes(const DbfField& f, qint64 r, const char* record) const {
    if (!memo) return {};
    bool ok = true;
    const QByteArrayView data = memo->span(memoBlock(f, record), &ok);
    if (!ok && memo->lastFault() == MemoFile::Lead::Damaged && !memoDamageTold) {
        // Found as the memo is first read (a big table): from now on the table is only read.
        memoDamageTold = true;
        // A read finds the damage, so a const method has to change the state: the table must stop
        // being writable before any later write could reach the damaged memo file.
        auto* self = const_cast<Impl*>(this);
        self->writable = false;
        self->repairList.append(memoDamageNote(1) + QStringLiteral(" It is in row %1, field %2.").arg(r).arg(f.def.name));
        self->repairFound();
    } else if (!ok && memo->lastFault() == MemoFile::Lead::Outside && !memoPointersChecked && !memoFaultTold) {
        // The open of a big table left the pointers to be checked here.
        memoFaultTold = true;
        auto* self = const_cast<Impl*>(this);
        self->repairList.append(
            QStringLiteral("The table %1 has memo pointer(s) past the end of its memo file or to no memo (the first in "
                           "row %2, field %3); those memos read as empty.")
                .arg(path).arg(r).arg(f.def.name));
        self->repairFound();
    }
    return data;
}

// A row or field out of range gives the null value rather than an error, so reading past the last
// row yields a blank.
Value WorkArea::Impl::fieldValue(qint64 r, int i) const {
    if (r < 1 || r > count || i < 0 || i >= h.fields.size()) return {};
    const DbfField& f = h.fields[i];
    if (f.def.isMemo()) return memoValue(f, r);
    return decodeField(h, f, row(r));
}

// Puts a value into the bytes of a record in memory; the caller writes the record to the table. A
// memo is different: its text goes to the memo file here, and the record receives the number of
// its block.
void WorkArea::Impl::encodeInto(int i, const Value& v, char* record, bool reuseMemo) {
    const DbfField& f = h.fields[i];
    if (f.def.isMemo()) {
        if (f.def.type != ftype::Memo) throw TableError(QStringLiteral("The %1 cannot be written by this program.").arg(where(f)));
        // Checked before the memo file is touched, so a refused value leaves nothing behind in it.
        if (const FieldRefusal r = fieldRefusal(f.def, v, false); r.reason == FieldRefusal::Reason::WrongType)
            throw TableError(refusalMessage(f.def, r, v, where(f)));
        const QByteArray data = (f.def.flags & FieldDef::Binary) ? v.toText().toLatin1()
                                                                 : cp1252::encode(v.toText(), QStringLiteral("the %1").arg(where(f)));
        if (!memo) throw TableError(QStringLiteral("The memo file of %1 is missing.").arg(alias));
        const quint32 old = memoBlock(f, record);
        // An empty text takes no block at all; pointer 0 stands for no memo.
        if (data.isEmpty()) { setMemoBlock(f, record, 0); return; }
        if (!exclusive()) lockHeader();
        quint32 block = 0;
        try {
            // The old block is offered for reuse in exclusive use alone. Otherwise another copy
            // may still be reading the row that points to it, and would see the new text half
            // written. The record takes the new pointer after the write has succeeded.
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

// Changes one field of one row in the order the other writers follow too: locks, a private copy of
// the row, the stamp check, the notice to the index, the file, and last memory and tags through
// commitRow. An error while encoding therefore leaves the table's row as it was.
void WorkArea::Impl::writeField(qint64 r, int i, const Value& v) {
    needWritable();
    if (r < 1 || r > count) throw TableError(QStringLiteral("There is no current row of %1 to change.").arg(alias));
    if (i < 0 || i >= h.fields.size()) throw TableError(QStringLiteral("The table %1 has no such field.").arg(alias));
    const DbfField& f = h.fields[i];
    if (f.def.flags & FieldDef::AutoInc)
        throw TableError(QStringLiteral("The %1 counts by itself and cannot be written.").arg(where(f)));
    underRecordLock(r, [&] {
        underIndexLock([&] {
            // Copied after the locks are held, so the change starts from the row as it stands
            // then. The tags later need the whole new record, not just the field.
            QByteArray buf(row(r), h.recordLen);
            needWritable();  // reaching the row may have shown damage
            encodeInto(i, v, buf.data(), true);
            const bool clean = cleanBeforeWrite();
            index.beginIndexChange();
            // Just this field's bytes are written, leaving the rest of the row in the file alone.
            dbf->write(h.recordOffset(r) + f.offset, buf.constData() + f.offset, f.def.width);
            commitRow(r, buf.constData(), clean);
        });
    });
}

// Tells whether the file is still as this copy last saw it, and must be asked before the write. If
// it is, the stamp may be renewed afterwards; if not, the old stamp has to stay, so that the next
// refresh notices the other copy's change. An exclusive table keeps no stamp and answers false.
bool WorkArea::Impl::cleanBeforeWrite() {
    if (exclusive()) return false;
    // A look too fresh to trust is made again first, so that a change another copy
    // made within the same clock tick does not hide behind the stamp of our write.
    if (stampRacy) refresh();
    return stampUnchanged(true);
}

// The common end of a change already written to the file: memory first, then the tags, the end of
// the index change and the date. The stamp is taken last so that it covers these writes as well.
void WorkArea::Impl::commitRow(qint64 r, const char* bytes, bool clean) {
    std::memcpy(rowMut(r), bytes, size_t(h.recordLen));
    index.updateTags(r, bytes, true);
    index.endIndexChange(false);
    stampDate();
    if (clean) takeStamp(true);
}

void WorkArea::Impl::setDeletionFlag(char flag) {
    // Kept apart from rec, because a refresh during the steps below may set rec to 0.
    const qint64 r = rec;
    needWritable();
    if (r < 1) throw TableError(QStringLiteral("There is no current row of %1 to mark.").arg(alias));
    underRecordLock(r, [&] {
        underIndexLock([&] {
            QByteArray buf(row(r), h.recordLen);
            needWritable();  // reaching the row may have shown damage
            buf[0] = flag;
            const bool clean = cleanBeforeWrite();
            index.beginIndexChange();
            // The mark is the record's first byte, and the only one that goes to the file. The row
            // keeps its number and its contents, which is why recall can undo a deletion.
            dbf->write(h.recordOffset(r), buf.constData(), 1);
            commitRow(r, buf.constData(), clean);
        });
    });
}

// Adds a finished record at the end and answers its row number. The header lock is held from the
// look at the count to the writing of the new one, so two copies cannot take the same row number.
qint64 WorkArea::Impl::appendRow(QByteArray record) {
    needWritable();
    lockHeader();
    qint64 r = 0;
    try {
        // Asked before the other copies' new rows are taken up and before anything is written,
        // including the counters below.
        const bool clean = cleanBeforeWrite();
        // Rows that others added since the last look come in first; the new row must go behind
        // them.
        if (!exclusive()) refreshCountLocked();
        checkTagFile();
        if (count + 1 > h.maxRecords())
            throw TableError(QStringLiteral("The table %1 is full: it cannot hold more rows.").arg(alias));
        // Autoincrement fields take their counter from the descriptor in the file.
        for (int i = 0; i < h.fields.size(); ++i) {
            DbfField& f = h.fields[i];
            if (!(f.def.flags & FieldDef::AutoInc)) continue;
            // Descriptors are 32 bytes each and follow a fixed part of 32: for the third field, i
            // = 2, its descriptor starts at 32 + 64 = 96.
            const qint64 descPos = 32 + 32 * i + kDescriptorOffsetOfAutoNext;
            const QByteArray cur = dbf->read(descPos, 4);
            // Another copy may have moved the counter on, so the file's number replaces the one in
            // memory.
            if (cur.size() == 4) f.autoNext = le32(cur.constData());
            // The row takes the counter as it stands and the file gets the next one: at 7 with
            // step 2 the row holds 7 and the file 9. The counter is written before the row, so an
            // append that fails later skips a number instead of giving it out twice.
            const quint32 value = f.autoNext;
            f.autoNext += f.autoStep;
            dbf->write(descPos, le32Bytes(f.autoNext));
            encodeField(f, Value(qint64(qint32(value))), record.data(), where(f));
        }
        r = count + 1;
        // The row overwrites the old end mark and brings a new one in the same write.
        QByteArray out = record;
        out.append('\x1A');
        index.beginIndexChange();
        dbf->write(h.recordOffset(r), out);
        // One write from byte 1 covers the date and the count that follows it at byte 4. It comes
        // after the row: if the program stops in between, the file has a whole row its count does
        // not cover, which the next open keeps.
        QByteArray hdr = updateStamp(stampDay());
        hdr.append(le32Bytes(quint32(r)));
        dbf->write(1, hdr);
        dateStamped = true;
        count = r;
        window.appended(r, record.constData());
        index.updateTags(r, record.constData(), true);
        index.endIndexChange(false);
        if (clean) takeStamp(true);
    } catch (...) {
        unlockHeader();
        throw;
    }
    unlockHeader();
    return r;
}

// The short form of refresh for a caller about to append: it takes up just the rows past the known
// count, and sees neither changes in older rows nor a table that has shrunk. With 10 rows known
// and 12 in the file, it reads rows 11 and 12.
void WorkArea::Impl::refreshCountLocked() {
    // The count and, with it, the flag byte that mendCutShort looks at next.
    const QByteArray head = dbf->read(4, 25);
    if (head.size() < 4) return;
    const QByteArray c = head.left(4);
    // Reading 25 bytes from byte 4 ends at byte 4 + 24 = 28, the flag byte. It is kept just while
    // the lock is counted as held, since another copy could change it afterwards.
    if (head.size() == 25 && headerDepth > 0) flagsUnderLock = uchar(head[24]);
    const qint64 n = le32(c.constData());
    if (n <= count) return;
    QByteArray rows = dbf->read(h.recordOffset(count + 1), (n - count) * h.recordLen);
    // If the read comes back short, the whole rows in it are taken and the count stops there.
    const qint64 got = rows.size() / h.recordLen;
    for (qint64 k = 0; k < got; ++k) {
        const char* fresh = rows.constData() + k * h.recordLen;
        ++count;
        window.appended(count, fresh);
        index.updateTags(count, fresh, false);
    }
}

// Decides whether a walk may stop at a row: it must not be deleted and must pass the filter.
// `fresh` asks for the row as the file has it now; callers that have just refreshed the whole
// table pass false to save the looks.
bool WorkArea::Impl::visible(qint64 r, bool fresh) {
    if (r < 1 || r > count) return false;
    // While the file is as this copy last looked at it (one stat), the row in the cache is
    // the file's; after another copy's change each row is read again as it is reached.
    if (fresh && !exclusive()) {
        const qint64 now = steadyNs();
        // Within a walk one look serves for kLookKeptNs. A stamp that has changed does not renew
        // that time, so each following row is read again until a refresh has taken up the change.
        if (!walkStep || now - lastLookNs >= kLookKeptNs) {
            if (stampUnchanged()) lastLookNs = now;
            else reread(r);
        }
    }
    if (row(r)[0] == '*') return false;
    if (!filter) return true;
    // The filter reads its fields from the current row, so `r` is made current for the call and
    // the old row is put back, also when the filter throws.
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

// The nearest visible row from `startPos` on, as a record number, or 0 when there is none. Without
// an order `startPos` is a record number from 1; with one it is a position in the tag from 0.
// Starting outside the range is allowed and gives 0.
qint64 WorkArea::Impl::scanFrom(qint64 startPos, int dir) {
    IndexTag* t = tag();
    if (!t) {
        for (qint64 r = startPos; r >= 1 && r <= count; r += dir)
            if (visible(r)) return r;
        return 0;
    }
    const int s = step(dir);
    for (qint64 p = startPos; p >= 0 && p < t->size(); p += s)
        if (!t->hiddenByUnique(p) && visible(t->recnoAt(p))) {
            // Remembered so that nextVisible can go on from here without searching the tag.
            lastPos = p;
            return t->recnoAt(p);
        }
    return 0;
}

qint64 WorkArea::Impl::firstVisible(int dir) {
    IndexTag* t = tag();
    if (!t) return scanFrom(dir > 0 ? 1 : count, dir);
    const int s = step(dir);
    // An empty tag gives position 0 or -1, both outside it, so the scan answers 0.
    return scanFrom(s > 0 ? 0 : t->size() - 1, dir);
}

qint64 WorkArea::Impl::nextVisible(qint64 from, int dir) {
    IndexTag* t = tag();
    // The steps of a walk share one look at the file while it is fresh.
    walkStep = true;
    // Clears the flag on each way out, also when a filter throws; otherwise later single looks
    // would be treated as steps of a walk.
    struct StepDone {
        bool& flag;
        ~StepDone() { flag = false; }
    } stepDone{walkStep};
    if (!t) return scanFrom(from + dir, dir);
    const int s = step(dir);
    // The position found last time is checked first: a walk needs no search per step.
    qint64 p = lastPos >= 0 && lastPos < t->size() && t->recnoAt(lastPos) == quint32(from) ? lastPos : t->positionOf(quint32(from));
    if (p >= 0) return scanFrom(p + s, dir);
    // The current row is not in the tag (its FOR condition fails): start where it would be.
    const QByteArray k(t->keyOf(quint32(from)), t->keyLength());
    // Finds the first entry with the row's key, then passes equal keys of lower record numbers. If
    // rows 3, 7 and 12 have the key and row 9 is current, p ends at row 12: forward goes on from
    // 12, backward from 7.
    p = t->lowerBound(k);
    while (p < t->size() && std::memcmp(t->keyOf(t->recnoAt(p)), k.constData(), size_t(k.size())) == 0 && t->recnoAt(p) < from) ++p;
    return scanFrom(s > 0 ? p : p - 1, dir);
}


// ---- WorkArea -------------------------------------------------------------------------

WorkArea::WorkArea() : d(std::make_unique<Impl>()) { d->q = this; }

// Errors are swallowed, as a destructor must not throw. Index and locks have separate try blocks,
// so that trouble with the index file does not keep the locks from being given back. The use lock
// goes last, when this copy no longer touches the files.
WorkArea::~WorkArea() {
    if (d && d->dbf) {
        try {
            if (d->index.cdx) {
                d->lockHeader();
                d->mendCutShort();
                d->index.settleIndex();
                d->index.closeTagFile();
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

// An empty list here is not the same as the open without a list: openTags is told that definitions
// were given.
std::unique_ptr<WorkArea> WorkArea::open(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>& tagDefs) {
    return openWith(dbfPath, mode, alias, &tagDefs);
}

std::unique_ptr<WorkArea> WorkArea::openForReading(const QString& dbfPath, const QString& alias) {
    return openWith(dbfPath, OpenMode::Shared, alias, nullptr, true);
}

std::unique_ptr<WorkArea> WorkArea::openBesideOwn(const QString& dbfPath, const QString& alias) {
    // Read as it stands: the program's own handle holds the table's locks, so this one takes
    // none and does not follow later changes.
    return openWith(dbfPath, OpenMode::Exclusive, alias, nullptr, true, true);
}

// The one way in for all the opens. The order matters: use lock, an unfinished replacement
// settled, the locks that suit the mode, then header, memo file and tags, then the repair. If a
// step throws, the destructor of `w` gives back what was taken so far.
std::unique_ptr<WorkArea> WorkArea::openWith(const QString& dbfPath, OpenMode mode, const QString& alias, const QList<TagDef>* tagDefs,
                                             bool readOnly, bool besideOwn) {
    std::unique_ptr<WorkArea> w(new WorkArea());
    Impl& d = *w->d;
    d.path = dbfPath;
    d.alias = alias.isEmpty() ? QFileInfo(dbfPath).completeBaseName().toLower() : alias.toLower();
    d.mode = mode;
    if (!QFileInfo(dbfPath).isFile()) throw TableError(QStringLiteral("The table %1 does not exist.").arg(dbfPath));
    try {
        // Thrown just to reach the handler below, so that a wanted read-only open and a file that
        // refuses writing take the same path.
        if (readOnly) throw TableError(QString());
        d.dbf = openFile(dbfPath, FileAccess::ReadWrite);
    } catch (const TableError&) {
        d.dbf = openFile(dbfPath, FileAccess::ReadOnly);
        d.writable = false;
    }
    // The use lock: shared users hold it for reading, an exclusive user for writing. A file
    // this copy may only read cannot carry write locks: it is read under a read lock alone.
    const bool lockForWriting = mode == OpenMode::Exclusive && d.writable;
    const bool useLocked =
        besideOwn || d.dbf->lock(kUseLockOffset, 1, lockForWriting ? TableFile::LockKind::Write : TableFile::LockKind::Read);
    if (!useLocked) throw TableError(QStringLiteral("The table %1 is in use by another user.").arg(dbfPath));
    if (d.writable) {
        // Nobody rewrites the table while this copy holds the use lock.
        const QString settled = settleReplacement(dbfPath);
        if (!settled.isEmpty()) d.repairList.append(settled);
    }
    {
        // Read the header under the header lock, so no append is half done while we look.
        const QByteArray head = d.dbf->read(0, 12);
        DbfHeader probe;
        // The range to lock depends on the row limit, which is needed before the header can be
        // parsed in full. These two lengths are enough for it; a record length of 0 counts as 1.
        if (head.size() == 12) {
            probe.headerLen = quint8(head[8]) | (quint8(head[9]) << 8);
            probe.recordLen = qMax(1, quint8(head[10]) | (quint8(head[11]) << 8));
        }
        const auto load = [&](bool repair) {
            d.loadHeaderAndRows(repair);
            d.openMemo();
            d.index.openTags(tagDefs ? *tagDefs : QList<TagDef>{}, tagDefs != nullptr);
        };
        if (mode == OpenMode::Exclusive && !d.writable) {
            load(false);
        } else if (mode == OpenMode::Exclusive) {
            // Covers the lock bytes of all possible rows, the header's and one more. With a limit
            // of 1000 rows the range runs from 1000 below the header's byte to 1 above it, 1002
            // bytes, and so meets any row or header lock held by another copy.
            d.exclusiveLockStart = kHeaderLockOffset - probe.maxRecords();
            d.exclusiveLockLen = probe.maxRecords() + 2;
            if (!d.dbf->lock(d.exclusiveLockStart, d.exclusiveLockLen, TableFile::LockKind::Write)) {
                d.dbf->unlock(kUseLockOffset, 1);
                // Tells the destructor that there is no range to unlock.
                d.exclusiveLockLen = 0;
                throw TableError(QStringLiteral("The table %1 is in use by another user.").arg(dbfPath));
            }
            load(true);
        } else {
            // The rows and the index file are read under one hold of the header lock, so
            // that both show the same appends.
            const bool repair = d.writable;
            d.lockHeader();
            try {
                load(repair);
            } catch (...) {
                d.unlockHeader();
                throw;
            }
            d.unlockHeader();
            d.takeStamp();
        }
    }
    // Comes after the memo file has been opened, which may have called the repair off.
    d.applyRepair();
    d.rec = d.firstVisible(1);
    // With no visible row the table is at its beginning and its end at once.
    d.atBof = d.rec == 0;
    d.opened = true;
    return w;
}

// Makes an empty table with its memo and index files. The tests for existing files stand before
// the try block on purpose: its handlers remove the files by name, and must not reach files that
// were there before.
void WorkArea::create(const QString& dbfPath, const TableLayout& layout) {
    const QString name = layout.name.isEmpty() ? QFileInfo(dbfPath).completeBaseName() : layout.name;
    DbfHeader h = headerFor(layout.fields, name);
    // Check the tags before anything is written.
    std::vector<std::unique_ptr<IndexTag>> tags;
    for (const TagDef& t : layout.tags) {
        tags.push_back(std::make_unique<IndexTag>(t, h, name));
        // Building each tag over no rows shows a faulty expression now, while there is still
        // nothing to clean up.
        tags.back()->rebuild(BlockRows(nullptr, 0, h.recordLen));
    }
    if (QFileInfo::exists(dbfPath)) throw TableError(QStringLiteral("The table %1 already exists.").arg(dbfPath));
    if (!QFileInfo(dbfPath).dir().exists())
        throw TableError(QStringLiteral("The table %1 cannot be made: its folder does not exist.").arg(dbfPath));
    const QString memoPath = memoPathFor(dbfPath);
    const bool hasMemo = layout.hasMemo();
    if (hasMemo && QFileInfo::exists(memoPath)) throw TableError(QStringLiteral("The memo file %1 already exists.").arg(memoPath));
    h.count = 0;
    const QString cdxPath = TagFile::pathFor(dbfPath);
    // Set before the header is encoded; it is the bit that mendCutShort looks for when an index
    // file is in use.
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
        // A sidecar or index file left from an earlier table of this name would otherwise be taken
        // for the new table's.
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
QStringList WorkArea::repairs() const { return d->repairList; }
bool WorkArea::isReadOnly() const { return !d->writable; }
bool WorkArea::isWritable() const { return d->writable; }
const QList<FieldDef>& WorkArea::fields() const { return d->fieldDefs; }

// Points into the list of field definitions; nullptr for an unknown name.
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

// Moves over visible rows in the current order. Going forward stops at 0, past the last row. Going
// back from there makes the last visible row the first step, so skip(-2) lands on the last but
// one.
void WorkArea::skip(int n) {
    // A walk looks at the file when it starts (goTop, seek, ...); each step reads the
    // rows it passes from the file.
    if (n == 0) {
        d->refresh();
        // A skip of 0 stays in place and shows the current row as the file has it now.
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
            // Going back from the first visible row stays on that row and sets bof, whereas going
            // forward off the last one leaves no current row.
            if (prev == 0) { d->atBof = true; break; }
            d->rec = prev;
        }
    }
    emit moved();
}

bool WorkArea::eof() const { return d->rec == 0; }
bool WorkArea::bof() const { return d->atBof; }
qint64 WorkArea::recno() const { return d->rec; }

// Goes to a row by number whether or not it is deleted or filtered out. The number one past the
// last row is accepted as the end position; anything further throws.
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

// The row's place in the order as shown, from 0, or -1 when the row is out of range or not in the
// tag. In a descending tag of 10 entries, position 3 is shown as 10 - 1 - 3 = 6. Deleted and
// filtered rows are counted too.
qint64 WorkArea::orderPosition(qint64 recno) const {
    d->refresh();
    if (recno < 1 || recno > d->count) return -1;
    const IndexTag* t = d->tag();
    if (!t) return recno - 1;
    const qint64 p = t->positionOf(quint32(recno));
    if (p < 0) return -1;
    return t->def().descending ? t->size() - 1 - p : p;
}

qint64 WorkArea::count() {
    d->refresh();
    qint64 n = 0;
    // Without a filter the deletion marks alone decide, which spares setting the current row for
    // each one.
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

// A view into the row's bytes in memory, not a copy: use it before the work area moves, refreshes
// or changes the row. Without a current row the view is empty.
RowView WorkArea::currentRow() const {
    RowView v;
    if (d->rec < 1 || d->rec > d->count) return v;
    v.m_area = this;
    v.m_header = &d->h;
    v.m_record = d->row(d->rec);
    v.m_recno = d->rec;
    return v;
}

void RowView::memoInto(const table::DbfField& f, FieldView& v) const {
    const QByteArrayView bytes = m_area->d->memoBytes(f, m_recno, m_record);
    v.m_data = bytes.data();
    v.m_size = bytes.size();
}

// The field as a number; an empty view, a null, text that is no number and a field of another kind
// all give 0. Currency goes through money(), which sends the other kinds back here but reads
// currency and integers itself, so the two cannot call each other in a circle.
double FieldView::number() const {
    if (!m_field || nullFlagSet()) return 0;
    switch (m_field->def.type) {
    case ftype::Numeric: case ftype::Float: {
        double d = 0;
        return table::parseNumber(m_data, int(m_size), &d) ? d : 0;
    }
    case ftype::Integer: return double(qint32(le32(m_data)));
    case ftype::Currency: return money().toDouble();
    case ftype::Double: {
        double d = 0;
        std::memcpy(&d, m_data, 8);
        return d;
    }
    default: return 0;
    }
}

Money FieldView::money() const {
    if (!m_field || nullFlagSet()) return {};
    // Whole numbers are converted directly, without a detour through a double.
    if (m_field->def.type == ftype::Integer) return Money::fromUnits(qint32(le32(m_data)));
    if (m_field->def.type != ftype::Currency) return Money::fromDouble(number());
    qint64 raw = 0;
    std::memcpy(&raw, m_data, 8);  // little-endian hosts only, like the format
    return Money::fromRaw(raw);
}

QDate FieldView::date() const {
    if (!m_field || nullFlagSet()) return {};
    if (m_field->def.type == ftype::Date) return decodeDate(m_data);
    if (m_field->def.type == ftype::DateTime) return value().toDate();
    return {};
}

// A blank or any other character than these four reads as false.
bool FieldView::logical() const {
    if (!m_field || nullFlagSet() || m_field->def.type != ftype::Logical) return false;
    switch (*m_data) {
    case 'T': case 't': case 'Y': case 'y': return true;
    default: return false;
    }
}

Value FieldView::value() const {
    if (!m_field) return {};
    if (m_field->def.isMemo()) return decodeMemo(*m_field, bytes());
    return decodeField(*m_header, *m_field, m_record);
}

Value WorkArea::valueAt(qint64 recno, int field) const {
    // A number beyond the known rows may be one another copy has just added, so the table is
    // looked at again before the null value is given. Rows within the count are read without a
    // refresh.
    if (recno < 1 || recno > d->count) d->refresh();
    return d->fieldValue(recno, field);
}

// The stored bytes without decoding: for a memo its contents from the memo file, for another field
// its full width with any padding.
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

// Builds a new row from a blank record that `fill` completes, and appends it. `fill` may write
// memos, which are gathered as a batch; if it throws, the batch is dropped and no row is added.
// The memos are written before the row, so other copies cannot meet a row whose memo is not there
// yet.
void WorkArea::Impl::appendFilled(const std::function<void(char* record)>& fill) {
    needWritable();
    QByteArray record = blankRecord(h);
    // The row's memos and the row itself are written under one hold of the header lock,
    // the memos as one piece before the row.
    underIndexLockAlways([&] {
        if (memo) memo->beginBatch();
        try {
            fill(record.data());
            if (memo) memo->endBatch();
        } catch (...) {
            if (memo) memo->dropBatch();
            throw;
        }
        rec = appendRow(record);
    });
    atBof = false;
}

void WorkArea::append(const RowValues& values) {
    // All names are resolved, and counting fields refused, before anything is written. The list
    // points into `values`, which outlives it.
    std::vector<std::pair<int, const Value*>> at;
    at.reserve(size_t(values.size()));
    for (const auto& [name, v] : values) {
        const int i = d->needField(name);
        if (d->h.fields[i].def.flags & FieldDef::AutoInc)
            throw TableError(QStringLiteral("The %1 counts by itself and cannot be written.").arg(d->where(d->h.fields[i])));
        at.emplace_back(i, &v);
    }
    d->appendFilled([&](char* record) {
        for (const auto& [i, v] : at) d->encodeInto(i, *v, record, false);
    });
    emit moved();
}

void WorkArea::appendFrom(const Cursor& source) {
    d->needWritable();
    // The match of fields by name is kept while the source's fields stay the same.
    if (d->appendSourceFields != source.fields()) {
        d->appendSourceFields = source.fields();
        d->appendMap.clear();
        // One entry for each field of this table: the index of the source's field of that name, or
        // negative when there is none.
        for (const DbfField& f : d->h.fields) d->appendMap.push_back(source.fieldIndex(f.def.name));
    }
    d->appendFilled([&](char* record) {
        for (int i = 0; i < d->h.fields.size(); ++i) {
            const DbfField& f = d->h.fields[i];
            if (f.def.flags & FieldDef::AutoInc) continue;
            const int s = d->appendMap[size_t(i)];
            // A field without a counterpart keeps what the blank record holds.
            if (s < 0) continue;
            Value v = source.value(s);
            // Fields of another type take the value converted, as far as it converts.
            using K = Value::Kind;
            // A null needs no conversion and is stored as a blank. Kinds not listed here go on
            // unchanged, and encodeInto decides whether the field takes them.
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
            d->encodeInto(i, v, record, false);
        }
    });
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

// Sets the field in each visible row to what `fn` answers with that row current. The rows are
// listed before the first write, because a new value may change what the filter lets through. If
// something throws, the rows already done keep their new values and the current row is restored.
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
    for (const auto& t : d->index.tags)
        if (!t->hidden) out.append(t->def().name);
    return out;
}

// Chooses the tag by name without regard to case; an empty name gives record order. Hidden tags
// cannot be chosen. The current row stays where it is, and the order is kept as an index into the
// list of tags.
void WorkArea::setOrder(const QString& tagName) {
    if (tagName.isEmpty()) {
        d->index.order = -1;
        return;
    }
    for (size_t i = 0; i < d->index.tags.size(); ++i) {
        if (!d->index.tags[i]->hidden && d->index.tags[i]->def().name.compare(tagName, Qt::CaseInsensitive) == 0) {
            d->index.order = int(i);
            return;
        }
    }
    throw TableError(QStringLiteral("The table %1 has no index tag named %2.").arg(d->alias, tagName));
}

QString WorkArea::order() const { return d->index.order >= 0 ? d->index.tags[size_t(d->index.order)]->def().name : QString(); }

bool WorkArea::seek(const Value& key, bool exact) {
    IndexTag* t = d->tag();
    if (!t) throw TableError(QStringLiteral("The table %1 has no index order to seek in.").arg(d->alias));
    d->refresh();
    // Unless `exact` is set, a key shorter than the tag's is allowed and matches the beginning of
    // the stored keys.
    const QByteArray k = t->expr().keyFor(key, !exact);
    d->found = false;
    // A search that finds nothing leaves no current row, the same state as past the last row.
    d->rec = 0;
    // A key longer than the tag's entries cannot match any of them.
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
            // Shown backwards, the first match is the last one in the tag. The search starts at
            // the last entry not above the key and walks down for as long as the beginning
            // matches.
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

// Record numbers of the rows that `where` accepts, in record order or in that of `orderTag`.
// Deleted rows are left out, but the filter of the work area is not applied. The current row is
// moved for each call and restored at the end.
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
            // The numbers are copied out first: `where` may call methods that refresh the table,
            // and the tag could change under a walk by position.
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

// The limit is the highest possible row number, not the present count. After the lock the row is
// read again, so that the caller edits it as the last writer left it.
bool WorkArea::lockRecord(qint64 recno, int attempts) {
    if (recno < 1 || recno > d->h.maxRecords()) return false;
    const bool ok = d->tryLockRecord(recno, attempts);
    if (ok) d->reread(recno);
    return ok;
}

// Tells of locks this copy holds; false does not mean that nobody else has locked the row.
bool WorkArea::isRecordLocked(qint64 recno) const {
    return d->exclusive() || d->tableLocked || d->lockedRecords.count(recno) > 0;
}

// Tries at least once and then every 20 ms until `retryMs` is over. Others may have written before
// the lock was gained, so the remembered free place in the memo file is dropped and the rows are
// brought up to date.
bool WorkArea::lockTable(int retryMs) {
    if (d->exclusive() || d->tableLocked) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, retryMs));
    for (;;) {
        if (d->dbf->lock(d->tableLockStart(), d->tableLockLen(), TableFile::LockKind::Write)) {
            d->tableLocked = true;
            if (d->memo) d->memo->forgetNextFree();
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
    // While the whole table is locked the row's byte is left alone, and the table's lock stays in
    // one piece.
    if (!d->tableLocked) d->dbf->unlock(kHeaderLockOffset - recno, 1);
}

// The locks of an exclusive table stay for as long as it is open; the destructor releases them.
void WorkArea::unlockAll() {
    if (d->exclusive()) return;
    if (d->tableLocked) d->dbf->unlock(d->tableLockStart(), d->tableLockLen());
    for (qint64 r : d->lockedRecords) d->dbf->unlock(kHeaderLockOffset - r, 1);
    d->lockedRecords.clear();
    d->tableLocked = false;
}

void WorkArea::flush() {
    // Comes first, so that what it still writes is covered by the syncs that follow.
    d->index.settleIndex();
    d->dbf->sync();
    if (d->memo) d->memo->sync();
    if (d->index.cdx) d->index.cdx->file().sync();
}

QList<TagDef> WorkArea::tags() const {
    QList<TagDef> out;
    for (const auto& t : d->index.tags)
        if (!t->hidden) out.append(t->def());
    return out;
}

// The whole set of tags is compiled and built beside the present one and swapped in when complete;
// a faulty expression leaves the old tags in use. With A and B shown and C and D hidden, adding C
// gives A, B, C and the hidden D.
void WorkArea::addTag(const TagDef& tag) {
    if (d->shownTag(tag.name))
        throw TableError(QStringLiteral("The table %1 already has a tag named %2.").arg(d->alias, tag.name));
    // The new tag comes after those offered; one the index file kept by that name gives way.
    QList<TagDef> defs = tags();
    defs.append(tag);
    QStringList hidden;
    for (const auto& t : d->index.tags)
        if (t->hidden && t->def().name.compare(tag.name, Qt::CaseInsensitive) != 0) {
            defs.append(t->def());
            hidden << t->def().name;
        }
    d->refresh();
    auto built = d->index.compileTags(defs, hidden);
    d->underIndexLockAlways([&] {
        std::vector<IndexTag*> todo;
        for (auto& t : built) todo.push_back(t.get());
        d->index.rebuildFromRows(todo);
        d->index.takeTags(std::move(built));
        d->index.saveTagFile();
    });
}

// Takes away hidden tags as well, and returns to record order, since the order is an index into
// the list just emptied.
void WorkArea::deleteTags() {
    d->underIndexLockAlways([&] {
        d->index.tags.clear();
        d->index.order = -1;
        d->index.saveTagFile();
        removeFile(sidecarPathFor(d->path));
    });
}

// Keeps the definitions and builds their entries again from the rows, then writes the index file
// anew.
void WorkArea::reindex() {
    d->refresh();
    d->underIndexLockAlways([&] {
        d->index.buildTags(d->index.tagDefs());
        d->index.saveTagFile();
    });
}

} // namespace hl
