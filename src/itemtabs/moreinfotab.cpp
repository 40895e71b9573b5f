/*
 * Builds the page with an item's acquisition, costs, prices and long texts, and keeps its computed
 * parts current. Most boxes are bound to fields of the items table through the screen's binder,
 * which does the reading and writing; callbacks given with the binding then update the total or
 * redisplay the screen. The supplier list and the extended total are not bound: refresh() sets
 * them from the current item, and chooseSupplier() writes the supplier back. Actions that start
 * from a button or a list go through the screen's run() under a name.
 */
#include "itemtabs/moreinfotab.h"
#include "tables/captions.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/itemscreen.h"
#include "itemtabs/itemvalues.h"
#include "itemtabs/longtexteditor.h"
#include "items/pagehelpers.h"
#include "itemtabs/pricequote.h"
#include "items/quickadd.h"
#include "platform/core/error.h"
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/stepper.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl {

// build() must come first: the other two calls use the supplier list, the header and the total box
// that it creates.
MoreInfoTab::MoreInfoTab(ItemScreen* screen, ScreenServices& services, QWidget* parent)
    : ToolPage(screen, services, parent), m_mail(&services.mail()) {
    setObjectName(QStringLiteral("pgMore"));
    build();
    fillSuppliers();
    refresh();
}


// `row` is shared by the helper lambdas below. line() and money() place their widgets on the
// current row and leave it to the caller to advance, so more widgets can join that row; other()
// and sourced() advance it themselves.
void MoreInfoTab::build() {
    ItemScreen* s = itemScreen();
    Workspace& ws = s->workspace();
    FormBinder& b = s->binder();
    auto* grid = new QGridLayout;
    int row = 0;

    auto line = [&](const QString& name, const QString& caption, int col = 0) {
        QLineEdit* e = newBox(name);
        grid->addWidget(captionFor(e, caption, this), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    // Money boxes select their contents when entered; what follows a write is the box's own.
    auto money = [&](const QString& name, const QString& field, const QString& caption, std::function<void()> after,
                     int col = 0) {
        // `name` is the object name by which the box can be found again, as showTotal() does with
        // box(); `field` is the column it edits.
        QLineEdit* e = line(name, caption, col);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        // Runs after the box has been written to the item, so a total computed there already sees
        // the new amount.
        o.afterWrite = std::move(after);
        b.bindMoney(e, tables::items, field, o);
        withEditMenu(e, m_services);
        return e;
    };
    // Two kinds of follow-up: `total` recomputes just the extended total, enough for a cost, while
    // `whole` redisplays the screen after a change of value or price.
    auto total = [this] { showTotal(); };
    auto whole = [s] { s->redisplay(); };

    // Acquisition date with its spinner and calendar.
    const QString acq = captions::caption(ws, QStringLiteral("acqdate"), QString());
    // The user's own caption for the date is used when there is one, otherwise a fixed text; the
    // tooltip follows the same choice.
    QLineEdit* date = line(QStringLiteral("txtAcqDate"), acq.isEmpty() ? QStringLiteral("Acquisition Date") : acq);
    date->setToolTip(QStringLiteral("Enter the ") + (acq.isEmpty() ? QStringLiteral("date acquired") : acq));
    {
        BindOptions o;
        o.selectAllOnEntry = true;
        b.bindDate(date, tables::items, QStringLiteral("acq_date"), o);
        withEditMenu(date, m_services);
    }
    auto* spinner = new Stepper(this);
    spinner->setObjectName(QStringLiteral("Spinner1"));
    spinner->setToolTip(QStringLiteral("Click the up arrow to increment the date, down arrow to decrement the date"));
    spinner->setAccessibleName(QStringLiteral("Change the acquisition date"));
    spinner->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    connect(spinner, &Stepper::up, this, [this] { shiftAcqDate(1); });
    connect(spinner, &Stepper::down, this, [this] { shiftAcqDate(-1); });
    auto* calendar = new QPushButton(icons::calendar(), QString(), this);
    calendar->setObjectName(QStringLiteral("Command10"));
    calendar->setAccessibleName(QStringLiteral("Pick the acquisition date"));
    // Without a focus policy, clicking the button leaves the keyboard focus where it was.
    calendar->setFocusPolicy(Qt::NoFocus);
    connect(calendar, &QPushButton::clicked, this, [this] { itemScreen()->run("Command10.Click", [this] { pickItemDate(QStringLiteral("acq_date")); }); });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(spinner);
    dateRow->addWidget(calendar);
    dateRow->addStretch();
    grid->addLayout(dateRow, row, 2);
    ++row;

    // The supplier list: name and premium percentage, tied to the suppliers table.
    // The supplier's name 240 pixels wide and its premium 45, 25 rows at once.
    m_suppliers = listBox(QStringLiteral("Combo1"), QString(), {QString(), QString()}, {240, 45}, this);
    // Not editable, so a supplier can be picked from the list but not typed; new ones come in
    // through Quick Add.
    m_suppliers->setEditable(false);
    m_suppliers->setMaxVisibleItems(25);
    grid->addWidget(captionFor(m_suppliers, QStringLiteral("Supplier:"), this), row, 0);
    grid->addWidget(m_suppliers, row, 1);
    onLeave(m_suppliers, [s] { s->updateBuyersPremium(); });
    // activated is sent when the user picks an entry, not when setCurrentIndex() is called. That
    // is why refresh() can show a supplier without writing it to the item.
    connect(m_suppliers, &QComboBox::activated, this,
            [this](int i) { itemScreen()->run("Combo1.InteractiveChange", [this, i] { chooseSupplier(i); }); });
    auto* quick = new QPushButton(QStringLiteral("Quick Add"), this);
    quick->setObjectName(QStringLiteral("cmdQuickSupplier"));
    quick->setAccessibleName(QStringLiteral("Quick Add Supplier"));
    quick->setFocusPolicy(Qt::NoFocus);
    connect(quick, &QPushButton::clicked, this, [this] { itemScreen()->run("quick_add_supplier", [this] { quickAddSupplier(); }); });
    grid->addWidget(quick, row, 2);
    ++row;

    // Costs of one piece.
    // Leaving the cost box recomputes the premium, also over one typed by hand.
    QLineEdit* cost = money(QStringLiteral("txtCost"), QStringLiteral("cost"), QStringLiteral("Cost Each"), {});
    // The leave handler commits the box itself first, because the premium must be worked out from
    // the new cost. If the commit fails, the premium stays as it is. The binding gets no follow-up
    // of its own, hence the empty callback above.
    onLeave(cost, [s, cost] {
        if (s->binder().commit(cost)) s->updateBuyersPremium();
    });
    ++row;
    money(QStringLiteral("txtBPrem"), QStringLiteral("bprem"), QStringLiteral("Buyers Premium for Each"), total);
    ++row;
    QLineEdit* rest = money(QStringLiteral("txtRestCost"), QStringLiteral("restcost"),
                            QStringLiteral("Restoration Cost Each"), total);
    rest->setToolTip(QStringLiteral("Enter your restoration cost"));
    grid->addWidget(new QLabel(QStringLiteral("Restoration Cost for Each"), this), row, 2);
    ++row;
    money(QStringLiteral("txtShippingCost"), QStringLiteral("shipcost"), QStringLiteral("Inbound Shipping Cost"), total);
    grid->addWidget(new QLabel(QStringLiteral("Shipping Cost for Each"), this), row, 2);
    ++row;
    // One row for an extra cost: the amount, which counts in the total, and beside it a free
    // description of up to 20 characters, which does not.
    auto other = [&](const QString& amount, const QString& field, const QString& descName, const QString& descField,
                     const QString& caption) {
        money(amount, field, caption, total);
        QLineEdit* d = newBox(descName, QStringLiteral("Enter the other cost description"));
        d->setAccessibleName(caption + QStringLiteral(" description"));
        d->setFocusPolicy(Qt::ClickFocus);  // no tab stop
        BindOptions o;
        o.maxLength = 20;
        o.focusColors = false;
        b.bindText(d, tables::items, descField, o);
        grid->addWidget(d, row, 2);
        ++row;
    };
    other(QStringLiteral("txtOtherOne"), QStringLiteral("othcost1"), QStringLiteral("Text5"), QStringLiteral("othcost1d"),
          QStringLiteral("Other Cost for Each"));
    other(QStringLiteral("txtOtherTwo"), QStringLiteral("othcost2"), QStringLiteral("Text6"), QStringLiteral("othcost2d"),
          QStringLiteral("Other Cost 2 for Each"));
    QLineEdit* ext = line(QStringLiteral("TxtExtTotCost"), QStringLiteral("Extended Total Cost"));
    // Not bound to a field: showTotal() fills it, so it must not accept typing or focus.
    ext->setReadOnly(true);
    ext->setFocusPolicy(Qt::NoFocus);
    ext->setAlignment(Qt::AlignRight);
    ext->setToolTip(QStringLiteral("Total cost + Restoration * Quantity (calculated field)"));
    ++row;
    auto* note = new QLabel(QStringLiteral("Total cost is the sum of cost each, buyers premium each ,restoration cost "
                                           "each, shipping cost each, and other costs each times the quantity."),
                            this);
    note->setWordWrap(true);
    grid->addWidget(note, row, 0, 1, 3);
    ++row;

    // Value and prices.
    money(QStringLiteral("txtValue"), QStringLiteral("value"), QStringLiteral("Value"), whole);
    grid->addWidget(new QLabel(QStringLiteral("Enter the value of the object"), this), row, 2);
    ++row;
    // A text box that offers earlier entries. `key` names the list of remembered entries, separate
    // from the field name: the field `valsource` uses the key `source`.
    auto sourced = [&](const QString& name, const QString& field, int max, const QString& key, const QString& caption,
                       const QString& hint, const QString& tip) {
        QLineEdit* e = line(name, caption);
        e->setToolTip(tip);
        BindOptions o;
        o.maxLength = max;
        // Attached before the binding because the follow-up needs the pointer. An entry is
        // remembered after it was written to the item, not while it is being typed.
        auto* a = AutoComplete::attach(e, &s->autocomplete(), key);
        o.afterWrite = [a] { a->rememberText(); };
        b.bindText(e, tables::items, field, o);
        withEditMenu(e, m_services);
        auto* h = new QLabel(hint, this);
        h->setWordWrap(true);
        grid->addWidget(h, row, 2);
        ++row;
    };
    sourced(QStringLiteral("txtValueSource"), QStringLiteral("valsource"), 10, QStringLiteral("source"),
            QStringLiteral("Value Source"),
            QStringLiteral("Enter the type of source where you got the value, book, online, etc."),
            QStringLiteral("Enter the value source"));
    sourced(QStringLiteral("txtValueSourceName"), QStringLiteral("namesource"), 25, QStringLiteral("sourcename"),
            QStringLiteral("Value Source Name"),
            QStringLiteral("Enter the name of the source where you got the value, URL, book name"),
            QStringLiteral("Enter the value source name"));
    money(QStringLiteral("txtDlrPrice"), QStringLiteral("dlrprice"), QStringLiteral("Dealer Price Each"), whole);
    ++row;
    money(QStringLiteral("txtSellPrice"), QStringLiteral("sellprice"), QStringLiteral("Retail Price Each"), whole);
    ++row;

    // The long texts and the label text.
    auto* texts = new QGridLayout;
    // The right-hand column counts its own rows, apart from `row`.
    int trow = 0;
    auto memoBox = [&](const QString& name, const QString& field, const QString& caption, const QString& tip,
                       const QString& editor) {
        // Takes two grid rows, the caption on one and the box on the next: the first memo uses
        // rows 0 and 1 and leaves `trow` at 2.
        QPlainTextEdit* m = newMemo(name, tip);
        b.bindMemo(m, tables::items, field);
        withEditMenu(m, m_services);
        texts->addWidget(captionFor(m, caption, this), trow, 0);
        // An empty editor name means the text is edited only in this box: no note about unlimited
        // length and no window on double click. The label text is set up this way.
        if (!editor.isEmpty()) {
            texts->addWidget(new QLabel(QStringLiteral("Unlimited characters"), this), trow, 1);
            onDoubleClick(m, [this, editor] { itemScreen()->run(editor, [this, editor] { openEditor(editor); }); });
        }
        ++trow;
        texts->addWidget(m, trow++, 0, 1, 2);
        return m;
    };
    memoBox(QStringLiteral("memGeneral"), QStringLiteral("memo1"), QStringLiteral("Long Description"),
            QStringLiteral("Enter long description-double click field to open edit window"), QStringLiteral("editmemo1"));
    memoBox(QStringLiteral("memCondition"), QStringLiteral("conditmemo"), QStringLiteral("Condition"),
            QStringLiteral("Enter Detailed Condition-double click field to open edit window"),
            QStringLiteral("editcondmemo"));
    memoBox(QStringLiteral("memProvenance"), QStringLiteral("provenance"), QStringLiteral("Provenance"),
            QStringLiteral("Enter the provenance-double click field to open edit window"),
            QStringLiteral("editprovmemo"));
    QPlainTextEdit* lab = memoBox(QStringLiteral("mem5521Desc"), QStringLiteral("desclab"),
                                  QStringLiteral("Label Description for 5524 format"),
                                  QStringLiteral("Enter desciption for 5524 format labels-250characters maximum"), {});
    lab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* mail = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Email Price Quote"),
                                 this);
    mail->setObjectName(QStringLiteral("Command1"));
    mail->setFocusPolicy(Qt::NoFocus);
    connect(mail, &QPushButton::clicked, this,
            [this] { itemScreen()->run("Command1.Click", [this] { emailPriceQuote(); }); });
    texts->addWidget(mail, trow++, 0);
    texts->addWidget(new QLabel(QStringLiteral("Email works with Outlook and Outlook express, not any web mail systems."),
                                this),
                     trow++, 0, 1, 2);

    // Created after the fields but placed above both columns by the outer layout.
    m_header = newHeader();
    auto* columns = new QHBoxLayout;
    columns->addLayout(grid, 1);
    columns->addLayout(texts, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_header);
    top->addLayout(columns, 1);
}

// Expects the suppliers to be loaded already; it selects among the entries and does not read the
// suppliers table.
void MoreInfoTab::refresh() {
    showHeader(m_header);
    showTotal();
    // Show the item's supplier; showing writes nothing into the item.
    WorkArea* v = itemScreen()->workspace().find(tables::items);
    const QString name = v && !v->eof() ? v->trimmed(QStringLiteral("where_acq")) : QString();
    // The name must match whole and in the same case. A name that is not in the list gives -1 and
    // an empty selection, while the item keeps its stored supplier.
    m_suppliers->setCurrentIndex(name.isEmpty() ? -1 : m_suppliers->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Computed from the item's fields, not from the boxes, so an amount still being typed does not
// count yet. A quantity of 3 with a cost of 10.00 and a premium of 1.50 shows 34.50. Without the
// table or a current item the total is that of an empty Money.
void MoreInfoTab::showTotal() {
    WorkArea* v = itemScreen()->workspace().find(tables::items);
    const Money t = v ? extendedTotal(itemQuantity(*v), pieceCosts(*v)) : Money();
    box(QStringLiteral("TxtExtTotCost"))->setText(t.toDisplay());
}

void MoreInfoTab::fillSuppliers() {
    // The cast is unchecked and relies on listBox() giving the combo box a QStandardItemModel.
    auto* model = static_cast<QStandardItemModel*>(m_suppliers->model());
    model->removeRows(0, model->rowCount());
    WorkArea* sup = itemScreen()->workspace().find(tables::suppliers);
    if (sup) {
        // The loop moves the table's current row, which other code shares, so the record number is
        // kept and restored afterwards. 0 stands for "no current row"; the table then stays at its
        // end.
        const qint64 here = sup->eof() ? 0 : sup->recno();
        for (sup->goTop(); !sup->eof(); sup->skip()) {
            auto* name = new QStandardItem(sup->trimmed(QStringLiteral("supplname")));
            // The record number travels with the entry, so chooseSupplier() finds the right row
            // even when two suppliers have the same name.
            name->setData(sup->recno(), Qt::UserRole);
            // Shown with two decimals: 12.5 appears as 12.50.
            auto* pct = new QStandardItem(QString::number(sup->number(QStringLiteral("bpremium")), 'f', 2));
            model->appendRow({name, pct});
        }
        if (here > 0) sup->go(here);
    }
    // Emptying the model lost the selection, so the item's supplier has to be selected again.
    refresh();
}

// Does nothing without an entry or a current item, and in that case the suppliers table is not
// moved either.
void MoreInfoTab::chooseSupplier(int index) {
    WorkArea& sup = itemScreen()->workspace()[tables::suppliers];
    WorkArea& v = itemScreen()->workspace()[tables::items];
    if (index < 0 || v.eof()) return;
    // The suppliers table stays on the chosen row after this. The name is copied from it into the
    // item, and only then is the premium recomputed, so that it is based on the new supplier.
    sup.go(m_suppliers->itemData(index, Qt::UserRole).toLongLong());
    v.put(QStringLiteral("where_acq"), sup.trimmed(QStringLiteral("supplname")));
    itemScreen()->updateBuyersPremium();
}

// The dialog's result is not used: the list is read again after a cancel too. This method does not
// put a new supplier into the item; the user still picks it from the list, which is why the list
// gets the focus.
void MoreInfoTab::quickAddSupplier() {
    QuickAddDialog::run(itemScreen()->workspace(), itemScreen()->state(), itemScreen()->ui(), QuickAddList::Supplier, this);
    fillSuppliers();
    m_suppliers->setFocus();
}

// `days` is 1 or -1 from the spinner. On an empty date the step is added to today, so the up arrow
// gives tomorrow and the down arrow yesterday.
void MoreInfoTab::shiftAcqDate(int days) {
    itemScreen()->run(QStringLiteral("Spinner1"), [this, days] {
        WorkArea& v = itemScreen()->workspace()[tables::items];
        if (v.eof()) return;
        // An empty date starts from today.
        const QDate d = v.date(QStringLiteral("acq_date"));
        v.put(QStringLiteral("acq_date"), (d.isValid() ? d : QDate::currentDate()).addDays(days));
        // The put changes the record, not the date box, so the screen has to be redisplayed to
        // show the new date.
        itemScreen()->redisplay();
    });
}


// The editor is modal, so the redisplay runs after it has closed and brings the text it saved into
// the memo box here.
void MoreInfoTab::openEditor(const QString& program) {
    ItemScreen* s = itemScreen();
    LongTextEditor::run(m_services, program, this);
    s->redisplay();
}

// The quote is built from the current rows of three tables: the item, the settings that choose the
// attachments, and the owner's company data.
void MoreInfoTab::emailPriceQuote() {
    Workspace& ws = itemScreen()->workspace();
    const PriceQuote q = priceQuoteFor(ws[tables::items], ws[tables::config], ws[tables::company]);
    MailMessage m;
    m.subject = q.subject;
    m.body = q.body;
    m.attachments = q.attachments;
    // A missing mail service and a failed send end in the same error, which is thrown to the
    // caller.
    if (!m_mail || !m_mail->send(m))
        throw Error(QStringLiteral("The price quote could not be handed to the mail program."));
}

} // namespace hl
