/*
 * Shows one customer of the shared customer file in a column of boxes, and all customers in a
 * modal grid, both editing through the same CustomerFile buffer. Text travels from a box through
 * eventFilter and commit into the buffer when the box loses the focus; showCustomer brings the
 * buffered values back into the boxes whenever the buffer changes or the table moves. Buttons and
 * record bar first call commitFocus, so a command works on what is typed and stops when the entry
 * is refused; Revert alone skips that step. The list of boxes, filled once in build, ties each
 * widget to its table field.
 */
#include "customers/customerscreen.h"
#include "platform/forms/controls.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/forms/editgrid.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/listsearch.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "tables/names.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {
constexpr int kScreenTopic = 1007;
constexpr int kHelpLinkTopic = 3000;
constexpr int kGridTopic = 1008;

// One line box: the caption is also the name passed to CustomerFile::set, the field also ends the
// box's object name, and an empty tip means no tooltip.
struct FieldText {
    const char* caption;
    const char* field;
    const char* tip;
};
// The boxes in the order the screen shows them, left column then right column.
const FieldText kLeft[] = {
    {"Customer Id", "customerid", "Enter the customer ID (User Defined)"},
    {"First Name", "firstname", ""},
    {"Last Name", "lastname", ""},
    {"Company", "company", ""},
    {"Address1", "address1", "Enter the customer address"},
    {"Address2", "address2", "Enter the customer address line 2"},
    {"City", "city", "Enter the customer's city"},
    {"State/Provenance", "state", "Enter the customers state"},
    {"Postal Code", "zip", "Enter the customers zip code"},
    {"Country", "country", "Enter the country for this customer"},
};
// `codegroup` stands last because its note takes an extra grid row below it; a field placed after
// it would land under that note.
const FieldText kRight[] = {
    {"Nickname", "contname", "Enter the contact nickname"},
    {"Title", "conttitle", "Enter the contact title"},
    {"Phone1", "phone1", "Enter the customer phone number"},
    {"Phone2", "phone2", "Phone number 2"},
    {"Fax", "fax", "Enter the customer fax number"},
    {"Email", "email", "Enter the customer email address"},
    {"Website", "website", "Enter the customer web site address"},
    {"Comment", "comment", "Enter a brief comment about this customer"},
    {"Codegroup", "codegroup", "Enter a user defined code group for printing reports and lables"},
};

} // namespace

CustomerScreen::CustomerScreen(ScreenServices& services, QWidget* parent)
    : QWidget(parent), m_s(services), m_file(services.workspace(), services.state(), services.ui(), this) {
    setObjectName(QStringLiteral("customer"));
    setWindowTitle(QStringLiteral("Customer Information"));
    setProperty("helpTopic", kScreenTopic);
    // The boxes, the record bar and the label button must exist before the first showCustomer,
    // which uses them without a null check.
    build();
    connect(&m_file, &CustomerFile::bufferChanged, this, &CustomerScreen::showCustomer);
    // Only the table open at this moment is connected; with none open the screen still builds,
    // with its boxes empty and disabled.
    if (WorkArea* t = m_file.table()) connect(t, &WorkArea::moved, this, &CustomerScreen::showCustomer);
    services.workspace().select(tables::customer);
    showCustomer();
}

CustomerScreen::~CustomerScreen() = default;

// Lays out the screen and fills m_boxes. boxOf hands out pointers into that list and commit works
// on references to its entries, so the list must not grow or shrink after this method.
void CustomerScreen::build() {
    const State& st = m_s.state();
    auto* lay = new QVBoxLayout(this);
    addHeading(lay, QStringLiteral("Customer Information"), this);

    auto* grid = new QGridLayout;
    auto addBox = [&](const FieldText& f, int row, int col) {
        auto* label = new QLabel(QString::fromLatin1(f.caption), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(f.field));
        box->setAccessibleName(label->text());
        if (*f.tip) box->setToolTip(QString::fromLatin1(f.tip));
        label->setBuddy(box);
        const QString field = QString::fromLatin1(f.field);
        // Each `x` is an optional position, so a partly filled or empty number can leave the box;
        // the checks on it are made by CustomerFile::set.
        if (CustomerFile::isPhoneField(field)) box->setInputMask(QStringLiteral("(xxx) xxx-xxxx"));
        // At most two letters, turned to upper case while they are typed: "ab" becomes "AB".
        if (field == QLatin1String("codegroup")) box->setInputMask(QStringLiteral(">aa"));
        FocusColors::install(box, st.bcget, st.bclost);
        // The filter is what saves typing: the box's FocusOut reaches eventFilter, which commits
        // it.
        box->installEventFilter(this);
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
        m_boxes.append({box, field, label->text()});
        return box;
    };
    int row = 0;
    for (const FieldText& f : kLeft) addBox(f, row++, 0);
    // The right column counts its own rows: nine fields fill rows 0 to 8, the code group's note
    // takes row 9, the tax code row 10 and its note row 11.
    row = 0;
    for (const FieldText& f : kRight) {
        QLineEdit* box = addBox(f, row++, 2);
        if (QLatin1String(f.field) == QLatin1String("codegroup")) {
            auto* note = new QLabel(
                QStringLiteral("2 letter user defined group-can be used to print address labels for a single group"), this);
            note->setWordWrap(true);
            grid->addWidget(note, row++, 3);
            box->setMaximumWidth(60);
        }
    }
    // The tax code: a list that also takes typing.
    auto* taxLabel = new QLabel(QStringLiteral("Tax Code"), this);
    m_tax = new QComboBox(this);
    m_tax->setObjectName(QStringLiteral("cbotaxcode"));
    m_tax->setEditable(true);
    // A typed code goes to the customer's field only and is not added to the list.
    m_tax->setInsertPolicy(QComboBox::NoInsert);
    m_tax->setAccessibleName(taxLabel->text());
    taxLabel->setBuddy(m_tax);
    fillCodeList(m_tax, m_s.workspace().find(tables::taxcodes), QStringLiteral("taxcode"),
                 QStringLiteral("rate"), 2);
    ListSearch::install(m_tax);
    m_tax->installEventFilter(this);
    // The list's inner line edit is a widget of its own, whose events the filter on the list does
    // not see; boxOf maps both to the same box.
    if (m_tax->lineEdit()) m_tax->lineEdit()->installEventFilter(this);
    // A code picked from the list is committed at once, without waiting for the focus to leave.
    // `activated` comes from the user's choice only, so filling the box from showCustomer does not
    // trigger it.
    connect(m_tax, &QComboBox::activated, this, [this] {
        if (const Box* b = boxOf(m_tax)) commit(*b);
    });
    grid->addWidget(taxLabel, row, 2);
    grid->addWidget(m_tax, row++, 3);
    m_boxes.append({m_tax, QStringLiteral("ctaxcode"), taxLabel->text()});
    auto* taxNote = new QLabel(QStringLiteral("Optional-Select tax codes to assign to this customer.  Heirloft will "
                                              "automatically apply these tax rates when recording sales."),
                               this);
    taxNote->setWordWrap(true);
    grid->addWidget(taxNote, row++, 2, 1, 2);
    lay->addLayout(grid);

    auto* notesLabel = new QLabel(QStringLiteral("Notes"), this);
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("edtnote"));
    notes->setToolTip(QStringLiteral("Enter notes about thie customer-double click to open edit window"));
    notes->setAccessibleName(notesLabel->text());
    // Tab leaves the notes, and so commits them, instead of putting a tab character into the text.
    notes->setTabChangesFocus(true);
    notes->setMaximumHeight(90);
    notesLabel->setBuddy(notes);
    FocusColors::install(notes, st.bcget, st.bclost);
    notes->installEventFilter(this);
    // Mouse events of a text edit arrive at its viewport, so the double click that opens the edit
    // window is caught there.
    notes->viewport()->installEventFilter(this);
    m_boxes.append({notes, QStringLiteral("note"), notesLabel->text()});
    lay->addWidget(notesLabel);
    lay->addWidget(notes);

    auto* buttons = new QHBoxLayout;
    QPushButton* web = dialogButton(this, QStringLiteral("cmdWeb"), QStringLiteral("Visit Web Site"),
                              QStringLiteral("Click here to open a browser and visit this customer web site"));
    QPushButton* mail = dialogButton(this, QStringLiteral("cmdEmail"), QStringLiteral("Email Customer"),
                               QStringLiteral("Click here to send an email to this customer"));
    mail->setCursor(Qt::PointingHandCursor);
    m_label = dialogButton(this, QStringLiteral("cmdLabel"), QStringLiteral("Print Label"));
    // Stays disabled until setLabelPrinter supplies a function and there is a current customer.
    m_label->setEnabled(false);
    QPushButton* history = dialogButton(this, QStringLiteral("cmdHistory"), QStringLiteral("Sales History"));
    QPushButton* browse = dialogButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("Browse Customers"));
    for (QPushButton* b : {web, mail, m_label, history, browse}) buttons->addWidget(b);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    // Wraps a button's method so that it runs only after the focused or last refused box has been
    // accepted; otherwise the click does nothing more.
    const auto command = [this](const char* name, void (CustomerScreen::*f)()) {
        return guarded(QString::fromLatin1(name), [this, f](bool) {
            if (commitFocus()) (this->*f)();
        });
    };
    connect(web, &QPushButton::clicked, this, command("cmdWeb", &CustomerScreen::visitWebSite));
    connect(mail, &QPushButton::clicked, this, command("cmdEmail", &CustomerScreen::emailCustomer));
    connect(m_label, &QPushButton::clicked, this, command("cmdLabel", &CustomerScreen::printLabel));
    connect(history, &QPushButton::clicked, this, command("cmdHistory", &CustomerScreen::salesHistory));
    connect(browse, &QPushButton::clicked, this, command("cmdBrowse", &CustomerScreen::browseCustomers));

    using R = RecordButtonBar::Role;
    m_bar = new RecordButtonBar({R::First, R::Previous, R::Next, R::Last, R::Add, R::Edit, R::Delete, R::Save, R::Revert,
                           R::Close},
                          this);
    connect(m_bar, &RecordButtonBar::pressed, this, [this](RecordButtonBar::Role r) {
        ErrorTrap::guard(QStringLiteral("customer"), [&] { run(r); });
    });
    lay->addWidget(m_bar);

    auto* help = topicHelpLink(m_s, kHelpLinkTopic, this);
    lay->addWidget(help, 0, Qt::AlignRight);
}

// May be called before or after a customer is shown, as the button is judged anew here and in
// updateCommands. An empty function disables it again.
void CustomerScreen::setLabelPrinter(LabelPrinter print) {
    m_printLabel = std::move(print);
    m_label->setEnabled(bool(m_printLabel) && m_file.hasCurrent());
}

// Finds the box a widget belongs to, counting the tax list's line edit and the notes' viewport as
// their box; null for other widgets. The cast relies on the name `edtnote` being used for the
// plain text box alone.
const CustomerScreen::Box* CustomerScreen::boxOf(const QWidget* w) const {
    for (const Box& b : m_boxes)
        if (b.w == w || (b.w == m_tax && m_tax->lineEdit() == w) || (b.w->objectName() == QLatin1String("edtnote") &&
                                                                     static_cast<QPlainTextEdit*>(b.w)->viewport() == w))
            return &b;
    return nullptr;
}

QString CustomerScreen::boxText(const Box& b) const {
    if (auto* le = qobject_cast<QLineEdit*>(b.w)) {
        // A masked box that holds only its mask's characters is empty.
        const QString t = le->text();
        // An empty phone box reads "() -", which loses all its characters here and counts as
        // empty, while "(555) -" leaves "555" and is returned with its mask characters.
        if (!le->inputMask().isEmpty() && QString(t).remove(QRegularExpression(QStringLiteral("[()\\- ]"))).isEmpty())
            return QString();
        return t;
    }
    if (auto* pt = qobject_cast<QPlainTextEdit*>(b.w)) return pt->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(b.w)) return cb->currentText();
    return QString();
}

// Puts a text into a box with the widget's signals blocked, so that showing a value does not look
// like a change by the user.
void CustomerScreen::setBoxText(const Box& b, const QString& t) {
    const QSignalBlocker block(b.w);
    if (auto* le = qobject_cast<QLineEdit*>(b.w)) {
        le->setText(t);
        // A text longer than the box shows its beginning, not its end.
        le->setCursorPosition(0);
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(b.w)) {
        // Setting the same text again would throw away the cursor position and the undo history of
        // the notes.
        if (pt->toPlainText() != t) pt->setPlainText(t);
    } else if (auto* cb = qobject_cast<QComboBox*>(b.w)) {
        // The lookup is exact, case included. A code missing from the list gives -1, which clears
        // the selection; setEditText must come after setCurrentIndex, since that replaces the edit
        // text, and so an unlisted code still shows.
        const int i = cb->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        cb->setCurrentIndex(i);
        cb->setEditText(t);
    }
}

// Refills every box from the buffer or the table. m_showing stops nested calls and turns commit
// into a no-op meanwhile, because disabling a focused box sends a FocusOut that would otherwise
// try to commit a screen only partly filled.
void CustomerScreen::showCustomer() {
    if (m_showing) return;
    m_showing = true;
    const bool has = m_file.hasCurrent();
    // The refused text is about to be overwritten by the file's value, so there is nothing left to
    // return to.
    m_refused = nullptr;
    for (const Box& b : m_boxes) {
        setBoxText(b, has ? m_file.text(b.field) : QString());
        b.w->setEnabled(has);
    }
    m_showing = false;
    updateCommands();
}

// Commands that need a customer follow hasCurrent. "Browse Customers" is not among them and stays
// usable without one.
void CustomerScreen::updateCommands() {
    const bool has = m_file.hasCurrent();
    m_bar->setHasRow(has);
    m_label->setEnabled(bool(m_printLabel) && has);
    for (const char* name : {"cmdWeb", "cmdEmail", "cmdHistory"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(has);
}

// Hands a box's text to the buffer and answers whether the caller may go on. True also covers the
// cases with nothing to write: boxes being filled, no customer, or text equal to the file's.
bool CustomerScreen::commit(const Box& b) {
    if (m_showing || !m_file.hasCurrent()) return true;
    const QString t = boxText(b);
    // Passing through a box without changing it must not put the customer among the changed ones.
    if (t == m_file.text(b.field)) return true;
    if (m_file.set(b.field, t, b.caption)) {
        // The stored form (the phone mask, the upper-case code group) shows at once.
        setBoxText(b, m_file.text(b.field));
        if (m_refused == b.w) m_refused = nullptr;
        return true;
    }
    // Remembered because the focus may already be on a button when the command asks; commitFocus
    // then finds the refused box through it.
    m_refused = b.w;
    // The focus is still moving while FocusOut is handled, so the return to the box waits for the
    // event loop. The guarded pointer covers a box destroyed in between.
    QPointer<QWidget> target = b.w;
    QTimer::singleShot(0, this, [target] {
        if (target) target->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

// Settles the refused box first, then the box holding the focus. True when neither exists, as
// after an ordinary click on a button, where FocusOut has already committed the box.
bool CustomerScreen::commitFocus() {
    // A box whose entry was refused when the click that started this command took the
    // focus away: the command does not run past it.
    if (m_refused) {
        // The entry is tried again if it still differs from the file's value. If the user has put
        // the old text back, the refusal is simply forgotten.
        if (const Box* b = boxOf(m_refused); b && boxText(*b) != m_file.text(b->field)) return commit(*b);
        m_refused = nullptr;
    }
    QWidget* f = QApplication::focusWidget();
    // The focus may sit in an inner widget of a box, so the search climbs through the parents
    // until one belongs to a box.
    for (; f; f = f->parentWidget())
        if (const Box* b = boxOf(f)) return commit(*b);
    return true;
}

// Watches the boxes for three things: the cursor start of empty masked boxes, the commit on
// leaving, and the double click on the notes. All but that double click go on to the widget.
bool CustomerScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) && w) {
        // A masked box that is still empty is typed into from its first position.
        auto* le = qobject_cast<QLineEdit*>(w);
        // The filter runs before the line edit handles the event and places its own cursor, so the
        // move to position 0 is queued to come after that.
        if (le && !le->inputMask().isEmpty() && boxOf(le) && boxText(*boxOf(le)).isEmpty())
            QTimer::singleShot(0, le, [le] { le->setCursorPosition(0); });
    }
    if (event->type() == QEvent::FocusOut && w) {
        // Null for a watched widget that is no box. While the tax list is open its half-made
        // choice must not be committed; picking an entry commits through `activated`.
        const Box* b = boxOf(w);
        // The list's own popup takes the focus without leaving the box.
        if (b && !(b->w == m_tax && m_tax->view()->isVisible())) commit(*b);
    } else if (event->type() == QEvent::MouseButtonDblClick && w && w->parentWidget() &&
               w->parentWidget()->objectName() == QLatin1String("edtnote")) {
        auto* notes = static_cast<QPlainTextEdit*>(w->parentWidget());
        QString t = notes->toPlainText();
        // The long text is edited in a copy, so the notes box stays as it was when the edit is not
        // accepted.
        if (m_file.hasCurrent() && m_s.editLongText(&t, QStringLiteral("Notes"), this)) {
            notes->setPlainText(t);
            // Commits at once, as the text was set by code and the box may not have a FocusOut to
            // come.
            if (const Box* b = boxOf(notes)) commit(*b);
        }
        // The double click is consumed even without a customer, so the text edit does not also
        // select a word.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomerScreen::showEvent(QShowEvent* e) {
    m_s.setHelpTopic(kScreenTopic);
    QWidget::showEvent(e);
}

// Runs one button of the record bar and then shows the resulting customer.
void CustomerScreen::run(RecordButtonBar::Role role) {
    using R = RecordButtonBar::Role;
    // Revert drops the typing anyway, and checking it first would let a refused entry block the
    // way out.
    if (role != R::Revert && !commitFocus()) return;
    if (RecordButtonBar::runMove(role, m_file.records())) {
        showCustomer();
        return;
    }
    switch (role) {
    case R::Add:
        m_file.add();
        if (!m_boxes.isEmpty()) m_boxes.first().w->setFocus();
        break;
    case R::Edit:
        // The focus goes to the first box only when the edit lock was obtained.
        if (m_file.edit() && !m_boxes.isEmpty()) m_boxes.first().w->setFocus();
        break;
    case R::Delete: m_file.deleteCurrent(); break;
    // The result is not needed here: customers that could not be written stay in the buffer, and
    // the boxes go on showing their typed values.
    case R::Save: m_file.save(); break;
    case R::Revert: m_file.revert(); break;
    case R::Close:
        closeScreen(this);
        // Leaves before showCustomer, which has no place on a screen that is being closed.
        return;
    default: break;
    }
    showCustomer();
}

// Closing is refused while a box holds a rejected entry or when saving leaves a customer
// unwritten, so the typing stays on screen.
void CustomerScreen::closeEvent(QCloseEvent* e) {
    if (!commitFocus()) {
        e->ignore();
        return;
    }
    if (m_file.hasChanges()) {
        // Nothing typed is lost unasked: the buffered customers are saved or dropped now.
        if (m_s.ui().yesNo(QStringLiteral("Save the changes made to the customers before closing?"),
                           QStringLiteral("Customer Information"))) {
            if (!m_file.save()) {
                e->ignore();
                return;
            }
        } else {
            m_file.revert();
        }
    }
    // Reached only when the close goes through; a refused close keeps the screen's help topic.
    m_s.setHelpTopic(0);
    e->accept();
}

void CustomerScreen::visitWebSite() {
    QString why;
    const QUrl url = m_file.webSite(&why);
    // An invalid address means webSite has put the reason into `why`, which becomes the message.
    if (!url.isValid()) {
        m_s.ui().message(why, customertext::webTitle, Icon::Warning);
        return;
    }
    if (!m_s.openUrl(url))
        m_s.ui().message(QStringLiteral("The web browser could not be started for %1.").arg(url.toString()),
                         customertext::webTitle, Icon::Warning);
}

void CustomerScreen::emailCustomer() {
    if (!m_s.mail().send(m_file.mailMessage()))
        m_s.ui().message(customertext::mailFailed, customertext::mailTitle, Icon::Warning);
}

void CustomerScreen::printLabel() {
    // Checked again although the button is disabled in these cases, because the method is public
    // and can be called without it.
    if (m_printLabel && m_file.hasCurrent()) m_printLabel(this, m_file.address());
}

void CustomerScreen::salesHistory() { m_file.printSalesHistory(m_s.reports()); }

void CustomerScreen::browseCustomers() {
    m_s.workspace().select(tables::customer);
    CustomerGrid grid(m_s, m_file, this);
    // The grid works on the same CustomerFile, so unsaved typing from the screen shows in it and
    // its edits wait in the same buffer. exec returns once the grid is closed.
    grid.exec();
    // Sorting in the grid can have changed the current customer.
    showCustomer();
}

// ---- gridform2 ------------------------------------------------------------------------

CustomerGrid::CustomerGrid(ScreenServices& services, CustomerFile& file, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_s(services), m_file(file) {
    setObjectName(QStringLiteral("gridform2"));
    setWindowTitle(QStringLiteral("Browse Customers-Click on Red Column Header to sort by that column"));
    setProperty("helpTopic", kGridTopic);
    setModal(true);
    // `true` marks the columns that can be sorted. `ctaxcode2` is editable only here, as the
    // screen has no box for it.
    const QList<EditColumn> columns{
        {"customerid", "Customer Id", true}, {"firstname", "First Name"}, {"lastname", "Last Name", true},
        {"company", "Company", true},        {"address1", "Address1"},    {"address2", "Address2"},
        {"city", "City"},                    {"state", "State"},          {"zip", "Zip"},
        {"country", "Country"},              {"contname", "Contact Name"}, {"phone1", "Phone1"},
        {"phone2", "Phone2"},                {"fax", "Fax"},              {"conttitle", "Title"},
        {"codegroup", "Codegroup"},          {"note", "Note"},            {"email", "Email"},
        {"website", "Website"},              {"comment", "Comment"},      {"ctaxcode", "Tax Code"},
        {"ctaxcode2", "Tax Code 2"}};
    // Cells are read and written through the file's GridSource methods, so they pass the same
    // entry checks as the screen's boxes.
    m_grid = new EditGrid(file, columns, this);
    m_grid->setObjectName(QStringLiteral("grdCustomers"));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_grid, &EditGrid::sortRequested, this, [this](const QString& tag) {
        ErrorTrap::guard(QStringLiteral("gridform2"), [&] {
            // The order is set before the reload, which then reads the rows in the new order.
            m_file.setOrder(tag);
            m_grid->reload();
        });
    });
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // In a dialog a push button is otherwise an automatic default, and Enter pressed while editing
    // a cell could close the grid.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addWidget(close, 0, Qt::AlignRight);
    resize(1000, 480);
}

void CustomerGrid::showEvent(QShowEvent* e) {
    m_s.setHelpTopic(kGridTopic);
    QDialog::showEvent(e);
}

// The common way out: the button's accept and the reject of Esc both end here.
void CustomerGrid::done(int r) {
    // An editor still open writes its cell first.
    if (QWidget* f = QApplication::focusWidget(); f && m_grid->isAncestorOf(f) && f != m_grid)
        m_grid->setFocus();
    ErrorTrap::guard(QStringLiteral("gridform2"), [&] { m_s.workspace().flushAll(); });
    QDialog::done(r);
}

} // namespace hl
