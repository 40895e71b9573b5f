#include "platform/forms/editgrid.h"
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include "platform/core/guard.h"

namespace hl {

namespace {
// Long texts keep their lines: their cells are edited in a multi-line box. A cell whose
// typing was refused opens again with that typing, so nothing typed is lost.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(GridSource& source, QObject* parent) : QStyledItemDelegate(parent), m_source(source) {}
    void keepTyping(const QModelIndex& index, const QString& text) {
        m_keptIndex = index;
        m_kept = text;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!isMemo(index)) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* e = new QPlainTextEdit(parent);
        e->setTabChangesFocus(true);
        e->setMinimumHeight(80);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QString t = index.data(Qt::EditRole).toString();
        if (m_keptIndex.isValid() && m_keptIndex == index) {
            t = m_kept;
            m_keptIndex = QPersistentModelIndex();
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
            e->setPlainText(t);
        else
            editor->setProperty("text", t);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
            model->setData(index, e->toPlainText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QRect r = option.rect;
        if (qobject_cast<QPlainTextEdit*>(editor)) r.setHeight(qMax(r.height(), 80));
        editor->setGeometry(r);
        (void)index;
    }

private:
    bool isMemo(const QModelIndex& index) const {
        const auto* model = qobject_cast<const EditGridModel*>(index.model());
        WorkArea* t = m_source.table();
        if (!model || !t) return false;
        const FieldDef* f = t->field(model->columns().value(index.column()).field);
        return f && f->isMemo();
    }
    GridSource& m_source;
    mutable QPersistentModelIndex m_keptIndex;
    QString m_kept;
};

// Walks the table without anyone watching it seeing it move, and puts it back.
QList<qint64> visibleRows(WorkArea& t) {
    QList<qint64> rows;
    const QSignalBlocker block(&t);
    const qint64 here = t.eof() ? 0 : t.recno();
    for (t.goTop(); !t.eof(); t.skip(1)) rows << t.recno();
    if (here > 0) t.go(here);
    return rows;
}
} // namespace

EditGridModel::EditGridModel(GridSource& source, QList<EditColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(std::move(columns)) {
    reload();
}

void EditGridModel::reload() {
    beginResetModel();
    m_recnos.clear();
    if (WorkArea* t = m_source.table()) ErrorTrap::guard(QStringLiteral("grid"), [&] { m_recnos = visibleRows(*t); });
    endResetModel();
}

void EditGridModel::markChanged() {
    if (!m_recnos.isEmpty()) emit headerDataChanged(Qt::Vertical, 0, int(m_recnos.size()) - 1);
}

int EditGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_recnos.size()); }
int EditGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant EditGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const qint64 r = m_recnos.value(index.row());
    const QString field = m_columns.value(index.column()).field;
    QString t;
    ErrorTrap::guard(QStringLiteral("grid"), [&] { t = m_source.cellText(r, field); });
    if (role == Qt::DisplayRole) t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

bool EditGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const qint64 r = m_recnos.value(index.row());
    const EditColumn& c = m_columns.value(index.column());
    if (value.toString() == m_source.cellText(r, c.field)) return true;
    bool ok = false;
    ErrorTrap::guard(QStringLiteral("grid"), [&] { ok = m_source.writeCell(r, c.field, c.caption, value.toString()); });
    if (ok)
        emit dataChanged(index, index);
    else
        emit refused(index, value.toString());
    return ok;
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant EditGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size()) return {};
        if (role == Qt::DisplayRole) return m_columns[section].caption;
        if (role == Qt::ForegroundRole && m_columns[section].sorts) return QColor(Qt::red);
        return {};
    }
    if (role == Qt::DisplayRole) {
        WorkArea* t = m_source.table();
        const bool current = t && !t->eof() && t->recno() == m_recnos.value(section);
        return current ? QStringLiteral("\u25B6") : QString();
    }
    return {};
}

EditGrid::EditGrid(GridSource& source, QList<EditColumn> columns, QWidget* parent)
    : QTableView(parent), m_source(source), m_model(new EditGridModel(source, std::move(columns), this)) {
    setModel(m_model);
    auto* cells = new CellDelegate(source, this);
    setItemDelegate(cells);
    connect(m_model, &EditGridModel::refused, this, [this, cells](const QModelIndex& index, const QString& text) {
        cells->keepTyping(index, text);
        const QPersistentModelIndex again(index);
        QTimer::singleShot(0, this, [this, again] {
            if (!again.isValid()) return;
            setCurrentIndex(again);
            edit(again);
        });
    });
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const EditColumn c = m_model->columns().value(section);
        if (c.sorts) emit sortRequested(c.field);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        WorkArea* t = m_source.table();
        const qint64 r = m_model->recnoAt(now.row());
        if (!t || r <= 0 || m_moving || (!t->eof() && t->recno() == r)) return;
        m_moving = true;
        ErrorTrap::guard(QStringLiteral("grid"), [&] { t->go(r); });
        m_moving = false;
        m_model->markChanged();
    });
    if (WorkArea* t = source.table())
        connect(t, &WorkArea::moved, this, [this] {
            if (!m_moving) followTable();
        });
    followTable();
}

void EditGrid::reload() {
    m_model->reload();
    followTable();
}

void EditGrid::followTable() {
    WorkArea* t = m_source.table();
    m_model->markChanged();
    if (!t || t->eof()) return;
    int row = m_model->rowOf(t->recno());
    if (row < 0) {
        m_model->reload();
        row = m_model->rowOf(t->recno());
    }
    if (row < 0) return;
    m_moving = true;
    const int col = qMax(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, col));
    scrollTo(m_model->index(row, col));
    m_moving = false;
}

} // namespace hl
