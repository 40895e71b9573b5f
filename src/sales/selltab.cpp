/*
 * Builds the page on which a sale of the current item is entered and passes the table work of that
 * sale to `m_session`. What the user types goes to one of two places: pending sale fields in the
 * item's row, or the sale entry values in the shared state; `refresh()` reads both back into the
 * controls. Starting a sale runs the session first, then shuts the other pages and opens the entry
 * boxes; recording, cancelling or closing the window ends the session first and then undoes this.
 * `m_loading` marks the time `refresh()` is filling controls, so that their signals are not taken
 * for user input.
 */
#include "sales/selltab.h"
#include "items/icons.h"
#include "tables/captions.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "platform/core/dates.h"
#include "items/itemscreen.h"
#include "platform/core/guard.h"
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"
#include "platform/forms/controls.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/tabframe.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "items/screenservices.h"
#include "items/quickadd.h"
#include "platform/table/fieldvalues.h"
#include "sales/salereport.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {

namespace {

// The money masks of the tab: 99,999,999.99 and, for the tax, 99,999.99.
const Money kMaxAmount = Money::fromCents(9999999999);
const Money kMaxTax = Money::fromCents(9999999);

// Web addresses in a memo, shown as links.
const QRegularExpression kLink(QStringLiteral("\\b(?:https?://|www\\.)[^\\s<>\"]+"),
                               QRegularExpression::CaseInsensitiveOption);

// Colours the addresses in the memo for display only: a syntax highlighter lays its formats over
// the text and leaves the characters alone, so the memo is still saved as the plain text the user
// typed.
class LinkHighlighter : public QSyntaxHighlighter {
public:
    explicit LinkHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

protected:
    // Qt calls this for one text block at a time, so the match positions are offsets within that
    // block, which is what setFormat expects. An address can't run over a line break, since the
    // pattern stops at white space.
    void highlightBlock(const QString& text) override {
        QTextCharFormat link;
        link.setForeground(QColor(0, 0, 238));
        link.setFontUnderline(true);
        for (auto it = kLink.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), link);
        }
    }
};

// A Ctrl+click on the memo: the link under it opens.
class CtrlClick : public QObject {
public:
    // The parent owns the filter; it still has to be installed on the widget to be watched. The
    // callback is called without a null test, so it must be set.
    CtrlClick(QObject* parent, std::function<void(const QPoint&)> ctrlClick) : QObject(parent), m_ctrl(std::move(ctrlClick)) {}

protected:
    // Acts on the release, not the press, and hands on the position in the watched widget's own
    // coordinates.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->modifiers() & Qt::ControlModifier) m_ctrl(me->position().toPoint());
        }
        // The event is passed on, so the memo still does its own handling of the click, such as
        // placing the cursor.
        return false;
    }

private:
    std::function<void(const QPoint&)> m_ctrl;
};

} // namespace

// The order matters: the focus colours are set before `build()` binds the boxes, the lists are
// filled once `build()` has made them, and the closing `refresh()` selects the seller and tax code
// from lists that already have their rows.
SellTab::SellTab(ItemScreen* screen, ScreenServices& services, QWidget* parent)
    : ItemPage(screen, parent), m_ws(screen->workspace()), m_state(screen->state()), m_ui(screen->ui()),
      m_services(services), m_session(m_ws, m_state, m_ui), m_binder(std::make_unique<FormBinder>(m_ws, m_ui, this)) {
    m_binder->setFocusColors(m_state.bcget, m_state.bclost);
    setObjectName(QStringLiteral("pgSellItem"));
    setProperty("helpTopic", kHelpTopic);
    build();
    // A move of the item table from any window shows the new row here. The reload replaces what
    // the controls hold, so text not yet written is lost when the row moves. `find` is tested
    // because the table may not be open.
    if (WorkArea* items = m_ws.find(tables::items)) connect(items, &WorkArea::moved, this, [this] { refresh(); });
    fillSellers();
    fillTaxCodes();
    fillCustomers();
    // No sale is running yet, so the page opens with Start Sale as the one enabled button of the
    // three.
    setEntryEnabled(false);
    refresh();
}

SellTab::~SellTab() = default;

// The lock and the date are cleared before the tab is made, because its constructor already shows
// them: the page first appears with Lock Date unticked and no date. `enterTab()` sets the date
// later.
SellTab* installSellTab(ItemScreen& screen, ScreenServices& services) {
    SaleEntry& sale = screen.state().sale;
    sale.lockdate = false;
    sale.saledate = QDate();
    auto* tab = new SellTab(&screen, services);
    screen.installItemPage(ItemTab::Sell, tab);
    return tab;
}

// Binds a box and enters it in two lists: `m_entry`, switched on and off with the sale, and
// `m_boxes`, which get the edit menu. A box bound some other way would miss both. The options come
// by value, so setting commitOnReturn here leaves the caller's copy as it was and one set can
// serve several boxes.
void SellTab::bind(QLineEdit* w, FormBinder::Kind kind, std::function<Value()> get, std::function<void(const Value&)> set,
                   FormBinder::Options o) {
    o.commitOnReturn = true;
    m_binder->bindValue(w, kind, std::move(get), std::move(set), o);
    w->setProperty("helpTopic", kHelpTopic);
    m_entry.append(w);
    m_boxes.append(w);
}

// Makes the controls, binds them and lays them out; it runs once, from the constructor. The
// getters and setters outlive this call, so they capture the local helpers by value; a capture by
// reference would dangle as soon as `build()` returns.
void SellTab::build() {
    using Kind = FormBinder::Kind;
    // Looks the table up at each use instead of keeping a reference from the time the page was
    // built.
    auto item = [this]() -> WorkArea& { return m_ws[tables::items]; };
    // Writes to the item's row at once, before the sale is recorded. With no current row the value
    // is dropped without a message.
    auto pending = [this, item](const QString& f, const Value& v) {
        if (hasCurrentRow(item())) putField(item(), f, v);
    };
    // With no current row this gives an empty value, so the boxes go blank instead of showing
    // fields of a row that isn't there.
    auto itemValue = [this, item](const QString& f) -> Value {
        return hasCurrentRow(item()) ? item().value(f) : Value();
    };

    // Sale date, how and where sold.
    m_date = textBox(QStringLiteral("DISPDATE1"), 0, QStringLiteral("Enter the date sold"));
    m_date->setMaximumWidth(140);
    // The date lives in the sale entry, not in the item's row, so it stays the same when the item
    // table moves to another row.
    bind(m_date, Kind::Date, [this] { return Value(m_state.sale.saledate); },
         [this](const Value& v) { m_state.sale.saledate = v.toDate(); });
    m_calendar = new QPushButton(icons::calendar(), QString());
    m_calendar->setObjectName(QStringLiteral("Command8"));
    m_calendar->setFixedWidth(32);
    m_calendar->setToolTip(QStringLiteral("Click here to select date from a calendar"));
    m_calendar->setAccessibleName(QStringLiteral("Calendar"));
    m_calendar->setProperty("helpTopic", kHelpTopic);
    m_entry.append(m_calendar);
    connect(m_calendar, &QPushButton::clicked, this, guarded(QStringLiteral("Command8"), [this](bool) { pickDate(); }));
    m_lockDate = new QCheckBox(QStringLiteral("Lock Date"));
    m_lockDate->setObjectName(QStringLiteral("Check1"));
    m_lockDate->setProperty("helpTopic", kHelpTopic);
    // `refresh()` ticks this box from the state, which also fires toggled; the `m_loading` test
    // keeps that from reaching the session as a user's choice. Afterwards just the date box is set
    // again, since the lock can change the date.
    connect(m_lockDate, &QCheckBox::toggled, this, guarded(QStringLiteral("Check1"), [this](bool on) {
                if (m_loading) return;
                m_session.setLockDate(on);
                m_date->setText(dates::format(m_state.sale.saledate));
            }));

    auto* howSold = textBox(QStringLiteral("HOWDISP1"), 10, QStringLiteral("Enter how the item was disposed (sold,traded, etc.)"));
    howSold->setProperty("autocomplete", QStringLiteral("howsold"));
    bind(howSold, Kind::Text, [=] { return itemValue("howdisp"); }, [=](const Value& v) { pending("howdisp", v); });

    m_seller = listBox(QStringLiteral("Combo3"), QString(), {QStringLiteral("Seller"), QStringLiteral("Premium %")});
    m_seller->setProperty("helpTopic", kHelpTopic);
    m_entry.append(m_seller);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // `refresh()` can select a seller without starting a new choice. currentIndexChanged would not
    // make that difference.
    connect(m_seller, &QComboBox::activated, this, guarded(QStringLiteral("Combo3"), [this](int) { sellerChosen(); }));
    m_quickAdd = new QPushButton(QStringLiteral("Quick Add"));
    m_quickAdd->setObjectName(QStringLiteral("cmdQuickAddSeller"));
    m_quickAdd->setProperty("helpTopic", kHelpTopic);
    m_quickAdd->setEnabled(false);  // only while a sale is entered, and when the dialog is given
    connect(m_quickAdd, &QPushButton::clicked, this,
            guarded(QStringLiteral("cmdQuickAddSeller"), [this](bool) { quickAddSeller(); }));

    auto* saleCode = textBox(QStringLiteral("SALECODE1"), 3, QStringLiteral("Enter a user defined sales code"));
    saleCode->setProperty("autocomplete", QStringLiteral("salecode"));
    bind(saleCode, Kind::Text, [=] { return itemValue("salecode"); }, [=](const Value& v) { pending("salecode", v); });

    // Amounts show the currency symbol; an amount beyond the box's mask is refused.
    FormBinder::Options amount;
    amount.currency = currencySymbol();
    amount.maxAmount = kMaxAmount;
    m_premium = moneyBox(QStringLiteral("sellersprem"), QString(), kMaxAmount);
    m_premium->setMaximumWidth(140);
    bind(m_premium, Kind::Money, [=] { return itemValue("sprem"); }, [=](const Value& v) { pending("sprem", v); }, amount);
    // Leaving the percentage, the quantity or the price recomputes the premium (and the
    // last two the tax), also when nothing was typed there: a tax code taken with the
    // customer applies when the quantity is next left.
    FormBinder::Options recomputes;
    recomputes.writeWhenUnchanged = true;
    m_percent = percentBox(QStringLiteral("sellerspremperc"), QString());
    m_percent->setMaximumWidth(80);
    // The percentage is stored before the premium is recomputed, because the session works from
    // the stored fields, not from the box. `refresh()` then brings the new premium into its own
    // box.
    bind(m_percent, Kind::Percent, [=] { return itemValue("spremperc"); }, [=, this](const Value& v) {
        pending("spremperc", v);
        m_session.recomputePremium();
        refresh();
    }, recomputes);

    // Quantity and price.
    m_qty = textBox(QStringLiteral("QTY_SOLD1"), 4, QStringLiteral("Enter the quantity sold"));
    m_qty->setAlignment(Qt::AlignRight);
    m_qty->setMaximumWidth(70);
    // Allows nought to four digits, so 0 to 9999 and an empty box; a sign or a decimal point can't
    // be typed.
    m_qty->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_qty));
    FormBinder::Options count = recomputes;
    count.digits = 4;
    // The quantity is read as a whole number, so a row without one shows as 0. On leaving the box
    // the quantity is stored first, then premium and tax are worked out again, and `refresh()`
    // shows both results.
    bind(m_qty, Kind::Number, [=] { return Value(itemValue("qty_sold").toInt()); }, [=, this](const Value& v) {
        pending("qty_sold", v);
        m_session.recomputePremium();
        m_session.recomputeTax();
        refresh();
    }, count);
    // Starts as a copy of the money options, so the price keeps the currency symbol and the
    // 99,999,999.99 limit, and adds writing on leaving even when nothing was typed.
    FormBinder::Options price = amount;
    price.writeWhenUnchanged = true;
    m_soldFor = moneyBox(QStringLiteral("SOLDFOR1"), QStringLiteral("Enter the each sold for price"), kMaxAmount);
    m_soldFor->setMaximumWidth(140);
    bind(m_soldFor, Kind::Money, [=] { return itemValue("soldfor"); }, [=, this](const Value& v) {
        pending("soldfor", v);
        m_session.recomputePremium();
        m_session.recomputeTax();
        refresh();
    }, price);

    // Sales tax and shipping.
    m_taxCode = listBox(QStringLiteral("Combo1"), QStringLiteral("Select the tax code"),
                        {QStringLiteral("Code"), QStringLiteral("Rate")});
    m_taxCode->setProperty("helpTopic", kHelpTopic);
    m_entry.append(m_taxCode);
    connect(m_taxCode, &QComboBox::activated, this,
            guarded(QStringLiteral("Combo1"), [this](int i) { taxCodeChosen(i); }));
    m_tax = moneyBox(QStringLiteral("Text1"), QStringLiteral("This is the calculated tax amount"), kMaxTax, false);
    m_tax->setMaximumWidth(110);
    // A copy with its own lower limit, 99,999.99; the shipping box below still uses the unchanged
    // `amount` with the higher one.
    FormBinder::Options tax = amount;
    tax.maxAmount = kMaxTax;
    tax.focusColors = false;
    // Tax is kept in the sale entry, not in the item's row. An amount stored here lasts until the
    // next recomputation, which leaving the quantity or price or choosing a tax code sets off.
    bind(m_tax, Kind::Money, [this] { return Value(m_state.sale.taxcollected); },
         [this](const Value& v) { m_state.sale.taxcollected = v.toMoney(); }, tax);
    m_shipping = moneyBox(QStringLiteral("txtOutShipping"), QStringLiteral("Enter shipping amount"), kMaxAmount);
    m_shipping->setMaximumWidth(140);
    bind(m_shipping, Kind::Money, [this] { return Value(m_state.sale.shipping); },
         [this](const Value& v) { m_state.sale.shipping = v.toMoney(); }, amount);

    // The buyer and shipping texts of the sale entry.
    auto entryBox = [this](const QString& name, int maxLength, const QString& tip, QString SaleEntry::*member) {
        // One helper serves all the plain text values of the sale entry: the member pointer says
        // which string the box reads and writes. Giving two boxes the same member would make each
        // overwrite the other's text.
        auto* e = textBox(name, maxLength, tip);
        bind(e, Kind::Text, [=, this] { return Value(m_state.sale.*member); },
             [=, this](const Value& v) { m_state.sale.*member = v.toText(); });
        return e;
    };
    auto* shipVia = entryBox(QStringLiteral("txtShipVia"), 20, QStringLiteral("Enter the shipping carrier"), &SaleEntry::shiptype);
    shipVia->setProperty("autocomplete", QStringLiteral("shipvia"));
    auto* tracking = entryBox(QStringLiteral("txtTracking"), 40, QStringLiteral("Enter the shipping tracking number"), &SaleEntry::tracking);
    // The customer ID goes into `disposed.soldid`, which keeps 15 characters.
    auto* custId = entryBox(QStringLiteral("CUSTOMERID"), 15, QStringLiteral("Enter the customer ID or select from the list"), &SaleEntry::custid);
    auto* company = entryBox(QStringLiteral("COMPANY"), 30, QStringLiteral("Enter the company name or select from the list"), &SaleEntry::company);
    auto* soldTo = entryBox(QStringLiteral("SOLDNAME1"), 30, QStringLiteral("Enter the name of who purchased this item"), &SaleEntry::name);
    auto* address = entryBox(QStringLiteral("SOLDADDR1"), 30, QStringLiteral("Enter the address"), &SaleEntry::address);
    auto* address2 = entryBox(QStringLiteral("SOLDADDR11"), 30, QStringLiteral("Enter the address line 2"), &SaleEntry::address2);
    auto* city = entryBox(QStringLiteral("SOLDCITY1"), 30, QStringLiteral("Enter the city"), &SaleEntry::city);
    auto* stateBox = entryBox(QStringLiteral("SOLDSTATE1"), 30, QStringLiteral("Enter the state"), &SaleEntry::state);
    auto* zip = entryBox(QStringLiteral("SOLDZIP1"), 10, QStringLiteral("Enter the zip code"), &SaleEntry::zip);

    m_customers = new QTreeWidget;
    m_customers->setObjectName(QStringLiteral("List1"));
    m_customers->setToolTip(QStringLiteral("Double click on the customer you sold the item to"));
    m_customers->setAccessibleName(QStringLiteral("Customers"));
    m_customers->setColumnCount(3);
    m_customers->setHeaderLabels({QStringLiteral("Customer ID"), QStringLiteral("First Name"), QStringLiteral("Last Name")});
    m_customers->setRootIsDecorated(false);
    m_customers->setProperty("helpTopic", kHelpTopic);
    m_entry.append(m_customers);
    // Activation covers the double click named in the tooltip and also the Enter key, so the list
    // can be used from the keyboard.
    connect(m_customers, &QTreeWidget::itemActivated, this,
            guarded(QStringLiteral("List1"), [this](QTreeWidgetItem*, int) { takeCustomer(); }));

    m_memo = new QTextEdit;
    m_memo->setObjectName(QStringLiteral("DISPOSMEMO1"));
    m_memo->setToolTip(QStringLiteral("Enter a disposal memo"));
    // Pasted text loses its formatting on the way in, which fits the saving: the memo is written
    // as plain text and would lose it anyway.
    m_memo->setAcceptRichText(false);
    // Tab moves on to the next control instead of entering a tab character; moving on is also what
    // makes the leave handler save the memo.
    m_memo->setTabChangesFocus(true);
    m_memo->setProperty("helpTopic", kHelpTopic);
    m_entry.append(m_memo);
    FocusColors::install(m_memo, m_state.bcget, m_state.bclost);
    new LinkHighlighter(m_memo->document());
    onDoubleClick(m_memo, [this] { ErrorTrap::guard(QStringLiteral("DISPOSMEMO1.DblClick"), [this] { editMemo(); }); });
    // The filter goes on the viewport because a text edit receives its mouse events there. The
    // positions are then in viewport coordinates, as cursorForPosition needs them in
    // `memoLinkClicked()`.
    m_memo->viewport()->installEventFilter(new CtrlClick(this, [this](const QPoint& at) { memoLinkClicked(at); }));

    // Leaving the seller box takes the seller's premium again; leaving the memo writes it.
    onLeave(m_seller, guarded(QStringLiteral("Combo3"), [this] {
                if (!m_loading && m_session.active()) sellerChosen();
            }));
    onLeave(m_memo, guarded(QStringLiteral("DISPOSMEMO1"), [this] {
                if (!m_loading && m_session.active()) saveMemo();
            }));
    // Entries typed before are offered again in the boxes that remember them.
    for (QLineEdit* box : {howSold, saleCode, shipVia})
        AutoComplete::attach(box, &itemScreen()->autocomplete(), box->property("autocomplete").toString());

    // Item name and ID, read-only.
    m_header = new ItemHeader(QStringLiteral("txtName1"), QStringLiteral("txtID1"), QStringLiteral("Item Name"), this);

    m_start = new QPushButton(QStringLiteral("S&tart Sale"));
    m_start->setObjectName(QStringLiteral("Command1"));
    m_start->setToolTip(QStringLiteral("Click here to start a new sale"));
    m_record = new QPushButton(QStringLiteral("&Record Sale"));
    m_record->setObjectName(QStringLiteral("cmdContinue"));
    m_record->setToolTip(QStringLiteral("Click here to record this sale"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"));
    m_cancel->setObjectName(QStringLiteral("cmdClose"));
    m_cancel->setToolTip(QStringLiteral("Click here to cancel and not sell this item"));
    for (QPushButton* b : {m_start, m_record, m_cancel}) b->setProperty("helpTopic", kHelpTopic);
    connect(m_start, &QPushButton::clicked, this, guarded(QStringLiteral("Command1"), [this](bool) { startSale(); }));
    connect(m_record, &QPushButton::clicked, this, guarded(QStringLiteral("cmdContinue"), [this](bool) { recordSale(); }));
    connect(m_cancel, &QPushButton::clicked, this, guarded(QStringLiteral("cmdClose"), [this](bool) { cancelSale(); }));

    auto* howWorks = new QLabel(QStringLiteral("<a href=\"#\">How selling items works</a>"));
    howWorks->setObjectName(QStringLiteral("lblHowSelling"));
    howWorks->setCursor(Qt::PointingHandCursor);
    howWorks->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(howWorks, &QLabel::linkActivated, this, [this] {
        m_services.openHelp(kHowSellingWorksTopic);
    });

    // Layout: the sale on the left, the buyer in the middle, the customer list on the right.
    auto* sale = new QGridLayout;
    // `r` is the current grid row. It is raised in the call that places the last widget of a row,
    // so a widget added to a row must come before the one with `r++`.
    int r = 0;
    auto dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_calendar);
    dateRow->addWidget(m_lockDate);
    dateRow->addStretch();
    sale->addWidget(captionFor(m_date, QStringLiteral("Date Sold")), r, 0);
    sale->addLayout(dateRow, r++, 1, 1, 3);
    sale->addWidget(captionFor(howSold, QStringLiteral("How Sold")), r, 0);
    sale->addWidget(howSold, r, 1);
    sale->addWidget(new QLabel(QStringLiteral("Enter your own user-defined how sold code")), r++, 2, 1, 2);
    sale->addWidget(captionFor(m_seller, QStringLiteral("Where Sold")), r, 0);
    sale->addWidget(m_seller, r, 1);
    sale->addWidget(m_quickAdd, r++, 2);
    sale->addWidget(captionFor(saleCode, QStringLiteral("Sales Code")), r, 0);
    sale->addWidget(saleCode, r, 1);
    sale->addWidget(new QLabel(QStringLiteral("Enter your own user-defined sale code")), r++, 2, 1, 2);
    sale->addWidget(captionFor(m_premium, QStringLiteral("Sellers Premium Each")), r, 0);
    sale->addWidget(m_premium, r, 1);
    sale->addWidget(captionFor(m_percent, QStringLiteral("Sellers Premium %")), r, 2);
    sale->addWidget(m_percent, r++, 3);
    sale->addWidget(captionFor(m_qty, QStringLiteral("Quantity Sold")), r, 0);
    sale->addWidget(m_qty, r, 1);
    sale->addWidget(captionFor(m_soldFor, QStringLiteral("Sold for Each")), r, 2);
    sale->addWidget(m_soldFor, r++, 3);
    auto* taxBox = new QGroupBox(QStringLiteral("Sales Tax"));
    auto* taxGrid = new QGridLayout(taxBox);
    taxGrid->addWidget(captionFor(m_taxCode, QStringLiteral("Tax Code 1")), 0, 0);
    taxGrid->addWidget(m_taxCode, 0, 1);
    taxGrid->addWidget(captionFor(m_tax, QStringLiteral("Amount")), 0, 2);
    taxGrid->addWidget(m_tax, 0, 3);
    sale->addWidget(taxBox, r++, 0, 1, 4);
    sale->addWidget(captionFor(m_shipping, QStringLiteral("Outbound Shipping Amount")), r, 0);
    sale->addWidget(m_shipping, r++, 1);
    sale->addWidget(captionFor(shipVia, QStringLiteral("Shipped Via")), r, 0);
    sale->addWidget(shipVia, r, 1);
    sale->addWidget(captionFor(tracking, QStringLiteral("Tracking #")), r, 2);
    sale->addWidget(tracking, r++, 3);
    sale->addWidget(captionFor(m_memo, QStringLiteral("Sale Memo")), r, 0, Qt::AlignTop);
    sale->addWidget(m_memo, r++, 1, 1, 3);

    auto* buyer = new QGridLayout;
    auto* buyerNote = new QLabel(QStringLiteral(
        "Select customer by clicking on their name in the list to the right, or enter the information."));
    buyerNote->setWordWrap(true);
    buyer->addWidget(buyerNote, 0, 0, 1, 2);
    // Row 0 holds the note, so the boxes start at row 1 and their captions at index b - 1: the
    // customer ID takes row 1 and captions[0], the postal code row 8 and captions[7]. The box list
    // and the caption list must keep the same order and length.
    int b = 1;
    for (QLineEdit* e : {custId, company, soldTo, address, address2, city, stateBox, zip}) {
        static const QStringList captions = {"Customer ID", "Company", "Sold To", "Address", "Address 2",
                                             "City", "State/Provenance", "Postal Code"};
        buyer->addWidget(captionFor(e, captions[b - 1]), b, 0);
        buyer->addWidget(e, b++, 1);
    }
    // `b` is now 9, the first free row; giving it the stretch keeps the boxes together at the top.
    buyer->setRowStretch(b, 1);

    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Double click in list below to select customer")));
    list->addWidget(m_customers, 1);


    auto* buttons = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral(
        "Click Start Sale to begin recording a sale.  After entering the information above, click on the Record "
        "Sale button to record this sale."));
    help->setWordWrap(true);
    buttons->addWidget(help, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_record);
    buttons->addWidget(m_cancel);
    buttons->addWidget(howWorks);

    auto* columns = new QHBoxLayout;
    columns->addLayout(sale, 3);
    columns->addLayout(buyer, 2);
    columns->addLayout(list, 2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_header);
    top->addLayout(columns, 1);
    top->addLayout(buttons);
}

namespace {

// A drop-down list of a table's rows in their open order: a name and a value column, each
// row remembering its record number.
void fillList(QComboBox* box, WorkArea* table, const QString& nameField, const QString& valueField,
              const QString& suffix) {
    // Removing the rows, rather than clearing the model, keeps the columns and their headings. The
    // selection goes with the rows; `refresh()` sets it again from the stored name or code. The
    // cast relies on the box having a QStandardItemModel. Without a table the list is left empty.
    auto* model = static_cast<QStandardItemModel*>(box->model());
    model->removeRows(0, model->rowCount());
    if (!table) return;
    // The list is read without moving the shared table: its setup page shows the row it stood on.
    const qint64 at = table->eof() ? 0 : table->recno();
    // The loop ends with the table at its end. That is also where it belongs when `at` is 0, so
    // only a table that stood on a row has to be moved back.
    for (table->goTop(); !table->eof(); table->skip()) {
        auto* name = new QStandardItem(table->trimmed(nameField));
        // The record number goes on the name cell, from where `sellerChosen()` and
        // `taxCodeChosen()` read it. It identifies the row even if two rows carry the same name.
        name->setData(table->recno(), Qt::UserRole);
        // Two decimals in every row: with the suffix "%", a rate of 6.5 shows as 6.50%; the
        // sellers' list passes no suffix and shows 6.50.
        auto* value = new QStandardItem(QString::number(table->number(valueField), 'f', 2) + suffix);
        model->appendRow({name, value});
    }
    if (at > 0) table->go(at);
}

} // namespace

void SellTab::fillSellers() {
    fillList(m_seller, m_ws.find(tables::sellers), QStringLiteral("sellername"), QStringLiteral("spremium"),
             QString());
}

void SellTab::fillTaxCodes() {
    fillList(m_taxCode, m_ws.find(tables::taxcodes), QStringLiteral("taxcode"), QStringLiteral("rate"),
             QStringLiteral("%"));
}

// Clears the list before looking for the table, so a table that isn't open leaves it empty instead
// of showing old customers. Each row keeps its record number in its first column, which
// `takeCustomer()` hands to the session.
void SellTab::fillCustomers() {
    m_customers->clear();
    WorkArea* c = m_ws.find(tables::customer);
    if (!c) return;
    const qint64 at = c->recno();
    for (c->goTop(); !c->eof(); c->skip()) {
        auto* row = new QTreeWidgetItem(m_customers, {c->trimmed(QStringLiteral("customerid")),
                                                      c->trimmed(QStringLiteral("firstname")),
                                                      c->trimmed(QStringLiteral("lastname"))});
        row->setData(0, Qt::UserRole, c->recno());
    }
    if (at > 0) c->go(at);
}

// May be called again with another menu: the earlier connection is cut first, otherwise one right
// click would open both menus in turn. It reaches the boxes bound so far, so it belongs after
// `build()`. The page is reloaded after the menu closes, since a menu command may have changed a
// value.
void SellTab::setEditMenu(std::function<void(QWidget*, const QPoint&)> menu) {
    for (QWidget* box : std::as_const(m_boxes)) {
        if (box == m_tax) continue;  // the computed tax amount has no edit menu
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        disconnect(box, &QWidget::customContextMenuRequested, this, nullptr);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box, menu](const QPoint& at) {
            ErrorTrap::guard(QStringLiteral("edtshort"), [&] { menu(box, box->mapToGlobal(at)); });
            refresh();
        });
    }
}

// Keeps the user on this page while a sale is entered. It must not run twice without
// `restoreOtherPages()` between: the second run would note the pages as disabled and they would
// stay so. The active test in `startSale()` prevents that.
void SellTab::disableOtherPages() {
    m_otherPages.clear();
    m_pagesWereEnabled.clear();
    QTabWidget* items = itemScreen()->itemTabs();
    for (int i = 0; i < items->count(); ++i)
        if (items->widget(i) != this) m_otherPages.append({items, i});
    QTabWidget* top = itemScreen()->topTabs();
    // The top page that contains this tab is left out, because disabling it would disable the sale
    // entry inside it too.
    for (int i = 0; i < top->count(); ++i)
        if (!top->widget(i)->isAncestorOf(this)) m_otherPages.append({top, i});
    // The state is noted before the page is disabled, in the same order as `m_otherPages`. If one
    // page was enabled and the next already disabled, the notes are true, false, and restoring
    // enables just the first.
    for (const auto& [tabs, index] : std::as_const(m_otherPages)) {
        m_pagesWereEnabled.append(tabs->isTabEnabled(index));
        tabs->setTabEnabled(index, false);
    }
}

// Puts back the noted states instead of enabling all pages, so a page that was off before the sale
// stays off. Both lists are emptied afterwards, which makes a second call do nothing.
void SellTab::restoreOtherPages() {
    for (int i = 0; i < m_otherPages.size() && i < m_pagesWereEnabled.size(); ++i)
        m_otherPages[i].first->setTabEnabled(m_otherPages[i].second, m_pagesWereEnabled[i]);
    m_otherPages.clear();
    m_pagesWereEnabled.clear();
}

// Start Sale is the reverse of the rest, so a sale can be either started or ended, not both. Quick
// Add is switched separately because it isn't in `m_entry`. Callers that set the focus do so after
// this, as a disabled control can't take it.
void SellTab::setEntryEnabled(bool on) {
    for (QWidget* w : std::as_const(m_entry)) w->setEnabled(on);
    m_quickAdd->setEnabled(on);
    m_start->setEnabled(!on);
    m_record->setEnabled(on);
    m_cancel->setEnabled(on);
}

// A name stored in the item but absent from the list is still shown, as placeholder text with
// nothing selected: the index is -1 and the placeholder holds the name. For a listed name the
// placeholder is emptied. The whole name must match, including upper and lower case.
void SellTab::showSeller() {
    const QString where = hasCurrentRow(m_ws[tables::items]) ? m_ws[tables::items].trimmed(QStringLiteral("wheredisp")) : QString();
    const int i = m_seller->findText(where, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_seller->setCurrentIndex(where.isEmpty() ? -1 : i);
    m_seller->setPlaceholderText(i < 0 ? where : QString());
}

// A code that isn't in the list gives index -1 and leaves the box without a selection. Unlike the
// seller, it is not shown as placeholder text.
void SellTab::showTaxCode() {
    const QString code = m_state.sale.taxcode.trimmed();
    m_taxCode->setCurrentIndex(code.isEmpty() ? -1 : m_taxCode->findText(code, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Reloads all controls from the item's row and the sale entry. Whatever is typed but not yet
// written is overwritten, so handlers that must keep it call `commitFocused()` or `saveMemo()`
// first.
void SellTab::refresh() {
    m_loading = true;
    WorkArea* items = m_ws.find(tables::items);
    const bool haveItem = items && hasCurrentRow(*items);
    m_header->show(haveItem ? items->trimmed(QStringLiteral("name")) : QString(),
                   haveItem ? items->trimmed(QStringLiteral("id")) : QString(),
                   captions::caption(m_ws, QStringLiteral("id"), QStringLiteral("ID#")));
    m_lockDate->setChecked(m_state.sale.lockdate);
    m_binder->refresh(true);
    m_memo->setPlainText(haveItem ? items->text(QStringLiteral("disposmemo")) : QString());
    // The loaded text counts as unchanged, so leaving the memo without typing writes nothing to
    // the item.
    m_memo->document()->setModified(false);
    showSeller();
    showTaxCode();
    m_loading = false;
}

// The session goes first, as it decides between today and the locked date; the box then shows the
// result.
void SellTab::enterTab() {
    m_session.enterTab();
    // The window has just shown the item on this tab; only the sale date is new.
    m_date->setText(dates::format(m_state.sale.saledate));
}

// Pairs with `deactivated()`, which shows the record bar again and selects the item table. A
// change to the bar or to the selected table in one needs its counterpart in the other.
void SellTab::activated() {
    itemScreen()->recordBar()->setVisible(false);
    m_ws.select(tables::sold);
    enterTab();
}

void SellTab::deactivated() {
    itemScreen()->recordBar()->setVisible(true);
    m_ws.select(tables::items);
}

// Leaving the sale comes before the reset. Clearing the sale entry doesn't touch the pending
// fields in the item's row, which stay for the next Start Sale.
void SellTab::windowClosing() {
    // The entry values go even when ending the sale failed (the failure was said).
    ErrorTrap::guard(QStringLiteral("heirloft.Unload"), [this] { leaveSale(); });
    m_state.sale = SaleEntry();
}

// Does nothing for an unchanged memo or without a current row. The modified mark is taken off only
// after the write went through, so a refused text stays marked and is tried again the next time
// the memo is left.
void SellTab::saveMemo() {
    WorkArea& items = m_ws[tables::items];
    if (!m_memo->document()->isModified() || !hasCurrentRow(items)) return;
    try {
        putField(items, QStringLiteral("disposmemo"), Value(m_memo->toPlainText()));
        m_memo->document()->setModified(false);
    } catch (const Error& e) {
        // A text the item table refuses (a character outside the code page): said, and the
        // memo keeps what the user typed.
        m_ui.message(e.message(), QStringLiteral("Entry not saved"), Icon::Warning);
    }
}

// Writes the value still being typed. A button pressed by its shortcut key can leave the focus in
// the box, so the usual writing on leaving has not happened yet. The memo is handled apart because
// it isn't bound through the binder.
bool SellTab::commitFocused() {
    if (QApplication::focusWidget() == m_memo || m_memo->isAncestorOf(QApplication::focusWidget())) saveMemo();
    return m_binder->commitFocus();
}

// The lists are filled again first, so sellers, tax codes and customers added since the last sale
// are offered. The session starts before any page is shut: when it refuses, the other pages and
// the buttons stay as they were. The date box gets the focus only once it is enabled.
void SellTab::startSale() {
    if (m_session.active()) return;
    fillSellers();
    fillTaxCodes();
    fillCustomers();
    if (!m_session.start()) return;
    disableOtherPages();
    setEntryEnabled(true);
    refresh();
    m_date->setFocus();
    emit saleStateChanged(true);
}

// The focused box is written first, because the session records from the stored values and would
// miss what is still being typed.
void SellTab::recordSale() {
    if (!m_session.active()) return;
    commitFocused();
    // The session calls this when it offers the report. Errors of the printing are caught here, so
    // they don't travel back through the session and break off the recording.
    const sales::SaleReportRun report = [this](Cursor& salerep, const QString& image) {
        try {
            sales::runSaleReport(m_services.reports(), m_ws, salerep, image, m_state.programdir);
        } catch (const Error& e) {
            // A missing or damaged layout, a failed print: said, and the prompt goes on.
            m_ui.message(e.message(), QStringLiteral("Print Sale Report"), Icon::Warning);
        }
    };
    // The result is kept until `endSale()` has opened the pages and redisplayed the item;
    // stockChanged is sent after that, and not at all when nothing was recorded.
    const bool recorded = m_session.record(report);
    endSale();
    if (recorded) emit stockChanged();
}

void SellTab::cancelSale() {
    if (!m_session.active()) return;
    m_session.cancel();
    endSale();
}

// The ending for a closing window: it restores the buttons and pages like `endSale()`, but leaves
// out the focus and the redisplay of the item.
void SellTab::leaveSale() {
    if (!m_session.active()) return;
    m_session.leave();
    setEntryEnabled(false);
    restoreOtherPages();
    emit saleStateChanged(false);
}

// To be called once the session has ended. Start Sale is enabled by the first step, so it can take
// the focus in the second; the redisplay then shows the item as the recording or the cancelling
// left it.
void SellTab::endSale() {
    setEntryEnabled(false);
    m_start->setFocus();
    restoreOtherPages();
    itemScreen()->redisplay();  // the stock on the Item Information tab, and this tab
    emit saleStateChanged(false);
}

// The focus goes to the quantity for a reason: taking a customer doesn't recompute the tax, but
// leaving the quantity does, even with nothing typed. The customer's tax code so takes effect when
// the user moves on.
void SellTab::takeCustomer() {
    QTreeWidgetItem* row = m_customers->currentItem();
    if (!row || !m_session.active()) return;
    m_session.takeCustomer(row->data(0, Qt::UserRole).toLongLong());
    refresh();
    m_qty->setFocus();
}

// Runs on a choice and also on leaving the box. With index -1, as for a stored name missing from
// the list, it returns and the item keeps that name. Otherwise the seller's percentage is taken
// anew, so passing through the box replaces a percentage or premium typed by hand.
void SellTab::sellerChosen() {
    if (!m_session.active() || m_seller->currentIndex() < 0) return;
    m_session.chooseSeller(m_seller->currentData(Qt::UserRole).toLongLong());
    refresh();
}

// The focused box is written before the dialog opens; otherwise the `refresh()` after it would
// overwrite what was typed. When the dialog adds nothing, the list stays as it is.
void SellTab::quickAddSeller() {
    if (!m_session.active()) return;
    commitFocused();
    if (!QuickAddDialog::run(m_ws, m_state, m_ui, QuickAddList::Seller, this)) return;
    // The list holds the new seller, which is not chosen by itself; the list takes the focus.
    fillSellers();
    refresh();
    m_seller->setFocus();
}

// Passes on both the code and the record number of its row, then reloads the page to show the tax
// worked out by the session.
void SellTab::taxCodeChosen(int index) {
    if (!m_session.active() || index < 0) return;
    m_session.chooseTaxCode(m_taxCode->itemText(index), m_taxCode->itemData(index, Qt::UserRole).toLongLong());
    refresh();
}

// Edits a copy of the text, so when the dialog is given up the memo stays untouched.
void SellTab::editMemo() {
    if (!m_session.active()) return;
    QString text = m_memo->toPlainText();
    const bool kept = m_services.editLongText(&text, QStringLiteral("Sale Memo"), this);
    if (!kept) return;
    m_memo->setPlainText(text);
    // Setting the text from code leaves the document marked as unchanged, and `saveMemo()` would
    // then skip it; the mark is set by hand so that the text is written.
    m_memo->document()->setModified(true);
    saveMemo();
}

// Looks for addresses in the clicked line with the same pattern the highlighter uses, so what is
// shown as a link is what can be opened. A click elsewhere in the text opens nothing.
void SellTab::memoLinkClicked(const QPoint& at) {
    QTextCursor c = m_memo->cursorForPosition(at);
    const QString line = c.block().text();
    const int pos = c.positionInBlock();
    for (auto it = kLink.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        // Both ends count as inside. For an address from position 4 to 15, cursor positions 4 to
        // 15 are accepted; 15 is where the cursor lands after a click on the right half of the
        // last character.
        if (pos < m.capturedStart() || pos > m.capturedEnd()) continue;
        QString address = m.captured();
        if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) address.prepend(QLatin1String("http://"));
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid()) return;
        m_services.openUrl(url);
        return;
    }
}

// An invalid date means none was picked, and the sale date stays as it was. The date goes straight
// into the sale entry, so the page is reloaded to show it.
void SellTab::pickDate() {
    const QDate picked = m_services.pickDate(m_state.sale.saledate, this);
    if (picked.isValid()) m_state.sale.saledate = picked;
    refresh();
}

} // namespace hl
