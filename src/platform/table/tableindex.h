#pragma once
#include <QList>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>
#include "platform/table/dbfformat.h"
#include "platform/table/indextag.h"
#include "platform/table/tagfile.h"

namespace hl::table {

// What the index upkeep needs of its table; the work area gives it.
class IndexHost {
public:
    virtual ~IndexHost() = default;
    virtual const DbfHeader& header() const = 0;
    // The records, handed over a run at a time, and how many.
    virtual const RowSource& rows() const = 0;
    virtual qint64 rowCount() const = 0;
    // Writes the header's flag byte (the index flag is bit 0x01) and keeps it in header().
    virtual void writeFlags(quint8 flags) = 0;
    // The header lock; holds nest. Held around every change of the file in shared use.
    virtual void lockHeader() = 0;
    virtual void unlockHeader() = 0;
    virtual QString tablePath() const = 0;
    virtual QString tableAlias() const = 0;
    virtual bool canWrite() const = 0;
    virtual bool isExclusive() const = 0;
    // What the open found and repaired, for the user; and whether it repaired the rows.
    virtual QStringList& repairs() = 0;
    virtual bool rowsRepaired() const = 0;
    // In shared use: the rows and the count as the file holds them now (called under the
    // header lock, before tags are read from the index file).
    virtual void refreshRows() = 0;
    // The last of repairs() was found after the open.
    virtual void repairFound() = 0;
    // The table cannot be trusted to be written: from now on it is only read.
    virtual void refuseWrites() = 0;
};

// A table's index tags in memory and its structural index file on disk, kept together:
// the tags are read from the file when it fits the rows, built from the rows otherwise (and
// the file written anew); each change of a row reaches both. In shared use a change reaches
// the file at once under the header lock; in exclusive use at settleIndex() (flush, close),
// the table's index flag off meanwhile, so that an index left by a copy cut short is never
// trusted. A file that is damaged and whose tags nobody knows is left as it is.
class TableIndex {
public:
    explicit TableIndex(IndexHost& host) : host(host) {}

    // Opens the tags: `shown` (when `given`) or those the index file holds (an older
    // folder's list beside the table when there is no readable file). Tags the file holds
    // that `shown` lacks are kept current for the file, not offered as orders. A tag is read
    // from the file when it holds it as defined and the table's index flag is on, else built
    // from the rows; every rebuild of a tag the file held is told in the repairs.
    void openTags(QList<TagDef> shown, bool given);
    // The tags of `defs`, compiled; `hidden`: the names kept for the index file only.
    // Throws TableError on a tag that does not compile.
    std::vector<std::unique_ptr<IndexTag>> compileTags(const QList<TagDef>& defs, const QStringList& hidden = {}) const;
    // Works out the keys of the given tags from the rows (several at once on a big table).
    void rebuildFromRows(const std::vector<IndexTag*>& todo) const;
    // The tags in memory are replaced (the current order kept by name); the index file is
    // written from them next.
    void takeTags(std::vector<std::unique_ptr<IndexTag>> built);
    // Builds every tag of `defs` from the rows (the hidden ones stay hidden).
    void buildTags(const QList<TagDef>& defs);
    // Every tag, those kept for the index file only included.
    QList<TagDef> tagDefs() const;

    // The index flag off before a change of rows, on again after it (shared use), or at
    // settleIndex (exclusive use, `evenExclusive`).
    void beginIndexChange();
    void endIndexChange(bool evenExclusive);
    // Writes the index file anew from the tags in memory (in shared use under the header
    // lock). A file that cannot be written is removed and the flag cleared, so that no out
    // of date index is trusted later; the table is never touched beyond its index flag.
    void saveTagFile();
    void closeTagFile();
    // Under the header lock before a change: the file at the path is the one to change
    // (another copy may have written it anew).
    void checkTagFile();
    // Carries a change of row r into the tags and, when it is this copy's own, into the file.
    void updateTags(qint64 r, const char* bytes, bool own);
    // Reads the keys of those of `which` still unread from the index file (under the
    // header lock, after the rows were brought up to date); a tag whose entries do not
    // fit the rows is built from them and the file written anew, and the repairs say so.
    void readUnread(std::vector<IndexTag*> which);
    void readAllUnread();
    // A tag ready for use: its keys read.
    IndexTag* ready(IndexTag* t) {
        if (t && t->unread) readUnread({t});
        return t;
    }
    // The file up to date with every change and trusted again (exclusive use: flush, close).
    void settleIndex();

    std::vector<std::unique_ptr<IndexTag>> tags;
    std::unique_ptr<TagFile> cdx;  // the structural index file, when there is one to keep
    bool indexDirty = false;       // the table's index flag is off while a change is under way
    int order = -1;                // the tag of the current order, -1 physical
    // The open leaves the tags' keys in the index file until each is first needed (a big
    // table: reading every key costs more than the open itself).
    bool readWhenNeeded = false;

private:
    void noteIndexRebuild(const QString& cdxPath, const QString& why);
    void rewriteDamaged(const cdx::CdxDamaged& e);
    std::vector<IndexTag*> allTags() const;
    // Reads the unread among `which`; the names of those that had to be built from the
    // rows instead (their entries did not fit), which noteUnfit tells.
    QStringList loadUnread(std::vector<IndexTag*> which);
    void noteUnfit(const QStringList& names);
    void flushPending();
    void takeUpNewFile();
    void setCdxFlag(bool on);

    const DbfHeader& h() const { return host.header(); }
    const RowSource& rows() const { return host.rows(); }
    qint64 count() const { return host.rowCount(); }
    bool writable() const { return host.canWrite(); }
    bool exclusive() const { return host.isExclusive(); }
    QString alias() const { return host.tableAlias(); }
    QString path() const { return host.tablePath(); }
    QStringList& repairs() { return host.repairs(); }

    IndexHost& host;
    // In exclusive use the index file is brought up to date at flush() and close: per tag,
    // the place each changed record had in the file.
    struct Before {
        bool wasIn = false;
        QByteArray key;
    };
    std::vector<std::unordered_map<quint32, Before>> pending;
    // Carries the pending changes (taken out of `pending`) into the index file, tag by tag
    // and in key order within a tag.
    void applyPending(std::vector<std::unordered_map<quint32, Before>>& work);
    size_t pendingCount = 0;
};

// The list of tags that data folders made before the tags were kept in the table's index
// file held beside the table, and its path.
QString sidecarPathFor(const QString& dbfPath);
QList<TagDef> readSidecar(const QString& dbfPath);

} // namespace hl::table
