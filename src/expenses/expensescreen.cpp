/*
 * Builds the entry screen from a table of field descriptions and opens a modal grid over the same
 * ExpenseLog. Each box is bound to the current expense through FormBinder, so a button first
 * commits the box with the focus, then acts on the log, then refreshes the boxes. Moves of the
 * table from elsewhere reach the screen through the WorkArea's moved signal. The grid reads and
 * writes through the log instead of the binder, and the screen shows its row again once the grid
 * closes.
 */
#include "expenses/expensescreen.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include "platform/forms/editgrid.h"
#include "platform/forms/fieldentry.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/forms/controls.h"
#include "platform/table/workspace.h"
#include "tables/state.h"
#include "tables/names.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {

// Chooses the widget and the binder call in build(). Category and Type both give a pick list and
// differ only in the table that fills it.
enum class Box { Text, Category, Type, Memo, Amount, Date };
struct FieldText {
    const char* caption;
    const char* field;
    Box box;
    const char* tip;
};
// The order here is the order of the boxes down the screen and in m_entries. The first row must
// stay a box that can be typed in, because Add and Edit put the focus on m_entries.first().
const FieldText kFields[] = {
    {"Expense Id:", "expenseid", Box::Text, "Enter your user defined Expense Identifier"},
    {"Employee Id:", "employeeid", Box::Text, "Enter the Employee ID if applicable"},
    {"Category:", "categoryid", Box::Category, "Select the expense catgory from the list"},
    {"Expense Type:", "expenstype", Box::Type, "Select the expense type from the list"},
    {"Purpose:", "purposeexp", Box::Memo, "Enter the expense purpose"},
    {"Amount:", "amtspent", Box::Amount, "Enter the amount spent"},
    {"Description:", "descexpens", Box::Memo, "Enter a description of this expense"},
    {"Date Purchased:", "datepurch", Box::Date, "Enter the date of this expense"},
    {"Date Submitted:", "datesubmit", Box::Date, "Enter the date the expense was submitted for reimbursement"},
    {"Advance Amt:", "advamount", Box::Amount, "Enter any advance amount"},
    {"Payment Method:", "pymtmethod", Box::Text, "Enter the payment method (check, cash, credit card, etc.)"},
};
} // namespace

ExpenseScreen::ExpenseScreen(ScreenServices& services, QWidget* parent)
    : QWidget(parent), m_s(services), m_log(services.workspace(), services.state(), services.ui(), this) {
    setObjectName(QStringLiteral("expense1"));
    setWindowTitle(QStringLiteral("Expense Entry"));
    // The table is selected and put on its first row before the boxes are built and filled from
    // it.
    m_log.start();
    build();
    // Whichever window moves the expense table (the grid, an append), the boxes follow.
    if (WorkArea* t = m_log.table()) connect(t, &WorkArea::moved, this, &ExpenseScreen::updateCommands);
    showExpense();
}

// m_log is both a member and a child of the screen. Members are destroyed before the QWidget base
// deletes its children, and m_log then takes itself off that list, so it is not deleted twice. Its
// destructor releases a held edit.
ExpenseScreen::~ExpenseScreen() = default;

void ExpenseScreen::build() {
    m_binder = new FormBinder(m_s.workspace(), m_s.ui(), this);
    // Set before any box is bound, so every binding below is made with the colours already known
    // to the binder.
    m_binder->setFocusColors(m_s.state().bcget, m_s.state().bclost);
    auto* lay = new QVBoxLayout(this);
    addHeading(lay, QStringLiteral("Expense Entry"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    Workspace& ws = m_s.workspace();
    // One pass makes one label and one box and uses one grid row: "Expense Id:" lands in row 0 and
    // "Payment Method:", the eleventh, in row 10.
    for (const FieldText& f : kFields) {
        const QString field = QString::fromLatin1(f.field);
        auto* label = new QLabel(QString::fromLatin1(f.caption), this);
        QWidget* w = nullptr;
        BindOptions o;
        o.maxLength = kUncutTextLength;
        switch (f.box) {
        case Box::Text: {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("txt") + field);
            m_binder->bindText(e, tables::expense, field, o);
            w = e;
            break;
        }
        case Box::Category:
        case Box::Type: {
            auto* c = new QComboBox(this);
            c->setObjectName(QStringLiteral("cbo") + field);
            // The first field named is the code and the second its description; the code field has
            // the same name in the list table as in the expense table.
            if (f.box == Box::Category)
                fillCodeList(c, ws.find(tables::expcat), QStringLiteral("categoryid"), QStringLiteral("desc"));
            else
                fillCodeList(c, ws.find(tables::exptype), QStringLiteral("expenstype"), QStringLiteral("desc"));
            m_binder->bindList(c, tables::expense, field);
            w = c;
            break;
        }
        case Box::Memo: {
            auto* e = new QPlainTextEdit(this);
            e->setObjectName(QStringLiteral("edt") + field);
            // Tab leaves the box instead of typing a tab character, so the keyboard can walk
            // through all the fields.
            e->setTabChangesFocus(true);
            e->setMaximumHeight(70);
            m_binder->bindMemo(e, tables::expense, field);
            w = e;
            break;
        }
        // This case places its own box and continues, skipping the shared lines after the switch.
        // A change to the tooltip, label or layout code there has to be made here too.
        case Box::Amount: {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("txt") + field);
            // The box is the validator's parent and deletes it; setValidator alone does not take
            // ownership.
            e->setValidator(new AmountValidator(e));
            // The amount shows the desktop's currency symbol, as every amount box does.
            FormBinder::Options amount;
            amount.currency = currencySymbol();
            m_binder->bindMoney(e, tables::expense, field, amount);
            e->setToolTip(QString::fromLatin1(f.tip));
            e->setAccessibleName(label->text());
            label->setBuddy(e);
            grid->addWidget(label, row, 0);
            grid->addWidget(e, row++, 1);
            m_entries << e;
            continue;
        }
        case Box::Date: {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("txt") + field);
            m_binder->bindDate(e, tables::expense, field);
            w = e;
            break;
        }
        }
        // Reached by every kind of box except Amount. A new Box value must set w in its case, or w
        // is still null here.
        w->setToolTip(QString::fromLatin1(f.tip));
        w->setAccessibleName(label->text());
        // The buddy ties the label to its box, so a shortcut in the caption would move the focus
        // there.
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        // row++ moves on only after the box is placed, which keeps label and box in the same row.
        grid->addWidget(w, row++, 1);
        m_entries << w;
    }
    lay->addLayout(grid);

    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    // Keeps Enter from pressing Browse when the button sits inside a dialog.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, guarded(QStringLiteral("cmdBrowse"), [this](bool) {
                // A refused entry keeps the user on the screen with the text still to be
                // corrected; the grid opens only after the box is committed.
                if (m_binder->commitFocus()) this->browse();
            }));
    using R = RecordButtonBar::Role;
    m_bar = new RecordButtonBar({R::First, R::Previous, R::Next, R::Last, R::Add, R::Edit, R::Delete, R::Close}, this);
    connect(m_bar, &RecordButtonBar::pressed, this, [this](RecordButtonBar::Role r) {
        // The guard wraps the whole command, so an error thrown by any button's work ends here and
        // not in Qt's signal delivery.
        ErrorTrap::guard(QStringLiteral("expense1"), [&] { run(r); });
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_bar, 1);
    bottom->addWidget(browse);
    lay->addLayout(bottom);
}

void ExpenseScreen::showExpense() {
    m_binder->refresh(true);
    updateCommands();
}

// With no current expense, as in an empty log, the boxes are disabled and the bar is told there is
// no row. It does not refill the boxes, which is showExpense's part.
void ExpenseScreen::updateCommands() {
    const bool has = m_log.hasCurrent();
    for (QWidget* w : m_entries) w->setEnabled(has);
    m_bar->setHasRow(has);
}

void ExpenseScreen::run(RecordButtonBar::Role role) {
    using R = RecordButtonBar::Role;
    // Must come first: a move, add or delete changes the current row, and the typed text belongs
    // to the row being left.
    if (!m_binder->commitFocus()) return;
    // runMove answers true when the role was one of the moves and has been dealt with; the other
    // roles go on to the switch.
    if (RecordButtonBar::runMove(role, m_log.records())) {
        showExpense();
        return;
    }
    switch (role) {
    case R::Add:
        m_log.add();
        showExpense();
        // Focus comes after showExpense, since a box disabled by an empty log cannot take it until
        // updateCommands has enabled it.
        m_entries.first()->setFocus();
        return;
    case R::Edit:
        // The focus moves only if edit() succeeds; either way the boxes are refreshed below.
        if (m_log.records().edit()) m_entries.first()->setFocus();
        break;
    case R::Delete: m_log.records().deleteCurrent(); break;
    case R::Close:
        closeScreen(this);
        // Returns without the refresh at the end, as the screen is on its way out.
        return;
    default: break;
    }
    showExpense();
}

void ExpenseScreen::browse() {
    // Another window may have selected its own table since, so the expense table is selected again
    // before the grid opens.
    m_s.workspace().select(tables::expense);
    ExpenseGrid grid(m_log, this);
    // exec() blocks until the grid is closed, so the grid can live on the stack and the refresh
    // sees the row it left current.
    grid.exec();
    showExpense();
}

void ExpenseScreen::showEvent(QShowEvent* e) {
    m_s.workspace().select(tables::expense);
    QWidget::showEvent(e);
}

void ExpenseScreen::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open when the focused box refuses its text.
    if (!m_binder->commitFocus()) {
        e->ignore();
        return;
    }
    // The lock is released before the flush and outside the guard, so a failing flush can neither
    // keep it held nor stop the window from closing.
    m_log.records().releaseEdit();
    ErrorTrap::guard(QStringLiteral("expense1"), [&] { m_log.flushAll(); });
    e->accept();
}

// ---- expgrid --------------------------------------------------------------------------

ExpenseGrid::ExpenseGrid(ExpenseLog& log, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_log(log) {
    setObjectName(QStringLiteral("expgrid"));
    setWindowTitle(QStringLiteral("Browse Expenses"));
    setModal(true);
    // The same eleven fields in the same order as the entry screen's boxes, with captions of their
    // own.
    const QList<EditColumn> columns{{"expenseid", "Expense ID"},      {"employeeid", "Employee ID"},
                                    {"categoryid", "Category"},       {"expenstype", "Expense Type"},
                                    {"purposeexp", "Purpose"},        {"amtspent", "Amount"},
                                    {"descexpens", "Description"},    {"datepurch", "Date Purchased"},
                                    {"datesubmit", "Date Submitted"}, {"advamount", "Advance Amount"},
                                    {"pymtmethod", "Payment Method"}};
    // The grid splits into two panes over the same rows: the second lies folded at the right
    // edge until its handle is dragged out.
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->setObjectName(QStringLiteral("splitPanes"));
    // Both panes take the same log as their source and hold no data link to each other, so add()
    // and save() reload each of them.
    m_grid = new EditGrid(log, columns, panes);
    m_grid->setObjectName(QStringLiteral("grdExpenses"));
    m_pane = new EditGrid(log, columns, panes);
    m_pane->setObjectName(QStringLiteral("grdExpenses2"));
    panes->addWidget(m_grid);
    panes->addWidget(m_pane);
    panes->setCollapsible(1, true);
    // Stretch shares, not pixels: the first pane gets all the width and the second none, which
    // setCollapsible permits.
    panes->setSizes({1, 0});
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    m_add->setToolTip(QStringLiteral("Add a new expense"));
    m_save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setToolTip(QStringLiteral("Save the new expense"));
    m_save->hide();
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setToolTip(QStringLiteral("Close this window"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter typed in the grid
    // could press one.
    for (QPushButton* b : {m_add, m_save, close}) b->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, guarded(QStringLiteral("expgrid"), [this](bool) { add(); }));
    connect(m_save, &QPushButton::clicked, this, guarded(QStringLiteral("expgrid"), [this](bool) { save(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panes, 1);
    lay->addLayout(buttons);
    resize(1000, 460);
}

void ExpenseGrid::add() {
    // The row is appended before the reloads, so both panes already show it when the grid takes
    // the focus.
    m_log.add();
    m_add->hide();
    m_save->show();
    m_pane->reload();
    m_grid->reload();
    m_grid->setFocus();
}

void ExpenseGrid::save() {
    // A cell is written when it is left. Moving the focus from the cell's editor to the grid
    // itself makes that happen before the flush, so the last typed value is on disk too.
    if (QWidget* f = QApplication::focusWidget(); f && m_grid->isAncestorOf(f)) m_grid->setFocus();
    m_log.flushAll();
    m_log.records().releaseEdit();  // the new expense is whole: other desktops may edit it
    m_save->hide();
    m_add->show();
    m_grid->reload();
    m_pane->reload();
}

} // namespace hl
