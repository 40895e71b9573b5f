/*
 * Shows the rows of a work area in an editable grid and writes each edited cell straight back to
 * the table. The model takes a list of record numbers once, when it is built, and from then on
 * reads and writes by those numbers; a grid row is an index into that list. Values go out through
 * kindOf() and FormBinder::display() and come back through parseFor(). The window ties the two
 * positions together: it opens on the table's current row and moves the table whenever the grid's
 * current row changes.
 */
#include "items/browsewindow.h"
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include "platform/core/dates.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"

namespace hl {

namespace {
// Chooses how data() formats a field; a type not named here is shown as text.
FormBinder::Kind kindOf(const FieldDef& f) {
    switch (f.type) {
    case ftype::Numeric: case ftype::Float: case ftype::Double: case ftype::Integer: return FormBinder::Kind::Number;
    case ftype::Currency: return FormBinder::Kind::Money;
    case ftype::Date: return FormBinder::Kind::Date;
    case ftype::DateTime: return FormBinder::Kind::DateTime;
    case ftype::Logical: return FormBinder::Kind::Logical;
    case ftype::Memo: return FormBinder::Kind::Memo;
    default: return FormBinder::Kind::Text;
    }
}

// The typed text as a value of the field's type; false when it is none.
bool parseFor(const FieldDef& f, const QString& text, Value* out) {
    // The numeric, date and logical cases read the trimmed text; the default case stores the text
    // as typed, blanks included.
    const QString t = text.trimmed();
    switch (f.type) {
    case ftype::Numeric: case ftype::Float: case ftype::Double: {
        bool ok = true;
        // An empty cell counts as 0. Other text is read by the user's locale: where the comma is
        // the decimal sign, "1,5" gives 1.5.
        const double d = t.isEmpty() ? 0 : QLocale().toDouble(t, &ok);
        if (!ok) return false;
        *out = Value(d);
        return true;
    }
    case ftype::Integer: {
        bool ok = true;
        // Whole numbers only: "12" gives 12, while "1.5" is refused. A refusal still sets *out, so
        // the caller must look at the answer before using the value.
        const qint64 n = t.isEmpty() ? 0 : t.toLongLong(&ok);
        *out = Value(n);
        return ok;
    }
    case ftype::Currency: {
        Money m;
        if (!parseTypedAmount(t, &m)) return false;
        *out = Value(m);
        return true;
    }
    case ftype::Date: {
        const QDate d = dates::parse(t);
        // An empty text is let through; any other text must parse to a valid date.
        if (!t.isEmpty() && !d.isValid()) return false;
        *out = Value(d);
        return true;
    }
    // Never refused: "true", "T" and "yes" give true, and everything else, an empty text included,
    // gives false.
    case ftype::Logical: *out = Value(t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)); return true;
    default: *out = Value(text); return true;
    }
}
} // namespace

const QList<std::pair<QString, QString>>& ItemBrowseModel::columns() {
    // Built on the first call and shared afterwards. Each pair is a field name and the heading
    // shown above its column.
    static const QList<std::pair<QString, QString>> c = [] {
        QList<std::pair<QString, QString>> out{
            {"name", "Item NAME"}, {"id", "Item ID"}, {"desc", "Description"}, {"category", "Category"},
            {"scategory", "Subcategory"}, {"manuf", "Manufacturer"}, {"pattern", "Pattern"}, {"condition", "Condition"},
            {"color", "Color"}, {"location", "Location"}, {"issuedate", "Issue Date"}, {"weight", "Weight"},
            {"material", "Material"}, {"circa", "Circa"}, {"acq_date", "Acquisition Date"}, {"where_acq", "Where Acquired"},
            {"dimension", "Dimensions"}, {"cost", "Cost"}, {"shipcost", "Shipping Cost"}, {"othcost1", "Other Cost 1"},
            {"othcost2", "Other Cost2"}, {"value", "Value"}, {"sellprice", "Retail Price"}, {"dlrprice", "Dealer Price"},
            {"memo1", "Long Description(memo)"}, {"apprasmemo", "Appraisal Memo"}, {"conditmemo", "Detailed Condition"},
            {"provenance", "Provenance"}, {"restormemo", "Restoration Memo"}};
        // The field name pads the number to two digits and the heading does not: 3 gives
        // "userdef03" and "User Field 3", 10 gives "userdef10" and "User Field 10".
        for (int i = 1; i <= 10; ++i)
            out.append({QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("User Field %1").arg(i)});
        return out;
    }();
    return c;
}

ItemBrowseModel::Columns ItemBrowseModel::everyField(const WorkArea& table) {
    Columns out;
    // The field name serves as the heading too, so a table without prepared headings can be
    // browsed.
    for (const FieldDef& f : table.fields()) out.append({f.name, f.name});
    return out;
}

ItemBrowseModel::ItemBrowseModel(WorkArea& items, Ui& ui, QObject* parent) : ItemBrowseModel(items, ui, columns(), parent) {}

ItemBrowseModel::ItemBrowseModel(WorkArea& items, Ui& ui, Columns cols, QObject* parent)
    : QAbstractTableModel(parent), m_items(items), m_ui(ui), m_columns(std::move(cols)) {
    // Kept parallel to m_columns. A column with a negative index stays in the grid, but data()
    // leaves it blank and flags() does not make it editable.
    for (const auto& c : m_columns) m_fields << items.fieldIndex(c.first);
    // The walk below moves the table through all its shown rows; with its signals blocked,
    // whatever is connected to it does not follow each step.
    const QSignalBlocker quiet(&m_items);
    // 0 stands for "past the last row"; the table then ends on its first row instead of returning
    // to a record.
    const qint64 here = m_items.eof() ? 0 : m_items.recno();
    // The order and filter in force now fix the grid's rows. An edit that changes a sort key
    // therefore does not move a row under the user, and rows added later do not appear.
    for (m_items.goTop(); !m_items.eof(); m_items.skip(1)) m_recnos << m_items.recno();
    if (here > 0) m_items.go(here);
    else m_items.goTop();
}

QVariant ItemBrowseModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int f = m_fields.value(index.column(), -1);
    if (f < 0) return {};
    const FieldDef& def = m_items.fields()[f];
    const Value v = m_items.valueAt(m_recnos[index.row()], f);
    QString t = FormBinder::display(kindOf(def), v);
    // A cell shows one line, so line ends become blanks and the outer blanks go. The edit role
    // gets the text unchanged, with its line ends.
    if (role == Qt::DisplayRole) t = t.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    return t;
}

QVariant ItemBrowseModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 by their place in the grid, not by record number.
    if (o == Qt::Vertical) return section + 1;
    return m_columns.value(section).second;
}

Qt::ItemFlags ItemBrowseModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Asked anew on each call, so a table that stops being writable stops offering its cells for
    // editing.
    if (m_fields.value(index.column(), -1) >= 0 && m_items.isWritable()) f |= Qt::ItemIsEditable;
    return f;
}

bool ItemBrowseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    const int f = m_fields.value(index.column(), -1);
    if (f < 0) return false;
    const FieldDef& def = m_items.fields()[f];
    Value v;
    // Checked before the table is touched: "abc" typed into a cost gives a message under the
    // column's heading, and the stored value stays.
    if (!parseFor(def, value.toString(), &v)) {
        m_ui.message(QStringLiteral("\"%1\" is no valid value for %2.").arg(value.toString(), m_columns[index.column()].second),
                     QStringLiteral("Browse Items"), Icon::Warning);
        return false;
    }
    try {
        m_items.putAt(m_recnos[index.row()], def.name, v);
    } catch (const Error& e) {
        // A text too long, a character the code page lacks, a row another desktop holds:
        // said, and the item keeps what it had.
        m_ui.message(e.message(), QStringLiteral("Browse Items"), Icon::Warning);
        return false;
    }
    // Sent only after the write succeeded; the view then reads the cell again through data() and
    // shows the value as stored.
    emit dataChanged(index, index);
    return true;
}

BrowseWindow::BrowseWindow(WorkArea& items, Ui& ui, QWidget* parent)
    : BrowseWindow(items, ui, ItemBrowseModel::columns(), QStringLiteral("Browse Items"), parent) {}

BrowseWindow::BrowseWindow(WorkArea& items, Ui& ui, const ItemBrowseModel::Columns& columns, const QString& title,
                           QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_items(items) {
    setObjectName(QStringLiteral("browseobjects"));
    setWindowTitle(title);
    setModal(true);
    m_model = new ItemBrowseModel(items, ui, columns, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdBrowse"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts with a double click, the platform's edit key or simply by typing in the cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setDefaultSectionSize(130);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(m_grid);
    // The model must exist by now, as it turns the current record into a grid row. A table past
    // its last row starts at row 0, and qMax() below does the same for a negative row.
    const int start = items.eof() ? 0 : m_model->rowOf(items.recno());
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(qMax(0, start), 0));
    // Connected after setModel(), which creates the selection model, and after the first
    // setCurrentIndex(), so that opening the window does not itself move the table.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(QStringLiteral("browseobjects"), [this](const QModelIndex& now, const QModelIndex&) {
                // The current index turns invalid when the grid has no current cell; the table
                // then stays where it is.
                if (now.isValid()) m_items.go(m_model->recnoAt(now.row()));
            }));
    resize(1000, 560);
}

// Returns once the window is closed; the table is then on the row the user last stood on in the
// grid.
void BrowseWindow::run(WorkArea& items, Ui& ui, QWidget* parent) {
    BrowseWindow w(items, ui, parent);
    w.exec();
}

} // namespace hl
