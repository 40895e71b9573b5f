/*
 * Shows a table's rows in a grid by walking the table itself: fetch collects record numbers in
 * batches, and data fills a cache of cell texts, keyed by record number, when a row is painted.
 * Both borrow the table's own cursor, so their walks run inside KeepPosition and an error guard.
 * Control goes two ways: a click moves the table, and the table's moved signal brings the
 * highlight back through followTable. Changed values only empty the cache, while a changed set of
 * rows needs reload.
 */
#include "platform/forms/browsegrid.h"
#include <QHeaderView>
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
    // Zero marks that the table stood at its end, so the destructor must rebuild that position
    // instead of going to a record.
    explicit KeepPosition(WorkArea& wa) : m_wa(wa), m_block(&wa), m_recno(wa.eof() ? 0 : wa.recno()) {}
    ~KeepPosition() {
        // A destructor must not throw, so a failed restore is swallowed. This body runs before
        // m_block is destroyed, which keeps the table silent on the way back too.
        try {
            if (m_recno > 0) {
                m_wa.go(m_recno);
            } else {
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

void WorkAreaModel::setTable(WorkArea* table) {
    beginResetModel();
    m_table = table;
    m_fieldIdx.clear();
    // Field positions are looked up once per table. For a negative one readRowsNow stores blank
    // text, so the columns stay lined up.
    for (const auto& c : m_columns) m_fieldIdx << (table ? table->fieldIndex(c.field) : -1);
    m_recnos.clear();
    m_rowOf.clear();
    m_values.clear();
    m_complete = table == nullptr;
    endResetModel();
    // This must come after endResetModel: fetch announces inserted rows, which a model may not do
    // inside a reset.
    fetch(kBatch);  // the first screenful at once; the rest as the view scrolls
    // reload passes the same table again; the unique connection keeps invalidateValues from being
    // connected twice.
    if (table)
        connect(table, &WorkArea::changed, this, &WorkAreaModel::invalidateValues, Qt::UniqueConnection);
}

void WorkAreaModel::reload() { setTable(m_table); }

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
    fetch(int(m_recnos.size()) + kBatch);
}

// atLeast is a total, not an increment: with 256 rows known, fetchMore asks for 512 and the walk
// adds up to 256. If an error ends the walk early, the rows collected so far are still inserted.
void WorkAreaModel::fetch(int atLeast) {
    if (m_complete || !m_table) return;
    QList<qint64> more;
    // Rows are read inside paint and scroll events: a table that cannot be read ends the
    // walk there (the error goes to the error trap) instead of leaving the event.
    ErrorTrap::guard(QStringLiteral("grid"), [&] {
        // The scope ends with the lambda, so the table is back in place before the views hear of
        // new rows.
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
        if (m_table->eof()) m_complete = true;
    });
    // No progress counts as the end, even after a failed read; otherwise rowOf would loop forever.
    if (more.isEmpty()) {
        m_complete = true;
        return;
    }
    const int first = int(m_recnos.size());
    // The exact range is announced before m_recnos grows: 256 known and 256 new rows give rows 256
    // to 511.
    beginInsertRows({}, first, first + int(more.size()) - 1);
    for (qint64 r : more) {
        m_rowOf.insert(r, int(m_recnos.size()));
        m_recnos << r;
    }
    endInsertRows();
}

// Rows are found in table order, so a record near the end pulls in those before it, up to 1024 a
// step. The loop ends because fetch either adds rows or sets m_complete.
int WorkAreaModel::rowOf(qint64 recno) {
    while (true) {
        auto it = m_rowOf.constFind(recno);
        if (it != m_rowOf.constEnd()) return *it;
        if (m_complete || !m_table) return -1;
        fetch(int(m_recnos.size()) + kBatch * 4);
    }
}

void WorkAreaModel::readRows(int from, int to) const {
    if (!m_table) return;
    ErrorTrap::guard(QStringLiteral("grid"), [&] { readRowsNow(from, to); });
}

void WorkAreaModel::readRowsNow(int from, int to) const {
    KeepPosition keep(*m_table);
    for (int row = from; row <= to && row < m_recnos.size(); ++row) {
        const qint64 r = m_recnos[row];
        if (m_values.contains(r)) continue;
        m_table->go(r);
        auto* vals = new QStringList;
        for (int c = 0; c < m_columns.size(); ++c) {
            QString t = m_fieldIdx[c] >= 0 ? text::rtrim(m_table->value(m_fieldIdx[c]).toText()) : QString();
            if (m_columns[c].maxChars > 0) t = t.left(m_columns[c].maxChars);
            vals->append(t);
        }
        // The cache owns the list from here and drops the least recently used rows beyond 2048.
        m_values.insert(r, vals);
    }
}

QVariant WorkAreaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const qint64 r = m_recnos.value(index.row());
    // Reads this row and the 63 after it, skipping cached ones. A failed read leaves no entry, and
    // the cell stays blank.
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
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setAlternatingRowColors(true);
    setWordWrap(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        WorkArea* wa = m_model->table();
        const qint64 r = m_model->recnoAt(i.row());
        if (!wa || r <= 0) return;
        // While the flag is set, the moved signal caused by this click does not run followTable
        // for a row that is already selected.
        m_following = true;
        const bool moved = ErrorTrap::guard(QStringLiteral("grid"), [&] { wa->go(r); });
        m_following = false;
        if (moved) emit rowChosen(r);
    });
    connectTable();
    followTable();
}

void BrowseGrid::setTable(WorkArea* table) {
    m_model->setTable(table);
    connectTable();
    followTable();
}

void BrowseGrid::connectTable() {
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
        m_model->reload();
        row = m_model->rowOf(wa->recno());
    }
    // After one fresh read the row is still not among the visible ones, so the highlight goes away
    // instead of trying again.
    if (row < 0) {
        clearSelection();
        return;
    }
    const QModelIndex i = m_model->index(row, 0);
    // Selecting from code emits no clicked signal, so following the table cannot move it again.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

} // namespace hl
