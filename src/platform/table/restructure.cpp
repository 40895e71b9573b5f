// Zap, pack, adding and retyping fields: the operations that write a table anew.
#include <QFileInfo>
#include "platform/core/cp1252.h"
#include "platform/table/workareaimpl.h"

namespace hl {

namespace table {

namespace {

// The marker beside a table while a rewrite puts a new table and memo file in place.
QString replacementMarkFor(const QString& dbfPath) { return dbfPath + QStringLiteral(".swap"); }

} // namespace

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


} // namespace table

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

// A number rounded (half away from zero) to the decimals of a numeric field `to`.
Value roundedTo(const Value& v, const FieldDef& to) {
    if (to.type == ftype::Double || decimalsOf(v) <= to.dec) return v;
    const QByteArray t = formatNumber(v, 400, to.dec);
    return t.isEmpty() ? v : Value(t.trimmed().toDouble());
}

// A value of one field type converted for another.
Value convertValue(const Value& v, const FieldDef& to) {
    using K = Value::Kind;
    if (v.isNull()) return v;
    switch (to.type) {
    case ftype::Char: case ftype::Memo:
        return v.kind() == K::Text ? v : Value(v.toText());
    case ftype::Numeric: case ftype::Float: case ftype::Double:
        // A retype to fewer decimals rounds every value to the new field, as asked.
        if (v.kind() == K::Text) return roundedTo(Value(leadingNumber(v.toText())), to);
        if (v.kind() == K::Logical || v.kind() == K::Date || v.kind() == K::DateTime) return Value();
        return roundedTo(v, to);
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
    for (const TagDef& t : index.tagDefs()) IndexTag(t, nh, alias);
    bool newNeedsMemo = false;
    for (const DbfField& f : nh.fields) newNeedsMemo = newNeedsMemo || f.def.isMemo();
    nh.flags = quint8((newNeedsMemo ? 0x02 : 0x00) | (index.tags.empty() ? 0x00 : 0x01));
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
    const int savedOrder = index.order;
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
    index.order = savedOrder < int(index.tags.size()) ? savedOrder : -1;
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
    index.buildTags(index.tagDefs());
    index.saveTagFile();
}

void WorkArea::zap() {
    d->needWritable();
    d->needExclusive(QStringLiteral("empty it"));
    d->dbf->truncate(d->h.headerLen);
    d->dbf->write(d->h.headerLen, QByteArray(1, '\x1A'));
    d->dbf->write(4, le32Bytes(0));
    d->stampDate();
    if (d->memo) d->memo->reset();
    d->window.clear();
    d->count = 0;
    d->h.count = 0;
    d->index.buildTags(d->index.tagDefs());
    d->index.saveTagFile();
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
