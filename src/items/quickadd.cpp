/*
 * Adds one entry to a lookup table through a small modal dialog, set up from one row of a case
 * table. The constructor appends a held row first and keeps its number in m_row; each box then
 * writes into that row when its editing finishes. save() writes the boxes once more, flushes and
 * unlocks, while cancel() marks the row deleted and unlocks. Both set m_settled, and until then
 * closeEvent refuses to close the dialog.
 */
#include "items/quickadd.h"
#include "platform/forms/rowlocks.h"
#include "tables/captions.h"
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/forms/focuscolors.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {

// Built on the first call and kept until the program ends. Dialogs hold references into this list,
// so it must stay static and unchanged. The values follow the field order of QuickAddCase.
const QList<QuickAddCase>& quickAddCases() {
    // Supplier and seller names are stored in 20 characters: their boxes take no more, so
    // nothing typed is cut when it is stored.
    static const QList<QuickAddCase> cases = {
        {QuickAddList::Category, "quick_add_category", "frmQuickAddCategory", "category", "category", "category",
         "category", 30, {}, {}, false},
        {QuickAddList::Subcategory, "quick_add_subcategory", "frmQuickAddCategory", "subcat", "subcat",
         "SubCategory", "scategory", 30, {}, {}, false},
        {QuickAddList::Manufacturer, "quick_add_manuf", "frmQuickAddManuf", "manuf", "manufactur", "Manufacturer",
         "manufactur", 30, {}, {}, false},
        {QuickAddList::Pattern, "quick_add_pattern", "frmQuickAddPattern", "pattern", "pattern", "Pattern",
         "pattern", 30, {}, {}, false},
        {QuickAddList::Location, "quick_add_location", "frmQuickAddLocation", "location", "location", "Location",
         "loc_name", 30, {}, {}, false},
        {QuickAddList::Supplier, "quick_add_supplier", "frmQuickAddSupplier", "suppliers", {},
         "Quick Add Supplier", "supplname", 20, "bpremium", "BP:", true},
        {QuickAddList::Seller, "quick_add_seller", "frmQuickAddSeller", "sellers", {}, "Quick Add Seller",
         "sellername", 20, "spremium", "SP:", true},
    };
    return cases;
}

// Answers a reference into the static list, never a copy. A value without a case of its own falls
// back to the first one, Category.
const QuickAddCase& quickAddCase(QuickAddList list) {
    for (const QuickAddCase& c : quickAddCases())
        if (c.list == list) return c;
    return quickAddCases().first();
}

// An empty labelField makes defaultWord the whole title, as in "Quick Add Supplier"; otherwise the
// word only follows "Quick Add ".
QString quickAddCaption(const QuickAddCase& c, const WorkArea* label) {
    if (c.labelField.isEmpty()) return c.defaultWord;
    return QStringLiteral("Quick Add ") + captions::caption(label, c.labelField, c.defaultWord);
}

// m_case must stay declared before m_table in the class, because members are initialised in that
// order and m_table is looked up by m_case.table. The hl:: prefix is needed since the member
// function quickAddCase() hides the free one.
QuickAddDialog::QuickAddDialog(Workspace& ws, const State& state, Ui& ui, QuickAddList list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ws(ws), m_ui(ui), m_case(hl::quickAddCase(list)), m_table(ws[m_case.table]) {
    setObjectName(m_case.formObject);
    setModal(true);
    setWindowTitle(quickAddCaption(m_case, ws.find(tables::label)));

    // Held for this desktop until Save or Cancel: another desktop never edits the entry
    // while it is typed.
    rowlocks::appendHeld(m_table);
    // Taken while the table still stands on the new row; every later step returns to the row by
    // this number.
    m_row = m_table.recno();

    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    // The smaller limit wins: a nameMax of 30 over a Char field 20 wide gives 20, over one 40 wide
    // it stays 30. A field that is not found or not of type Char leaves nameMax as it is.
    int maxLen = m_case.nameMax;
    if (const FieldDef* f = m_table.field(m_case.nameField); f && f->type == ftype::Char)
        maxLen = qMin(maxLen, f->width);
    m_name->setMaxLength(maxLen);
    m_name->setAccessibleName(windowTitle());
    form->addRow(m_name);
    connect(m_name, &QLineEdit::editingFinished, this, [this] { writeName(); });

    if (!m_case.premiumField.isEmpty()) {
        m_premium = new QLineEdit(this);
        m_premium->setObjectName(QStringLiteral("txtPremium"));
        // The percent sign is shown by the mask and not stored.
        m_premium->setInputMask(QStringLiteral("00.00%"));
        auto* cap = new QLabel(m_case.premiumCaption, this);
        cap->setBuddy(m_premium);
        form->addRow(cap, m_premium);
        connect(m_premium, &QLineEdit::editingFinished, this, [this] { writePremium(); });
    }
    if (m_case.focusColours) {
        FocusColors::install(m_name, state.bcget, state.bclost);
        if (m_premium) FocusColors::install(m_premium, state.bcget, state.bclost);
    }

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setDefault(true);
    save->setAutoDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Cancel from becoming the default button when it gets the focus, so Save keeps that
    // part.
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    m_name->setFocus();
}

// The dialog lives on the stack and exec() blocks until it is settled; save() ends in accept(),
// cancel() in reject().
bool QuickAddDialog::run(Workspace& ws, const State& state, Ui& ui, QuickAddList list, QWidget* parent) {
    QuickAddDialog d(ws, state, ui, list, parent);
    return d.exec() == QDialog::Accepted;
}

// Goes back to m_row before each write, so a table that was moved meanwhile does not get the value
// in another row. An Error from the move or the write is shown and the focus returns to the box;
// the false answer is what stops save().
bool QuickAddDialog::write(const QString& field, const Value& value, QLineEdit* box) {
    try {
        m_table.go(m_row);
        m_table.put(field, value);
        return true;
    } catch (const Error& e) {
        m_ui.message(e.message(), windowTitle(), Icon::Warning);
        box->setFocus();
        return false;
    }
}

bool QuickAddDialog::writeName() { return write(m_case.nameField, m_name->text(), m_name); }

// Answers true without a premium box, so save() can call it for every case. "12.50%" is written as
// 12.5; an empty box leaves just the point of the mask and is written as 0.
bool QuickAddDialog::writePremium() {
    if (!m_premium) return true;
    QString t = m_premium->text();
    t.remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    const double percent = (t.isEmpty() || t == QStringLiteral(".")) ? 0.0 : t.toDouble();
    return write(m_case.premiumField, percent, m_premium);
}

void QuickAddDialog::save() {
    // What is in the boxes reaches the row before the dialog closes; a value the table
    // refuses keeps the dialog open with its message.
    if (!writeName() || !writePremium()) return;
    m_table.go(m_row);
    // The flush comes before the unlock, so the row stays held until its values have been flushed.
    m_table.flush();
    m_table.unlockRecord(m_row);
    // Set before accept(), so that a close event arriving from here on is let through.
    m_settled = true;
    accept();
}

// The boxes may have written to the row already, so cancelling has to mark it deleted and not just
// drop the typed text.
void QuickAddDialog::cancel() {
    m_table.go(m_row);
    m_table.markDeleted();
    m_table.unlockRecord(m_row);
    m_table.goTop();
    m_settled = true;
    reject();
}

// QDialog would answer Esc with reject(), which goes around cancel() and would leave the appended
// row undeleted and still locked.
void QuickAddDialog::keyPressEvent(QKeyEvent* e) {
    // Esc is neither Save nor Cancel here.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void QuickAddDialog::closeEvent(QCloseEvent* e) {
    // Only Save and Cancel close the dialog, so the appended row is always settled.
    if (m_settled) QDialog::closeEvent(e);
    else e->ignore();
}

} // namespace hl
