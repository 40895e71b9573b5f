/*
 * Fills a table view from an open table by moving the table's own cursor from record to record and
 * putting it back after each walk. The list of record numbers grows at either end in batches or is
 * rebuilt around a distant record, while cell text is read later, when shown, into a bounded cache
 * keyed by record number. Grid and table drive each other: a click moves the table, and the
 * table's moved signal brings the highlight along, with m_following keeping the two from answering
 * one another. The walks run inside ErrorTrap::guard, so the code after a walk works with whatever
 * was gathered.
 */
#include "platform/forms/browsegrid.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include "platform/core/guard.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

namespace {
// Remembers where a table stands and puts it back, with its signals held back, so that
// a grid can read rows without any window seeing the table move.
class KeepPosition {
public:
    // A table at its end has no record to return to, so 0 marks that case. The signals stay
    // blocked through the move back too, because m_block is destroyed only after the destructor's
    // body has run.
    explicit KeepPosition(WorkArea& wa) : m_wa(wa), m_block(&wa), m_recno(wa.eof() ? 0 : wa.recno()) {}
    ~KeepPosition() {
        // A destructor may not throw, so a failed move back is swallowed here; otherwise the
        // program would be terminated.
        try {
            if (m_recno > 0) {
                m_wa.go(m_recno);
            } else {
                // Standing at the end means one step past the last row. When goBottom already
                // reports the end, there is no row to step from.
                m_wa.goBottom();
                if (!m_wa.eof()) m_wa.skip(1);
            }
        } catch (...) {
        }
    }

private:
    WorkArea& m_wa;
    QSignalBlocker m_block;
    qint64 m_recno;
};
} // namespace

WorkAreaModel::WorkAreaModel(WorkArea* table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {
    setTable(table);
}

// Everything derived from the former rows is dropped within one reset. The first batch comes in
// after endResetModel as an ordinary insertion, since an insertion may not be nested in a reset.
void WorkAreaModel::setTable(WorkArea* table) {
    beginResetModel();
    m_table = table;
    m_fieldIdx.clear();
    for (const auto& c : m_columns) m_fieldIdx << (table ? table->fieldIndex(c.field) : -1);
    m_recnos.clear();
    m_rowOf.clear();
    m_firstSerial = 0;
    m_values.clear();
    // Without a table nothing can be fetched, so canFetchMore answers false from the start.
    m_complete = table == nullptr;
    m_atTop = true;
    endResetModel();
    fetch(kBatch);  // the first screenful at once; the rest as the view scrolls
    // reload() passes through here with the same table; the unique connection keeps one change
    // from running invalidateValues several times.
    if (table)
        connect(table, &WorkArea::changed, this, &WorkAreaModel::invalidateValues, Qt::UniqueConnection);
}

void WorkAreaModel::reload() { setTable(m_table); }

// Drops all cached text but keeps the row list. The view then asks data() again, which reads back
// only the rows wanted and a few ahead.
void WorkAreaModel::invalidateValues() {
    m_values.clear();
    if (!m_recnos.isEmpty()) emit dataChanged(index(0, 0), index(int(m_recnos.size()) - 1, columnCount() - 1));
}

int WorkAreaModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_recnos.size()); }
int WorkAreaModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant WorkAreaModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size()) return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, o, role);
}

bool WorkAreaModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !m_complete; }

void WorkAreaModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    // fetch takes a total, not an increment: with 256 rows held this asks for 512.
    fetch(int(m_recnos.size()) + kBatch);
}

// Extends the stretch downwards until it holds `atLeast` rows or the table ends. The view is told
// only after the guard, when the table already stands on its own row again.
void WorkAreaModel::fetch(int atLeast) {
    if (m_complete || !m_table) return;
    QList<qint64> more;
    // Rows are read inside paint and scroll events: a table that cannot be read ends the
    // walk there (the error goes to the error trap) instead of leaving the event.
    ErrorTrap::guard(QStringLiteral("grid"), [&] {
        KeepPosition keep(*m_table);
        if (m_recnos.isEmpty()) {
            m_table->goTop();
        } else {
            m_table->go(m_recnos.last());
            m_table->skip(1);
        }
        while (!m_table->eof() && m_recnos.size() + more.size() < atLeast) {
            more << m_table->recno();
            m_table->skip(1);
        }
        // Noted as soon as the end is touched: a table of exactly 256 rows is complete after the
        // first batch and needs no empty second one.
        if (m_table->eof()) m_complete = true;
    });
    // Nothing came, whether at the end or through a failed read: fetching stops, or the view would
    // keep asking for the same rows.
    if (more.isEmpty()) {
        m_complete = true;
        return;
    }
    insertRows(more, false);
}

// Serials let rows go in front without renumbering those held. With 100 rows from serial 0, 20
// rows put before them take serials -20 to -1 and m_firstSerial becomes -20, so the old first row,
// still serial 0, is now row 20.
void WorkAreaModel::insertRows(const QList<qint64>& rows, bool before) {
    if (rows.isEmpty()) return;
    const int first = before ? 0 : int(m_recnos.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    if (before) {
        m_firstSerial -= rows.size();
        for (int i = 0; i < rows.size(); ++i) m_rowOf.insert(rows[i], m_firstSerial + i);
        m_recnos = rows + m_recnos;
    } else {
        for (qint64 r : rows) {
            m_rowOf.insert(r, m_firstSerial + m_recnos.size());
            m_recnos << r;
        }
    }
    endInsertRows();
}

// Steps back from the first held row, prepending so the batch ends up in table order. The count
// returned tells the grid how far to shift its scroll bar and rowOf when to stop.
int WorkAreaModel::fetchBefore(int n) {
    if (m_atTop || !m_table || m_recnos.isEmpty()) return 0;
    QList<qint64> more;
    ErrorTrap::guard(QStringLiteral("grid"), [&] {
        KeepPosition keep(*m_table);
        m_table->go(m_recnos.first());
        while (more.size() < n) {
            m_table->skip(-1);
            if (m_table->bof() || m_table->eof()) {
                m_atTop = true;
                break;
            }
            more.prepend(m_table->recno());
        }
    });
    insertRows(more, true);
    return int(more.size());
}

void WorkAreaModel::holdAround(qint64 recno) {
    QList<qint64> rows;
    bool top = false, end = false;
    ErrorTrap::guard(QStringLiteral("grid"), [&] {
        KeepPosition keep(*m_table);
        m_table->go(recno);
        int back = 0;
        while (back < kBatch) {
            m_table->skip(-1);
            if (m_table->bof()) break;
            ++back;
        }
        // At the first row the walk back stops on it (or, when the row asked for is hidden
        // and nothing before it shows, on that row): the stretch starts at the top.
        if (m_table->bof()) {
            top = true;
            m_table->goTop();
        }
        // Takes the rows counted on the way back, the row itself and a batch after it: 513 rows
        // with full batches, 260 when only 3 rows come before.
        while (!m_table->eof() && rows.size() < back + 1 + kBatch) {
            rows << m_table->recno();
            m_table->skip(1);
        }
        end = m_table->eof();
    });
    // Row numbers and indexes obtained before this point no longer hold.
    beginResetModel();
    m_recnos.clear();
    m_rowOf.clear();
    m_firstSerial = 0;
    m_values.clear();
    m_atTop = top;
    m_complete = end;
    endResetModel();
    insertRows(rows, false);
}

// Looks among the held rows first, then compares places in the order to decide between walking,
// jumping and giving up. It may extend or replace the stretch, so callers must not keep row
// numbers across the call.
int WorkAreaModel::rowOf(qint64 recno) {
    int row = rowIn(recno);
    if (row >= 0 || !m_table) return row;
    qint64 at = -1, first = -1, last = -1;
    ErrorTrap::guard(QStringLiteral("grid"), [&] {
        at = m_table->orderPosition(recno);
        if (!m_recnos.isEmpty()) {
            first = m_table->orderPosition(m_recnos.first());
            last = m_table->orderPosition(m_recnos.last());
        }
    });
    if (at < 0) return -1;  // the order does not hold the row
    // Without a place for both ends no distance can be measured, so a new stretch is held, unless
    // the rows held are already the whole table.
    if (m_recnos.isEmpty() || first < 0 || last < 0) {
        if (m_complete && m_atTop) return -1;
        holdAround(recno);
        return rowIn(recno);
    }
    if (at > last) {
        if (m_complete) return -1;
        // The reach is 2048 places: with the last held row at place 1000, place 3048 is walked to
        // and place 3049 starts a new stretch.
        if (at - last > kWalkReach) {
            holdAround(recno);
            return rowIn(recno);
        }
        // Walks on until the row is held or the stretch has passed its place.
        while ((row = rowIn(recno)) < 0 && !m_complete && m_table && m_table->orderPosition(m_recnos.last()) < at) {
            const int before = int(m_recnos.size());
            fetch(before + kBatch * 4);
            if (int(m_recnos.size()) == before) break;
        }
        return row;
    }
    if (at < first) {
        if (m_atTop) return -1;
        if (first - at > kWalkReach) {
            holdAround(recno);
            return rowIn(recno);
        }
        // A failed read leaves m_atTop false, so the test for 0 added rows is what ends this loop
        // then.
        while ((row = rowIn(recno)) < 0 && !m_atTop && m_table && m_table->orderPosition(m_recnos.first()) > at)
            if (fetchBefore(kBatch * 4) == 0) break;
        return row;
    }
    return -1;  // within the stretch but not shown (deleted, or the filter leaves it out)
}

void WorkAreaModel::readRows(int from, int to) const {
    if (!m_table) return;
    ErrorTrap::guard(QStringLiteral("grid"), [&] { readRowsNow(from, to); });
}

void WorkAreaModel::readRowsNow(int from, int to) const {
    KeepPosition keep(*m_table);
    for (int row = from; row <= to && row < m_recnos.size(); ++row) {
        const qint64 r = m_recnos[row];
        // Cached rows are passed over, so overlapping requests read only what is missing.
        if (m_values.contains(r)) continue;
        m_table->go(r);
        auto* vals = new QStringList;
        for (int c = 0; c < m_columns.size(); ++c) {
            QString t = m_fieldIdx[c] >= 0 ? text::rtrim(m_table->value(m_fieldIdx[c]).toText()) : QString();
            if (m_columns[c].maxChars > 0) t = t.left(m_columns[c].maxChars);
            vals->append(t);
        }
        // The cache owns the list from here on and may discard the least recently used ones beyond
        // 2048 rows.
        m_values.insert(r, vals);
    }
}

QVariant WorkAreaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const qint64 r = m_recnos.value(index.row());
    // Asking for row 100 reads rows 100 to 163, so the cells painted next are found in the cache.
    if (!m_values.contains(r)) readRows(index.row(), index.row() + 63);  // a screenful at a time
    const QStringList* vals = m_values.object(r);
    return vals ? vals->value(index.column()) : QVariant();
}

BrowseGrid::BrowseGrid(WorkArea* table, QList<GridColumn> columns, QWidget* parent)
    : QTableView(parent), m_model(new WorkAreaModel(table, std::move(columns), this)) {
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->setVisible(false);
    // Equal row heights let the scroll handler below turn a number of rows into pixels.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setAlternatingRowColors(true);
    setWordWrap(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        WorkArea* wa = m_model->table();
        const qint64 r = m_model->recnoAt(i.row());
        if (!wa || r <= 0) return;
        // The view has selected the clicked row itself, so the moved signal caused by this click
        // need not run followTable.
        m_following = true;
        const bool moved = ErrorTrap::guard(QStringLiteral("grid"), [&] { wa->go(r); });
        m_following = false;
        if (moved) emit rowChosen(r);
    });
    // Scrolled to the top of a stretch that does not start at the first row: the rows
    // before it come in above, the view staying on the rows it showed.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value > 0 || m_model->startsAtTop()) return;
        const int added = m_model->fetchBefore();
        // The bar counts rows or pixels, depending on the scroll mode. With 256 rows added at 20
        // pixels each it moves on by 5120 pixels, to where the former top row now lies.
        const int perRow = verticalScrollMode() == ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
        if (added > 0) verticalScrollBar()->setValue(value + added * perRow);
    });
    connectTable();
    followTable();
}

void BrowseGrid::setTable(WorkArea* table) {
    // The model comes first, because the two calls after it ask the model for its table.
    m_model->setTable(table);
    connectTable();
    followTable();
}

void BrowseGrid::connectTable() {
    // The former table's connection goes first, so that only the table now shown moves the
    // highlight.
    disconnect(m_moved);
    if (WorkArea* wa = m_model->table())
        m_moved = connect(wa, &WorkArea::moved, this, [this] {
            if (!m_following) followTable();
        });
}

void BrowseGrid::reload() {
    m_model->reload();
    followTable();
}

void BrowseGrid::followTable() {
    WorkArea* wa = m_model->table();
    if (!wa || wa->eof()) {
        clearSelection();
        return;
    }
    int row = m_model->rowOf(wa->recno());
    if (row < 0) {
        // A row the grid has not seen (appended, or the filter changed): read again.
        // rowOf may have held a new stretch: the model was reset.
        m_model->reload();
        row = m_model->rowOf(wa->recno());
    }
    // Still not found after a fresh read: the row is hidden, and no highlight is better than one
    // on another row.
    if (row < 0) {
        clearSelection();
        return;
    }
    const QModelIndex i = m_model->index(row, 0);
    // Setting the current index emits no clicked signal, so following the table does not move it
    // in turn.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

} // namespace hl
