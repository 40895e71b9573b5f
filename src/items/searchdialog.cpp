/*
 * Asks for a word or phrase, runs ItemSearch over the items table's file, shows a copy of the rows
 * found in a grid and answers the serial number of one of them. search() commits the box through
 * the binder, replaces m_results and hands the new table to ResultsModel, which only borrows it.
 * The model must therefore be given null before m_results is replaced or freed. closeSearch()
 * takes the answer while the rows and the grid's current index still exist.
 */
#include "items/searchdialog.h"
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "items/search.h"
#include "platform/core/guard.h"
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

// The search's result set in the grid: every column of every hit. Typing into a cell
// changes the result set only.
class ResultsModel : public QAbstractTableModel {
public:
    explicit ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The model does not own the rows. The reset makes the grid drop its current index, so a
    // caller that needs the chosen row must read it first.
    void setRows(MemTable* rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows ? m_rows->count() : 0; }
    int columnCount(const QModelIndex& = {}) const override { return m_rows ? int(m_rows->fields().size()) : 0; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!m_rows || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        const QString t = m_rows->row(i.row()).value(i.column()).toText();
        // The grid shows a long text on one line, while the edit role hands it out with its line
        // breaks and outer blanks.
        return role == Qt::DisplayRole ? QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed() : t;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return section + 1;
        return m_rows ? m_rows->fields().value(section).name : QString();
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override { return QAbstractTableModel::flags(i) | Qt::ItemIsEditable; }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (!m_rows || role != Qt::EditRole) return false;
        // Grid rows count from 0 and go() from 1, so row 0 is record 1; set() then writes into the
        // record go() moved to.
        m_rows->go(i.row() + 1);
        m_rows->set(i.column(), Value(v.toString()));
        emit dataChanged(i, i);
        return true;
    }

private:
    MemTable* m_rows = nullptr;
};

// Makes the widgets as children of `dialog`, which owns them. The buttons are not connected here:
// that is left to the caller, and the placing to layOutSearch().
SearchParts searchParts(QWidget* dialog) {
    SearchParts p;
    p.intro = new QLabel(QStringLiteral(
        "Using this screen you can search for items.  Enter a word or phrase in the search field fo the left.  Click the "
        "Search button and every field of every item in this collection will be searched."), dialog);
    p.intro->setWordWrap(true);
    p.ask = new QLabel(QStringLiteral("Enter word or phrase to search for (up to 50 characters)"), dialog);
    p.ask->setWordWrap(true);
    p.box = new QLineEdit(dialog);
    p.box->setObjectName(QStringLiteral("txtSearchText"));
    p.box->setAccessibleName(p.ask->text());
    p.ask->setBuddy(p.box);
    p.search = new QPushButton(QStringLiteral("Search"), dialog);
    p.search->setObjectName(QStringLiteral("cmdSearch"));
    p.search->setDefault(true);
    p.close = new QPushButton(QStringLiteral("Close"), dialog);
    p.close->setObjectName(QStringLiteral("cmdClose"));
    p.hint = new QLabel(QStringLiteral("To display a \"found\" item in the Item screen click once on that item in the search "
                                       "results and click the close button."), dialog);
    p.hint->setObjectName(QStringLiteral("lblHint"));
    p.hint->setWordWrap(true);
    p.grid = new QTableView(dialog);
    p.grid->setObjectName(QStringLiteral("grdResults"));
    p.grid->setAccessibleName(QStringLiteral("Search results"));
    p.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    p.grid->horizontalHeader()->setDefaultSectionSize(140);
    p.grid->verticalHeader()->setDefaultSectionSize(22);
    return p;
}

void layOutSearch(QWidget* dialog, const SearchParts& p, QLabel* countCaption, QLineEdit* count) {
    auto* top = new QGridLayout;
    // With a count box the buttons stand in columns 2 and 3, without it in 1 and 2. countCaption
    // is used only together with `count` and must then be given too.
    const int extra = count ? 1 : 0;
    top->addWidget(p.ask, 0, 0);
    top->addWidget(p.box, 1, 0);
    if (count) {
        top->addWidget(countCaption, 0, 1);
        top->addWidget(count, 1, 1);
    }
    top->addWidget(p.search, 1, 1 + extra);
    top->addWidget(p.close, 1, 2 + extra);
    top->setColumnStretch(0, 1);
    auto* lay = new QVBoxLayout(dialog);
    lay->addWidget(p.intro);
    lay->addLayout(top);
    lay->addWidget(p.hint);
    lay->addWidget(p.grid, 1);
}

SearchDialog::SearchDialog(ScreenServices& services, const AutoCompleteStore* autocomplete, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint),
      m_services(services), m_binder(std::make_unique<FormBinder>(services.workspace(), services.ui())) {
    setObjectName(QStringLiteral("search2"));
    setWindowTitle(QStringLiteral("Search  for Items"));
    setModal(true);
    setSizeGripEnabled(true);
    m_binder->setFocusColors(services.state().bcget, services.state().bclost);

    const SearchParts parts = searchParts(this);
    m_hint = parts.hint;
    m_grid = parts.grid;
    m_box = parts.box;
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("txtFound"));
    m_count->setReadOnly(true);
    m_count->setFocusPolicy(Qt::NoFocus);
    m_count->setMaximumWidth(90);
    auto* found = new QLabel(QStringLiteral("# Found"), this);
    found->setBuddy(m_count);
    m_count->setAccessibleName(found->text());
    m_model = new ResultsModel(this);
    m_grid->setModel(m_model);
    layOutSearch(this, parts, found, m_count);

    // The box edits the collection's last search text: it is offered again next time.
    BindOptions o;
    o.maxLength = 50;
    o.selectAllOnEntry = true;
    if (autocomplete) {
        auto* a = AutoComplete::attach(m_box, autocomplete, QStringLiteral("txtsearchtext"), AutoCompleteStore::Order::MostRecent);
        // Remembering hangs on the binder's write of the box, not on the Search button, as
        // closeSearch() commits the box too.
        o.afterWrite = [a] { a->rememberText(); };
    }
    WorkArea* cfg = services.workspace().find(tables::config);
    // A work area standing past its last row is moved to the first. If it is still at the end, the
    // table is empty and there is no row to bind to, so the box gets the limit of 50 directly.
    if (cfg && cfg->eof()) cfg->goTop();
    if (cfg && !cfg->eof()) m_binder->bindText(m_box, tables::config, QStringLiteral("clstsearch"), o);
    else m_box->setMaxLength(50);
    // Enter while the list of remembered texts is open searches for the box's text, as it
    // does with the list closed: Search is the default button.
    if (QCompleter* c = m_box->completer()) c->popup()->installEventFilter(this);
    m_binder->refresh();
    // Must follow refresh(), which puts the stored text into the box.
    m_box->setText(m_box->text().trimmed());
    m_count->setText(QStringLiteral("0"));
    m_hint->setVisible(false);
    m_grid->setVisible(false);

    connect(parts.search, &QPushButton::clicked, this, guarded(QStringLiteral("search2.cmdSearch"), [this](bool) { search(); }));
    connect(parts.close, &QPushButton::clicked, this, guarded(QStringLiteral("search2.cmdClose"), [this](bool) { closeSearch(); }));
    resize(900, 560);
}

// Defined here because destroying the unique_ptr members needs the full FormBinder and MemTable,
// which the header only declares.
SearchDialog::~SearchDialog() = default;

// m_answer is set only by closeSearch(), so a dialog that ends in another way answers -1.
qint64 SearchDialog::run(ScreenServices& services, const AutoCompleteStore* autocomplete, QWidget* parent) {
    SearchDialog dlg(services, autocomplete, parent);
    dlg.exec();
    return dlg.m_answer;
}

int SearchDialog::hitCount() const { return m_results ? m_results->count() : 0; }

// Without a current cell the first hit counts. When the second of three hits is clicked, the
// current index has row 1 and row(1) gives that hit: row() counts from 0, unlike go().
qint64 SearchDialog::chosenSerial() const {
    if (!m_results || m_results->count() == 0) return -1;
    const QModelIndex at = m_grid->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    return m_results->row(row).value(m_results->fieldIndex(QStringLiteral("serialno"))).toInt();
}

// QDialog itself would answer Esc with reject(), passing closeSearch() by and leaving the answer
// at -1.
void SearchDialog::keyPressEvent(QKeyEvent* e) {
    // Esc presses "Close".
    if (e->key() == Qt::Key_Escape) {
        ErrorTrap::guard(QStringLiteral("search2.cmdClose"), [this] { closeSearch(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    QCompleter* c = m_box->completer();
    if (c && watched == c->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            c->popup()->hide();
            ErrorTrap::guard(QStringLiteral("search2.cmdSearch"), [this] { search(); });
            // The key stops here; the completer would otherwise act on it too and could put the
            // list's marked entry into the box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::search() {
    // When the commit fails nothing is searched, and the earlier results stay in the grid.
    if (!m_binder->commit(m_box)) return;
    const QString text = m_box->text().trimmed();
    m_box->setText(text);
    Workspace& ws = m_services.workspace();
    WorkArea& v = ws[tables::items];
    const ItemSearch s(text);
    // Assigning m_results below frees the former rows, so the model lets go of them first.
    m_model->setRows(nullptr);
    // A text that cannot match, such as a box of blanks, gives a copy with no rows rather than a
    // null m_results, and so ends in the same branch as a search without hits.
    m_results = copyRows(v, s.isSearchable() ? s.run(v.path()) : QList<qint64>());
    m_count->setText(QString::number(m_results->count()));
    if (m_results->count() == 0) {
        m_hint->setVisible(false);
        m_grid->setVisible(false);
        m_services.ui().note(QStringLiteral("No Items Found that Match........"), 3000);
        m_box->setFocus();
        return;
    }
    m_model->setRows(m_results.get());
    m_hint->setVisible(true);
    m_grid->setVisible(true);
    // The first hit becomes the current row, which Close answers until the user picks another.
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

// The outcome of commit() is not looked at, so the dialog closes even when the write fails. The
// answer must be taken before setRows(nullptr) clears the current index and before the rows are
// freed; otherwise chosenSerial() would fall back to the first hit or to -1.
void SearchDialog::closeSearch() {
    m_binder->commit(m_box);
    m_answer = chosenSerial();
    m_model->setRows(nullptr);
    m_results.reset();
    accept();
}

} // namespace hl
