#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QList>

class QTableView;

namespace hl {

class Ui;
class WorkArea;

// The browse window's model: the item table's rows in its present order and filter under
// fixed headings; a cell typed into is written into the item's field at once. Rows can be
// neither added nor deleted here (a row added here would have no serial or online number).
class ItemBrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Columns = QList<std::pair<QString, QString>>;
    ItemBrowseModel(WorkArea& items, Ui& ui, QObject* parent = nullptr);
    // Over other fields (of another table): `columns` gives each field and its heading.
    ItemBrowseModel(WorkArea& table, Ui& ui, Columns columns, QObject* parent = nullptr);

    // The fields and headings of the browse window, in its order.
    static const Columns& columns();
    // Every field of `table`, in its order, headed by its name.
    static Columns everyField(const WorkArea& table);

    int rowCount(const QModelIndex& = {}) const override { return int(m_recnos.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(m_columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    qint64 recnoAt(int row) const { return m_recnos.value(row); }
    int rowOf(qint64 recno) const { return int(m_recnos.indexOf(recno)); }

private:
    WorkArea& m_items;
    Ui& m_ui;
    Columns m_columns;
    QList<qint64> m_recnos;
    QList<int> m_fields;
};

// `browseobjects`: the browse window "Browse Items" over the item table, starting on the
// current item; the row current when it closes is the current item.
class BrowseWindow : public QDialog {
    Q_OBJECT
public:
    BrowseWindow(WorkArea& items, Ui& ui, QWidget* parent = nullptr);
    // Over the given columns of another table, under `title`.
    BrowseWindow(WorkArea& table, Ui& ui, const ItemBrowseModel::Columns& columns, const QString& title,
                 QWidget* parent = nullptr);
    static void run(WorkArea& items, Ui& ui, QWidget* parent);
    QTableView* grid() const { return m_grid; }
    ItemBrowseModel* model() const { return m_model; }

private:
    WorkArea& m_items;
    ItemBrowseModel* m_model;
    QTableView* m_grid;
};

} // namespace hl
