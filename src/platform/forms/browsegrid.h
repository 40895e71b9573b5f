#pragma once
#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include "platform/table/workarea.h"

namespace hl {

// One column of a browse grid: a field of the table shown under a caption, optionally
// cut to its first `maxChars` characters.
struct GridColumn {
    QString field;
    QString caption;
    int maxChars = 0;
};

// A read-only model over an open table in its present order and filter (deleted rows
// hidden). The model holds a stretch of the rows in order, found lazily a batch at a time
// as the view scrolls either way, and their values are read only when shown, so a table
// of 100,000 rows opens at once. A row far from the stretch (the last one, after Last
// Item) is reached from the index: the stretch starts again around it instead of walking
// every row between. Reading never moves the table for anyone watching it: the current row
// is put back and no signal goes out.
class WorkAreaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    WorkAreaModel(WorkArea* table, QList<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    WorkArea* table() const { return m_table; }
    void setTable(WorkArea* table);
    // Forgets every row: after an append, a deletion, a new order or filter.
    void reload();
    // The grid row of a record number: fetching the rows up to it when it lies near the
    // stretch held, else holding a new stretch around it; -1 when the row is not visible.
    int rowOf(qint64 recno);
    qint64 recnoAt(int row) const { return row >= 0 && row < m_recnos.size() ? m_recnos[row] : 0; }
    // How many rows are held, whether they reach the end, and whether they start at the
    // first row.
    int fetched() const { return int(m_recnos.size()); }
    bool complete() const { return m_complete; }
    bool startsAtTop() const { return m_atTop; }
    // Takes up to `n` rows before the first held (the view scrolled to the top of the
    // stretch); how many came.
    int fetchBefore(int n = kBatch);

    static constexpr int kBatch = 256;
    // A row at most this many places (in the order) past either end of the stretch is
    // reached by walking to it; a farther one starts a new stretch.
    static constexpr qint64 kWalkReach = 8 * kBatch;

private:
    void fetch(int atLeast);
    // Holds a new stretch: up to kBatch rows on either side of `recno`.
    void holdAround(qint64 recno);
    void insertRows(const QList<qint64>& rows, bool before);
    int rowIn(qint64 recno) const {
        auto it = m_rowOf.constFind(recno);
        return it == m_rowOf.constEnd() ? -1 : int(*it - m_firstSerial);
    }
    void readRows(int from, int to) const;
    void readRowsNow(int from, int to) const;
    void invalidateValues();

    QPointer<WorkArea> m_table;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIdx;
    QList<qint64> m_recnos;
    QHash<qint64, qint64> m_rowOf;  // record number -> serial; row = serial - m_firstSerial
    qint64 m_firstSerial = 0;
    bool m_complete = false;
    bool m_atTop = true;
    mutable QCache<qint64, QStringList> m_values{2048};
};

// The browse grid: a table view over a WorkAreaModel with the current row highlighted.
// A click on a row makes it the table's current row (every window bound to the table
// follows); a move of the table made anywhere moves the highlight.
class BrowseGrid : public QTableView {
    Q_OBJECT
public:
    BrowseGrid(WorkArea* table, QList<GridColumn> columns, QWidget* parent = nullptr);
    WorkAreaModel* gridModel() const { return m_model; }
    void setTable(WorkArea* table);
    // Rows again from the table, then the highlight on its current row.
    void reload();
    // Highlights the table's current row.
    void followTable();

signals:
    // The user chose a row; the table has moved to it already.
    void rowChosen(qint64 recno);

private:
    void connectTable();
    WorkAreaModel* m_model;
    QMetaObject::Connection m_moved;
    bool m_following = false;
};

} // namespace hl
