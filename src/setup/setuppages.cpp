/*
 * Builds the setup tabs and moves data between their widgets and the tables. Boxes on the company,
 * preferences, label and partner pages are bound through one FormBinder owned by SetupPages, so a
 * single commitFocus or refresh reaches them whichever tab they are on. Lists go another way: a
 * ListGrid shows the rows of a ListEditor, writes a changed cell through it and keeps the table on
 * the chosen row. Buttons run their steps under ErrorTrap::guard, and the grids and boxes are read
 * again afterwards. SetupHost decides between the main window's layout and the dialog's, and the
 * leave hooks run for the main window only.
 */
#include "setup/setuppages.h"
#include "platform/forms/controls.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/forms/tabframe.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "setup/preferences.h"
#include "tables/captions.h"
#include "tables/state.h"
#include "tables/names.h"
#include "items/screenparts.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {

const char* const kYourInfoText =
    "Here you can enter information about your company.  This information is used for reports and for emails.  You "
    "can also specify your default search engine that will allow you to search the web directly from within Heirloft.";

// A phone typed as ten digits takes the form "(XXX) XXX-XXXX", as the box's mask shows it.
void formatPhone(QLineEdit* box) {
    // Fourteen is the length of the finished form: "(555) 012-3456".
    box->setMaxLength(14);
    box->setPlaceholderText(QStringLiteral("(XXX) XXX-XXXX"));
    // textEdited reports the user's typing but not setText, so the setText below does not call
    // this again. Example: the tenth digit of "5550123456" turns the text into "(555) 012-3456".
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        static const QRegularExpression onlyPhone(QStringLiteral("^[0-9 ()\\-]*$"));
        QString digits = t;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        // Anything but ten digits stays as typed, so a number can be shortened or left incomplete.
        // So does a text with other characters: "555.012.3456" holds ten digits, but its dots fail
        // the pattern.
        if (digits.size() != 10 || !onlyPhone.match(t).hasMatch()) return;
        const QString shaped = QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
        if (shaped != t) box->setText(shaped);
    });
}

// One box of the owner's data. The same row serves both screens, which may caption it differently
// or leave it out.
struct CompanyBox {
    const char* field;
    const char* yourInfo;   // caption on "Your Info"; null: not there
    const char* screen;     // caption on the Company Information screen
    const char* tip;
    // Chooses the widget, the kind of binding and any hint beside it in addCompanyBoxes.
    enum Kind { Line, Phone, Multi, ReadOnly, Engine, Rate } kind;
};
// The order here is the order on the screen, nine boxes to a column. The company screen shows all
// 17 as 9 and 8, "Your Info" 16 as 9 and 7. A nineteenth box would open a third column, for which
// no stretch is set.
const CompanyBox kCompanyBoxes[] = {
    {"orgname", "Company Name", "Company", "Enter your company name", CompanyBox::Line},
    {"firstname", "First Name", "Contact First", "Enter your first name", CompanyBox::Line},
    {"lastname", "Last Name", "Contact Last", "Enter your last name", CompanyBox::Line},
    {"suffix", "Title", "Title", "Enter your title", CompanyBox::Line},
    {"address", "Address", "Address", "Enter your address", CompanyBox::Multi},
    {"city", "City", "City", "Enter your city", CompanyBox::Line},
    {"state", "State/Province", "State/Province", "Enter your state", CompanyBox::Line},
    {"postalcode", "Postal Code", "Postal Code", "Enter your zip code", CompanyBox::Line},
    {"country", "Country", "Country", "Enter your country", CompanyBox::Line},
    {"workphone", "Phone", "Phone", "Enter your phone", CompanyBox::Phone},
    {"homephone", "Phone 2", "Phone 2", "Enter your second phone", CompanyBox::Phone},
    {"fax", "Fax", "Fax", "Enter your fax", CompanyBox::Phone},
    {"emailname", "Email", "Email", "Enter your email address", CompanyBox::Line},
    {"website", "Your Website", "Website", "Enter your web site address", CompanyBox::Multi},
    {"search_web", "Search Engine", "Search Engine", "", CompanyBox::Engine},
    {"lastdb", "Last Collection", "Last Collection", "", CompanyBox::ReadOnly},
    {"taxrate", nullptr, "Default Sales Tax Rate", "", CompanyBox::Rate},
};
} // namespace

// Walks the table once: creates the widget for the kind, binds it to the field in company, names
// it and places it with its caption. The binder keeps working with the boxes after this returns,
// so the caller must keep it.
void addCompanyBoxes(QWidget* page, FormBinder& binder, bool companyScreen) {
    auto* grid = new QGridLayout;
    int row = 0, col = 0;
    for (const CompanyBox& b : kCompanyBoxes) {
        // Leaves the tax rate off "Your Info"; it is the one row with a null caption there, and
        // fromLatin1 below would turn that into an empty caption.
        if (!companyScreen && !b.yourInfo) continue;
        const QString field = QString::fromLatin1(b.field);
        const QString caption = QString::fromLatin1(companyScreen ? b.screen : b.yourInfo);
        QWidget* box = nullptr;
        QWidget* beside = nullptr;
        switch (b.kind) {
        case CompanyBox::Line:
        case CompanyBox::Phone: {
            auto* e = new QLineEdit(page);
            binder.bindText(e, tables::company, field);
            if (b.kind == CompanyBox::Phone) formatPhone(e);
            box = e;
            break;
        }
        case CompanyBox::Multi: {
            auto* e = new QPlainTextEdit(page);
            // Tab moves on to the next box instead of putting a tab character into the address.
            e->setTabChangesFocus(true);
            e->setMaximumHeight(54);
            binder.bindMemo(e, tables::company, field);
            box = e;
            break;
        }
        case CompanyBox::ReadOnly: {
            auto* e = new QPlainTextEdit(page);
            e->setMaximumHeight(40);
            BindOptions o;
            // Read-only is set twice on purpose of both sides: in the binding's options here and
            // on the widget itself below.
            o.readOnly = true;
            o.focusColors = false;
            binder.bindMemo(e, tables::company, field, o);
            e->setReadOnly(true);
            // On "Your Info" the Tab key passes over this box, yet a click still allows its text
            // to be selected and copied.
            if (!companyScreen) e->setFocusPolicy(Qt::ClickFocus);
            box = e;
            if (!companyScreen) beside = new QLabel(QStringLiteral("Read-Only"), page);
            break;
        }
        case CompanyBox::Engine: {
            auto* c = new QComboBox(page);
            c->addItems(setup::searchEngines());
            binder.bindList(c, tables::company, field);
            box = c;
            if (!companyScreen)
                beside = wrappedText(QStringLiteral("Select your preferred search engine.  You can search for words in item "
                                                "fields directly from Heirloft."),
                                 page);
            break;
        }
        case CompanyBox::Rate: {
            auto* e = new QLineEdit(page);
            BindOptions o;
            o.digits = 2;  // "99.999%"
            binder.bindNumber(e, tables::company, field, o);
            e->setMaximumWidth(90);
            box = e;
            // The sign is a label of its own, so the box holds just the number.
            beside = new QLabel(QStringLiteral("%"), page);
            break;
        }
        }
        // Other code finds boxes by these names: orgname becomes txtorgname, which CompanyScreen
        // looks up for its first focus.
        box->setObjectName(QStringLiteral("txt") + field);
        // Tests the first character, so an empty tip sets no tooltip. The pointer itself must not
        // be null.
        if (*b.tip) box->setToolTip(QString::fromLatin1(b.tip));
        // A column of boxes takes three grid columns: caption, box and hint. With col 1 these are
        // 3, 4 and 5.
        grid->addWidget(captionFor(box, caption, page), row, col * 3);
        // The rate and its percent sign share one cell so that the sign stands right at the narrow
        // box; a hint in the third column would sit far to the right of it.
        if (b.kind == CompanyBox::Rate) {
            auto* cell = new QHBoxLayout;
            cell->addWidget(box);
            cell->addWidget(beside);
            cell->addStretch();
            grid->addLayout(cell, row, col * 3 + 1);
        } else {
            box->setMaximumWidth(420);
            grid->addWidget(box, row, col * 3 + 1);
            if (beside) grid->addWidget(beside, row, col * 3 + 2);
        }
        // After the ninth box, placed in row 8, row becomes 9 and goes back to 0 with col 1. On
        // both screens the tenth box, workphone, therefore stands at the top of the second column.
        if (++row == 9) {
            row = 0;
            ++col;
        }
    }
    // Columns 1 and 4 hold the boxes and take the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // The page must have either no layout or a vertical one. With another kind the cast gives
    // null, and Qt does not install a second layout on a widget that already has one.
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());
    if (!lay) lay = new QVBoxLayout(page);
    lay->addWidget(wrappedText(QString::fromLatin1(kYourInfoText), page));
    lay->addLayout(grid);
}

// Makes a box for each caption field and binds it to the field of the same name in the label
// table. The left group takes the longer captions, the right one those limited to 10 characters,
// and each group has its own headings.
void addCaptionBoxes(QWidget* page, FormBinder& binder, const QString& originalHead, const QString& newHead) {
    auto* grid = new QGridLayout;
    const QList<captions::CaptionField>& all = captions::fields();
    for (int group = 0; group < 2; ++group) {
        const int col = group * 3;
        auto* h1 = new QLabel(QStringLiteral("<b>") + originalHead + QStringLiteral("</b>"), page);
        auto* h2 = new QLabel(QStringLiteral("<b>") + newHead + QStringLiteral("</b>"), page);
        grid->addWidget(h1, 0, col);
        grid->addWidget(h2, 0, col + 1);
        grid->addWidget(new QLabel(group == 0 ? QStringLiteral("15 characters max.") : QStringLiteral("10 characters max."),
                                   page),
                        0, col + 2);
    }
    // The next free row of each group, counted separately because the fields come in one mixed
    // list. Row 0 holds the headings.
    int row[2] = {1, 1};
    for (const captions::CaptionField& f : all) {
        // The limit alone picks the side: 10 goes right and any other value left, under the
        // heading for 15. A field with a new limit would land on the left.
        const int group = f.maxLength == 10 ? 1 : 0;
        auto* box = new QLineEdit(page);
        // CATEGORY1, subcat1, ... USERDEF011 .. USERDEF101: the field in the form's spelling, then 1.
        static const QStringList lower{"subcat", "acqdate"};
        box->setObjectName((lower.contains(f.field) ? f.field : f.field.toUpper()) + QLatin1Char('1'));
        BindOptions o;
        o.maxLength = f.maxLength;
        o.focusColors = false;
        o.selectAllOnEntry = true;
        binder.bindText(box, tables::label, f.field, o);
        grid->addWidget(captionFor(box, f.builtIn, page), row[group], group * 3);
        grid->addWidget(box, row[group], group * 3 + 1);
        ++row[group];
    }
    // The hint columns take the spare width, so captions and boxes stay close together.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());
    if (!lay) lay = new QVBoxLayout(page);
    lay->addLayout(grid);
}

// ---- ListGrid

// The cells take no more characters than their fields hold; a cell whose typing was
// refused opens again with that typing, so nothing typed is lost.
class ListCellDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the editor for the column widths and does not own it.
    ListCellDelegate(setup::ListEditor& editor, QObject* parent) : QStyledItemDelegate(parent), m_editor(editor) {}
    // Call this after the grid is reloaded and just before the cell is opened. The index marks a
    // position, not a record, so a row that moved afterwards would get the wrong text.
    void keepTyping(const QModelIndex& index, const QString& text) {
        m_keptIndex = index;
        m_kept = text;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        // A width of 0 or less means no limit, and an editor that is not a line edit is left
        // alone.
        if (auto* le = qobject_cast<QLineEdit*>(w); le && m_editor.width(i.column()) > 0)
            le->setMaxLength(m_editor.width(i.column()));
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The kept typing is used once. Clearing the index below lets the next opening of this
        // cell show the stored value again.
        if (m_keptIndex.isValid() && m_keptIndex == index) {
            // Set through the property system, so the widget needs no cast; a line edit's content
            // is its "text" property.
            editor->setProperty("text", m_kept);
            m_keptIndex = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    setup::ListEditor& m_editor;
    // Mutable because setEditorData, which clears it, is const in Qt's interface.
    mutable QPersistentModelIndex m_keptIndex;
    QString m_kept;
};

// A table widget whose row r stands for the record number m_rows[r]. Typing, choosing a row and
// reloading all translate through that list, so it has to change together with the cells. The
// editor is only referenced: whoever creates the grid owns it.
ListGrid::ListGrid(Workspace& ws, Ui& ui, setup::ListEditor& editor, const QStringList& headers, QWidget* parent)
    : QTableWidget(parent), m_ws(ws), m_ui(ui), m_editor(editor) {
    setObjectName(QStringLiteral("Grid1"));
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setDefaultSectionSize(22);
    m_cells = new ListCellDelegate(m_editor, this);
    setItemDelegate(m_cells);
    // Every way of opening a cell is allowed here; reload takes the editable flag away from the
    // columns that must not change.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The signal also comes when reload fills the cells. Without this test each fill would be
        // written back to the table.
        if (m_loading) return;
        // value gives 0 for a row outside the list, and a record number of 0 or less is ignored.
        const qint64 recno = m_rows.value(item->row());
        if (recno <= 0) return;
        const int col = item->column();
        const QString typed = item->text();
        // Only an Error counts as a refusal: it is shown, the typing is remembered, and the work
        // goes on. Other exceptions leave this handler.
        bool refused = false;
        try {
            m_editor.setCell(recno, col, typed);
        } catch (const Error& e) {
            m_ui.message(e.message() + QStringLiteral("\n\nThe entry was not saved."), QStringLiteral("Entry not saved"),
                         Icon::Warning);
            refused = true;
        }
        // setText would raise itemChanged again and store the value a second time.
        const QSignalBlocker block(this);
        // Shows what the table holds now: the old value after a refusal, or the stored form of the
        // new one.
        item->setText(m_editor.cell(recno, col));
        // A new name takes its place in the list's order; a refused typing opens again.
        QTimer::singleShot(0, this, [this, refused, recno, col, typed] {
            // Put off until the event loop runs again, because reload replaces the items, among
            // them the one whose change is being handled. The grid is the timer's context, so
            // nothing runs if it is gone by then.
            reload();
            if (!refused) return;
            // Looked up anew by record number, since the reload may have put the row elsewhere or
            // dropped it.
            const int row = int(m_rows.indexOf(recno));
            if (row < 0) return;
            // The text has to be kept before editCell, which opens the editor that asks for it.
            m_cells->keepTyping(model()->index(row, col), typed);
            editCell(recno, col);
        });
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
        // Moves between the cells of one row, and the moves made by reload and editCell, do not
        // touch the table.
        if (m_loading || row == oldRow || row < 0) return;
        const qint64 recno = m_rows.value(row);
        if (recno <= 0) return;
        WorkArea& t = m_editor.table();
        // The table moves before rowChosen is sent, so whoever receives the signal can read the
        // record straight away.
        if (t.recno() != recno) t.go(recno);
        emit rowChosen(recno);
    });
}

// Reads the rows from the editor again, rebuilds the cells and marks the table's current record.
// It follows the table and does not move it: m_loading holds back both signal handlers until the
// end.
void ListGrid::reload() {
    m_loading = true;
    m_rows = m_editor.rows();
    setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            auto* item = new QTableWidgetItem(m_editor.cell(m_rows[r], c));
            if (!m_editor.editable(c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The grid takes ownership of the item and deletes the one it replaces, so item
            // pointers must not be kept across a reload.
            setItem(r, c, item);
        }
    const WorkArea& t = m_editor.table();
    // A record that the list does not show gives -1 as well, and then no row is marked.
    const int current = t.eof() ? -1 : int(m_rows.indexOf(t.recno()));
    if (current >= 0)
        setCurrentCell(current, qMax(0, currentColumn()));
    else
        setCurrentCell(-1, -1);  // past the end: a click on any row, the first too, moves there
    m_loading = false;
}

// Opens a cell by record number; a record that is not listed is ignored. m_loading keeps the
// change of cell from moving the table or sending rowChosen, so the caller must have placed the
// table already.
void ListGrid::editCell(qint64 recno, int column) {
    const int row = int(m_rows.indexOf(recno));
    if (row < 0) return;
    m_loading = true;
    setCurrentCell(row, column);
    m_loading = false;
    setFocus();
    editItem(item(row, column));
}

// With no current row the index is -1, and value answers 0.
qint64 ListGrid::currentRecno() const { return m_rows.value(currentRow()); }

// ---- ListPage

ListPage::ListPage(ScreenServices& services, const setup::ListSpec& spec, QWidget* parent)
    : QWidget(parent), m_s(services), m_editor(services.workspace(), spec),
      m_texts(setup::listTexts(spec, services.workspace())) {
    // The page carries the name given in its ListSpec. The editor is a member and already exists,
    // so the grid below can refer to it.
    setObjectName(spec.page);
    m_grid = new ListGrid(m_s.workspace(), m_s.ui(), m_editor, m_texts.headers, this);
    m_add = new QPushButton(m_texts.addNew, this);
    m_add->setObjectName(QStringLiteral("Command2"));
    m_add->setToolTip(QStringLiteral("Click here to add a new category"));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("Command10"));
    m_save->setToolTip(QStringLiteral("Click here to save a new category"));
    // Add and Save take turns in the same place: addNew shows Save, and save brings Add back.
    m_save->setVisible(false);
    m_delete = new QPushButton(m_texts.remove, this);
    m_delete->setObjectName(QStringLiteral("Command5"));
    m_delete->setToolTip(QStringLiteral("Click here to delete the selected category"));
    for (auto* b : {m_add, m_save, m_delete}) b->setIcon(style()->standardIcon(
        b == m_add ? QStyle::SP_FileIcon : b == m_save ? QStyle::SP_DialogSaveButton : QStyle::SP_TrashIcon));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    // A topic of 0 leaves the help link out.
    if (spec.helpTopic > 0) buttons->addWidget(helpLink(m_s, spec.helpTopic, this));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttons);

    // Turns a method into a click handler that runs under the guard. The name is kept as a
    // pointer, so it must be a literal or otherwise outlive the page.
    auto guarded = [this](const char* name, void (ListPage::*step)()) {
        return [this, name, step] { ErrorTrap::guard(QString::fromLatin1(name), [this, step] { (this->*step)(); }); };
    };
    connect(m_add, &QPushButton::clicked, this, guarded("Command2.Click", &ListPage::addNew));
    connect(m_save, &QPushButton::clicked, this, guarded("Command10.Click", &ListPage::save));
    connect(m_delete, &QPushButton::clicked, this, guarded("Command5.Click", &ListPage::remove));
    m_grid->reload();
}

void ListPage::refresh() { m_grid->reload(); }

// Starts the adding state: the row is created at once, Save replaces Add, and Delete is disabled
// until save has run.
void ListPage::addNew() {
    const qint64 recno = m_editor.addNew();
    m_add->setVisible(false);
    m_save->setVisible(true);
    m_delete->setEnabled(false);
    // The new record needs a row in the grid before its first cell can be opened.
    m_grid->reload();
    m_grid->editCell(recno, 0);
}

// Ends the adding state. If the editor throws, the lines after it do not run, so Save stays
// visible and the user can try again.
void ListPage::save() {
    m_editor.save();
    m_grid->reload();
    m_add->setVisible(true);
    m_save->setVisible(false);
    m_delete->setEnabled(true);
    // The focus goes to Add because the button just clicked has been hidden.
    m_add->setFocus();
}

void ListPage::remove() {
    const WorkArea& t = m_editor.table();
    // Deletes the record the table stands on, which is the marked row because the grid moves the
    // table along. Past the end, 0 is passed in place of a record number.
    m_editor.remove(t.eof() ? 0 : t.recno());
    m_grid->reload();
    m_add->setFocus();
}

// ---- PartnerPage

PartnerPage::PartnerPage(ScreenServices& services, FormBinder& binder, const setup::PartnerSpec& spec, SetupHost host,
                         QWidget* parent)
    : QWidget(parent), m_s(services), m_binder(binder), m_nav(services.workspace(), spec), m_host(host) {
    // Suppliers and sellers share this code. The spec gives the table and the special fields, the
    // host decides whether a list of names stands beside the form, and the binder is the one
    // shared by all setup pages.
    setObjectName(spec.page);
    auto* form = new QGridLayout;
    int row = 0;
    for (const setup::PartnerBox& b : setup::partnerBoxes()) {
        const QString name = spec.supplier ? b.supplierBox : b.sellerBox;
        // The box table describes both kinds of partner; an empty name means that this kind has no
        // such box.
        if (name.isEmpty()) continue;
        const QString field = spec.supplier ? b.supplierField : b.sellerField;
        const QString caption = spec.supplier ? b.supplierCaption : b.sellerCaption;
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        BindOptions o;
        o.maxLength = b.maxLength;
        o.focusColors = field != QLatin1String("country");
        QWidget* beside = nullptr;
        // The number is shown but not typed: Tab passes over the box, while a click still reaches
        // it for copying.
        if (field == spec.idField) {
            o.readOnly = true;
            o.focusColors = false;
            box->setFocusPolicy(Qt::ClickFocus);
            m_binder.bindNumber(box, spec.table, field, o);
        } else if (field == spec.premiumField) {
            o.digits = 2;  // "99.99%": the sign is shown, not stored
            m_binder.bindNumber(box, spec.table, field, o);
            beside = new QLabel(QStringLiteral("%"), this);
        } else {
            m_binder.bindText(box, spec.table, field, o);
        }
        // The number and the premium are short and get 80 pixels; the other boxes may grow to 460.
        box->setMaximumWidth(field == spec.idField || field == spec.premiumField ? 80 : 460);
        auto* cell = new QHBoxLayout;
        cell->addWidget(box);
        if (beside) cell->addWidget(beside);
        cell->addStretch();
        form->addWidget(captionFor(box, caption, this), row, 0);
        form->addLayout(cell, row, 1);
        ++row;
    }
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("Edit1"));
    notes->setTabChangesFocus(true);
    notes->setMaximumHeight(70);
    BindOptions memo;
    memo.maxLength = 80;
    m_binder.bindMemo(notes, spec.table, QStringLiteral("note"), memo);
    // row is one past the last box here, since the loop counts only the boxes it really placed.
    form->addWidget(captionFor(notes, spec.noun + QStringLiteral(" Notes"), this), row, 0);
    notes->setMaximumWidth(460);
    form->addWidget(notes, row, 1);
    form->setColumnStretch(1, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Commandgroup1"));
    auto* barLay = new QVBoxLayout(bar);
    // Each entry is object name, caption and tooltip. The object name ties a button to its step
    // below and to the rules in run and setButtons, so changing one means changing it in all these
    // places.
    const char* const names[][3] = {
        {"Command1", "First", "Click here to display the first object"},
        {"Command2", "Last", "Click here to display the last object"},
        {"Command3", "Next", "Click here to display the next object"},
        {"Command4", "Previous", "Click here to display the previous object"},
        {"Command6", "Add New", "Click here to add a new object"},
        {"Command7", "Save", "Click here to save changes or a new object"},
        {"Command8", "Edit", "Click here to edit this object"},
        {"Command9", "Delete", "Click here to delete this object"},
        {"Command10", "Browse", "Click here to browse objects"},
    };
    for (const auto& n : names) {
        // The main window has the list of names beside the form instead of Browse.
        if (host == SetupHost::MainWindow && QLatin1String(n[0]) == QLatin1String("Command10")) continue;
        auto* b = new QPushButton(QString::fromLatin1(n[1]), bar);
        b->setObjectName(QString::fromLatin1(n[0]));
        b->setToolTip(QString::fromLatin1(n[2]));
        barLay->addWidget(b);
        m_buttons << b;
    }
    barLay->addStretch();
    // Connects a step to the button of that name. A name without a button, as Command10 in the
    // main window, connects nothing.
    auto on = [this](const char* name, std::function<void()> step) {
        for (QPushButton* b : m_buttons)
            if (b->objectName() == QLatin1String(name))
                connect(b, &QPushButton::clicked, this, [this, name, step] { run(name, step); });
    };
    on("Command1", [this] { m_nav.first(); });
    on("Command2", [this] { m_nav.last(); });
    on("Command3", [this] { m_nav.next(); });
    on("Command4", [this] { m_nav.previous(); });
    on("Command6", [this] {
        m_nav.addNew();
        // m_grid is created further down and stays null in the dialog. The step reads it when
        // clicked, not when it is connected, so the test sees the final value.
        if (m_grid) m_grid->reload();
    });
    on("Command7", [this] { m_nav.save(m_s.ui()); });
    on("Command8", [this] { m_nav.edit(m_s.ui()); });
    on("Command9", [this] {
        m_nav.confirmAndDelete(m_s.ui());
        if (m_grid) m_grid->reload();
    });
    on("Command10", [this] { browse(); });

    auto* body = new QHBoxLayout;
    if (host == SetupHost::MainWindow) {
        // A list with one column, the partner's name, over the same table as the form. The
        // remaining texts stay empty and there is no help topic.
        setup::ListSpec names{spec.page, QString(), QString(), spec.table, QString(), QString(), 0, spec.noun,
                              {{spec.nameField, spec.noun + QStringLiteral(" Name"), QString(), QString()}}};
        // Kept as a member because the grid holds a reference to it for as long as the page is in
        // use.
        m_names = std::make_unique<setup::ListEditor>(m_s.workspace(), names);
        m_grid = new ListGrid(m_s.workspace(), m_s.ui(), *m_names, {spec.noun + QStringLiteral(" Name")}, this);
        m_grid->setShowGrid(false);
        m_grid->verticalHeader()->setVisible(false);
        m_grid->setMaximumWidth(220);
        // The grid has already moved the table, so refreshing is enough to show the chosen partner
        // in the boxes.
        connect(m_grid, &ListGrid::rowChosen, this, [this] { refresh(); });
        body->addWidget(m_grid);
    }
    body->addLayout(form, 1);
    body->addWidget(bar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(spec.intro, this));
    lay->addLayout(body, 1);
    setButtons();
    // Done last, when the form and the buttons exist.
    if (m_grid) m_grid->reload();
}

// The common path of all the buttons: write the box being edited, run the step, show the result,
// place the focus. If the box refuses its text, the step does not run, so Next cannot leave a
// record with a wrong entry.
void PartnerPage::run(const char* name, const std::function<void()>& step) {
    if (!m_binder.commitFocus()) return;
    ErrorTrap::guard(QString::fromLatin1(name) + QStringLiteral(".Click"), step);
    // Has to come before the focus is placed: it sets which buttons are enabled, and a disabled
    // one cannot take the focus.
    refresh();
    const char* focus = nullptr;
    // Add New and Edit lead to the name box, Save leads back to Add New. After other steps the
    // focus stays where it is.
    if (QLatin1String(name) == QLatin1String("Command6") || QLatin1String(name) == QLatin1String("Command8"))
        focus = m_nav.spec().supplier ? "txtSupName" : "txtSelName";
    else if (QLatin1String(name) == QLatin1String("Command7"))
        focus = "Command6";
    if (focus)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(focus))) w->setFocus();
}

void PartnerPage::setButtons() {
    // Compares two truths. While editing, only Command7 gives true == true and is enabled;
    // otherwise it gives true == false and is disabled, while the others give false == false and
    // are enabled.
    for (QPushButton* b : m_buttons) b->setEnabled((b->objectName() == QLatin1String("Command7")) == m_nav.editing());
}

// Shows the record the table stands on now, in the boxes, the buttons and, where there is one, the
// list of names. Reloading the grid does not send rowChosen, so this does not call itself again.
void PartnerPage::refresh() {
    m_binder.refreshAlias(m_nav.spec().table, true);
    setButtons();
    if (m_grid) m_grid->reload();
}

void PartnerPage::browse() {
    const setup::PartnerSpec& spec = m_nav.spec();
    WorkArea& t = m_nav.table();
    setup::ListSpec all{spec.page, QString(), QString(), spec.table, QString(), QString(), 0, spec.noun, {}};
    QStringList headers;
    // Every field of the table becomes a column under its own name, so columns and headers must be
    // filled side by side.
    for (const FieldDef& f : t.fields()) {
        all.columns.append({f.name, f.name, QString(), QString()});
        headers << f.name;
    }
    // Declared before the dialog so that it is destroyed after it: the grid inside the dialog
    // refers to this editor.
    setup::ListEditor editor(m_s.workspace(), all);
    QDialog dlg(this);
    dlg.setWindowTitle(spec.browseTitle);
    auto* grid = new ListGrid(m_s.workspace(), m_s.ui(), editor, headers, &dlg);
    // With all fields side by side the columns would be too narrow if stretched, so they can be
    // resized by hand and the grid may scroll sideways, unlike the other lists.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(grid);
    grid->reload();
    dlg.resize(900, 420);
    // Returns when the window closes; run then refreshes the form, so changes made here and a
    // newly chosen row show up in the boxes.
    dlg.exec();
}

// ---- SetupPages

SetupPages::SetupPages(ScreenServices& services, SetupHost host, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_s(services), m_host(host), m_hooks(std::move(hooks)),
      m_binder(std::make_unique<FormBinder>(services.workspace(), services.ui())) {
    // One binder serves all the pages built below, which is why this comes before them.
    m_binder->setFocusColors(m_s.state().bcget, m_s.state().bclost);
    m_frame = host == SetupHost::MainWindow ? new TabFrame(this) : new QTabWidget(this);
    m_frame->setObjectName(QStringLiteral("Pageframe1"));
    m_frame->addTab(companyPage(), QStringLiteral("Your Info"));
    m_frame->addTab(preferencesPage(), QStringLiteral("Preferences"));
    m_frame->addTab(listFrame(QStringLiteral("pgDropDown"), QStringLiteral("Drop Down Lists")),
                    QStringLiteral("Drop Down Lists"));
    m_frame->addTab(labelsPage(), QStringLiteral("Set Field Labels"));
    m_frame->addTab(listFrame(QStringLiteral("pgExpense"), QStringLiteral("Expense Setup")),
                    QStringLiteral("Expense Setup"));
    // The tax codes are a single list and stand directly on their tab, without the inner tabs of
    // listFrame. The page goes into m_lists so that refresh reaches it.
    auto* tax = new ListPage(m_s, setup::listSpec(QStringLiteral("pgTaxCodes")), m_frame);
    m_lists << tax;
    m_frame->addTab(tax, QStringLiteral("Sales Tax Codes"));
    // One page class shows both kinds of partner; the spec makes the difference.
    for (const setup::PartnerSpec* spec : {&setup::supplierSpec(), &setup::sellerSpec()}) {
        auto* page = new PartnerPage(m_s, *m_binder, *spec, host, m_frame);
        m_partners << page;
        m_frame->addTab(page, spec->supplier ? QStringLiteral("Suppliers") : QStringLiteral("Sellers"));
    }
    m_frame->setCurrentIndex(0);
    // Connected after the tabs are in place, because adding the first tab already changes the
    // current index and would run tabChanged on half-built pages.
    connect(m_frame, &QTabWidget::currentChanged, this, &SetupPages::tabChanged);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_frame);
}

SetupPages::~SetupPages() = default;

QWidget* SetupPages::companyPage() {
    auto* page = new QWidget(m_frame);
    page->setObjectName(QStringLiteral("pgCompany"));
    new QVBoxLayout(page);
    addCompanyBoxes(page, *m_binder, false);
    // The cast holds because the layout was created two lines above; addCompanyBoxes found it and
    // added to it.
    auto* lay = static_cast<QVBoxLayout*>(page->layout());
    lay->addWidget(helpLink(m_s, 4800, page));
    lay->addStretch();
    return page;
}

// Builds the controls for the label picture and the label text. The dialog calls this twice, so
// two groups are bound to the same two config fields and reuse the same object names. A search by
// name must therefore start at one group and not at the whole page.
QWidget* SetupPages::labelImageGroup(const QString& prompt, const QString& previewCaption) {
    auto* box = new QGroupBox(m_frame);
    auto* g = new QGridLayout(box);
    auto* pick = new QPushButton(QStringLiteral("Pick Image"), box);
    pick->setObjectName(QStringLiteral("cmdPickImage"));
    auto* remove = new QPushButton(QStringLiteral("Remove Image"), box);
    remove->setObjectName(QStringLiteral("cmdRemoveImage"));
    auto* path = new QPlainTextEdit(box);
    path->setObjectName(QStringLiteral("txtLabelImg"));
    path->setMaximumHeight(44);
    BindOptions ro;
    ro.readOnly = true;
    ro.focusColors = false;
    // Shows the stored path; pickLabelImage writes the field, not this box.
    m_binder->bindMemo(path, tables::config, QStringLiteral("labelimg"), ro);
    path->setReadOnly(true);
    path->setFocusPolicy(Qt::ClickFocus);
    auto* preview = new QLabel(box);
    preview->setObjectName(QStringLiteral("imgPreview"));
    preview->setFixedSize(175, 35);
    preview->setFrameShape(QFrame::Box);
    preview->setAlignment(Qt::AlignCenter);
    preview->setAccessibleName(previewCaption);
    // Collected so that showLabelImages updates all the previews, whichever group's button was
    // clicked.
    m_previews << preview;
    auto* text = new QPlainTextEdit(box);
    text->setObjectName(QStringLiteral("txtLabelText"));
    text->setTabChangesFocus(true);
    text->setMaximumHeight(60);
    m_binder->bindMemo(text, tables::config, QStringLiteral("labeltext"));
    g->addWidget(new QLabel(prompt, box), 0, 0);
    g->addWidget(pick, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Click here to remove the image-->"), box), 1, 0);
    g->addWidget(remove, 1, 1);
    g->addWidget(captionFor(path, QStringLiteral("Label image file location (read only)"), box), 2, 0, 1, 2);
    g->addWidget(path, 3, 0, 1, 2);
    g->addWidget(captionFor(preview, previewCaption, box), 0, 2);
    g->addWidget(preview, 1, 2);
    g->addWidget(wrappedText(QStringLiteral("Graphic should be 175 pixels wide by 35 pixels high for best results"), box), 2, 2);
    g->addWidget(captionFor(text,
                              QStringLiteral("Enter common label text for the 5524 label format up to 254 characters.  "
                                             "This will print on each 5524 format label.  Great way to personalize "
                                             "your labels."),
                              box),
                 4, 0, 1, 3);
    // Takes back the caption placed at row 4, column 0 just above, to let its long text wrap.
    // Moving the caption means changing this position too.
    static_cast<QLabel*>(g->itemAtPosition(4, 0)->widget())->setWordWrap(true);
    g->addWidget(text, 5, 0, 1, 3);
    g->setRowStretch(6, 1);
    // The common end of both buttons. It is copied into each connection, so it captures just the
    // page object and no local variable of this method.
    auto after = [this](bool pickNew) {
        ErrorTrap::guard(pickNew ? QStringLiteral("cmdPickImage.Click") : QStringLiteral("cmdRemoveImage.Click"),
                         [this, pickNew] {
                             if (pickNew)
                                 setup::pickLabelImage(m_s.workspace(), m_s.state(), m_s.ui());
                             else
                                 setup::removeLabelImage(m_s.workspace(), m_s.state());
                         });
        // A file replaced under the same name is read again.
        QPixmapCache::clear();
        // Must follow the pick or the removal, since it draws from the state that those two
        // change. The refresh after it puts the new path into the boxes of all groups.
        showLabelImages();
        m_binder->refreshAlias(tables::config, true);
    };
    connect(pick, &QPushButton::clicked, this, [after] { after(true); });
    connect(remove, &QPushButton::clicked, this, [after] { after(false); });
    return box;
}

QWidget* SetupPages::preferencesPage() {
    auto* page = new QWidget(m_frame);
    page->setObjectName(QStringLiteral("pgPreferences"));
    auto* general = new QWidget(page);
    auto* g = new QGridLayout(general);
    // The next free grid row. The helpers below count it on as they place things, so the order of
    // the calls is the order on the page.
    int r = 0;
    auto* serial = new QLineEdit(general);
    serial->setObjectName(QStringLiteral("txtSerialNo"));
    serial->setToolTip(QStringLiteral("Next serial number to be assigned to a new item"));
    BindOptions ro;
    ro.readOnly = true;
    ro.focusColors = false;
    m_binder->bindNumber(serial, tables::config, QStringLiteral("serialno"), ro);
    serial->setMaximumWidth(90);
    g->addWidget(captionFor(serial, QStringLiteral("Next Item Serial Number"), general), r, 0);
    g->addWidget(serial, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Read-Only"), general), r++, 2);
    // Captures by reference, which works because it is called only inside this method. The box
    // spans two grid columns.
    auto check = [&](const QString& field, const QString& caption, int row, int col) {
        auto* c = new QCheckBox(caption, general);
        c->setObjectName(QStringLiteral("chk") + field);
        m_binder->bindCheck(c, tables::config, field);
        g->addWidget(c, row, col, 1, 2);
    };
    check(QStringLiteral("startup"), QStringLiteral("Show Tipsmith at Startup"), r++, 0);
    // Eight boxes in two columns of four: image 1 goes to row r, column 0; image 4 to r + 3,
    // column 0; image 5 to r again, column 2; image 8 to r + 3, column 2.
    for (int i = 1; i <= 8; ++i)
        check(QStringLiteral("emailpict%1").arg(i), QStringLiteral("Include Image %1 in email quotes").arg(i),
              r + (i - 1) % 4, (i - 1) / 4 * 2);
    // Steps over the four rows just used, because the loop placed its boxes without changing r.
    r += 4;
    check(QStringLiteral("emailmulti"), QStringLiteral("Include Multimedia in email quotes"), r++, 0);
    auto sortList = [&](const QString& field, const QString& caption, const QStringList& choices) {
        auto* c = new QComboBox(general);
        c->setObjectName(QStringLiteral("cbo") + field);
        c->addItems(choices);
        m_binder->bindList(c, tables::config, field);
        // The caption uses row r and the list on the next line moves r on, so the caption has to
        // be placed first.
        g->addWidget(captionFor(c, caption, general), r, 0, 1, 2);
        g->addWidget(c, r++, 2, 1, 2);
    };
    sortList(QStringLiteral("sort_items"), QStringLiteral("Sort Order for Items on Screens"), setup::itemSortChoices());
    sortList(QStringLiteral("sort_ditem"),
             m_host == SetupHost::MainWindow ? QStringLiteral("Sort Order for Sold Items on Screens")
                                             : QStringLiteral("Sort Order for  Disposed Items on Screens"),
             setup::soldSortChoices());
    auto* folder = new QPlainTextEdit(general);
    folder->setObjectName(QStringLiteral("txtImgLoc"));
    folder->setToolTip(
        QStringLiteral("This is the folder that will be automatically opened when you attach images to an object"));
    folder->setMaximumHeight(40);
    // Uses the same read-only options as the serial number; the folder changes through the button
    // alone.
    m_binder->bindMemo(folder, tables::config, QStringLiteral("img_loc"), ro);
    folder->setReadOnly(true);
    auto* setFolder = new QPushButton(QStringLiteral("Set Folder"), general);
    setFolder->setObjectName(QStringLiteral("cmdSetFolder"));
    setFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    setFolder->setToolTip(QStringLiteral("Click here to set the folder location where the images of the objects for "
                                         "this appraisal are located on your computer"));
    connect(setFolder, &QPushButton::clicked, this, [this] {
        ErrorTrap::guard(QStringLiteral("cmdSetFolder.Click"), [this] { setup::setImageFolder(m_s.workspace(), m_s.ui()); });
        // setImageFolder writes to the table behind the box, so the box has to be read again to
        // show the new folder.
        m_binder->refreshAlias(tables::config, true);
    });
    g->addWidget(captionFor(folder, QStringLiteral("Default folder for images"), general), r, 0, 1, 2);
    g->addWidget(folder, r, 2, 1, 3);
    g->addWidget(setFolder, r++, 5);
    g->addWidget(wrappedText(QStringLiteral("Setting the default folder for images will open that folder automatically "
                                        "when you attach images to items saving time"),
                         general),
                 r++, 0, 1, 6);
    // Three boxes share one row at columns 0, 2 and 4, so only the last one moves r on.
    check(QStringLiteral("costprice"), QStringLiteral("Print Cost On Reports"), r, 0);
    check(QStringLiteral("sellprice"), QStringLiteral("Print Retail Price on Reports"), r, 2);
    check(QStringLiteral("value"), QStringLiteral("Print Value on Reports"), r++, 4);
    // Column 6 and row r are empty and take the spare space, which keeps the controls together at
    // the top left.
    g->setColumnStretch(6, 1);
    g->setRowStretch(r, 1);

    auto* lay = new QVBoxLayout(page);
    // The main window stacks everything on one page. The dialog spreads it over three inner tabs,
    // the last two being separate label picture groups.
    if (m_host == SetupHost::MainWindow) {
        lay->addWidget(general);
        lay->addWidget(labelImageGroup(QStringLiteral("Click here to pick a image for your item labels -->"),
                                       QStringLiteral("Image Preview")));
        lay->addStretch();
    } else {
        auto* sub = new QTabWidget(page);
        sub->setObjectName(QStringLiteral("Pageframe2"));
        general->setObjectName(QStringLiteral("pgPreferences1"));
        sub->addTab(general, QStringLiteral("Preferences 1 of 2"));
        QWidget* second = labelImageGroup(QStringLiteral("Click here to pick a image for your item labels -->"),
                                          QStringLiteral("Preview"));
        second->setObjectName(QStringLiteral("pgPreferences2"));
        sub->addTab(second, QStringLiteral("Preferences 2 of 2"));
        QWidget* third = labelImageGroup(QStringLiteral("Click here to pick a image for your 5524 format item labels -->"),
                                         QStringLiteral("Preview"));
        third->setObjectName(QStringLiteral("pgLabelSetup"));
        // Searched from the third group, since the second holds a box with the same name.
        if (auto* path = third->findChild<QPlainTextEdit*>(QStringLiteral("txtLabelImg")))
            path->setFocusPolicy(Qt::StrongFocus);  // in the tab order here only
        sub->addTab(third, QStringLiteral("Label Setup"));
        lay->addWidget(sub);
    }
    // Runs after the groups are built, because they fill the list of previews; an earlier call
    // would find it empty.
    showLabelImages();
    return page;
}

void SetupPages::showLabelImages() {
    const QString file = m_s.state().settings.labelPicture;
    // Loaded once and shared by all previews. A file that is missing or is no picture gives a null
    // pixmap, and the previews are then cleared, as they are for an empty path.
    const QPixmap pm(file);
    for (QLabel* p : std::as_const(m_previews)) {
        if (!file.isEmpty() && !pm.isNull())
            p->setPixmap(pm.scaled(p->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            p->clear();
    }
}

QWidget* SetupPages::labelsPage() {
    auto* page = new QWidget(m_frame);
    page->setObjectName(QStringLiteral("pgLabels"));
    // Must exist before addCaptionBoxes, which adds its grid to the layout it finds. The order of
    // the calls puts the boxes between the introduction and the note.
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(wrappedText(QStringLiteral("Here you can set custom field labels for the fields shown.  Entering a new "
                                          "field label will change that label on screens and reports."),
                           page));
    addCaptionBoxes(page, *m_binder, QStringLiteral("Original Field Label"), QStringLiteral("New Field Label"));
    lay->addWidget(wrappedText(QStringLiteral("Note:  you will need to close and re-open the Item screen for the new fields "
                                          "to take efffect."),
                           page));
    lay->addStretch();
    return page;
}

QWidget* SetupPages::listFrame(const QString& frame, const QString& caption) {
    auto* page = new QWidget(m_frame);
    page->setObjectName(frame);
    QTabWidget* inner = m_host == SetupHost::MainWindow ? new TabFrame(page) : new QTabWidget(page);
    inner->setObjectName(QStringLiteral("Pageframe1"));
    inner->setAccessibleName(caption);
    for (const setup::ListSpec& spec : setup::listSpecs()) {
        // The list specs of all frames come in one sequence; those belonging to another frame are
        // passed over.
        if (spec.frame != frame) continue;
        auto* list = new ListPage(m_s, spec, inner);
        m_lists << list;
        inner->addTab(list, list->tabCaption());
    }
    connect(inner, &QTabWidget::currentChanged, this, [this, inner](int i) {
        // Reads a list again when its tab is opened, so it shows the table as it is now. An index
        // without a page gives null and does nothing.
        if (auto* list = qobject_cast<ListPage*>(inner->widget(i))) list->refresh();
    });
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(inner);
    return page;
}

void SetupPages::tabChanged(int index) {
    // Read before m_last is overwritten, for this is the page being left. An index without a page
    // gives an empty name, which matches no hook.
    const QString left = m_frame->widget(m_last) ? m_frame->widget(m_last)->objectName() : QString();
    m_last = index;
    if (m_host == SetupHost::MainWindow) {
        // In the main window, leaving a page stands in for closing the dialog: changed preferences
        // or labels are handed on at that moment. An unset hook is skipped.
        if (left == QLatin1String("pgPreferences") && m_hooks.preferencesLeft)
            ErrorTrap::guard(QStringLiteral("pgPreferences.Deactivate"), m_hooks.preferencesLeft);
        if (left == QLatin1String("pgLabels") && m_hooks.labelsLeft)
            ErrorTrap::guard(QStringLiteral("pgLabels.Deactivate"), m_hooks.labelsLeft);
    }
    // Comes after the hooks, so the page now shown includes what they changed.
    refresh();
}

void SetupPages::refresh() {
    // Covers the boxes bound through the shared binder. The lists and partner pages follow
    // separately because their grids are filled from editors and not from bindings.
    m_binder->refresh(true);
    for (ListPage* l : std::as_const(m_lists)) l->refresh();
    for (PartnerPage* p : std::as_const(m_partners)) p->refresh();
}

// One call is enough for all tabs because they share the binder. SetupDialog stays open when this
// answers false.
bool SetupPages::commitFocus() { return m_binder->commitFocus(); }

} // namespace hl
