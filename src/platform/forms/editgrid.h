#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include "platform/table/workarea.h"

namespace hl {

// Where an editable grid reads and writes its cells: the rows are those of an open table
// in its present order (deleted rows hidden); the cells are read and written through the
// source, so a buffered table shows its pending values and every typed text goes through
// the same checks as the screen's boxes.
class GridSource {
public:
    virtual ~GridSource() = default;
    virtual WorkArea* table() const = 0;
    // What a cell shows.
    virtual QString cellText(qint64 recno, const QString& field) const = 0;
    // Stores a typed cell; false when it was refused (the user was told why).
    virtual bool writeCell(qint64 recno, const QString& field, const QString& caption, const QString& text) = 0;
};

struct EditColumn {
    QString field;
    QString caption;
    bool sorts = false;  // a header shown in red that orders the table when clicked
};

// The rows of a GridSource as a table model, every cell editable in place. The vertical
// header is the record mark: it points at the table's current row.
class EditGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EditGridModel(GridSource& source, QList<EditColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The rows again from the table (after an append, a delete, a new order).
    void reload();
    qint64 recnoAt(int row) const { return m_recnos.value(row); }
    int rowOf(qint64 recno) const { return int(m_recnos.indexOf(recno)); }
    const QList<EditColumn>& columns() const { return m_columns; }
    // The record mark moved.
    void markChanged();

signals:
    // A typed cell was refused (the user was told); the grid opens it again with the typing.
    void refused(const QModelIndex& index, const QString& text);

private:
    GridSource& m_source;
    QList<EditColumn> m_columns;
    QList<qint64> m_recnos;
};

// The editable browse grid: the table's current row is the grid's current row both ways,
// a click on a red header orders the table by the tag of that column, memo cells are
// edited in a multi-line editor.
class EditGrid : public QTableView {
    Q_OBJECT
public:
    EditGrid(GridSource& source, QList<EditColumn> columns, QWidget* parent = nullptr);
    EditGridModel* gridModel() const { return m_model; }
    // Rows again from the table, the current row highlighted.
    void reload();
    void followTable();

signals:
    // A red header was clicked: the caller sets the order (tag = the column's field).
    void sortRequested(const QString& field);

private:
    GridSource& m_source;
    EditGridModel* m_model;
    bool m_moving = false;
};

} // namespace hl
