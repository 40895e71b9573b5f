/*
 * Builds and runs the sold-items screen, which shows one row of `disposed` on five pages beside a
 * bar of commands; the same class, limited to one serial number, serves as the sale history.
 * Controls are created once, registered by name in m_controls and bound to fields through
 * m_binder. A command normally passes through run(), which writes the focused box first, then acts
 * through m_records, and ends in showRow() to redraw everything. setEditing() switches the buttons
 * between viewing and editing. Picture paths travel from the row into state.soldPictures, and
 * showPictures() draws from there.
 */
#include "sales/soldscreen.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include "items/screenparts.h"
#include "items/deleteconfirmation.h"
#include "items/picturebox.h"
#include "items/screenservices.h"
#include "items/browsewindow.h"
#include "items/imagelinks.h"
#include "items/imagestab.h"
#include "items/itemlist.h"
#include "items/pagehelpers.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/forms/controls.h"
#include "platform/forms/stepper.h"
#include "platform/forms/tabframe.h"
#include "platform/report/reportwriter.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "sales/solddialogs.h"
#include "tables/captions.h"
#include "tables/collection.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
constexpr int kScreenHelp = 1000;
constexpr int kHelpTopic = 4000;
constexpr int kImagesHelp = 4500;
const QString kPrintLayout = QStringLiteral("rep001singleitemwithimages");
using K = FormBinder::Kind;

// A box of a page at its place in the page's grid: the field, its caption, how many
// characters may be typed (0: the field's width), its kind, its row and column.
struct GridBox {
    const char* field;
    QString caption;
    // Counts for text boxes only: addBox() does not look at it for amounts, numbers or dates.
    int max;
    K kind;
    int row, col;
};

// The command bar: object name, caption, tooltip.
struct BarButton {
    const char* name;
    const char* caption;
    const char* tip;
};
// buildBar() pairs these with its actions[] by position, so an entry added, removed or moved here
// needs the same change there.
constexpr BarButton kBar[] = {
    {"cmdFirst", "First", "Click here to display the first object"},
    {"cmdLast", "Last", "Click here to display the last object"},
    {"cmdNext", "Next", "Click here to display the next object"},
    {"cmdPrevious", "Previous", "Click here to display the previous object"},
    {"cmdAdd", "Add New", "Click here to add a new object"},
    {"cmdSave", "Save", "Click here to save changes or a new object"},
    {"cmdEdit", "Edit", "Click here to edit this object"},
    {"cmdDelete", "Delete", "Click here to delete this object"},
    {"cmdBrowse", "Browse", "Click here to browse objects"},
    {"cmdClose", "Close", "Click here to close this screen"},
};
// The page-1 buttons the Editing state disables.
const QStringList kViewingButtons = {"cmdMultimedia", "cmdSearch", "cmdPrint", "cmdGoTo"};

// A box that takes at most `max` typed characters, while a longer stored value is shown
// whole and kept unless the user edits the box.
void limitTyping(QLineEdit* box, int max) {
    // textEdited comes from typing and not from setText(), so a long stored value can be shown
    // uncut and the setText() below does not call this again. QLineEdit's own maximum length would
    // cut such a value on display. With `max` 2, typing "OHI" leaves "OH".
    QObject::connect(box, &QLineEdit::textEdited, box, [box, max](const QString& t) {
        if (t.size() > max) box->setText(t.left(max));
    });
}
} // namespace

SoldItemsScreen::SoldItemsScreen(ScreenServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_records(services.workspace(), services.state(), services.ui()) {
    build();
    open();
}

// The sale history: m_history is set before build() and open() run, because both choose by it, for
// the window's name and title, the sort note and the rows shown.
SoldItemsScreen::SoldItemsScreen(ScreenServices& services, qint64 serial, QWidget* parent)
    : QWidget(parent), m_services(services), m_records(services.workspace(), services.state(), services.ui()),
      m_history(true), m_serial(serial) {
    build();
    open();
}

// Covers a screen destroyed without a close event; after a normal close finish() has already run
// and returns at once.
SoldItemsScreen::~SoldItemsScreen() { finish(); }

// These three look a control up by its object name and answer null when the name is unknown or
// belongs to another kind of control, so callers that may meet that case must test the result.
QLineEdit* SoldItemsScreen::box(const QString& n) const { return qobject_cast<QLineEdit*>(m_controls.value(n)); }
QPlainTextEdit* SoldItemsScreen::memo(const QString& n) const { return qobject_cast<QPlainTextEdit*>(m_controls.value(n)); }
QPushButton* SoldItemsScreen::command(const QString& n) const { return qobject_cast<QPushButton*>(m_controls.value(n)); }

void SoldItemsScreen::build() {
    State& st = m_services.state();
    setObjectName(m_history ? QStringLiteral("salehistory") : QStringLiteral("disposed1"));
    setWindowTitle(m_history ? QStringLiteral("Sold Item Information")
                             : QStringLiteral("Sold Item Information for collection - ") + st.global);
    setProperty("helpContextId", kScreenHelp);
    // Must exist before the pages are built, since the page builders bind their boxes through it.
    m_binder = std::make_unique<FormBinder>(m_services.workspace(), m_services.ui());
    m_binder->setFocusColors(st.bcget, st.bclost);

    m_pages = new TabFrame(this);
    m_pages->setObjectName(QStringLiteral("pgfDisposed"));
    m_pages->setToolTip(QStringLiteral("Click here to enter object information"));
    m_pages->addTab(buildItemPage(), QStringLiteral("Item Information"));
    m_pages->addTab(buildMorePage(), QStringLiteral("More Information"));
    m_pages->setTabToolTip(1, QStringLiteral("Click here to add additional object information"));
    m_pages->addTab(buildImagesPage(), QStringLiteral("Images"));
    m_pages->setTabToolTip(2, QStringLiteral("Click here to attach images to objects"));
    m_pages->addTab(buildAppraisalPage(), QStringLiteral("Appraisal Information"));
    m_pages->addTab(buildSalePage(), QStringLiteral("Sale Information"));
    // The numbers are tab positions from the addTab() calls above: 2 is Images, 4 is Sale
    // Information. edit() also relies on 4, so a tab inserted before these means changing both
    // places.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) showPictures();  // opening the images page refills the slotGrid
        if (i == 4) computeTotals();
    });

    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(m_pages, 1);
    lay->addWidget(buildBar());
    resize(1120, 720);
}

// A grid page with a scroll area around it, for small screens.
static QWidget* scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    // The tab holds the scroll area and not the page itself, so the area takes over the page's
    // name and can be found under it.
    area->setObjectName(page->objectName());
    return area;
}

// Puts a caption and its control side by side: the caption in `col`, the control in the next
// column over `span` columns. A page with two pairs in a row therefore uses columns 0 and 2 for
// `col`.
void SoldItemsScreen::place(QGridLayout* grid, QWidget* control, const QString& caption, int row, int col, int span) {
    grid->addWidget(captionFor(control, caption, control->parentWidget()), row, col);
    grid->addWidget(control, row, col + 1, 1, span);
}

// Creates a text box, registers it under `name` and binds it to `field` of the current sold row.
// The same field may appear on several pages, as acq_date does in txtacq_date and txtacq_date2,
// but each box needs its own name: a repeated one would replace the earlier entry in m_controls.
// `recompute` is for amounts that the sale totals are built from.
QLineEdit* SoldItemsScreen::addBox(QWidget* page, const QString& name, FormBinder::Kind kind, const QString& field,
                                   int max, bool recompute) {
    QLineEdit* e = textBox(name, 0, QString(), page);
    m_controls.insert(name, e);
    BindOptions o;
    // Runs after the value is in the row, because computeTotals() reads the row and not the boxes.
    if (recompute) o.afterWrite = [this] { computeTotals(); };
    switch (kind) {
    case FormBinder::Kind::Money:
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        m_binder->bindMoney(e, tables::sold, field, o);
        break;
    case FormBinder::Kind::Number:
        o.digits = 4;
        m_binder->bindNumber(e, tables::sold, field, o);
        break;
    case FormBinder::Kind::Date:
        o.selectAllOnEntry = true;
        m_binder->bindDate(e, tables::sold, field, o);
        break;
    case FormBinder::Kind::DateTime:
        // The time the sale was recorded: shown, never typed over.
        o.readOnly = true;
        m_binder->bindDateTime(e, tables::sold, field, o);
        // Also keeps Tab and a click from putting the cursor into a box that cannot be changed.
        e->setFocusPolicy(Qt::NoFocus);
        break;
    default:
        m_binder->bindText(e, tables::sold, field, o);
        if (max > 0) limitTyping(e, max);
        break;
    }
    return e;
}

// A box for a value that is edited elsewhere or serves as a caption, such as the ID on the sale
// page: bound like the others, but without focus or focus colours.
QLineEdit* SoldItemsScreen::addReadOnly(QWidget* page, const QString& name, const QString& field) {
    QLineEdit* e = textBox(name, 0, QString(), page);
    m_controls.insert(name, e);
    BindOptions o;
    o.readOnly = true;
    o.focusColors = false;
    m_binder->bindText(e, tables::sold, field, o);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString SoldItemsScreen::caption(const QString& labelField, const QString& fallback) const {
    return captions::caption(m_services.workspace(), labelField, fallback);
}

QGridLayout* SoldItemsScreen::newPage(QWidget* page, const QString& objectName) {
    page->setObjectName(objectName);
    return new QGridLayout(page);
}

void SoldItemsScreen::addMemoRow(QGridLayout* grid, QWidget* page, const QString& field, const QString& caption, int row,
                                 int span) {
    // The memo registers and binds itself in addMemo(); this method only places it, its caption at
    // the top since the memo is taller than one line.
    QPlainTextEdit* m = addMemo(page, field, caption);
    grid->addWidget(captionFor(m, caption, page), row, 0, Qt::AlignTop);
    grid->addWidget(m, row, 1, 1, span);
}

QPlainTextEdit* SoldItemsScreen::addMemo(QWidget* page, const QString& field, const QString& caption) {
    auto* m = new QPlainTextEdit(page);
    // Memos are registered as "edt" plus the field, so the field memo1 is found as edtmemo1.
    m->setObjectName(QStringLiteral("edt") + field);
    // Tab moves on to the next control, at the price that a tab character cannot be typed into the
    // memo.
    m->setTabChangesFocus(true);
    m_controls.insert(m->objectName(), m);
    m_binder->bindMemo(m, tables::sold, field);
    // A double click opens the same memo of the sold row in the larger window.
    onDoubleClick(m, [this, m, field, caption] {
        run(m->objectName() + QStringLiteral(".DblClick"), [this, m, field, caption] {
            // Writes what was typed so far into the row first; the larger window starts from the
            // row's value and would otherwise show the older text.
            m_binder->commit(m);
            WorkArea& d = m_records.disposed();
            if (d.eof()) return;
            // The window works on this copy, and the row is written only when editLongText()
            // answers true.
            QString t = d.value(field).toText();
            if (m_services.editLongText(&t, caption, this)) d.put(field, t);
        });
    });
    return m;
}

// The two arrows that move the acquisition date by one day. As the step goes through run(), a date
// just typed is written first and the day is counted from it: 5 May typed and then the up arrow
// gives 6 May.
Stepper* SoldItemsScreen::addDaySpinner(QWidget* page, const QString& name) {
    auto* spinner = new Stepper(page);
    spinner->setObjectName(name);
    spinner->setToolTip(QStringLiteral("Click the up arrow to increment the date, down arrow to decrement the date"));
    spinner->setAccessibleName(QStringLiteral("Change the acquisition date"));
    spinner->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    connect(spinner, &Stepper::up, this, [this, name] { run(name + QStringLiteral(".UpClick"), [this] { m_records.shiftAcqDate(1); }); });
    connect(spinner, &Stepper::down, this, [this, name] { run(name + QStringLiteral(".DownClick"), [this] { m_records.shiftAcqDate(-1); }); });
    return spinner;
}

// The line with name and ID at the top of pages 2 to 4. It is not bound to the table; showRow()
// fills those listed in m_headers. `n` makes the names differ: 2 gives txtName2 and txtID2.
ItemHeader* SoldItemsScreen::addHeader(QWidget* page, int n) {
    auto* header = new ItemHeader(QStringLiteral("txtName%1").arg(n), QStringLiteral("txtID%1").arg(n), QStringLiteral("Name"), page);
    m_headers << header;
    return header;
}

QWidget* SoldItemsScreen::buildItemPage() {
    auto* page = new QWidget;
    QGridLayout* grid = newPage(page, QStringLiteral("pgItemInfo"));
    auto cap = [this](const QString& labelField, const QString& fallback) { return caption(labelField, fallback); };
    const GridBox boxes[] = {
        {"name", QStringLiteral("Name"), 25, K::Text, 0, 0},
        {"id", cap(QStringLiteral("id"), QStringLiteral("ID#")), 10, K::Text, 1, 0},
        {"desc", QStringLiteral("Description"), 60, K::Text, 2, 0},
        {"category", cap(QStringLiteral("category"), QStringLiteral("Category")), 0, K::Text, 3, 0},
        {"scategory", cap(QStringLiteral("subcat"), QStringLiteral("SubCategory")), 0, K::Text, 3, 2},
        {"manuf", cap(QStringLiteral("manufactur"), QStringLiteral("Manufacturer")), 0, K::Text, 4, 0},
        {"pattern", cap(QStringLiteral("pattern"), QStringLiteral("Pattern")), 0, K::Text, 4, 2},
        {"location", cap(QStringLiteral("location"), QStringLiteral("Location")), 0, K::Text, 5, 0},
        {"color", cap(QStringLiteral("color"), QStringLiteral("Color")), 20, K::Text, 5, 2},
        {"condition", cap(QStringLiteral("condition"), QStringLiteral("Condition")), 25, K::Text, 6, 0},
        {"material", QStringLiteral("Material"), 30, K::Text, 6, 2},
        {"weight", QStringLiteral("Weight"), 8, K::Text, 7, 0},
        {"dimension", cap(QStringLiteral("dimensions"), QStringLiteral("Dimensions")), 20, K::Text, 7, 2},
        {"circa", QStringLiteral("Circa"), 15, K::Text, 8, 0},
        {"number", QStringLiteral("Number"), 0, K::Number, 9, 0},
        {"of", QStringLiteral("Of"), 0, K::Number, 9, 2},
        {"issuedate", QStringLiteral("Issue Date"), 0, K::Date, 10, 0},
        {"acq_date", cap(QStringLiteral("acqdate"), QStringLiteral("Acquisition Date")), 0, K::Date, 12, 0},
        {"dispdate", QStringLiteral("Date Sold"), 0, K::Date, 13, 0},
        {"saledate", QStringLiteral("Date Sale Recorded"), 0, K::DateTime, 13, 2},
    };
    for (const GridBox& b : boxes) {
        const QString field = QString::fromLatin1(b.field);
        // The description (up to 60 characters) takes the whole row, so its text shows whole.
        const int span = field == QLatin1String("desc") ? 3 : 1;
        // Page 1 uses the plain field name, for example txtcategory; other pages showing the same
        // field add something to it.
        place(grid, addBox(page, QStringLiteral("txt") + field, b.kind, field, b.max), b.caption, b.row, b.col, span);
    }
    box(QStringLiteral("txtname"))->setProperty("helpContextId", kScreenHelp);
    // The two lists share grid row 11: the first takes columns 0 and 1, the second columns 2 and
    // 3, hence the step of 2.
    int col = 0;
    for (const auto& [field, caption] : {std::pair{"repknown", "Repro Known (Y/N)?"}, std::pair{"limedition", "Limited Edition (Y/N)?"}}) {
        auto* l = new QComboBox(page);
        l->setObjectName(QStringLiteral("cbo") + QLatin1String(field));
        l->addItems({QStringLiteral("N"), QStringLiteral("Y")});
        m_controls.insert(l->objectName(), l);
        // Bound to the field like the text boxes, so the chosen letter belongs to the current sold
        // row.
        m_binder->bindList(l, tables::sold, QString::fromLatin1(field));
        place(grid, l, QString::fromLatin1(caption), 11, col);
        col += 2;
    }
    // Row 12, column 2 is the cell just right of the acquisition date box, which takes columns 0
    // and 1 of that row.
    grid->addWidget(addDaySpinner(page, QStringLiteral("Spinner1")), 12, 2, Qt::AlignLeft);
    // The first row below the boxes, whose last one is 13. The picture and tools at the right span
    // this many rows, so a box added further down needs a higher number here.
    int row = 14;

    // The picture of slot 1 and the page's tools.
    m_picture = new PictureBox(&m_cache, page);
    m_picture->setObjectName(QStringLiteral("imgPicture1"));
    m_picture->setAccessibleName(QStringLiteral("Picture 1"));
    m_picture->setAcceptDrops(false);
    connect(m_picture, &PictureBox::clicked, this, [this] {
        // value(0) gives an empty path when the list has no first entry, where an index would be
        // out of range.
        m_services.showPicture(m_services.state().soldPictures.value(0), this);
    });
    auto* tools = new QVBoxLayout;
    tools->addWidget(m_picture, 1);
    const struct {
        const char *name, *caption, *tip;
        void (SoldItemsScreen::*action)();
    } buttons[] = {
        {"cmdMultimedia", "Multimedia", "Click here to play this object's media file", &SoldItemsScreen::playMedia},
        {"cmdSearch", "Search", "Click here to search for objects ", &SoldItemsScreen::search},
        {"cmdPrint", "Print Item", "Click here to print this object", &SoldItemsScreen::printItem},
        {"cmdGoTo", "Go To", "Click here to go quickly to another object", &SoldItemsScreen::goTo},
    };
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(QString::fromLatin1(b.caption), page);
        const QString name = QString::fromLatin1(b.name);
        btn->setObjectName(name);
        btn->setToolTip(QString::fromLatin1(b.tip));
        m_controls.insert(name, btn);
        // Copied out of the array, which is gone when this method returns, while the click handler
        // lives on.
        const auto action = b.action;
        connect(btn, &QPushButton::clicked, this, [this, name, action] { run(name + QStringLiteral(".Click"), [this, action] { (this->*action)(); }); });
        tools->addWidget(btn);
    }
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Help me with this screen</a>"), page);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QLabel::linkActivated, this, [this] { m_services.openHelp(kHelpTopic); });
    tools->addWidget(help);
    grid->addLayout(tools, 0, 4, row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 260);

    // The sale history has no sort note, so m_sortNote stays null there and code using it must
    // test for that.
    if (!m_history) {
        m_sortNote = new QLineEdit(page);
        m_sortNote->setObjectName(QStringLiteral("txtSortNote"));
        m_sortNote->setReadOnly(true);
        m_sortNote->setAccessibleName(QStringLiteral("Sort order"));
        m_sortNote->setCursor(Qt::PointingHandCursor);
        m_sortNote->setFocusPolicy(Qt::NoFocus);
        // A read-only line edit has no clicked signal, so eventFilter() watches for the mouse
        // button instead.
        m_sortNote->installEventFilter(this);  // a click opens the preferences
        grid->addWidget(m_sortNote, row, 0, 1, 4);
        ++row;
    }
    // The spare height goes to the first empty row: 15 with the sort note in row 14, or 14 without
    // it.
    grid->setRowStretch(row, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildMorePage() {
    auto* page = new QWidget;
    QGridLayout* grid = newPage(page, QStringLiteral("pgMore"));
    grid->addWidget(addHeader(page, 2), 0, 0, 1, 4);
    // The costs recompute the totals.
    const GridBox boxes[] = {
        {"acq_date", caption(QStringLiteral("acqdate"), QStringLiteral("Acquisition Date")), 0, K::Date, 1, 0},
        {"where_acq", caption(QStringLiteral("where"), QStringLiteral("Where Acquired")), 25, K::Text, 2, 0},
        {"value", QStringLiteral("Value"), 0, K::Money, 3, 0},
        {"valsource", QStringLiteral("Value Source"), 10, K::Text, 4, 0},
        {"namesource", QStringLiteral("Value Source Name"), 25, K::Text, 4, 2},
        {"cost", QStringLiteral("Cost Each"), 0, K::Money, 5, 0},
        {"shipcost", QStringLiteral("Shipping Cost"), 0, K::Money, 5, 2},
        {"dlrprice", QStringLiteral("Dealer Price"), 0, K::Money, 8, 0},
        {"sellprice", QStringLiteral("Sell Price"), 0, K::Money, 8, 2},
        {"restcost", QStringLiteral("Restoration Cost"), 0, K::Money, 9, 0},
        {"restdate", QStringLiteral("Restoration Date"), 0, K::Date, 9, 2},
        {"restsource", QStringLiteral("Restoration Source"), 25, K::Text, 10, 0},
    };
    // These fields, with the two other costs added below, recompute the totals on the sale page as
    // soon as they are written; the prices on this page do not.
    const QStringList costs = {"cost", "shipcost", "restcost"};
    for (const GridBox& b : boxes) {
        const QString field = QString::fromLatin1(b.field);
        // The ending "2" keeps the names apart from those of the other pages: `cost` is txtcost2
        // here and txtcost on the sale page.
        place(grid, addBox(page, QStringLiteral("txt") + field + QStringLiteral("2"), b.kind, field, b.max, costs.contains(field)),
              b.caption, b.row, b.col);
    }
    grid->addWidget(addDaySpinner(page, QStringLiteral("Spinner2")), 1, 2, Qt::AlignLeft);
    // The two other costs: their descriptions beside their amounts.
    for (int n = 1; n <= 2; ++n) {
        // Fills grid rows 6 and 7, which the list above leaves free. For n = 1 the amount is field
        // othcost1 in box txtothcost12, and its description is field othcost1d in box
        // txtothcost1d.
        const QString amount = QStringLiteral("othcost%1").arg(n);
        // The final `true` makes a change of this amount recompute the totals.
        QLineEdit* a = addBox(page, QStringLiteral("txt") + amount + QStringLiteral("2"), K::Money, amount, 0, true);
        a->setAccessibleName(QStringLiteral("Other cost %1").arg(n));
        QLineEdit* d = addBox(page, QStringLiteral("txt") + amount + QStringLiteral("d"), K::Text, amount + QStringLiteral("d"), 20);
        d->setToolTip(QStringLiteral("Enter the other cost description"));
        d->setAccessibleName(QStringLiteral("Other cost %1 description").arg(n));
        withEditMenu(a, m_services);
        withEditMenu(d, m_services);
        grid->addWidget(d, 5 + n, 0);
        grid->addWidget(a, 5 + n, 1);
    }
    // The memos follow the last box, which is in row 10, and take rows 11 to 14.
    int row = 11;
    for (const auto& [field, caption] : {std::pair{"restormemo", "Restoration Memo"}, std::pair{"memo1", "Long Description"},
                                         std::pair{"conditmemo", "Condition"}, std::pair{"provenance", "Provenance"}}) {
        addMemoRow(grid, page, QString::fromLatin1(field), QString::fromLatin1(caption), row++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildImagesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgImages"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(addHeader(page, 3));
    auto* note = new QLabel(QStringLiteral("Single left click on picture to view larger image"), page);
    lay->addWidget(note);
    auto* slotGrid = new QGridLayout;
    // Slots count from 1, as the fields image1 to image8 do, while the path list counts from 0;
    // hence the n - 1 when a path is read.
    for (int n = 1; n <= 8; ++n) {
        // The item screen's slot, without dropping and turning.
        auto* s = new PictureSlot(n, &m_cache, page);
        s->picture()->setAcceptDrops(false);
        s->rotateButton()->hide();
        s->addButton()->setText(QStringLiteral("Add Picture %1").arg(n));
        s->editButton()->setText(QStringLiteral("Edit Picture %1").arg(n));
        s->deleteButton()->setText(QStringLiteral("Delete Picture %1").arg(n));
        // `n` is captured by value, so each button keeps its own slot after the loop has moved on.
        connect(s->addButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("add_pict%1").arg(n), [this, n] { addPicture(n); }); });
        connect(s->editButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("imageedit%1").arg(n), [this, n] { editPicture(n); }); });
        connect(s->deleteButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("delete_pict%1").arg(n), [this, n] { deletePicture(n); }); });
        connect(s->picture(), &PictureBox::clicked, this, [this, n] {
            // Read at the time of the click, so the picture opened is that of the row shown then;
            // an empty slot does nothing.
            const QString path = m_services.state().soldPictures.value(n - 1);
            if (!path.isEmpty()) m_services.showPicture(path, this);
        });
        // showPictures() goes through this list and asks each slot for its number.
        m_slots << s;
        // Slot 1 lands in row 0, column 0, slot 2 in row 0, column 1, slot 3 in row 1, column 0,
        // and slot 8 in row 3, column 1.
        slotGrid->addWidget(s, (n - 1) / 2, (n - 1) % 2);  // two a row: the slots keep their captions
        s->picture()->setMinimumHeight(180);
    }
    lay->addLayout(slotGrid, 1);
    auto* buttons = new QHBoxLayout;
    auto* links = new QPushButton(QStringLiteral("View Links"), page);
    links->setObjectName(QStringLiteral("cmdViewLinks"));
    m_controls.insert(links->objectName(), links);
    connect(links, &QPushButton::clicked, this, [this] { run("cmdViewLinks.Click", [this] { viewLinks(); }); });
    auto* refresh = new QPushButton(QStringLiteral("Refresh Pictures"), page);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    m_controls.insert(refresh->objectName(), refresh);
    connect(refresh, &QPushButton::clicked, this, [this] { run("cmdRefresh.Click", [this] { refreshPictures(); }); });
    auto* what = new QLabel(QStringLiteral("<a href=\"help\">What are Item Images?</a>"), page);
    what->setObjectName(QStringLiteral("lblWhatImages"));
    what->setCursor(Qt::PointingHandCursor);
    connect(what, &QLabel::linkActivated, this, [this] { m_services.openHelp(kImagesHelp); });
    buttons->addWidget(links);
    buttons->addWidget(refresh);
    buttons->addWidget(what);
    buttons->addStretch();
    lay->addLayout(buttons);
    auto texts = new QLabel(QStringLiteral(
        "Use the Edit Picture button to open this picture in your default image editor.  In your editor you can make any "
        "changes to the picture.  When you close your editor, click the Refresh Picture button above to refresh this "
        "screen with the changes.\n\nIf any of the images show that the image is not found, you can use the View Links "
        "button to see the location where Heirloft is looking for the image.  You can also fix the link to the image if needed."),
                            page);
    texts->setWordWrap(true);
    lay->addWidget(texts);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildAppraisalPage() {
    auto* page = new QWidget;
    QGridLayout* grid = newPage(page, QStringLiteral("pgAppraisal"));
    grid->addWidget(addHeader(page, 4), 0, 0, 1, 2);
    const struct {
        const char *field, *caption;
        int max;
        K kind;
    } boxes[] = {
        {"appdate", "Apprisal Date", 0, K::Date},  {"appsource", "Appraised By", 25, K::Text},
        {"appaddr1", "Address", 20, K::Text},      {"appcity", "City", 15, K::Text},
        {"appstate", "State", 2, K::Text},         {"appzip", "Zip", 0, K::Text},
        {"appphone", "Phone", 0, K::Text},         {"appamt", "Appraised Amount", 0, K::Money},
    };
    // Row 0 holds the header. The eight boxes take rows 1 to 8, the memo row 9, and the stretch
    // below goes to the empty row 10.
    int row = 1;
    for (const auto& b : boxes) {
        const QString field = QString::fromLatin1(b.field);
        place(grid, addBox(page, QStringLiteral("txt") + field, b.kind, field, b.max), QString::fromLatin1(b.caption), row++, 0);
    }
    // In a Qt input mask X stands for a non-blank character and the part after the semicolon is
    // shown for places not yet filled, so an empty box reads (___) ___-____.
    box(QStringLiteral("txtappphone"))->setInputMask(QStringLiteral("(XXX) XXX-XXXX;_"));
    addMemoRow(grid, page, QStringLiteral("apprasmemo"), QStringLiteral("Appraisal Memo"), row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildSalePage() {
    auto* page = new QWidget;
    QGridLayout* grid = newPage(page, QStringLiteral("pgSale"));
    // The left column: who bought it, where and when; the right: the amounts and totals.
    // Object name, field, caption, typed characters, kind; the amounts recompute the totals.
    struct Box {
        const char *name, *field;
        QString caption;
        int max;
        K kind;
        bool recompute;
    };
    const Box left[] = {
        {"txtname5", "name", QStringLiteral("Name"), 25, K::Text, false},
        {"txtdispdate5", "dispdate", QStringLiteral("Date Sold"), 0, K::Date, false},
        {"txtsaledate5", "saledate", QStringLiteral("Date Sale Recorded"), 0, K::DateTime, false},
        {"txthowdisp", "howdisp", QStringLiteral("How Sold"), 10, K::Text, false},
        {"txtsalecode", "salecode", QStringLiteral("Sale Code"), 3, K::Text, false},
        {"txtwheredisp", "wheredisp", QStringLiteral("Where Sold"), 20, K::Text, false},
        {"txtsoldcomp", "soldcomp", QStringLiteral("Sold To Company"), 30, K::Text, false},
        {"txtsoldname", "soldname", QStringLiteral("Sold To Name"), 36, K::Text, false},
        {"txtsoldaddr", "soldaddr", QStringLiteral("Address"), 30, K::Text, false},
        {"txtsoldaddr1", "soldaddr1", QStringLiteral("Address 2"), 30, K::Text, false},
        {"txtsoldcity", "soldcity", QStringLiteral("City"), 30, K::Text, false},
        {"txtsoldstate", "soldstate", QStringLiteral("State"), 30, K::Text, false},
        {"txtsoldzip", "soldzip", QStringLiteral("Postal Code"), 10, K::Text, false},
        {"txtctaxcode", "ctaxcode", QStringLiteral("Tax Code"), 3, K::Text, false},
        {"txttax_collec", "tax_collec", QStringLiteral("Tax"), 0, K::Money, false},
    };
    const Box right[] = {
        {"txtqty_sold", "qty_sold", QStringLiteral("Qty Sold"), 0, K::Number, true},
        {"txtsoldfor", "soldfor", QStringLiteral("Sold For Price Each"), 0, K::Money, true},
        {"txtcost", "cost", QStringLiteral("Cost Each"), 0, K::Money, true},
        {"txtshipcost", "shipcost", QStringLiteral("Inbound Shipping Each"), 0, K::Money, true},
        {"txtrestcost", "restcost", QStringLiteral("Restoration Cost Each"), 0, K::Money, true},
        {"txtbprem", "bprem", QStringLiteral("Buyers Premium Each"), 0, K::Money, true},
        {"txtsprem", "sprem", QStringLiteral("Sellers Premium Each"), 0, K::Money, true},
        {"txtothcost1", "othcost1", QString(), 0, K::Money, true},
        {"txtothcost2", "othcost2", QString(), 0, K::Money, true},
        {"txtshipping", "shipping", QStringLiteral("Outbound Shipping Cost"), 0, K::Money, true},
        {"txtshiptype", "shiptype", QStringLiteral("Shipped Via"), 20, K::Text, false},
        {"txttracking", "tracking", QStringLiteral("Tracking #"), 40, K::Text, false},
    };
    int row = 0;
    for (const Box& b : left) {
        place(grid, addBox(page, QString::fromLatin1(b.name), b.kind, QString::fromLatin1(b.field), b.max, b.recompute), b.caption,
              row++, 0);
        // True just once, after the first box: the name is in row 0, the ID goes to row 1, and the
        // sale date follows in row 2.
        if (row == 1) {
            // The ID under the name, read-only here.
            place(grid, addReadOnly(page, QStringLiteral("txtid5"), QStringLiteral("id")),
                  caption(QStringLiteral("id"), QStringLiteral("ID#")), row++, 0);
        }
    }
    // Remembers where the left column ended, since `row` starts again at 0 for the right one.
    const int leftRows = row;
    row = 0;
    for (const Box& b : right) {
        const QString field = QString::fromLatin1(b.field);
        QLineEdit* e = addBox(page, QString::fromLatin1(b.name), b.kind, field, b.max, b.recompute);
        // An empty caption marks the two other costs. They are placed by hand and skip place(),
        // which would put an empty label where the description belongs.
        if (b.caption.isEmpty()) {
            // An other cost, captioned by its own description.
            QLineEdit* caption = addReadOnly(page, QString::fromLatin1(b.name) + QStringLiteral("d5"), field + QStringLiteral("d"));
            caption->setFrame(false);
            caption->setStyleSheet(QStringLiteral("background: transparent;"));
            e->setAccessibleName(field);
            grid->addWidget(caption, row, 2);
            grid->addWidget(e, row++, 3);
            continue;
        }
        place(grid, e, b.caption, row++, 2);
    }
    for (const QString& n : {QStringLiteral("txtshiptype"), QStringLiteral("txttracking")}) {
        box(n)->setProperty("helpContextId", 1006);
        withEditMenu(box(n), m_services);
    }
    for (const auto& [name, caption] : {std::pair{"txtTotSell", "Total Sell"}, std::pair{"txtTotCost", "Total Cost"},
                                        std::pair{"txtTotProfit", "Total Profit/Loss"}}) {
        // The three totals are bound to no field: computeTotals() finds them by these names and
        // writes their text, so a name changed here must be changed there.
        QLineEdit* e = textBox(QString::fromLatin1(name), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        place(grid, e, QString::fromLatin1(caption), row++, 2);
    }
    // The memo goes below the longer column. The left one has 15 boxes and the ID, 16 rows; the
    // right one has 12 boxes and 3 totals, 15 rows; so the memo takes row 16.
    row = qMax(row, leftRows);
    addMemoRow(grid, page, QStringLiteral("disposmemo"), QStringLiteral("Disposal Memo"), row, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cmdgDisposed"));
    auto* lay = new QVBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    // In the order of kBar, one action for each button; the loop takes them by a running index and
    // nothing checks that both have the same length.
    const std::function<void()> actions[] = {[this] { move(&SoldRecords::first); },    [this] { move(&SoldRecords::last); },
                                             [this] { move(&SoldRecords::next); },     [this] { move(&SoldRecords::previous); },
                                             [this] { addNew(); }, [this] { save(); },
                                             [this] { edit(); },    [this] { deleteRow(); }, [this] { browse(); },
                                             [this] { closeScreen(); }};
    int i = 0;
    for (const BarButton& b : kBar) {
        auto* btn = new QPushButton(QString::fromLatin1(b.caption), bar);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setToolTip(QString::fromLatin1(b.tip));
        btn->setMinimumWidth(110);
        btn->setMinimumHeight(32);
        m_controls.insert(btn->objectName(), btn);
        // A copy for the handler to keep, since actions[] exists only while the bar is being
        // built.
        const std::function<void()> action = actions[i++];
        const QString name = btn->objectName();
        connect(btn, &QPushButton::clicked, this, [this, name, action] { run(name + QStringLiteral(".Click"), action); });
        lay->addWidget(btn);
        // A gap after Previous and after Delete splits the bar into stepping, changing the row,
        // and the rest.
        if (name == QLatin1String("cmdPrevious") || name == QLatin1String("cmdDelete")) lay->addSpacing(10);
    }
    lay->addStretch();
    return bar;
}

// Brings the table to the row to show, then sets the buttons and draws the row. The handler for
// `moved` is connected last, so the moves made here do not also queue a redraw.
void SoldItemsScreen::open() {
    Workspace& ws = m_services.workspace();
    State& st = m_services.state();
    if (m_history) {
        m_records.limitToItem(m_serial);
    } else {
        // `config`: the sort orders and notes; the sold rows from their first.
        config(ws, st);
        ws.select(tables::sold);
        m_records.disposed().goTop();
    }
    // Comes after `config`, which deals with the notes, so that the box shows the present one.
    if (m_sortNote) m_sortNote->setText(st.settings.soldSortNote);
    setEditing(false);
    showRow();
    // Another window that moves `disposed` (the sale history, Delete Sold Items) moves this
    // screen's boxes with it: its pictures and totals follow once that command is done.
    connect(&m_records.disposed(), &WorkArea::moved, this, [this] {
        // One command may move the table many times. The first signal queues a redraw and the
        // later ones are dropped until it has run, so ten moves in a row cost one redraw.
        if (m_redrawPending) return;
        m_redrawPending = true;
        // A zero timer fires once control is back in the event loop. With `this` as context, Qt
        // drops the call if the screen is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            // Reset before the test below, or one early return would leave the flag set and stop
            // later redraws.
            m_redrawPending = false;
            // The table may have been closed between the signal and this call.
            if (!m_services.workspace().find(tables::sold)) return;
            m_records.refillPictures();
            showPictures();
            computeTotals();
        });
    });
}

// The way in for button clicks and similar commands. The box with the focus is written first, so
// the command sees what was just typed; when the value is refused the command does not run and the
// user stays at the box. `name` identifies the command to the error trap.
void SoldItemsScreen::run(const QString& name, const std::function<void()>& command) {
    if (!m_binder->commitFocus()) return;
    ErrorTrap::guard(name, command);
}

// While editing, Save is the one bar button enabled; while viewing, Save is the one disabled.
// Stepping to another row, and Close, are thus out of reach until the sale is saved.
void SoldItemsScreen::setEditing(bool editing) {
    m_editing = editing;
    for (const BarButton& b : kBar) {
        if (QPushButton* btn = command(QString::fromLatin1(b.name)))
            btn->setEnabled(editing ? QLatin1String(b.name) == QLatin1String("cmdSave")
                                    : QLatin1String(b.name) != QLatin1String("cmdSave"));
    }
    // Multimedia, Search, Print Item and Go To follow the viewing state, since they could leave
    // the row or show it half entered.
    for (const QString& n : kViewingButtons)
        if (QPushButton* btn = command(n)) btn->setEnabled(!editing);
}

// Redraws the screen from the row the table stands on; to be called after anything that may have
// moved the table or changed the row. The paths are refilled before the pictures are drawn,
// because showPictures() reads them from the state object and not from the row.
void SoldItemsScreen::showRow() {
    m_records.refillPictures();
    showPictures();
    computeTotals();
    m_binder->refresh();
    WorkArea& d = m_records.disposed();
    // False for an empty table or a position past the last row; the headers are then blank and the
    // boxes take no typing.
    const bool any = !d.eof();
    // Past the end there is no sold row to keep what is typed.
    m_binder->setTakesTyping(tables::sold, any);
    const QString id = captions::caption(m_services.workspace(), QStringLiteral("id"), QStringLiteral("ID#"));
    for (ItemHeader* h : m_headers)
        h->show(any ? d.trimmed(QStringLiteral("name")) : QString(), any ? d.trimmed(QStringLiteral("id")) : QString(), id);
    // Set again with each row, because the sort order and its note may have changed in the
    // preferences.
    if (m_sortNote) m_sortNote->setText(m_services.state().settings.soldSortNote);
    update();
}

// Draws page 1's picture and the eight slots from state.soldPictures without reading the table, so
// callers that changed the row's paths must bring that list up to date first.
void SoldItemsScreen::showPictures() {
    const QStringList& paths = m_services.state().soldPictures;
    const QString first = paths.value(0);
    // Page 1 hides its picture when slot 1 is empty, while an empty slot on the images page stays
    // visible as a blank picture.
    m_picture->setVisible(!first.isEmpty());
    if (first.isEmpty())
        m_picture->clear();
    else
        m_picture->showFile(first);
    for (PictureSlot* s : m_slots) {
        // Slot 3 reads entry 2; value() gives an empty path when the list is shorter, so the slot
        // is then drawn as empty.
        const QString p = paths.value(s->slot() - 1);
        if (p.isEmpty()) {
            s->picture()->clear();
            s->picture()->setVisible(true);
            s->notice()->setVisible(false);
        } else if (QFileInfo(p).isFile()) {
            s->picture()->setVisible(true);
            s->picture()->showFile(p);
            s->notice()->setVisible(false);
        } else {
            // A missing file says so in place of the picture.
            s->picture()->clear();
            s->picture()->setVisible(false);
            s->notice()->setPlainText(missingPictureNotice(s->slot()));
            s->notice()->setVisible(true);
        }
    }
}

// Works the totals out anew from the current row and keeps them in m_totals besides showing them.
// Nothing is written to the table. It runs after each change of a bound cost or amount, when the
// sale page is opened, and whenever a row is shown.
void SoldItemsScreen::computeTotals() {
    m_totals = saleTotals(m_records.disposed());
    const QString sym = currencySymbol();
    if (QLineEdit* e = box(QStringLiteral("txtTotSell"))) e->setText(m_totals.sell.toDisplay(sym));
    if (QLineEdit* e = box(QStringLiteral("txtTotCost"))) e->setText(m_totals.cost.toDisplay(sym));
    if (QLineEdit* e = box(QStringLiteral("txtTotProfit"))) e->setText(m_totals.profit.toDisplay(sym));
}

// Takes the stepping method as a parameter, so First, Last, Next and Previous share one path and
// each ends with a redraw.
void SoldItemsScreen::move(void (SoldRecords::*step)()) {
    (m_records.*step)();
    showRow();
}

void SoldItemsScreen::addNew() {
    m_records.addNew();
    // Follows the new row at once: until Save the stepping buttons stay disabled, so the user
    // cannot walk away from the blank row and its lock.
    setEditing(true);
    showRow();
    // The first page is opened before the focus is set, since a box on a hidden page could not
    // take it.
    m_pages->setCurrentIndex(0);
    if (QLineEdit* n = box(QStringLiteral("txtname"))) n->setFocus();
}

void SoldItemsScreen::save() {
    // The result is not needed here: whether the sale was saved or refused as deleted elsewhere,
    // the lock is given back, so the screen leaves Editing and shows whatever row is now current.
    m_records.save();
    setEditing(false);
    showRow();
    if (QPushButton* b = command(QStringLiteral("cmdAdd"))) b->setFocus();
}

void SoldItemsScreen::edit() {
    if (!m_records.edit()) {
        // A refused lock may come with a move to another row, as when the sale was deleted on
        // another desktop, so the screen is drawn again and stays in viewing mode.
        showRow();
        return;
    }
    // Set only once the lock is held, so that Save is offered just for a row this desktop may
    // write.
    setEditing(true);
    computeTotals();
    m_binder->refresh(false);
    // The name box of the sale page when it is open, else that of the first page.
    if (m_pages->currentIndex() != 4) m_pages->setCurrentIndex(0);
    // With Sale Information open the cursor goes to txtname5 and the page stays; from any other
    // page the first one has been opened above and txtname gets it.
    if (QLineEdit* n = box(m_pages->currentIndex() == 4 ? QStringLiteral("txtname5") : QStringLiteral("txtname"))) n->setFocus();
}

void SoldItemsScreen::deleteRow() {
    m_services.workspace().select(tables::sold);
    // The deletion is handed over as a callback, so this method itself deletes nothing;
    // deleteCurrent() also moves on to a neighbouring row.
    DeleteConfirmation dlg([this] { return m_records.deleteCurrent(); }, this);
    dlg.setObjectName(QStringLiteral("delconfirmdisposed"));
    dlg.exec();
    // Runs whether or not a row was deleted, so the screen matches the table in both cases.
    showRow();
}

void SoldItemsScreen::browse() {
    WorkArea& d = m_records.disposed();
    m_services.workspace().select(tables::sold);
    // The browse window gets the screen's own work area, not a copy, so after it closes the screen
    // is redrawn from wherever that area now stands.
    BrowseWindow w(d, m_services.ui(), ItemBrowseModel::everyField(d), QStringLiteral("Press ESC key to close"), this);
    w.exec();
    showRow();
}

void SoldItemsScreen::closeScreen() {
    // Applies to the full screen only: a sale history may be closed while a row is being edited,
    // and finish() then gives back the lock.
    if (m_editing && !m_history) return;  // Close is disabled while Editing
    // Done before closing, because the close event itself writes nothing to disk.
    m_records.flushAll();
    // The `hl::` is needed: inside the class the plain name would find this method and not the
    // free function.
    hl::closeScreen(this);
}

void SoldItemsScreen::search() {
    const qint64 serial = SoldSearchDialog::run(m_services, this);
    // A serial number of 0, from a search closed without hits, brings the table to its first row
    // and not back to the row shown before.
    m_records.goToSerial(serial);
    showRow();
}

void SoldItemsScreen::goTo() {
    m_services.workspace().select(tables::sold);
    // The list works on the same area as the screen, so a row chosen there is the one showRow()
    // draws.
    ItemListDialog dlg(m_records.disposed(), this);
    dlg.setObjectName(QStringLiteral("disposeditemlist"));
    dlg.setWindowTitle(QStringLiteral("Double click on item to view"));
    dlg.list()->setAccessibleName(dlg.windowTitle());
    dlg.exec();
    showRow();
}

void SoldItemsScreen::printItem() {
    WorkArea& d = m_records.disposed();
    // Past the end there is no record number to print.
    if (d.eof()) return;
    // A result of just this record, so the layout prints one item although the table holds many.
    auto one = ResultSet::fromRecords(d, {d.recno()});
    m_services.reports().run(kPrintLayout, *one, report::PrintMode::PreviewThenPrintDialog);
}

// Plays the current row's media file. With a player set in m_media, that player gets the path as
// it is, even an empty one, and has to deal with it; the checks further down apply only without
// one.
void SoldItemsScreen::playMedia() {
    const QString path = m_records.mediaFile();
    const QString name = m_records.hasCurrent() ? m_records.disposed().trimmed(QStringLiteral("name")) : QString();
    if (m_media) {
        m_media(path, name, this);
        return;
    }
    // Without the player: the sold row's own file, opened in the desktop's program for it.
    if (path.isEmpty()) {
        m_services.ui().message(QStringLiteral("No Media File Attached to this Item"), QStringLiteral("Multimedia"),
                                Icon::Information);
        return;
    }
    // Tested here so that the user gets a message naming the missing file before the desktop is
    // asked to open it.
    if (!QFileInfo(path).isFile()) {
        m_services.ui().message(QStringLiteral("Media file ") + path + QStringLiteral(" not found"),
                                QStringLiteral("Multimedia"), Icon::Warning);
        return;
    }
    m_services.openUrl(QUrl::fromLocalFile(path));
}

void SoldItemsScreen::openPreferences() {
    // The handler is optional; without one the click just redraws the row.
    if (m_preferences) m_preferences(this);
    // The preferences may have changed the sold-items order (their Close ran `config`).
    m_services.workspace().select(tables::sold);
    showRow();
    // The sort note that was clicked takes no focus, so the cursor is put on a button the user may
    // want next.
    if (QPushButton* b = command(QStringLiteral("cmdEdit"))) b->setFocus();
}

void SoldItemsScreen::addPicture(int slot) {
    pictures::addPicture(m_services.workspace(), m_services.ui(), slot, tables::sold);
    // The new path is in the table's row, while showPictures() draws from the state object;
    // without the refill the old picture would stay.
    m_records.refillPictures();
    showPictures();
}

void SoldItemsScreen::editPicture(int slot) {
    if (!m_records.hasCurrent()) return;
    // The path is read from the row and not from the state's list, so an image the row no longer
    // has is not opened.
    const QString path = m_records.disposed().trimmed(QStringLiteral("image%1").arg(slot));
    if (path.isEmpty()) {
        m_services.ui().note(QStringLiteral("No image to edit....."), 2000);
        return;
    }
    // An opener set on the screen is used when there is one, otherwise the services open the file.
    pictures::openInAssociatedProgram(path, m_urlOpener ? m_urlOpener : [this](const QUrl& u) { return m_services.openUrl(u); });
    showPictures();
}

void SoldItemsScreen::deletePicture(int slot) {
    if (!m_records.hasCurrent()) return;
    // Blanks the path in the row only; the picture file on disk is not touched.
    m_records.disposed().put(QStringLiteral("image%1").arg(slot), Value(QString()));
    // Keeps the state's list in step with the row without reading all eight paths again: slot 1 is
    // entry 0.
    m_services.state().soldPictures[slot - 1].clear();
    showPictures();
}

void SoldItemsScreen::viewLinks() {
    m_services.workspace().select(tables::sold);
    ImageLinksDialog dlg(m_services, this, tables::sold);
    dlg.setObjectName(QStringLiteral("imagelinksdisposed"));
    // Comes while the dialog is still open, so the list of paths is brought up to date at once and
    // the drawing waits until it closes.
    connect(&dlg, &ImageLinksDialog::repairRequested, this, [this](int slot) {
        pictures::addPicture(m_services.workspace(), m_services.ui(), slot, tables::sold);
        m_records.refillPictures();
    });
    // Forgets the cached pictures, so that the drawing after the dialog reads the files again.
    connect(&dlg, &ImageLinksDialog::picturesForgotten, this, [this] { m_cache.clear(); });
    dlg.exec();
    m_records.refillPictures();
    showPictures();
}

void SoldItemsScreen::refreshPictures() {
    // A picture edited in another program keeps its path, so cached pixels would hide the change.
    // Both caches are emptied before drawing: Qt's, which the whole application shares, and the
    // screen's own.
    QPixmapCache::clear();
    m_cache.clear();
    m_records.refillPictures();
    showPictures();
}

bool SoldItemsScreen::eventFilter(QObject* watched, QEvent* e) {
    // In the sale history m_sortNote is null and so matches no watched object.
    if (watched == m_sortNote && e->type() == QEvent::MouseButtonRelease) {
        run("txtSortNote.Click", [this] { openPreferences(); });
        // The release is used up here, so the line edit does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Gives back what the screen holds on the shared table, once: closeEvent() and the destructor both
// call it, and the flag makes the second call do nothing.
void SoldItemsScreen::finish() {
    if (m_finished) return;
    m_finished = true;
    // The table may already be closed when the screen goes away, so its presence is tested first.
    if (m_services.workspace().find(tables::sold)) m_records.release();
    // Without this the filter would stay on `disposed`, and other users of the table would go on
    // seeing the sales of one item only.
    if (m_history && m_services.workspace().find(tables::sold)) m_records.liftLimit();
}

void SoldItemsScreen::closeEvent(QCloseEvent* e) {
    // The full screen closes only through its Close button (it has no close box), which
    // Editing disables; a screen reset closes it whatever its state. The sale history's
    // close box closes it like Close, without writing to disk first.
    if (!m_history && m_editing && e->spontaneous()) {
        // Spontaneous means that the close came from the window system and not from the program's
        // own close() call, so only the former is refused during editing.
        e->ignore();
        return;
    }
    // Done before the signal, so that whoever hears `closed` finds the table unlocked and showing
    // all its rows again.
    finish();
    emit closed();
    QWidget::closeEvent(e);
}

} // namespace hl
