/*
 * Runs a stock count through two windows that share one pair of tables. The manager opens the
 * tables, lists the count sets and moves the current record of the sets table to the row picked in
 * its grid; its buttons then act on that record. Viewing a set starts the capture window, whose
 * constructor reads the set number from the same record, so the record must still be current at
 * that moment. Whichever window holds the tables last closes them: the capture window when it
 * closes after a hand-over, otherwise the manager in its destructor.
 */
#include "reports/inventoryscreens.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/dates.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/forms/dialogparts.h"

namespace hl::reports {

namespace {

// Cells can't be edited and one whole row is selected at a time, so currentRow() alone tells the
// callers which record is meant.
QTableWidget* grid(const QStringList& heads, QWidget* parent) {
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setHorizontalHeaderLabels(heads);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Every cell carries its row's record number under Qt::UserRole. Deleting a capture and selecting
// a set read it back from column 0, so they depend neither on the row's position nor on the text
// shown. setItem() takes ownership and deletes the item it replaces, which lets a grid be refilled
// in place.
void put(QTableWidget* g, int row, int col, const QString& text, qint64 recno) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, recno);
    g->setItem(row, col, item);
}

// Format 'f' with no decimals keeps long item numbers readable: 36000291452 shows as those eleven
// digits, where the default format would give 3.60003e+10.
QString number(const Value& v) {
    return QString::number(v.toDouble(), 'f', 0);
}

} // namespace

// ---- the capture screen ----

CaptureWindow::CaptureWindow(const InventorySets& store, ScreenServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_store(store), m_services(services) {
    setObjectName(QStringLiteral("inventory"));
    setWindowTitle(QStringLiteral("Inventory Capture"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // m_store is a copy, but it refers to the same workspace as the manager's store. The tables
    // opened there are therefore usable here, and the copy stays valid after the dialog is
    // destroyed.
    WorkArea& sets = store.sets();
    m_set = store.currentSet();
    // Only the exact text "Use Item ID" gives the caption "ID"; any other text, or no current set,
    // gives "Barcode". The caption serves both the entry box and the grid column.
    const bool byId = !sets.eof() && sets.trimmed(QStringLiteral("barorid")) == QLatin1String("Use Item ID");
    const QString itemCaption = byId ? QStringLiteral("ID") : QStringLiteral("Barcode");
    auto* active = new QLabel(this);
    active->setObjectName(QStringLiteral("lblActiveSet"));
    auto* by = new QLabel(this);
    by->setObjectName(QStringLiteral("lblInventoryBy"));
    if (!sets.eof()) {
        // The description and the date go in through one two-argument arg() call, which fills both
        // places at once. With separate calls a description containing "%3" would swallow the
        // date.
        active->setText(QStringLiteral("Active Set - %1 %2 Created %3")
                            .arg(m_set)
                            .arg(sets.trimmed(QStringLiteral("desc")),
                                 dates::format(sets.value(QStringLiteral("datestart")).toDateTime().date())));
        by->setText(QStringLiteral("Inventory By- ") + sets.trimmed(QStringLiteral("barorid")));
    } else {
        active->setText(QStringLiteral("Active Set - none: start a set in Manage Inventory Sets"));
    }
    auto* itemCaptionLabel = new QLabel(itemCaption, this);
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("txtItem"));
    m_item->setValidator(new QDoubleValidator(0, 1e19, 0, m_item));
    itemCaptionLabel->setBuddy(m_item);
    auto* qtyCaption = new QLabel(QStringLiteral("Quantity"), this);
    m_qty = new QLineEdit(this);
    m_qty->setObjectName(QStringLiteral("txtQuantity"));
    // Unlike the item number, a quantity may be negative. Both validators allow no decimals.
    m_qty->setValidator(new QDoubleValidator(-1e9, 1e9, 0, m_qty));
    qtyCaption->setBuddy(m_qty);
    m_grid = reports::grid({QStringLiteral("Record #"), QStringLiteral("Date"), itemCaption, QStringLiteral("Quantity")}, this);
    m_grid->setObjectName(QStringLiteral("grdInventory"));
    auto* save = dialogButton(this, QStringLiteral("cmdSave"), QStringLiteral("Save && Close"));
    auto* resetButton = dialogButton(this, QStringLiteral("cmdReset"), QStringLiteral("Reset"), QStringLiteral("Reset"));
    resetButton->setAccessibleName(resetButton->toolTip());
    auto* undo = dialogButton(this, QStringLiteral("cmdUndo"), QStringLiteral("Undo"), QStringLiteral("Undo the last inventory record"));
    undo->setAccessibleName(undo->toolTip());
    auto* del = dialogButton(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete Item"));
    auto* boxes = new QGridLayout;
    boxes->addWidget(active, 0, 0, 1, 4);
    boxes->addWidget(by, 1, 0, 1, 4);
    boxes->addWidget(itemCaptionLabel, 2, 0);
    boxes->addWidget(m_item, 2, 1);
    boxes->addWidget(qtyCaption, 2, 2);
    boxes->addWidget(m_qty, 2, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {resetButton, undo, del}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    m_item->setText(QStringLiteral("0"));
    m_qty->setText(QStringLiteral("0"));  // the first capture proposes 0, every later one 1
    m_item->installEventFilter(this);
    m_qty->installEventFilter(this);
    // Each row goes to the store at the moment of capture, so nothing is left to save here: the
    // button closes the window, and closeEvent() closes the tables.
    connect(save, &QPushButton::clicked, this, &QWidget::close);
    connect(resetButton, &QPushButton::clicked, this, &CaptureWindow::reset);
    connect(undo, &QPushButton::clicked, this, [this] {
        ErrorTrap::guard(QStringLiteral("inventory"), [this] { m_store.undoLast(m_set); });
        reset();
    });
    connect(del, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        // With no row selected currentRow() is -1; nothing is deleted then, and only the boxes and
        // the grid are reset.
        if (row >= 0 && m_grid->item(row, 0))
            ErrorTrap::guard(QStringLiteral("inventory"),
                             [&] { m_store.deleteCapture(m_grid->item(row, 0)->data(Qt::UserRole).toLongLong()); });
        reset();
    });
    resize(560, 480);
    // Only the rows are loaded here. Calling reset() instead would replace the opening quantity of
    // 0 with 1.
    showRows();
}

CaptureWindow::~CaptureWindow() = default;

// Watches both entry boxes. A scan of 4011 followed by Enter moves to the quantity box with its
// proposed 1 selected; a second Enter captures item 4011 with quantity 1 and brings the focus back
// to the item box. The focus event itself is passed on, so the box still handles losing the focus.
bool CaptureWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_qty && event->type() == QEvent::FocusOut) {
        // Leaving the quantity box (Tab, a click elsewhere) captures a row, whatever the
        // boxes hold; another window taking the focus does not.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // The popup reason covers a menu opened over the box, such as its context menu: the user
        // has not finished with the quantity yet.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) capture();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on as Tab does: from the item box to the quantity, and out of
            // the quantity box, which captures the row.
            if (watched == m_item) {
                m_qty->setFocus(Qt::TabFocusReason);
                m_qty->selectAll();
            } else if (watched == m_qty) {
                capture();
            }
            // Enter is consumed here, so neither the box nor the window acts on it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CaptureWindow::capture() {
    // Without a set there is nothing to capture into, so the boxes keep their contents.
    // m_capturing stops the nested call: after Enter the quantity box still has the focus, reset()
    // takes it away, and the resulting FocusOut comes back here through eventFilter().
    if (m_capturing || m_set <= 0) return;
    m_capturing = true;
    ErrorTrap::guard(QStringLiteral("inventory"), [this] {
        m_store.capture(m_set, m_item->text().toDouble(), m_qty->text().toDouble(), QDateTime::currentDateTime());
    });
    reset();  // moves the focus, which must not capture again
    m_capturing = false;
}

// Puts the window in the state for the next scan: the item text is selected, so the first digit
// typed replaces the 0. Also used after an undo or a delete, where reloading the grid makes the
// change visible.
void CaptureWindow::reset() {
    m_item->setText(QStringLiteral("0"));
    m_qty->setText(QStringLiteral("1"));
    showRows();
    m_item->setFocus();
    m_item->selectAll();
}

void CaptureWindow::showRows() {
    const QList<qint64> rows = m_store.capturesOf(m_set);
    WorkArea& c = m_store.captures();
    // Existing rows are reused and overwritten, and surplus ones dropped, so the grid matches the
    // store after a capture as well as after a delete.
    m_grid->setRowCount(int(rows.size()));
    const int recid = c.fieldIndex(QStringLiteral("recid")), date = c.fieldIndex(QStringLiteral("date"));
    const int item = c.fieldIndex(QStringLiteral("item")), qty = c.fieldIndex(QStringLiteral("quantity"));
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 rec = rows[i];
        put(m_grid, i, 0, number(c.valueAt(rec, recid)), rec);
        put(m_grid, i, 1, c.valueAt(rec, date).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), rec);
        put(m_grid, i, 2, number(c.valueAt(rec, item)), rec);
        put(m_grid, i, 3, number(c.valueAt(rec, qty)), rec);
    }
    // The rows come in the order of capture, so the bottom holds the latest one.
    if (!rows.isEmpty()) m_grid->scrollToBottom();
}

void CaptureWindow::closeEvent(QCloseEvent* e) {
    // The manager has left the tables open for this window, so they must be closed here.
    m_store.close();
    QWidget::closeEvent(e);
}

// ---- the set manager ----

InventorySetsDialog::InventorySetsDialog(ScreenServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_store(services.workspace(), services.state()) {
    setObjectName(QStringLiteral("inventorysets"));
    setWindowTitle(QStringLiteral("Manage Inventory Sets"));
    // The tables must be open before showSets() reads them at the end of the constructor.
    m_store.open();
    m_grid = reports::grid({QStringLiteral("Set"), QStringLiteral("Description"), QStringLiteral("Barcode or ID"),
                            QStringLiteral("Started")},
                           this);
    m_grid->setObjectName(QStringLiteral("grdSets"));
    auto* descCaption = new QLabel(QStringLiteral("Enter Set Description"), this);
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QStringLiteral("txtDesc"));
    m_desc->setMaxLength(30);
    descCaption->setBuddy(m_desc);
    auto* byCaption = new QLabel(QStringLiteral("Use Barcode or ID"), this);
    m_barorid = new QComboBox(this);
    m_barorid->setObjectName(QStringLiteral("cboBarOrId"));
    m_barorid->addItems({QStringLiteral("Use Barcode"), QStringLiteral("Use Item ID")});
    byCaption->setBuddy(m_barorid);
    auto* create = dialogButton(this, QStringLiteral("cmdCreate"), QStringLiteral("Create Set"));
    create->setDefault(true);
    auto* cancel = dialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    // These widgets are shown only while a new set is being entered; setEntering() switches them
    // against m_commands.
    m_entry = {descCaption, m_desc, byCaption, m_barorid, create, cancel};
    auto* start = dialogButton(this, QStringLiteral("cmdStart"), QStringLiteral("Start New Inventory Set"));
    auto* view = dialogButton(this, QStringLiteral("cmdView"), QStringLiteral("View/Edit Existing Set"));
    auto* del = dialogButton(this, QStringLiteral("cmdDeleteSet"), QStringLiteral("Delete Existing Set"));
    auto* print = dialogButton(this, QStringLiteral("cmdPrintSet"), QStringLiteral("Print Set Report"));
    auto* process = dialogButton(this, QStringLiteral("cmdProcess"), QStringLiteral("Process Existing Set"));
    auto* close = closeButton(this);
    // The grid belongs to the commands too: while it is disabled the user can't move the current
    // record away from the blank set that Create or Cancel is about to act on.
    m_commands = {m_grid, start, view, del, print, process, close};
    auto* entry = new QGridLayout;
    entry->addWidget(descCaption, 0, 0);
    entry->addWidget(m_desc, 0, 1);
    entry->addWidget(byCaption, 1, 0);
    entry->addWidget(m_barorid, 1, 1);
    entry->addWidget(create, 0, 2);
    entry->addWidget(cancel, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {start, view, del, print, process}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(entry);
    setEntering(false);
    resize(720, 420);

    auto guarded = [](const std::function<void()>& f) { ErrorTrap::guard(QStringLiteral("inventorysets"), f); };
    // Arrow keys and clicks both arrive here, so the current record follows the grid however the
    // row was changed.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { selectRow(row); });
    // The blank row is added to the table before anything is typed. Create fills it in, and Cancel
    // deletes it again.
    connect(start, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] { m_store.startSet(); });
        m_desc->clear();
        // Index -1 leaves the combo box without a choice, so currentText() is empty until the user
        // picks one.
        m_barorid->setCurrentIndex(-1);
        setEntering(true);
        m_desc->setFocus();
    });
    connect(create, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] { m_store.createSet(m_desc->text(), m_barorid->currentText(), QDateTime::currentDateTime()); });
        setEntering(false);
        showSets();
    });
    connect(cancel, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] { m_store.cancelSet(); });
        setEntering(false);
        showSets();
    });
    connect(view, &QPushButton::clicked, this, [this] {
        if (m_store.currentSet() <= 0) return;
        // The capture window gets the dialog's own parent, not the dialog, because the dialog is
        // destroyed soon after accept() while the window stays open. WA_DeleteOnClose then frees
        // it.
        auto* w = new CaptureWindow(m_store, m_services, parentWidget());
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Tells the destructor to leave the tables open; without it they would be closed under the
        // capture window.
        m_handedOver = true;
        if (captureOpened) captureOpened(w);
        w->show();
        // The boxes keep their opening values: the first capture proposes the quantity 0.
        w->itemBox()->setFocus();
        w->itemBox()->selectAll();
        accept();
    });
    connect(print, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] { m_store.printSet(m_services.ui(), writerRunner(m_services.reports()), m_store.currentSet()); });
    });
    connect(process, &QPushButton::clicked, this,
            [this, guarded] { guarded([this] { m_store.processSet(m_services.ui(), m_store.currentSet()); }); });
    // Either answer leads back to the first set: deleteSet() goes there after deleting, and a
    // refusal moves there directly. showSets() then selects the matching row.
    connect(del, &QPushButton::clicked, this, [this, guarded] {
        if (m_services.ui().yesNo(QStringLiteral("Are you sure you wish to delete this inventory set..."),
                                  QStringLiteral("Are you sure")))
            guarded([this] { m_store.deleteSet(); });
        else
            m_store.sets().goTop();
        showSets();
    });
    showSets();
}

InventorySetsDialog::~InventorySetsDialog() {
    // The capture screen keeps the tables open; otherwise closing the manager closes them.
    if (!m_handedOver) m_store.close();
}

// Exactly one of the two groups is usable at a time. The commands stay visible but disabled, while
// the entry widgets disappear altogether.
void InventorySetsDialog::setEntering(bool on) {
    for (QWidget* w : m_entry) w->setVisible(on);
    for (QWidget* w : m_commands) w->setEnabled(!on);
}

void InventorySetsDialog::showSets() {
    WorkArea& s = m_store.sets();
    // The position is noted before the table is read for the grid. At the end of the table it
    // becomes 0, which matches no row, so the first row is selected.
    const qint64 current = s.eof() ? 0 : s.recno();
    const QList<qint64> rows = s.query([](const WorkArea&) { return true; });  // table order
    // Blocked until the method returns: filling the grid and setting its current cell would
    // otherwise fire currentCellChanged and move the table's record.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(rows.size()));
    // The first row is the fallback when the noted record is not among the rows; -1 means there
    // are no sets and nothing to select.
    int currentRow = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 rec = rows[i];
        put(m_grid, i, 0, number(s.valueAt(rec, s.fieldIndex(QStringLiteral("setid_pk")))), rec);
        put(m_grid, i, 1, s.valueAt(rec, s.fieldIndex(QStringLiteral("desc"))).toText().trimmed(), rec);
        put(m_grid, i, 2, s.valueAt(rec, s.fieldIndex(QStringLiteral("barorid"))).toText().trimmed(), rec);
        const QDateTime started = s.valueAt(rec, s.fieldIndex(QStringLiteral("datestart"))).toDateTime();
        put(m_grid, i, 3, started.isValid() ? started.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString(), rec);
        if (rec == current) currentRow = i;
    }
    if (currentRow >= 0) {
        m_grid->setCurrentCell(currentRow, 0);
        // The signal is still blocked, so the table has to be moved to the chosen row by hand.
        selectRow(currentRow);
    }
}

void InventorySetsDialog::selectRow(int row) {
    // A cleared grid reports row -1; the table then stays where it is.
    if (row < 0 || !m_grid->item(row, 0)) return;
    m_store.sets().go(m_grid->item(row, 0)->data(Qt::UserRole).toLongLong());
}

void inventorysets(ScreenServices& services, QWidget* parent) {
    // The dialog lives on the stack and exec() blocks until it is closed. A capture window opened
    // from it lives on.
    InventorySetsDialog dialog(services, parent);
    dialog.exec();
}

} // namespace hl::reports
