#pragma once
#include <QObject>
#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <memory>
#include "platform/core/error.h"
#include "platform/table/cursor.h"
#include "platform/table/fieldview.h"
#include "platform/table/layout.h"

namespace hl {

enum class OpenMode { Exclusive, Shared };

// One open table with its current record: movement with end-of-file and
// beginning-of-file states, fields by name, an index order, a record filter, locks.
// Rows marked deleted are hidden from every walk. Every change is written to the file
// at once (a row is complete before the header's count covers it); flush() makes the
// written rows reach the disk.
class WorkArea : public QObject, public Cursor {
    Q_OBJECT
public:
    using RowPredicate = std::function<bool(const WorkArea&)>;

    // Opens `dbfPath` (its .fpt and .cdx beside it) under `alias` (the file's base name
    // when empty), with the index tags its structural index file holds. Damage that can be
    // repaired without losing a whole row is repaired and listed in repairs(); anything
    // else throws TableError naming the file and leaves it untouched.
    //
    // The index file: each tag it holds as defined, with as many keys as the table has
    // rows (deleted ones included; for a FOR tag, the rows its condition holds for), is
    // read from it; a file missing, damaged, of another collation or out of date is
    // written anew from the rows (never the table's own files). A change of a row reaches
    // it in shared use at once, under the table's header lock (its change counter tells the
    // other copies); in exclusive use at flush() and close, the table's index flag off
    // meanwhile, so that an index left by a copy cut short is built again at the next open.
    static std::unique_ptr<WorkArea> open(const QString& dbfPath, OpenMode mode, const QString& alias = {});
    // Opens with the given index tags, whatever tags the index file held before; the data
    // model opens its tables this way with their layout's tags. A given tag the file lacks
    // (or holds otherwise) is built and written into it; tags the file holds besides are
    // kept current in it but not offered as orders.
    static std::unique_ptr<WorkArea> open(const QString& dbfPath, OpenMode mode, const QString& alias,
                                          const QList<TagDef>& tags);
    // Opens for looking only (a tool that inspects a data folder): shared, the files read
    // and never written. Damage is listed in repairs() as at any open, and repaired in
    // memory only; the index file is read when it fits, else the orders are built in memory.
    static std::unique_ptr<WorkArea> openForReading(const QString& dbfPath, const QString& alias = {});
    // Opens, for looking only, a table this program holds open already (exclusively, too)
    // under another name: its rows as they stand when it opens, read without any lock of
    // its own, since the program's first handle holds the table's.
    static std::unique_ptr<WorkArea> openBesideOwn(const QString& dbfPath, const QString& alias);
    // Creates an empty table from a layout (the file named `dbfPath`, with a memo file
    // when the layout has memo fields and its index file when it has tags). Overwrites
    // nothing: throws when the file exists.
    static void create(const QString& dbfPath, const TableLayout& layout);

    ~WorkArea() override;

    QString alias() const;
    QString path() const;
    OpenMode mode() const;
    QStringList repairs() const;
    // True when the file could be opened for reading only: every change is refused.
    bool isReadOnly() const;

    // Cursor
    const QList<FieldDef>& fields() const override;
    void goTop() override;
    void skip(int n = 1) override;
    bool eof() const override;
    Value value(int field) const override;
    using Cursor::value;
    qint64 recno() const override;

    void goBottom();
    // Goes to a physical record number (1-based), deleted or filtered rows included.
    void go(qint64 recno);
    bool bof() const;
    // Physical rows in the file, deleted ones included.
    qint64 recCount() const;
    // Visible rows: not deleted and passing the filter. Walks the table.
    qint64 count();
    // Where a row stands in the present order, counted from its start with deleted and
    // filtered rows included: found from the index (or the record number) without walking,
    // for telling how far apart two rows are. -1 when the order does not hold the row (a tag
    // whose condition fails for it).
    qint64 orderPosition(qint64 recno) const;

    // Typed reads of the current row; a text field comes with its trailing blanks.
    QString text(const QString& field) const { return value(field).toText(); }
    QString trimmed(const QString& field) const { return value(field).toText().trimmed(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    Money money(const QString& field) const { return value(field).toMoney(); }
    QDate date(const QString& field) const { return value(field).toDate(); }
    bool logical(const QString& field) const { return value(field).toBool(); }

    // Writes one field of the current row. Refuses (TableError naming the field) a value
    // of the wrong type, a text too long, a number too wide, a character outside the
    // code page; never cuts or stars a value. A text may be shorter; it is blank padded.
    void put(const QString& field, const Value& v);
    void put(int field, const Value& v);

    // A field of the current row as stored, decoded only when asked (see FieldView).
    FieldView view(int field) const { return currentRow().field(field); }
    // The current row as stored, its fields' views taken from it (see RowView).
    RowView currentRow() const;
    // A field of any row by record number, without moving the work area.
    Value valueAt(qint64 recno, int field) const;
    // Writes a field of a row by record number, without moving the work area.
    void putAt(qint64 recno, const QString& field, const Value& v);
    // The stored bytes of a field of the current row (a memo field: its memo's bytes).
    QByteArray rawField(int field) const;
    // Whether the table could be written (a file opened read-only or with fields of a
    // type this engine only reads cannot).
    bool isWritable() const;

    // Appends a blank row (autoincrement fields take their next value) and makes it current.
    void appendBlank();
    // The values of a new row by field name; the fields not named are blank.
    using RowValues = QList<std::pair<QString, Value>>;
    // Appends a row holding `values` and makes it current. The row reaches the file whole,
    // in one write after its memos (other copies never see it half filled); a value the
    // table refuses (TableError naming the field) leaves every file as it was.
    void append(const RowValues& values);
    // Appends a row filled from the current row of `source`, fields matched by name.
    void appendFrom(const Cursor& source);
    void markDeleted();
    void recall();
    bool isDeleted() const;
    // Sets `field` on every visible row (under the filter) to what `fn` gives for it.
    void replaceAll(const QString& field, const std::function<Value(const WorkArea&)>& fn);

    // Index tags by name. An empty name is the physical order.
    QStringList tagNames() const;
    void setOrder(const QString& tag);
    QString order() const;
    // Seeks `key` in the current order. exact=false: the key matches as far as it reaches
    // (a text key shorter than the tag's key matches every key it starts); exact=true:
    // the whole key. On a miss the work area is at end of file; returns found().
    bool seek(const Value& key, bool exact = false);
    bool found() const;

    // The record numbers of the rows (deleted ones excepted) for which `where` holds, in
    // the order of `orderTag` (physical when empty). No record filter applies; the work
    // area ends where it was and nobody watching it sees it move.
    QList<qint64> query(const RowPredicate& where, const QString& orderTag = {});

    // A record filter that every walk of this table honours (goTop, skip, count); no
    // query does.
    void setFilter(RowPredicate filter);
    void clearFilter();
    bool hasFilter() const;

    // Locks. lockRecord tries `attempts` times; lockTable retries for `retryMs`.
    // Locks are byte ranges on the file: other handles and other processes respect them.
    bool lockRecord(int attempts = 1);
    bool lockRecord(qint64 recno, int attempts);
    bool isRecordLocked(qint64 recno) const;
    bool lockTable(int retryMs = 0);
    void unlockRecord(qint64 recno);
    void unlockAll();

    // Written rows reach the disk (fsync).
    void flush();

    // Structure operations. Those that rewrite the file need an exclusive open.
    void zap();
    // Removes the rows marked deleted and the dead memo space, through a temporary file
    // and a rename; tags are rebuilt.
    void pack();
    void packMemo();
    // Adds a field; every row (deleted ones too) gets `fill`.
    void addField(const FieldDef& field, const Value& fill = {});
    void widenField(const QString& field, int width);
    // Changes a field's type or width (N to N(6,0), C to N: a text that holds no number
    // becomes 0; a number too wide for the new field is refused naming the field).
    void retypeField(const QString& field, const FieldDef& to);
    // Adds a tag to the table and its index file.
    void addTag(const TagDef& tag);
    // Removes every tag and the index file.
    void deleteTags();
    // Builds every tag from the rows and writes the index file anew.
    void reindex();
    QList<TagDef> tags() const;
    const FieldDef* field(const QString& name) const;

signals:
    // The current row changed position (any movement, append, seek).
    void moved();
    // A field of a row changed through this work area.
    void changed();
    // Damage found after the open, as a row, a memo or an index tag was first reached
    // (a big table is not read whole when it opens); the note is in repairs() too.
    void repaired(const QString& note);

private:
    friend class RowView;
    WorkArea();
    static std::unique_ptr<WorkArea> openWith(const QString& dbfPath, OpenMode mode, const QString& alias,
                                              const QList<TagDef>* tags, bool readOnly = false, bool besideOwn = false);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A query: rows of one table chosen by a predicate, in an order, into a result set that
// the screens and the report writer walk like a table. It reads the whole table (no
// record filter applies), rows marked deleted excepted. The set holds record numbers and
// reads their fields from the table as they are now; the table must stay open while the
// set is used.
class ResultSet : public Cursor {
public:
    using Less = std::function<bool(const WorkArea& a, qint64 recA, qint64 recB)>;
    // readWrite: put() writes through to the source table's row.
    static std::unique_ptr<ResultSet> select(WorkArea& table, const WorkArea::RowPredicate& where,
                                             const QString& orderTag = {}, bool readWrite = false);
    // The same rows in the order `less` gives (a stable sort of the physical order).
    static std::unique_ptr<ResultSet> select(WorkArea& table, const WorkArea::RowPredicate& where, const Less& less,
                                             bool readWrite = false);
    // A result set over given record numbers of `table`, in that order (rows joined in code).
    static std::unique_ptr<ResultSet> fromRecords(WorkArea& table, QList<qint64> recnos, bool readWrite = false);
    ~ResultSet() override;

    const QList<FieldDef>& fields() const override;
    void goTop() override;
    void skip(int n = 1) override;
    bool eof() const override;
    Value value(int field) const override;
    using Cursor::value;
    qint64 recno() const override;  // the source table's record number of the current row

    qint64 count() const;
    void go(qint64 position);       // 1-based position within the result set
    void put(const QString& field, const Value& v);  // read-write sets only

private:
    ResultSet();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace hl
