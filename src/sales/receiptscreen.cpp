/*
 * Runs the receipt window: it builds the widgets, ties their signals to slots and keeps them in
 * step with the receipt the book rests on. Box contents go into that receipt's row, totals are
 * worked out and stored by the book, and the screen then reads them back from the row. Three
 * modes, Idle, New and Editing, decide which controls are enabled. New Receipt and Edit Receipt
 * hold the receipt for this desktop, and Save, Cancel or closing the window lets it go. The rate
 * in m_rate must be right before totals are stored, because the tax is computed from it.
 */
#include "sales/receiptscreen.h"
#include "items/icons.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <type_traits>
#include "platform/forms/fieldentry.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/forms/controls.h"
#include "platform/forms/datebox.h"
#include "platform/report/reportwriter.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl::sales {

namespace {
// The highest price each the entry area takes ("$999,999,999.99").
Money maxPriceEach() { return Money::fromCents(99999999999); }

// Returns the widget under its own type, so a member can be created, named and assigned in one
// expression. An empty tip leaves the tooltip unset.
template <typename W>
W* named(W* w, const char* name, const QString& tip = {}) {
    w->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) w->setToolTip(tip);
    return w;
}
// Ties a label to its box and gives the box the label's text as its accessible name, without
// colons: "Note (internal only):" becomes "Note (internal only)". The label has no parent until
// the caller puts it in a layout.
QLabel* buddyLabel(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(u':'));
    return l;
}
} // namespace

// The dialog asks for a receipt number and moves the book itself, so the caller gets no number
// back. With only the title hint set the frame has no close button of its own. Find is the default
// button, so Enter in the box searches.
FindReceiptDialog::FindReceiptDialog(ReceiptBook& book, Ui& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_book(book), m_ui(ui) {
    setObjectName(QStringLiteral("findreceipt"));
    setWindowTitle(QStringLiteral("Find Receipt"));
    auto* lay = new QVBoxLayout(this);
    m_box = named(new QLineEdit, "txtFid");
    m_box->setMaxLength(10);
    lay->addWidget(buddyLabel(QStringLiteral("Find Receipt-Enter Receipt #"), m_box));
    lay->addWidget(m_box);
    auto* row = new QHBoxLayout;
    auto* find = named(new QPushButton(QStringLiteral("Find")), "cmdFind");
    find->setDefault(true);
    auto* close = named(new QPushButton(QStringLiteral("Close")), "cmdClose");
    row->addWidget(find);
    row->addWidget(close);
    lay->addLayout(row);
    connect(find, &QPushButton::clicked, this, guarded(QStringLiteral("findreceipt"), [this](bool) { this->find(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// A hit closes the dialog with the book resting on the found receipt. On a miss the dialog stays
// open for another number, but the book has moved to the last receipt by then, so the caller has
// to redraw even when the user gives up.
void FindReceiptDialog::find() {
    const QString typed = m_box->text().trimmed();
    if (m_book.find(typed)) {
        accept();
        return;
    }
    m_ui.note(receipttext::notFound + typed, 2000);
    m_box->clear();
    m_box->setFocus();
}

// The book is opened before anything reads a receipt, and the widgets are built before anything is
// shown in them. The rate is set before the totals are stored, since storing computes the tax from
// it.
ReceiptScreen::ReceiptScreen(ScreenServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_book(services.workspace(), services.state(), services.ui()) {
    setObjectName(QStringLiteral("receipt"));
    setWindowTitle(receipttext::title);
    // Closing deletes the screen. The pointer kept by installReceipts turns null with it, so the
    // next command builds a new screen.
    setAttribute(Qt::WA_DeleteOnClose);
    m_book.open();
    build();
    Workspace& ws = services.workspace();
    // The customer table may be absent and is looked up with a test, while the item table is taken
    // for granted.
    if (WorkArea* c = ws.find(tables::customer)) c->goTop();
    ws[tables::items].goTop();
    // An existing receipt is totalled again at the rate stored with it, not at the company's
    // present default, so looking at an old receipt does not change its tax.
    m_rate = m_book.hasReceipt() ? TaxRate::fromPercent(m_book.receipts().number(QStringLiteral("taxrate")))
                                 : m_book.defaultRate();
    // The mode comes first because showReceipt ends by applying m_mode again.
    setMode(Mode::Idle);
    showReceipt();
    // A receipt another desktop is making keeps the totals that desktop stores.
    if (m_book.hasReceipt() && !m_book.heldElsewhere()) m_book.storeTotals(m_rate, false);
    showTotals();
    cmdNew->setFocus();
}

// Closes the book when the screen is destroyed without a close event, for example together with
// its parent window. After a close event there is nothing left to do. An exception leaving a
// destructor would end the program, so it is swallowed here.
ReceiptScreen::~ReceiptScreen() {
    try {
        if (!m_closed) m_book.close();
    } catch (...) {
    }
}

// Creates the widgets with their starting values first and connects the signals near the end, so
// setting up a box, such as ticking Taxable, runs no slot.
void ReceiptScreen::build() {
    auto* root = new QVBoxLayout(this);

    // Header.
    auto* head = new QGridLayout;
    lblInvoiceid = named(new QLabel, "lblInvoiceid");
    txtInvdate = new DateBox(m_services.ui(), QStringLiteral("txtInvdate"));
    cmdCalendar = named(new QToolButton, "cmdCalendar", QStringLiteral("Click here to set the receipt date"));
    cmdCalendar->setIcon(icons::calendar());
    cmdCalendar->setAccessibleName(QStringLiteral("Click here to set the receipt date"));
    chkWalkin = named(new QCheckBox(receipttext::cashSale), "chkWalkin", QStringLiteral("Check this box for a cash sale"));
    cboCustomer = named(new QComboBox, "cboCustomer");
    cmdAddCustomer = named(new QToolButton, "cmdAddCustomer", QStringLiteral("Add new Customer"));
    cmdAddCustomer->setIcon(icons::add());
    cmdAddCustomer->setAccessibleName(QStringLiteral("Add new Customer"));
    edtSoldto = named(new QPlainTextEdit, "edtSoldto");
    edtSoldto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtSoldto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtSoldto->setAccessibleName(QStringLiteral("Sold To"));
    edtSoldto->setFixedHeight(72);
    // A plain text edit has no signal for finished editing, so the event filter watches for the
    // loss of focus and stores the text then.
    edtSoldto->installEventFilter(this);
    cboPmttype = named(new QComboBox, "cboPmttype", QStringLiteral("Select the payment type"));
    cboPmttype->addItems({QStringLiteral("Cash"), QStringLiteral("Check"), QStringLiteral("Credit Card"), QStringLiteral("Other")});
    txtCheckno = named(new QLineEdit, "txtCheckno", QStringLiteral("Enter the check number"));
    lblCheckno = buddyLabel(QStringLiteral("Check No."), txtCheckno);
    lblVoid = named(new QLabel(receipttext::isVoid), "lblVoid");
    lblVoid->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; font-size: 14pt;"));
    lblVoid->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; the event filter turns a mouse release on it into the un-void
    // question.
    lblVoid->installEventFilter(this);
    cboCustomer->installEventFilter(this);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(txtInvdate);
    dateRow->addWidget(cmdCalendar);
    auto* custRow = new QHBoxLayout;
    custRow->addWidget(cboCustomer, 1);
    custRow->addWidget(cmdAddCustomer);
    head->addWidget(new QLabel(QStringLiteral("Receipt No.")), 0, 0);
    head->addWidget(lblInvoiceid, 0, 1);
    head->addWidget(buddyLabel(QStringLiteral("Receipt Date"), txtInvdate), 1, 0);
    head->addLayout(dateRow, 1, 1);
    head->addWidget(chkWalkin, 2, 1);
    head->addWidget(buddyLabel(QStringLiteral("Select Customer"), cboCustomer), 3, 0);
    head->addLayout(custRow, 3, 1);
    head->addWidget(edtSoldto, 0, 2, 4, 1);
    head->addWidget(buddyLabel(QStringLiteral("Payment Type"), cboPmttype), 0, 3);
    head->addWidget(cboPmttype, 0, 4);
    head->addWidget(lblCheckno, 1, 3);
    head->addWidget(txtCheckno, 1, 4);
    head->addWidget(lblVoid, 2, 3, 2, 2);
    root->addLayout(head);

    // Entry area.
    auto* entryRow = new QGridLayout;
    txtItemId = named(new QLineEdit, "txtItemId");
    cmdFindItem = named(new QToolButton, "cmdFindItem", QStringLiteral("Click here to find an item by ID"));
    cmdFindItem->setIcon(icons::find());
    cmdFindItem->setAccessibleName(QStringLiteral("Click here to find an item by ID"));
    txtItemName = named(new QLineEdit, "txtItemName");
    txtQty = named(new QLineEdit, "txtQty");
    txtPrice = named(new QLineEdit, "txtPrice");
    txtDiscount = named(new QLineEdit, "txtDiscount");
    lblDiscamt = named(new QLabel, "lblDiscamt");
    lblNetprice = named(new QLabel, "lblNetprice");
    lblExtprice = named(new QLabel, "lblExtprice");
    chkTaxable = named(new QCheckBox(QStringLiteral("Taxable")), "chkTaxable");
    chkTaxable->setChecked(true);
    cmdAdd = named(new QPushButton(QStringLiteral("Add to Receipt")), "cmdAdd", QStringLiteral("Click here to add the item to the receipt"));
    cmdClear = named(new QPushButton(QStringLiteral("Clear")), "cmdClear", QStringLiteral("Click here to clear the item"));
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(txtItemId);
    idRow->addWidget(cmdFindItem);
    // The first cell has no widget because the Item ID box shares its place with the find button;
    // the loop puts their common row layout there.
    const QList<std::pair<QString, QWidget*>> cells{
        {QStringLiteral("Enter Item ID"), nullptr}, {QStringLiteral("Item Name"), txtItemName},
        {QStringLiteral("Quantity"), txtQty}, {QStringLiteral("Price Each"), txtPrice},
        {QStringLiteral("Disc. %"), txtDiscount}, {QStringLiteral("Disc. Amt. Each"), lblDiscamt},
        {QStringLiteral("Net Price Each"), lblNetprice}, {QStringLiteral("Extended Price"), lblExtprice}};
    // The index is the grid column, with labels in row 0 and boxes in row 1. Quantity has index 2,
    // so its label sits at 0,2 and its box at 1,2. The eight cells fill columns 0 to 7, which
    // leaves 8, 9 and 10 for Taxable, Add and Clear.
    for (int i = 0; i < cells.size(); ++i) {
        if (i == 0) {
            entryRow->addWidget(buddyLabel(cells[i].first, txtItemId), 0, 0);
            entryRow->addLayout(idRow, 1, 0);
            continue;
        }
        entryRow->addWidget(buddyLabel(cells[i].first, cells[i].second), 0, i);
        entryRow->addWidget(cells[i].second, 1, i);
    }
    entryRow->addWidget(chkTaxable, 1, int(cells.size()));
    entryRow->addWidget(cmdAdd, 1, int(cells.size()) + 1);
    entryRow->addWidget(cmdClear, 1, int(cells.size()) + 2);
    root->addLayout(entryRow);

    auto* middle = new QHBoxLayout;
    // Lines grid.
    grdLines = named(new QTableWidget(0, 9), "grdLines");
    grdLines->setHorizontalHeaderLabels({QStringLiteral("Item ID"), QStringLiteral("Qty"), QStringLiteral("Description"),
                                         QStringLiteral("Price Each"), QStringLiteral("Disc %"), QStringLiteral("Discount"),
                                         QStringLiteral("Net Price Ea."), QStringLiteral("Extended"), QStringLiteral("Taxable")});
    // The grid only displays lines. They change through Add to Receipt and Delete Selected Item,
    // which also adjust the stock, so typing into a cell must stay impossible.
    grdLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise set the description column back
    // to the width of its contents.
    grdLines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grdLines->setAccessibleName(QStringLiteral("Receipt lines"));
    middle->addWidget(grdLines, 3);
    // Preview and the item list.
    auto* side = new QVBoxLayout;
    lblPreview = named(new QLabel(QStringLiteral("Preview image of selected item")), "lblPreview");
    imgPreview = named(new QLabel, "imgPreview");
    imgPreview->setFixedSize(180, 140);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setAccessibleName(QStringLiteral("Preview image of selected item"));
    lstItems = named(new QListWidget, "lstItems", QStringLiteral("Double click on the item you wish to add to the invoice"));
    lstItems->setAccessibleName(QStringLiteral("Items"));
    lblListHint = named(new QLabel(QStringLiteral("Double click on item to add to receipt")), "lblListHint");
    cmdCloseList = named(new QPushButton(QStringLiteral("Close List")), "cmdCloseList", QStringLiteral("Click here to close the item list"));
    side->addWidget(lblPreview);
    side->addWidget(imgPreview);
    side->addWidget(lblListHint);
    side->addWidget(lstItems, 1);
    side->addWidget(cmdCloseList);
    middle->addLayout(side, 1);
    root->addLayout(middle, 1);

    // Tax, totals and the note.
    auto* bottom = new QHBoxLayout;
    edtNote = named(new QPlainTextEdit, "edtNote");
    edtNote->setFixedHeight(70);
    edtNote->installEventFilter(this);
    auto* noteBox = new QVBoxLayout;
    noteBox->addWidget(buddyLabel(QStringLiteral("Note (internal only):"), edtNote));
    noteBox->addWidget(edtNote);
    bottom->addLayout(noteBox, 2);
    auto* totals = new QFormLayout;
    txtTaxrate = named(new QLineEdit, "txtTaxrate");
    lblTotsub = named(new QLabel, "lblTotsub");
    lblTottax = named(new QLabel, "lblTottax");
    lblTotdisc = named(new QLabel, "lblTotdisc");
    txtTotgrand = named(new QLineEdit, "txtTotgrand");
    totals->addRow(buddyLabel(QStringLiteral("Tax Rate"), txtTaxrate), txtTaxrate);
    totals->addRow(buddyLabel(QStringLiteral("Sub Total"), lblTotsub), lblTotsub);
    totals->addRow(buddyLabel(QStringLiteral("Total Tax"), lblTottax), lblTottax);
    totals->addRow(buddyLabel(QStringLiteral("Total Discount"), lblTotdisc), lblTotdisc);
    totals->addRow(buddyLabel(QStringLiteral("Receipt Total"), txtTotgrand), txtTotgrand);
    bottom->addLayout(totals, 1);
    root->addLayout(bottom);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    // Appends each button to the row as it is created, so the order of the calls below is the
    // order on the screen. The find button is a tool button and is therefore added by hand between
    // Last and Close.
    const auto button = [&](const char* name, const QString& text, const QString& tip = {}) {
        auto* b = named(new QPushButton(text), name, tip);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("New Receipt"));
    cmdEdit = button("cmdEdit", QStringLiteral("Edit Receipt"));
    cmdSave = button("cmdSave", QStringLiteral("Save"));
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
    cmdVoid = button("cmdVoid", QStringLiteral("Void Receipt"));
    cmdDeleteLine = button("cmdDeleteLine", QStringLiteral("Delete Selected Item"),
                           QStringLiteral("Click here to delete the highlighted item from the receipt"));
    cmdPrint = button("cmdPrint", QStringLiteral("Print Receipt"));
    cmdFirst = button("cmdFirst", QStringLiteral("First Receipt"));
    cmdPrev = button("cmdPrev", QStringLiteral("Prev Receipt"));
    cmdNext = button("cmdNext", QStringLiteral("Next Receipt"));
    cmdLast = button("cmdLast", QStringLiteral("Last Receipt"));
    cmdFind = named(new QToolButton, "cmdFind", QStringLiteral("Click here to find a receipt"));
    cmdFind->setIcon(icons::find());
    cmdFind->setAccessibleName(QStringLiteral("Click here to find a receipt"));
    buttons->addWidget(cmdFind);
    cmdClose = button("cmdClose", QStringLiteral("Close"));
    root->addLayout(buttons);

    // Connects the slots of the screen in one way: guarded under the given name and skipped once
    // the screen has closed. A new slot should be connected through this too, because after
    // closing the receipt tables it would use are no longer open.
    const auto on = [this](auto* sender, auto signal, const char* name, auto slot) {
        // Slots that take none of the signal's arguments ignore them.
        connect(sender, signal, this, guarded(QString::fromLatin1(name), [this, slot](auto&&... args) {
                    if (m_closed) return;  // a click queued before the screen closed
                    // The choice has to be made at compile time, since a call with arguments would
                    // not compile for a slot that has no parameters. The cash sale slot takes the
                    // bool of its signal; the New Receipt slot is called without the bool of
                    // clicked.
                    if constexpr (std::is_invocable_v<decltype(slot), decltype(args)...>) slot(args...);
                    else slot();
                }));
    };
    on(cmdNew, &QPushButton::clicked, "cmdNew", [this] { newReceipt(); });
    on(cmdEdit, &QPushButton::clicked, "cmdEdit", [this] { editReceipt(); });
    on(cmdSave, &QPushButton::clicked, "cmdSave", [this] { save(); });
    on(cmdCancel, &QPushButton::clicked, "cmdCancel", [this] { cancel(); });
    on(cmdVoid, &QPushButton::clicked, "cmdVoid", [this] { voidReceipt(); });
    on(cmdDeleteLine, &QPushButton::clicked, "cmdDeleteLine", [this] { deleteSelectedLine(); });
    on(cmdPrint, &QPushButton::clicked, "cmdPrint", [this] { print(); });
    on(cmdFirst, &QPushButton::clicked, "cmdFirst", [this] { stepTo(-2); });
    on(cmdPrev, &QPushButton::clicked, "cmdPrev", [this] { stepTo(-1); });
    on(cmdNext, &QPushButton::clicked, "cmdNext", [this] { stepTo(1); });
    on(cmdLast, &QPushButton::clicked, "cmdLast", [this] { stepTo(2); });
    on(cmdFind, &QToolButton::clicked, "cmdFind", [this] { findReceipt(); });
    on(cmdClose, &QPushButton::clicked, "cmdClose", [this] { close(); });
    on(cmdAdd, &QPushButton::clicked, "cmdAdd", [this] { addToReceipt(); });
    on(cmdClear, &QPushButton::clicked, "cmdClear", [this] {
        clearEntry();
        recalc(true);
    });
    on(cmdFindItem, &QToolButton::clicked, "cmdFindItem", [this] { openItemList(); });
    on(cmdCloseList, &QPushButton::clicked, "cmdCloseList", [this] { closeItemList(); });
    on(cmdCalendar, &QToolButton::clicked, "cmdCalendar", [this] {
        // A cancelled choice gives an invalid date and changes nothing. The date goes straight
        // into the row without a test of the mode, because the calendar button is enabled only
        // while a receipt is being entered.
        const QDate d = m_services.pickDate(txtInvdate->date(), this);
        if (d.isValid()) {
            txtInvdate->setDate(d);
            m_book.receipts().put(QStringLiteral("invdate"), Value(d));
        }
    });
    on(cmdAddCustomer, &QToolButton::clicked, "cmdAddCustomer", [this] {
        // The callback is set from outside and may be empty. The list is filled again afterwards
        // so that it can show a customer just added; fillCustomers itself does nothing for a cash
        // sale.
        if (m_openCustomers) m_openCustomers();
        fillCustomers();
    });
    on(txtItemId, &QLineEdit::editingFinished, "txtItemId", [this] {
        // Looks the item up only after real typing. The signal also comes when the focus merely
        // passes through the box, and a second lookup would put the quantity back to 1 and the
        // price back to the selling price. Text set by the program, as from the item list, does
        // not count as modified.
        if (!txtItemId->text().isEmpty() && txtItemId->isModified()) findItem();
        txtItemId->setModified(false);
    });
    for (QLineEdit* e : {txtQty, txtPrice, txtDiscount})
        on(e, &QLineEdit::editingFinished, "entry", [this, e] {
            LineEntry typed;
            if (!readFigures(typed)) return;
            // Asks about a zero price only when the price box itself was just typed in, not when
            // quantity or discount is left. Answering No returns the focus to the price; the
            // modified mark is cleared either way, so the question does not come back until the
            // price is typed again.
            if (e == txtPrice && e->isModified() && typed.priceEach.isZero() &&
                !m_services.ui().yesNo(receipttext::priceZero, receipttext::priceZeroTitle))
                txtPrice->setFocus();
            e->setModified(false);
            entryChanged();
        });
    on(txtTaxrate, &QLineEdit::editingFinished, "txtTaxrate", [this] {
        double percent = 0;
        if (!parsePercentEntry(txtTaxrate->text(), 99.99, &percent)) {
            // The rate in force stays until the box holds a rate.
            m_services.ui().message(QStringLiteral("Tax Rate: please enter a percentage from 0 to 99.99."),
                                    kEntryRefusedTitle, Icon::Warning);
            txtTaxrate->setFocus();
            return;
        }
        // The new rate is taken over first and the totals are then stored with it, so the box,
        // m_rate and the stored tax agree.
        m_rate = TaxRate::fromPercent(percent);
        recalc();
    });
    on(chkWalkin, &QCheckBox::toggled, "chkWalkin", [this](bool b) { walkinToggled(b); });
    on(cboCustomer, &QComboBox::activated, "cboCustomer", [this](int) { customerChosen(); });
    on(cboPmttype, &QComboBox::activated, "cboPmttype", [this](int) { paymentChosen(); });
    on(txtCheckno, &QLineEdit::editingFinished, "txtCheckno", [this] {
        // Changing the mode disables this box, and a box that loses the focus can report finished
        // editing. The test of the mode keeps such a late signal from writing to a receipt that is
        // no longer being entered.
        if (m_book.hasReceipt() && m_mode != Mode::Idle) m_book.receipts().put(QStringLiteral("checkno"), Value(txtCheckno->text()));
    });
    on(txtInvdate, &DateBox::dateEntered, "txtInvdate", [this](const QDate& d) {
        if (m_book.hasReceipt() && m_mode != Mode::Idle) m_book.receipts().put(QStringLiteral("invdate"), Value(d));
    });
    // A single click only looks: it moves the item table to the record number kept in the entry
    // and shows the picture. The entry boxes stay as they are.
    on(lstItems, &QListWidget::itemClicked, "lstItems", [this](QListWidgetItem* it) {
        WorkArea& items = m_services.workspace()[tables::items];
        items.go(it->data(Qt::UserRole).toLongLong());
        preview(items.trimmed(QStringLiteral("image1")));
    });
    // Takes the item into the entry area with quantity 1 and its selling price, read from the row
    // the table has just moved to. The list parts are hidden one by one rather than with
    // closeItemList, which would take the picture away as well.
    on(lstItems, &QListWidget::itemDoubleClicked, "lstItems", [this](QListWidgetItem* it) {
        WorkArea& items = m_services.workspace()[tables::items];
        items.go(it->data(Qt::UserRole).toLongLong());
        txtItemId->setText(items.trimmed(QStringLiteral("id")));
        lstItems->hide();
        lblListHint->hide();
        cmdCloseList->hide();
        txtQty->setText(QStringLiteral("1"));
        txtPrice->setText(items.money(QStringLiteral("sellprice")).toString(2));
        entryChanged();
        txtQty->setFocus();
    });
    // These boxes are watched so that their text can be selected when they are entered.
    for (QLineEdit* e : {txtItemId, txtTaxrate, txtQty, txtPrice, txtDiscount}) e->installEventFilter(this);
    closeItemList();
}

// Idle allows browsing, New allows everything on the receipt, and Editing allows lines, payment,
// date and rate but not the customer. The cash sale box is read here, so it must show its right
// state before this is called.
void ReceiptScreen::setMode(Mode m) {
    // Set before any control is disabled: disabling a focused box makes it lose the focus, and the
    // slots and the event filter that run then must already see the new mode.
    m_mode = m;
    const bool idle = m == Mode::Idle, fresh = m == Mode::New, entering = !idle;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdClose, cmdNew, cmdEdit, cmdFirst, cmdPrev, cmdNext, cmdLast, cmdFind})
        w->setEnabled(idle);
    // A void receipt cannot be voided again from here; its red label leads to un-voiding instead.
    cmdVoid->setEnabled(idle && m_book.hasReceipt() && !m_book.isVoid());
    cmdEdit->setEnabled(idle && m_book.hasReceipt());
    cmdSave->setEnabled(entering);
    // Cancel voids the receipt, so it is offered only for a new one. An edited receipt is finished
    // with Save.
    cmdCancel->setEnabled(fresh);
    chkWalkin->setEnabled(fresh);
    edtSoldto->setEnabled(fresh);
    cboCustomer->setEnabled(fresh && !chkWalkin->isChecked());
    cmdAddCustomer->setEnabled(fresh && !chkWalkin->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{cboPmttype, txtCheckno, txtInvdate, cmdCalendar, txtItemId, cmdFindItem,
                                                     txtQty, txtPrice, txtDiscount, cmdAdd, cmdClear, grdLines, cmdDeleteLine,
                                                     txtTaxrate, txtTotgrand})
        w->setEnabled(entering);
    // Receipt Total takes typing as the screen opens, and while a receipt is entered.
    txtTotgrand->setEnabled(entering || m_opening);
    txtTotgrand->setReadOnly(!entering && !m_opening);
}

// Redraws the whole screen from the row the book rests on, and is called after each move or change
// of state. Callers that change the mode set m_mode first, since the last step applies it. Without
// any receipt the boxes show a cash sale of today with empty texts.
void ReceiptScreen::showReceipt() {
    // Ticking the cash sale box below sends the same signal as a click. While this flag is set
    // walkinToggled ignores it, so showing a new receipt does not rewrite it.
    m_showing = true;
    const bool has = m_book.hasReceipt();
    WorkArea& r = m_book.receipts();
    lblInvoiceid->setText(has ? QString::number(m_book.number()) : QString());
    txtInvdate->setDate(has && r.date(QStringLiteral("invdate")).isValid() ? r.date(QStringLiteral("invdate")) : QDate::currentDate());
    chkWalkin->setChecked(!has || r.logical(QStringLiteral("walkin")));
    edtSoldto->setPlainText(has ? r.text(QStringLiteral("soldto")) : QString());
    const int pay = cboPmttype->findText(has ? r.trimmed(QStringLiteral("pmttype")) : QString());
    // A payment type that is not in the list gives -1, which is raised to 0, so the box shows Cash
    // rather than nothing.
    cboPmttype->setCurrentIndex(qMax(0, pay));
    txtCheckno->setText(has ? r.trimmed(QStringLiteral("checkno")) : QString());
    const bool check = cboPmttype->currentText() == QLatin1String("Check");
    txtCheckno->setVisible(check);
    lblCheckno->setVisible(check);
    lblVoid->setVisible(m_book.isVoid());
    edtNote->setPlainText(has ? r.text(QStringLiteral("note")) : QString());
    // Without a receipt the rate already in force stays.
    if (has) m_rate = TaxRate::fromPercent(r.number(QStringLiteral("taxrate")));
    cboCustomer->clear();
    // Only the stored customer ID is shown, not the whole list. The entry carries no record
    // number, so customerChosen reads 0 from it and leaves the receipt alone.
    if (has && !chkWalkin->isChecked()) cboCustomer->addItem(r.trimmed(QStringLiteral("customerid")));
    m_showing = false;
    showLines();
    showTotals();
    // Comes last because it reads the cash sale box filled above to decide whether a customer can
    // be chosen.
    setMode(m_mode);
}

// Fills the grid from the lines of the shown receipt and selects the line whose record number is
// given. With records 11, 12 and 15, a current of 15 selects row 2, while 0 or an unknown number
// selects row 0. An empty receipt has no selection. The line table is moved along on the way.
void ReceiptScreen::showLines(qint64 current) {
    const QList<qint64> recs = m_book.lineRecords();
    WorkArea& l = m_book.lines();
    grdLines->setRowCount(int(recs.size()));
    int currentRow = recs.isEmpty() ? -1 : 0;
    for (int i = 0; i < recs.size(); ++i) {
        l.go(recs[i]);
        const QStringList cells{l.trimmed(QStringLiteral("productid")),
                                QString::number(l.value(QStringLiteral("quantity")).toInt()),
                                l.trimmed(QStringLiteral("type")),
                                l.money(QStringLiteral("priceeach")).toDisplay(),
                                percentText(l.number(QStringLiteral("discount"))),
                                l.money(QStringLiteral("discamt")).toDisplay(),
                                l.money(QStringLiteral("discprice")).toDisplay(),
                                l.money(QStringLiteral("extended")).toDisplay(),
                                l.logical(QStringLiteral("taxable")) ? QStringLiteral("Yes") : QStringLiteral("No")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The record number travels in the first cell; deleteSelectedLine reads it there to
            // know which line a row stands for.
            if (c == 0) item->setData(Qt::UserRole, recs[i]);
            // Quantity and the figures in columns 3 to 7 are right-aligned; Item ID and
            // Description keep the default.
            if (c == 1 || (c >= 3 && c <= 7)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 8) item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            grdLines->setItem(i, c, item);
        }
        if (recs[i] == current) currentRow = i;
    }
    if (currentRow >= 0) grdLines->selectRow(currentRow);
}

// Shows the totals stored in the receipt and computes none, so after a change storeTotals has to
// run first. The rate box is the exception: it shows m_rate.
void ReceiptScreen::showTotals() {
    txtTaxrate->setText(percentText(m_rate.percent()));
    if (!m_book.hasReceipt()) {
        for (QLabel* l : {lblTotsub, lblTottax, lblTotdisc}) l->setText(Money().toDisplay());
        txtTotgrand->setText(Money().toDisplay());
        return;
    }
    WorkArea& r = m_book.receipts();
    lblTotsub->setText(r.money(QStringLiteral("totsub")).toDisplay());
    lblTottax->setText(r.money(QStringLiteral("tottax")).toDisplay());
    lblTotdisc->setText(r.money(QStringLiteral("totdisc")).toDisplay());
    txtTotgrand->setText(r.money(QStringLiteral("totgrand")).toDisplay());
}

// Stores first and shows second, because showTotals reads the stored row. The total cost is
// written only with withCost, and the grid is not redrawn.
void ReceiptScreen::recalc(bool withCost) {
    m_book.storeTotals(m_rate, withCost);
    showTotals();
}

// Reads the entry boxes without complaint, so the live figures can be shown at any moment. A
// quantity that is no number becomes 0. Code that goes on to store a line uses readFigures, which
// tells the user about a bad box.
LineEntry ReceiptScreen::entry() const {
    LineEntry e;
    e.itemId = txtItemId->text().trimmed();
    e.description = txtItemName->text();
    e.quantity = txtQty->text().trimmed().toLongLong();
    (void)parseMoneyEntry(txtPrice->text(), maxPriceEach(), &e.priceEach);
    (void)parsePercentEntry(txtDiscount->text(), 99.99, &e.discount);
    e.taxable = chkTaxable->isChecked();
    return e;
}

// Checks quantity, price and discount in this order and reports the first bad box only, putting
// the focus there. The line is filled even when the answer is false, so callers must test the
// answer before using it.
bool ReceiptScreen::readFigures(LineEntry& e) {
    e = entry();
    const QString quantity = txtQty->text().trimmed();
    // An empty quantity passes and counts as 0, while "1.5" or a number too long for 64 bits is
    // refused. Zero and negative quantities pass as whole numbers and are turned down later by
    // addToReceipt.
    bool whole = quantity.isEmpty();
    if (!whole) quantity.toLongLong(&whole);
    QLineEdit* wrong = nullptr;
    QString why;
    if (!whole) {
        wrong = txtQty;
        why = QStringLiteral("Quantity: please enter a whole number.");
    } else if (Money m; !parseMoneyEntry(txtPrice->text(), maxPriceEach(), &m)) {
        wrong = txtPrice;
        why = receipttext::badPrice;
    } else if (double d = 0; !parsePercentEntry(txtDiscount->text(), 99.99, &d)) {
        wrong = txtDiscount;
        why = receipttext::badDiscount;
    }
    if (!wrong) return true;
    m_services.ui().message(why, kEntryRefusedTitle, Icon::Warning);
    wrong->setFocus();
    return false;
}

// Refreshes the worked-out figures under the entry boxes. The discount is rounded for one unit and
// then multiplied: 10 % off 0.99 is 0.10, the net price is 0.89, and ten units come to 8.90, not
// the 8.91 that a discount on the whole line would give.
void ReceiptScreen::entryChanged() {
    const LineEntry e = entry();
    try {
        lblDiscamt->setText(e.discountEach().toDisplay());
        lblNetprice->setText(e.netEach().toDisplay());
        lblExtprice->setText(e.extended().toDisplay());
    } catch (const Error&) {
        // A quantity times a price beyond any amount: Add to Receipt says so.
        lblExtprice->clear();
    }
    // The name follows the current item until the user types another one; a typed name is kept for
    // the line.
    const qint64 item = m_book.currentItemRecord();
    if (item && !txtItemName->isModified()) txtItemName->setText(m_services.workspace()[tables::items].trimmed(QStringLiteral("desc")));
}

// A typed beginning of an ID is enough; the first match becomes the current item and fills the
// entry with quantity 1 and its selling price. After a miss no item is current, so entryChanged
// leaves the cleared name empty.
void ReceiptScreen::findItem() {
    WorkArea& items = m_services.workspace()[tables::items];
    if (m_book.findItem(txtItemId->text())) {
        preview(items.trimmed(QStringLiteral("image1")));
        txtQty->setText(QStringLiteral("1"));
        txtPrice->setText(items.money(QStringLiteral("sellprice")).toString(2));
        // Drops the mark of an earlier typed name, so that entryChanged, called below, can put in
        // the name of the item just found.
        txtItemName->setModified(false);
    } else {
        m_services.ui().note(receipttext::itemNotFound, 2000);
        txtItemName->clear();
    }
    entryChanged();
}

// An empty path, a missing file or a file that is no readable image gives a blank picture, not an
// error. The picture is fitted into the 180 by 140 box with its proportions kept: 1800 by 700
// becomes 180 by 70.
void ReceiptScreen::preview(const QString& path) {
    const QPixmap p = path.isEmpty() || !QFileInfo(path).isFile() ? QPixmap() : QPixmap(path);
    imgPreview->setPixmap(p.isNull() ? QPixmap() : p.scaled(imgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgPreview->show();
    lblPreview->show();
}

// Builds the list anew at each opening, so it reflects the item table as it is now. Each entry
// keeps its record number, which the click slots use to go back to the row.
void ReceiptScreen::openItemList() {
    WorkArea& items = m_services.workspace()[tables::items];
    lstItems->clear();
    for (items.goTop(); !items.eof(); items.skip()) {
        auto* it = new QListWidgetItem(items.trimmed(QStringLiteral("id")) + QStringLiteral("\t") + items.trimmed(QStringLiteral("desc")));
        it->setData(Qt::UserRole, items.recno());
        lstItems->addItem(it);
    }
    items.goTop();
    lstItems->show();
    lblListHint->show();
    cmdCloseList->show();
    // In an empty table goTop ends at the end of the table, and the empty path then clears the
    // picture.
    preview(items.eof() ? QString() : items.trimmed(QStringLiteral("image1")));
}

// Hides the picture together with the list, unlike the places that hide only the list parts and
// leave the picture standing.
void ReceiptScreen::closeItemList() {
    imgPreview->clear();
    imgPreview->hide();
    lblPreview->hide();
    lstItems->hide();
    lblListHint->hide();
    cmdCloseList->hide();
}

// Sets the figures to "0" and empties the texts without running the slots for finished editing.
// The Taxable tick and the current row of the item table stay as they were.
void ReceiptScreen::clearEntry() {
    for (QLineEdit* e : {txtItemId, txtItemName}) e->clear();
    for (QLineEdit* e : {txtQty, txtPrice, txtDiscount}) e->setText(QStringLiteral("0"));
    lblDiscamt->setText(Money().toDisplay());
    lblNetprice->setText(Money().toDisplay());
    lblExtprice->setText(Money().toDisplay());
    imgPreview->clear();
}

void ReceiptScreen::newReceipt() {
    m_opening = false;
    m_atStartMarked = false;
    lblVoid->hide();
    const auto n = m_book.newReceipt(QDate::currentDate());
    // The table lock could not be had and the user has been told; the mode stays as it was.
    if (!n) return;
    m_rate = m_book.defaultRate();
    // Set before showReceipt, which applies it. The focus can go to the item box only after that,
    // since a disabled box does not take it.
    m_mode = Mode::New;
    showReceipt();
    clearEntry();
    setMode(Mode::New);
    txtItemId->setFocus();
}

// The receipt is held before the mode changes, so nothing can be typed into a receipt that another
// desktop is working on. The hold lasts until Save or until the window closes.
void ReceiptScreen::editReceipt() {
    if (!m_book.hasReceipt()) return;
    if (!m_book.holdShown()) {
        m_services.ui().message(receipttext::receiptBusy, receipttext::itemBusyTitle, Icon::Warning);
        return;
    }
    m_opening = false;
    setMode(Mode::Editing);
    txtItemId->setFocus();
}

// Stores the change at once and then adapts the boxes. Back to a cash sale means the fixed sold-to
// text and the default rate; otherwise the customer list is filled, and the old rate stays in
// force until a customer is chosen.
void ReceiptScreen::walkinToggled(bool on) {
    if (m_showing || m_mode != Mode::New) return;
    m_book.setCashSale(on);
    if (on) {
        cboCustomer->clear();
        edtSoldto->setPlainText(receipttext::cashSale);
        m_rate = m_book.defaultRate();
        showTotals();
    } else {
        fillCustomers();
        edtSoldto->clear();
    }
    // Applied again because the customer list and its add button depend on the cash sale box that
    // has just changed.
    setMode(m_mode);
}

// Lists the customers for a new receipt that is no cash sale and does nothing otherwise. The
// record number goes with each entry, so the choice does not have to be read back from its text.
void ReceiptScreen::fillCustomers() {
    if (m_mode != Mode::New || chkWalkin->isChecked()) return;
    WorkArea* c = m_services.workspace().find(tables::customer);
    cboCustomer->clear();
    if (!c) return;
    for (c->goTop(); !c->eof(); c->skip())
        cboCustomer->addItem(c->trimmed(QStringLiteral("customerid")) + QStringLiteral(" - ") + c->trimmed(QStringLiteral("firstname")) +
                                 u' ' + c->trimmed(QStringLiteral("lastname")),
                             c->recno());
    // The first entry added becomes the current one by itself. Without this reset, just leaving
    // the list would sell the receipt to the first customer.
    cboCustomer->setCurrentIndex(-1);
}

// Sells the shown receipt to the chosen customer and takes over that customer's rate. It also runs
// when the list loses the focus, and it moves the focus itself, so m_choosing tells the event
// filter not to call it a second time from within.
void ReceiptScreen::customerChosen() {
    WorkArea* c = m_services.workspace().find(tables::customer);
    const qint64 rec = cboCustomer->currentData().toLongLong();
    // An entry without a record number, such as the plain ID shown by showReceipt, reads as 0 and
    // is ignored.
    if (!c || rec <= 0) return;
    c->go(rec);
    edtSoldto->setPlainText(ReceiptBook::soldToOf(*c));
    m_choosing = true;
    // Clears the flag on each way out, an exception included. If it stayed set, leaving the list
    // later would only be noted and the customer no longer applied.
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_choosing};
    m_rate = m_book.sellTo(*c);
    showTotals();
    // Forgets a loss of focus noted during the work above, for instance through a warning about
    // the tax code. What counts is whether the move to the payment box takes the focus from the
    // list.
    m_leftWhileChoosing = false;
    cboPmttype->setFocus();
    if (m_leftWhileChoosing) {
        m_leftWhileChoosing = false;
        m_rate = m_book.sellTo(*c);
        showTotals();
    }
}

// Runs only for a choice by the user, not when showReceipt sets the list. The check number box
// appears for "Check" alone, and the focus then goes there instead of to the next item.
void ReceiptScreen::paymentChosen() {
    if (!m_book.hasReceipt()) return;
    m_book.receipts().put(QStringLiteral("pmttype"), Value(cboPmttype->currentText()));
    const bool check = cboPmttype->currentText() == QLatin1String("Check");
    txtCheckno->setVisible(check);
    lblCheckno->setVisible(check);
    if (check) txtCheckno->setFocus();
    else txtItemId->setFocus();
}

// Checks the entry, stores the line and makes ready for the next one. An empty item ID means a
// line without an item: the current item may still be that of the line before, and its stock must
// not be lowered. When the book refuses the line, the entry stays as typed for another try.
void ReceiptScreen::addToReceipt() {
    LineEntry e;
    if (!readFigures(e)) return;
    if (e.quantity <= 0) {
        m_services.ui().note(receipttext::quantityZero, 2000);
        txtItemId->setFocus();
        return;
    }
    // The item of the line is the one found for the typed ID (none after "Item not found").
    const qint64 item = e.itemId.isEmpty() ? 0 : m_book.currentItemRecord();
    if (!m_book.addLine(e, item)) return;
    const QList<qint64> recs = m_book.lineRecords();
    clearEntry();
    recalc(true);
    // Lines come in the order they were added, so the last record is the new line and gets
    // selected.
    showLines(recs.isEmpty() ? 0 : recs.last());
    txtItemId->setFocus();
}

// Does nothing without a selected row. The book returns the quantity to the stock and names the
// line to select next, where 0 selects the first row. The totals are stored again because the line
// no longer counts.
void ReceiptScreen::deleteSelectedLine() {
    const int row = grdLines->currentRow();
    if (row < 0 || !grdLines->item(row, 0)) return;
    const qint64 next = m_book.deleteLine(grdLines->item(row, 0)->data(Qt::UserRole).toLongLong());
    recalc();
    showLines(next);
    txtItemId->setFocus();
}

// Takes the note, payment, check number and date from their boxes, since one of them may not have
// stored its text yet, and then lets the book write the totals, sold-to text and rate. All of this
// happens before the release, while no other desktop can write the receipt. The boxes are read
// before showReceipt overwrites them.
void ReceiptScreen::save() {
    // A receipt date that is no date is not saved: the box says so and keeps the text.
    if (!txtInvdate->check()) return;
    if (m_book.hasReceipt()) {
        WorkArea& r = m_book.receipts();
        r.put(QStringLiteral("note"), Value(edtNote->toPlainText()));
        r.put(QStringLiteral("pmttype"), Value(cboPmttype->currentText()));
        r.put(QStringLiteral("checkno"), Value(txtCheckno->text()));
        r.put(QStringLiteral("invdate"), Value(txtInvdate->date()));
    }
    clearEntry();
    m_book.save(m_rate, edtSoldto->toPlainText());
    m_book.release();
    lstItems->hide();
    lblListHint->hide();
    cmdCloseList->hide();
    m_mode = Mode::Idle;
    showReceipt();
    m_services.ui().note(receipttext::saved, 1000);
}

// A cancelled receipt is voided and not removed: its row and number remain, and the stock of its
// lines is given back. Voiding comes before the release so that no other desktop can take the
// receipt in between.
void ReceiptScreen::cancel() {
    if (!m_services.ui().yesNo(receipttext::askCancel + QString::number(m_book.number()), receipttext::title)) return;
    m_book.voidReceipt();
    m_book.release();
    closeItemList();
    m_mode = Mode::Idle;
    showReceipt();
}

// The redraw brings up the red label and disables the Void button, as both depend on the state of
// the row.
void ReceiptScreen::voidReceipt() {
    if (!m_book.hasReceipt() || m_book.isVoid()) return;
    if (!m_services.ui().yesNo(receipttext::askVoid + QString::number(m_book.number()) + u'?', receipttext::title)) return;
    m_book.voidReceipt();
    showReceipt();
}

// Reached by a click on the red label. The book takes the stock of the lines out again, so that
// voiding and un-voiding balance each other.
void ReceiptScreen::unvoid() {
    if (!m_book.isVoid()) return;
    if (!m_services.ui().yesNo(receipttext::askUnvoid, receipttext::unvoidTitle)) return;
    m_book.unvoidReceipt();
    showReceipt();
}

// Prints from rows the book has joined beforehand and from the stored rate, so the paper shows
// what is in the tables. A missing or empty company table leaves the company name blank. A failing
// report is told to the user here and leaves the screen usable.
void ReceiptScreen::print() {
    if (!m_book.hasReceipt()) return;
    MemTable rows = m_book.printRows();
    QString company;
    if (WorkArea* c = m_services.workspace().find(tables::company); c && !c->eof()) company = c->trimmed(QStringLiteral("orgname"));
    try {
        // The rate prints as the Tax Rate box shows it.
        const QString rate = percentText(m_book.receipts().number(QStringLiteral("taxrate")));
        m_services.reports().run(QStringLiteral("receipt"), rows, report::PrintMode::PreviewThenPrintDialog,
                                 {{QStringLiteral("company"), Value(company)}, {QStringLiteral("taxratetext"), Value(rate)}});
    } catch (const Error& e) {
        m_services.ui().message(e.message(), QStringLiteral("Print Receipt"), Icon::Warning);
    }
    // Makes the receipt table the selected one again, whichever table was selected while the
    // report ran.
    m_services.workspace().select(tables::invoices);
}

// A step of -2 or 2 goes to the first or last receipt, -1 to the one before and any other value to
// the next. First and Last show their note even when the book was already there; Next at the end
// stays silent.
void ReceiptScreen::stepTo(int step) {
    m_opening = false;
    // The mark is read and cleared at once, so only two Prev steps in a row give the note. At the
    // first receipt, one Prev finds no mark and sets it, and a second finds it and shows the note;
    // a Next in between would clear it.
    const bool marked = m_atStartMarked;
    m_atStartMarked = false;
    switch (step) {
    case -2:
        m_book.first();
        m_services.ui().note(receipttext::firstReceipt, 2000);
        break;
    case 2:
        m_book.last();
        m_services.ui().note(receipttext::lastReceipt, 2000);
        break;
    case -1:
        // At the first receipt the first Prev stays there; a further one says so.
        if (!m_book.previous()) {
            if (marked) m_services.ui().note(receipttext::firstReceipt, 2000);
            m_atStartMarked = true;
        }
        break;
    default:
        m_book.next();
        break;
    }
    showReceipt();
}

void ReceiptScreen::findReceipt() {
    m_opening = false;
    m_atStartMarked = false;
    FindReceiptDialog d(m_book, m_services.ui(), this);
    d.exec();
    // Redrawn whatever the outcome of the dialog, because a failed search has moved the book as
    // well.
    showReceipt();
}

// Escape closes the window only when no receipt is being entered, in line with the Close button,
// which is disabled then.
void ReceiptScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && m_mode == Mode::Idle) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The window frame can close the screen in the middle of a receipt. The note is written here
// because its box may still have the focus and so has not stored its text; the other fields stay
// as last stored. A second close event skips all this.
void ReceiptScreen::closeEvent(QCloseEvent* e) {
    if (!m_closed) {
        if (m_book.isOpen() && m_book.hasReceipt() && m_mode != Mode::Idle)
            m_book.receipts().put(QStringLiteral("note"), Value(edtNote->toPlainText()));
        // The receipt tables close with the screen; a command that still arrives finds
        // the screen closed and does nothing.
        m_closed = true;
        m_book.release();
        m_book.close();
    }
    e->accept();
}

// Handles what the widgets have no signal for: a click on the void label, selecting text on entry
// and storing text on leaving a box. Apart from the label click, events are passed on, so the
// widgets still react as usual.
bool ReceiptScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblVoid && event->type() == QEvent::MouseButtonRelease) {
        // This call does not come through the guarded connections made in build, and an exception
        // must not travel through Qt's event handling, so it is guarded here.
        ErrorTrap::guard(QStringLiteral("lblVoid"), [this] { unvoid(); });
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // Item ID and Tax Rate select their whole text however they are entered; the
        // entry numbers when entered by keyboard.
        auto* f = static_cast<QFocusEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        const bool always = watched == txtItemId || watched == txtTaxrate;
        const bool byKey = f->reason() == Qt::TabFocusReason || f->reason() == Qt::BacktabFocusReason;
        // The selection waits for the next turn of the event loop. Made right away, it would be
        // undone by the mouse press that follows when the box is entered by a click. With the box
        // as context, nothing runs if it is gone by then.
        if (box && (always || ((watched == txtQty || watched == txtPrice || watched == txtDiscount) && byKey)))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // What follows reads and writes the receipt tables, which are closed with the screen; focus
    // events can still arrive after that.
    if (m_closed) return QWidget::eventFilter(watched, event);
    if (watched == cboCustomer && event->type() == QEvent::FocusOut && m_mode == Mode::New &&
        cboCustomer->currentIndex() >= 0) {
        // Leaving the list applies the chosen customer again (after the choice that moved
        // the focus away, when that is how it was left).
        if (m_choosing)
            m_leftWhileChoosing = true;
        else
            ErrorTrap::guard(QStringLiteral("cboCustomer.LostFocus"), [this] { customerChosen(); });
    }
    if (event->type() == QEvent::FocusOut && m_book.hasReceipt()) {
        if (watched == edtSoldto && m_mode == Mode::New)
            m_book.receipts().put(QStringLiteral("soldto"), Value(edtSoldto->toPlainText()));
        // Stored in any mode, because setMode does not disable the note box.
        if (watched == edtNote) m_book.receipts().put(QStringLiteral("note"), Value(edtNote->toPlainText()));
    }
    return QWidget::eventFilter(watched, event);
}

// Registers the command that opens the receipt screen and keeps at most one screen through it: a
// second call brings the open one to the front. The handler refers to the host, which therefore
// has to outlive it.
void installReceipts(FeatureHost& host) {
    // Shared because the handler needs it after this function has returned. The inner pointer
    // becomes null by itself when the screen is deleted on closing.
    auto open = std::make_shared<QPointer<ReceiptScreen>>();
    host.commands().setHandler(QStringLiteral("receipt"), [&host, open] {
        if (*open) {
            (*open)->show();
            (*open)->raise();
            (*open)->activateWindow();
            return;
        }
        auto* s = new ReceiptScreen(host.services, host.shell.window());
        s->setCustomerScreen([&host] { host.commands().run(QStringLiteral("customer")); });
        *open = s;
        s->resize(1100, 640);
        // Centres the screen on the application window: with the centre at 960,540 and a size of
        // 1100 by 640 the corner goes to 410,220.
        if (QWidget* app = host.shell.window()) s->move(app->geometry().center() - QPoint(s->width() / 2, s->height() / 2));
        s->show();
        s->raise();
        s->activateWindow();
    });
}

} // namespace hl::sales
