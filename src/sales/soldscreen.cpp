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
#include <QUrl>
#include <QVBoxLayout>
#include "customers/screenparts.h"
#include "items/picturebox.h"
#include "items/screenservices.h"
#include "itemtools/browsewindow.h"
#include "itemtools/imagelinks.h"
#include "itemtools/imagestab.h"
#include "itemtools/itemlist.h"
#include "itemtools/pagehelpers.h"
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

// The command bar: object name, caption, tooltip.
struct BarButton {
    const char* name;
    const char* caption;
    const char* tip;
};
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

SoldItemsScreen::SoldItemsScreen(ScreenServices& services, qint64 serial, QWidget* parent)
    : QWidget(parent), m_services(services), m_records(services.workspace(), services.state(), services.ui()),
      m_history(true), m_serial(serial) {
    build();
    open();
}

SoldItemsScreen::~SoldItemsScreen() { finish(); }

QLineEdit* SoldItemsScreen::box(const QString& n) const { return qobject_cast<QLineEdit*>(m_controls.value(n)); }
QPlainTextEdit* SoldItemsScreen::memo(const QString& n) const { return qobject_cast<QPlainTextEdit*>(m_controls.value(n)); }
QPushButton* SoldItemsScreen::command(const QString& n) const { return qobject_cast<QPushButton*>(m_controls.value(n)); }

void SoldItemsScreen::build() {
    State& st = m_services.state();
    setObjectName(m_history ? QStringLiteral("salehistory") : QStringLiteral("disposed1"));
    setAccessibleName(m_history ? QStringLiteral("frmSaleHistory") : QStringLiteral("frmDisposedItems"));
    setWindowTitle(m_history ? QStringLiteral("Sold Item Information")
                             : QStringLiteral("Sold Item Information for collection - ") + st.global);
    setWhatsThis(QString::number(kScreenHelp));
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
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) showPictures();  // opening the images page refills the slotGrid
        if (i == 4) computeTotals();
    });

    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(m_pages, 1);
    lay->addWidget(buildBar());
    resize(1180, 760);
}

// A grid page with a scroll area around it, for small screens.
static QWidget* scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    area->setObjectName(page->objectName());
    return area;
}

QWidget* SoldItemsScreen::buildItemPage() {
    Workspace& ws = m_services.workspace();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgItemInfo"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    auto text = [&](const QString& field, const QString& caption, int max, int col = 0) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        m_binder->bindText(e, tables::sold, field, o);
        if (max > 0) limitTyping(e, max);
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    auto cap = [&](const QString& labelField, const QString& fallback) { return captions::caption(ws, labelField, fallback); };

    QLineEdit* name = text(QStringLiteral("name"), QStringLiteral("Name"), 25);
    name->setWhatsThis(QString::number(kScreenHelp));
    ++row;
    text(QStringLiteral("id"), cap(QStringLiteral("id"), QStringLiteral("ID#")), 10);
    ++row;
    text(QStringLiteral("desc"), QStringLiteral("Description"), 60);
    ++row;
    text(QStringLiteral("category"), cap(QStringLiteral("category"), QStringLiteral("Category")), 0);
    text(QStringLiteral("scategory"), cap(QStringLiteral("subcat"), QStringLiteral("SubCategory")), 0, 2);
    ++row;
    text(QStringLiteral("manuf"), cap(QStringLiteral("manufactur"), QStringLiteral("Manufacturer")), 0);
    text(QStringLiteral("pattern"), cap(QStringLiteral("pattern"), QStringLiteral("Pattern")), 0, 2);
    ++row;
    text(QStringLiteral("location"), cap(QStringLiteral("location"), QStringLiteral("Location")), 0);
    text(QStringLiteral("color"), cap(QStringLiteral("color"), QStringLiteral("Color")), 20, 2);
    ++row;
    text(QStringLiteral("condition"), cap(QStringLiteral("condition"), QStringLiteral("Condition")), 25);
    text(QStringLiteral("material"), QStringLiteral("Material"), 30, 2);
    ++row;
    text(QStringLiteral("weight"), QStringLiteral("Weight"), 8);
    text(QStringLiteral("dimension"), cap(QStringLiteral("dimensions"), QStringLiteral("Dimensions")), 20, 2);
    ++row;
    text(QStringLiteral("circa"), QStringLiteral("Circa"), 15);
    ++row;
    auto number = [&](const QString& field, const QString& caption, int col) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.digits = 4;
        m_binder->bindNumber(e, tables::sold, field, o);
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
    };
    number(QStringLiteral("number"), QStringLiteral("Number"), 0);
    number(QStringLiteral("of"), QStringLiteral("Of"), 2);
    ++row;
    auto date = [&](const QString& field, const QString& caption, int col) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        m_binder->bindDate(e, tables::sold, field, o);
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    date(QStringLiteral("issuedate"), QStringLiteral("Issue Date"), 0);
    ++row;
    auto yesNo = [&](const QString& field, const QString& caption, int col) {
        auto* l = new QComboBox(page);
        l->setObjectName(QStringLiteral("cbo") + field);
        l->addItems({QStringLiteral("N"), QStringLiteral("Y")});
        m_controls.insert(l->objectName(), l);
        m_binder->bindList(l, tables::sold, field);
        grid->addWidget(captionFor(l, caption, page), row, col);
        grid->addWidget(l, row, col + 1);
    };
    yesNo(QStringLiteral("repknown"), QStringLiteral("Repro Known (Y/N)?"), 0);
    yesNo(QStringLiteral("limedition"), QStringLiteral("Limited Edition (Y/N)?"), 2);
    ++row;
    date(QStringLiteral("acq_date"), cap(QStringLiteral("acqdate"), QStringLiteral("Acquisition Date")), 0);
    auto* spinner = new Stepper(page);
    spinner->setObjectName(QStringLiteral("Spinner1"));
    spinner->setToolTip(QStringLiteral("Click the up arrow to increment the date, down arrow to decrement the date"));
    spinner->setAccessibleName(QStringLiteral("Change the acquisition date"));
    spinner->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    connect(spinner, &Stepper::up, this, [this] { run("Spinner1.UpClick", [this] { m_records.shiftAcqDate(1); }); });
    connect(spinner, &Stepper::down, this, [this] { run("Spinner1.DownClick", [this] { m_records.shiftAcqDate(-1); }); });
    grid->addWidget(spinner, row, 2, Qt::AlignLeft);
    ++row;
    date(QStringLiteral("dispdate"), QStringLiteral("Date Sold"), 0);
    {
        QLineEdit* e = textBox(QStringLiteral("txtsaledate"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.readOnly = true;
        m_binder->bindDateTime(e, tables::sold, QStringLiteral("saledate"), o);
        e->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(captionFor(e, QStringLiteral("Date Sale Recorded"), page), row, 2);
        grid->addWidget(e, row, 3);
    }
    ++row;

    // The picture of slot 1 and the page's tools.
    m_picture = new PictureBox(&m_cache, page);
    m_picture->setObjectName(QStringLiteral("imgPicture1"));
    m_picture->setAccessibleName(QStringLiteral("Picture 1"));
    m_picture->setAcceptDrops(false);
    connect(m_picture, &PictureBox::clicked, this, [this] {
        m_services.showPicture(m_services.state().soldPictures.value(0), this);
    });
    auto* tools = new QVBoxLayout;
    tools->addWidget(m_picture, 1);
    auto button = [&](const QString& name, const QString& caption, const QString& tip, std::function<void()> action) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(name);
        if (!tip.isEmpty()) b->setToolTip(tip);
        m_controls.insert(name, b);
        connect(b, &QPushButton::clicked, this, [this, name, action] { run(name + QStringLiteral(".Click"), action); });
        tools->addWidget(b);
        return b;
    };
    button(QStringLiteral("cmdMultimedia"), QStringLiteral("Multimedia"), QStringLiteral("Click here to play this object's media file"),
           [this] { playMedia(); });
    button(QStringLiteral("cmdSearch"), QStringLiteral("Search"), QStringLiteral("Click here to search for objects "),
           [this] { search(); });
    button(QStringLiteral("cmdPrint"), QStringLiteral("Print Item"), QStringLiteral("Click here to print this object"),
           [this] { printItem(); });
    button(QStringLiteral("cmdGoTo"), QStringLiteral("Go To"), QStringLiteral("Click here to go quickly to another object"),
           [this] { goTo(); });
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Help me with this screen</a>"), page);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QLabel::linkActivated, this, [this] { m_services.openHelp(kHelpTopic); });
    tools->addWidget(help);
    grid->addLayout(tools, 0, 4, row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 260);

    if (!m_history) {
        m_sortNote = new QLineEdit(page);
        m_sortNote->setObjectName(QStringLiteral("txtSortNote"));
        m_sortNote->setReadOnly(true);
        m_sortNote->setAccessibleName(QStringLiteral("Sort order"));
        m_sortNote->setCursor(Qt::PointingHandCursor);
        m_sortNote->setFocusPolicy(Qt::NoFocus);
        m_sortNote->installEventFilter(this);  // a click opens the preferences
        grid->addWidget(m_sortNote, row, 0, 1, 4);
        ++row;
    }
    grid->setRowStretch(row, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildMorePage() {
    Workspace& ws = m_services.workspace();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgMore"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    auto header = new ItemHeader(QStringLiteral("txtName2"), QStringLiteral("txtID2"), QStringLiteral("Name"), page);
    m_headerNames << header->nameBox();
    m_headerIds << header->idBox();
    grid->addWidget(header, row++, 0, 1, 4);
    auto totals = [this] { computeTotals(); };
    auto money = [&](const QString& field, const QString& caption, bool recompute, int col = 0) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field + QStringLiteral("2"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        if (recompute) o.afterWrite = totals;
        m_binder->bindMoney(e, tables::sold, field, o);
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    auto text = [&](const QString& field, const QString& caption, int max, int col = 0) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        m_binder->bindText(e, tables::sold, field);
        if (max > 0) limitTyping(e, max);
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    {
        QLineEdit* e = textBox(QStringLiteral("txtacq_date2"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        m_binder->bindDate(e, tables::sold, QStringLiteral("acq_date"), o);
        grid->addWidget(captionFor(e, captions::caption(ws, QStringLiteral("acqdate"), QStringLiteral("Acquisition Date")), page), row, 0);
        grid->addWidget(e, row, 1);
        auto* spinner = new Stepper(page);
        spinner->setObjectName(QStringLiteral("Spinner2"));
        spinner->setToolTip(QStringLiteral("Click the up arrow to increment the date, down arrow to decrement the date"));
        spinner->setAccessibleName(QStringLiteral("Change the acquisition date"));
        spinner->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        connect(spinner, &Stepper::up, this, [this] { run("Spinner2.UpClick", [this] { m_records.shiftAcqDate(1); }); });
        connect(spinner, &Stepper::down, this, [this] { run("Spinner2.DownClick", [this] { m_records.shiftAcqDate(-1); }); });
        grid->addWidget(spinner, row, 2, Qt::AlignLeft);
    }
    ++row;
    text(QStringLiteral("where_acq"), captions::caption(ws, QStringLiteral("where"), QStringLiteral("Where Acquired")), 25);
    ++row;
    money(QStringLiteral("value"), QStringLiteral("Value"), false);
    ++row;
    text(QStringLiteral("valsource"), QStringLiteral("Value Source"), 10);
    text(QStringLiteral("namesource"), QStringLiteral("Value Source Name"), 25, 2);
    ++row;
    money(QStringLiteral("cost"), QStringLiteral("Cost Each"), true);
    money(QStringLiteral("shipcost"), QStringLiteral("Shipping Cost"), true, 2);
    ++row;
    auto other = [&](const QString& amount, const QString& desc) {
        QLineEdit* a = textBox(QStringLiteral("txt") + amount + QStringLiteral("2"), 0, QString(), page);
        m_controls.insert(a->objectName(), a);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        o.afterWrite = totals;
        m_binder->bindMoney(a, tables::sold, amount, o);
        a->setAccessibleName(QStringLiteral("Other cost"));
        withEditMenu(a, m_services);
        QLineEdit* d = textBox(QStringLiteral("txt") + desc, 0, QStringLiteral("Enter the other cost description"), page);
        m_controls.insert(d->objectName(), d);
        BindOptions od;
        od.maxLength = 20;
        m_binder->bindText(d, tables::sold, desc, od);
        d->setAccessibleName(QStringLiteral("Other cost description"));
        withEditMenu(d, m_services);
        grid->addWidget(d, row, 0);
        grid->addWidget(a, row, 1);
        ++row;
    };
    other(QStringLiteral("othcost1"), QStringLiteral("othcost1d"));
    other(QStringLiteral("othcost2"), QStringLiteral("othcost2d"));
    money(QStringLiteral("dlrprice"), QStringLiteral("Dealer Price"), false);
    money(QStringLiteral("sellprice"), QStringLiteral("Sell Price"), false, 2);
    ++row;
    money(QStringLiteral("restcost"), QStringLiteral("Restoration Cost"), true);
    {
        QLineEdit* e = textBox(QStringLiteral("txtrestdate"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        m_binder->bindDate(e, tables::sold, QStringLiteral("restdate"));
        grid->addWidget(captionFor(e, QStringLiteral("Restoration Date"), page), row, 2);
        grid->addWidget(e, row, 3);
    }
    ++row;
    text(QStringLiteral("restsource"), QStringLiteral("Restoration Source"), 25);
    ++row;
    auto longText = [&](const QString& field, const QString& caption) {
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(QStringLiteral("edt") + field);
        m->setTabChangesFocus(true);
        m_controls.insert(m->objectName(), m);
        m_binder->bindMemo(m, tables::sold, field);
        onDoubleClick(m, [this, m, field, caption] {
            run(m->objectName() + QStringLiteral(".DblClick"), [this, m, field, caption] {
                m_binder->commit(m);
                WorkArea& d = m_records.disposed();
                if (d.eof()) return;
                QString t = d.value(field).toText();
                if (m_services.editLongText(&t, caption, this)) d.put(field, t);
            });
        });
        grid->addWidget(captionFor(m, caption, page), row, 0, Qt::AlignTop);
        grid->addWidget(m, row, 1, 1, 3);
        ++row;
    };
    longText(QStringLiteral("restormemo"), QStringLiteral("Restoration Memo"));
    longText(QStringLiteral("memo1"), QStringLiteral("Long Description"));
    longText(QStringLiteral("conditmemo"), QStringLiteral("Condition"));
    longText(QStringLiteral("provenance"), QStringLiteral("Provenance"));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildImagesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgImages"));
    auto* lay = new QVBoxLayout(page);
    auto* header = new ItemHeader(QStringLiteral("txtName3"), QStringLiteral("txtID3"), QStringLiteral("Name"), page);
    m_headerNames << header->nameBox();
    m_headerIds << header->idBox();
    lay->addWidget(header);
    auto* note = new QLabel(QStringLiteral("Single left click on picture to view larger image"), page);
    lay->addWidget(note);
    auto* slotGrid = new QGridLayout;
    for (int n = 1; n <= 8; ++n) {
        // The item screen's slot, without dropping and turning.
        auto* s = new PictureSlot(n, &m_cache, page);
        s->picture()->setAcceptDrops(false);
        s->rotateButton()->hide();
        s->addButton()->setText(QStringLiteral("Add Picture %1").arg(n));
        s->editButton()->setText(QStringLiteral("Edit Picture %1").arg(n));
        s->deleteButton()->setText(QStringLiteral("Delete Picture %1").arg(n));
        connect(s->addButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("add_pict%1").arg(n), [this, n] { addPicture(n); }); });
        connect(s->editButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("imageedit%1").arg(n), [this, n] { editPicture(n); }); });
        connect(s->deleteButton(), &QPushButton::clicked, this, [this, n] { run(QStringLiteral("delete_pict%1").arg(n), [this, n] { deletePicture(n); }); });
        connect(s->picture(), &PictureBox::clicked, this, [this, n] {
            const QString path = m_services.state().soldPictures.value(n - 1);
            if (!path.isEmpty()) m_services.showPicture(path, this);
        });
        m_slots << s;
        slotGrid->addWidget(s, (n - 1) / 4, (n - 1) % 4);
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
    return page;
}

QWidget* SoldItemsScreen::buildAppraisalPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgAppraisal"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    auto* header = new ItemHeader(QStringLiteral("txtName4"), QStringLiteral("txtID4"), QStringLiteral("Name"), page);
    m_headerNames << header->nameBox();
    m_headerIds << header->idBox();
    grid->addWidget(header, row++, 0, 1, 2);
    auto text = [&](const QString& field, const QString& caption, int max) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        m_binder->bindText(e, tables::sold, field);
        if (max > 0) limitTyping(e, max);
        grid->addWidget(captionFor(e, caption, page), row, 0);
        grid->addWidget(e, row++, 1);
        return e;
    };
    {
        QLineEdit* e = textBox(QStringLiteral("txtappdate"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        m_binder->bindDate(e, tables::sold, QStringLiteral("appdate"));
        grid->addWidget(captionFor(e, QStringLiteral("Apprisal Date"), page), row, 0);
        grid->addWidget(e, row++, 1);
    }
    text(QStringLiteral("appsource"), QStringLiteral("Appraised By"), 25);
    text(QStringLiteral("appaddr1"), QStringLiteral("Address"), 20);
    text(QStringLiteral("appcity"), QStringLiteral("City"), 15);
    text(QStringLiteral("appstate"), QStringLiteral("State"), 2);
    text(QStringLiteral("appzip"), QStringLiteral("Zip"), 0);
    QLineEdit* phone = text(QStringLiteral("appphone"), QStringLiteral("Phone"), 0);
    phone->setInputMask(QStringLiteral("(XXX) XXX-XXXX;_"));
    {
        QLineEdit* e = textBox(QStringLiteral("txtappamt"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        m_binder->bindMoney(e, tables::sold, QStringLiteral("appamt"), o);
        grid->addWidget(captionFor(e, QStringLiteral("Appraised Amount"), page), row, 0);
        grid->addWidget(e, row++, 1);
    }
    auto* m = new QPlainTextEdit(page);
    m->setObjectName(QStringLiteral("edtapprasmemo"));
    m->setTabChangesFocus(true);
    m_controls.insert(m->objectName(), m);
    m_binder->bindMemo(m, tables::sold, QStringLiteral("apprasmemo"));
    onDoubleClick(m, [this, m] {
        run("edtapprasmemo.DblClick", [this, m] {
            m_binder->commit(m);
            WorkArea& d = m_records.disposed();
            if (d.eof()) return;
            QString t = d.value(QStringLiteral("apprasmemo")).toText();
            if (m_services.editLongText(&t, QStringLiteral("Appraisal Memo"), this)) d.put(QStringLiteral("apprasmemo"), t);
        });
    });
    grid->addWidget(captionFor(m, QStringLiteral("Appraisal Memo"), page), row, 0, Qt::AlignTop);
    grid->addWidget(m, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildSalePage() {
    Workspace& ws = m_services.workspace();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgSale"));
    auto* grid = new QGridLayout(page);
    int row = 0, col = 0;
    auto place = [&](QWidget* e, const QString& caption) {
        grid->addWidget(captionFor(e, caption, page), row, col);
        grid->addWidget(e, row, col + 1);
        ++row;
    };
    auto totals = [this] { computeTotals(); };
    auto text = [&](const QString& field, const QString& caption, int max, const QString& name = QString()) {
        QLineEdit* e = textBox(name.isEmpty() ? QStringLiteral("txt") + field : name, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        m_binder->bindText(e, tables::sold, field);
        if (max > 0) limitTyping(e, max);
        place(e, caption);
        return e;
    };
    auto money = [&](const QString& field, const QString& caption, bool recompute) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        if (recompute) o.afterWrite = totals;
        m_binder->bindMoney(e, tables::sold, field, o);
        place(e, caption);
        return e;
    };
    auto date = [&](const QString& field, const QString& caption, bool stamp) {
        QLineEdit* e = textBox(QStringLiteral("txt") + field + QStringLiteral("5"), 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.readOnly = stamp;
        if (stamp) {
            m_binder->bindDateTime(e, tables::sold, field, o);
            e->setFocusPolicy(Qt::NoFocus);
        } else {
            m_binder->bindDate(e, tables::sold, field, o);
        }
        place(e, caption);
    };
    text(QStringLiteral("name"), QStringLiteral("Name"), 25, QStringLiteral("txtname5"));
    {
        QLineEdit* id = textBox(QStringLiteral("txtid5"), 0, QString(), page);
        m_controls.insert(id->objectName(), id);
        BindOptions o;
        o.readOnly = true;
        m_binder->bindText(id, tables::sold, QStringLiteral("id"), o);
        id->setFocusPolicy(Qt::NoFocus);
        place(id, captions::caption(ws, QStringLiteral("id"), QStringLiteral("ID#")));
    }
    date(QStringLiteral("dispdate"), QStringLiteral("Date Sold"), false);
    date(QStringLiteral("saledate"), QStringLiteral("Date Sale Recorded"), true);
    text(QStringLiteral("howdisp"), QStringLiteral("How Sold"), 10);
    text(QStringLiteral("salecode"), QStringLiteral("Sale Code"), 3);
    text(QStringLiteral("wheredisp"), QStringLiteral("Where Sold"), 20);
    text(QStringLiteral("soldcomp"), QStringLiteral("Sold To Company"), 30);
    text(QStringLiteral("soldname"), QStringLiteral("Sold To Name"), 36);
    text(QStringLiteral("soldaddr"), QStringLiteral("Address"), 30);
    text(QStringLiteral("soldaddr1"), QStringLiteral("Address 2"), 30);
    text(QStringLiteral("soldcity"), QStringLiteral("City"), 30);
    text(QStringLiteral("soldstate"), QStringLiteral("State"), 30);
    text(QStringLiteral("soldzip"), QStringLiteral("Postal Code"), 10);
    text(QStringLiteral("ctaxcode"), QStringLiteral("Tax Code"), 3);
    money(QStringLiteral("tax_collec"), QStringLiteral("Tax"), false);
    const int rightTop = 0;
    const int leftRows = row;
    row = rightTop;
    col = 2;
    {
        QLineEdit* q = textBox(QStringLiteral("txtqty_sold"), 0, QString(), page);
        m_controls.insert(q->objectName(), q);
        BindOptions o;
        o.digits = 4;
        o.afterWrite = totals;
        m_binder->bindNumber(q, tables::sold, QStringLiteral("qty_sold"), o);
        place(q, QStringLiteral("Qty Sold"));
    }
    money(QStringLiteral("soldfor"), QStringLiteral("Sold For Price Each"), true);
    money(QStringLiteral("cost"), QStringLiteral("Cost Each"), true);
    money(QStringLiteral("shipcost"), QStringLiteral("Inbound Shipping Each"), true);
    money(QStringLiteral("restcost"), QStringLiteral("Restoration Cost Each"), true);
    money(QStringLiteral("bprem"), QStringLiteral("Buyers Premium Each"), true);
    money(QStringLiteral("sprem"), QStringLiteral("Sellers Premium Each"), true);
    // The two other costs, captioned by their descriptions.
    for (const char* n : {"1", "2"}) {
        const QString amount = QStringLiteral("othcost") + QLatin1String(n);
        QLineEdit* caption = textBox(QStringLiteral("txt") + amount + QStringLiteral("d5"), 0, QString(), page);
        m_controls.insert(caption->objectName(), caption);
        BindOptions oc;
        oc.readOnly = true;
        oc.focusColors = false;
        m_binder->bindText(caption, tables::sold, amount + QStringLiteral("d"), oc);
        caption->setFocusPolicy(Qt::NoFocus);
        caption->setFrame(false);
        caption->setStyleSheet(QStringLiteral("background: transparent;"));
        QLineEdit* e = textBox(QStringLiteral("txt") + amount, 0, QString(), page);
        m_controls.insert(e->objectName(), e);
        BindOptions o;
        o.selectAllOnEntry = true;
        o.currency = currencySymbol();
        o.afterWrite = totals;
        m_binder->bindMoney(e, tables::sold, amount, o);
        e->setAccessibleName(QStringLiteral("Other cost ") + QLatin1String(n));
        grid->addWidget(caption, row, col);
        grid->addWidget(e, row, col + 1);
        ++row;
    }
    money(QStringLiteral("shipping"), QStringLiteral("Outbound Shipping Cost"), true);
    QLineEdit* via = text(QStringLiteral("shiptype"), QStringLiteral("Shipped Via"), 20);
    via->setWhatsThis(QStringLiteral("1006"));
    withEditMenu(via, m_services);
    QLineEdit* tracking = text(QStringLiteral("tracking"), QStringLiteral("Tracking #"), 40);
    tracking->setWhatsThis(QStringLiteral("1006"));
    withEditMenu(tracking, m_services);
    auto total = [&](const QString& name, const QString& caption) {
        QLineEdit* e = textBox(name, 0, QString(), page);
        m_controls.insert(name, e);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        place(e, caption);
    };
    total(QStringLiteral("txtTotSell"), QStringLiteral("Total Sell"));
    total(QStringLiteral("txtTotCost"), QStringLiteral("Total Cost"));
    total(QStringLiteral("txtTotProfit"), QStringLiteral("Total Profit/Loss"));
    row = qMax(row, leftRows);
    col = 0;
    auto* m = new QPlainTextEdit(page);
    m->setObjectName(QStringLiteral("edtdisposmemo"));
    m->setTabChangesFocus(true);
    m_controls.insert(m->objectName(), m);
    m_binder->bindMemo(m, tables::sold, QStringLiteral("disposmemo"));
    onDoubleClick(m, [this, m] {
        run("edtdisposmemo.DblClick", [this, m] {
            m_binder->commit(m);
            WorkArea& d = m_records.disposed();
            if (d.eof()) return;
            QString t = d.value(QStringLiteral("disposmemo")).toText();
            if (m_services.editLongText(&t, QStringLiteral("Disposal Memo"), this)) d.put(QStringLiteral("disposmemo"), t);
        });
    });
    grid->addWidget(captionFor(m, QStringLiteral("Disposal Memo"), page), row, 0, Qt::AlignTop);
    grid->addWidget(m, row, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return scrolled(page);
}

QWidget* SoldItemsScreen::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cmdgDisposed"));
    auto* lay = new QVBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    const std::function<void()> actions[] = {[this] { first(); },   [this] { last(); },   [this] { next(); },
                                             [this] { previous(); }, [this] { addNew(); }, [this] { save(); },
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
        const std::function<void()> action = actions[i++];
        const QString name = btn->objectName();
        connect(btn, &QPushButton::clicked, this, [this, name, action] { run(name + QStringLiteral(".Click"), action); });
        lay->addWidget(btn);
        if (name == QLatin1String("cmdPrevious") || name == QLatin1String("cmdDelete")) lay->addSpacing(10);
    }
    lay->addStretch();
    return bar;
}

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
    if (m_sortNote) m_sortNote->setText(st.settings.soldSortNote);
    setEditing(false);
    showRow();
}

void SoldItemsScreen::run(const QString& name, const std::function<void()>& command) {
    if (!m_binder->commitFocus()) return;
    ErrorTrap::guard(name, command);
}

void SoldItemsScreen::setEditing(bool editing) {
    m_editing = editing;
    for (const BarButton& b : kBar) {
        if (QPushButton* btn = command(QString::fromLatin1(b.name)))
            btn->setEnabled(editing ? QLatin1String(b.name) == QLatin1String("cmdSave")
                                    : QLatin1String(b.name) != QLatin1String("cmdSave"));
    }
    for (const QString& n : kViewingButtons)
        if (QPushButton* btn = command(n)) btn->setEnabled(!editing);
}

void SoldItemsScreen::showRow() {
    m_records.refillPictures();
    showPictures();
    computeTotals();
    m_binder->refresh();
    WorkArea& d = m_records.disposed();
    const bool any = !d.eof();
    const QString id = captions::caption(m_services.workspace(), QStringLiteral("id"), QStringLiteral("ID#"));
    Q_UNUSED(id);
    for (QLineEdit* n : m_headerNames) n->setText(any ? d.trimmed(QStringLiteral("name")).left(25) : QString());
    for (QLineEdit* i : m_headerIds) i->setText(any ? d.trimmed(QStringLiteral("id")) : QString());
    if (m_sortNote) m_sortNote->setText(m_services.state().settings.soldSortNote);
    update();
}

void SoldItemsScreen::showPictures() {
    const QStringList& paths = m_services.state().soldPictures;
    const QString first = paths.value(0);
    m_picture->setVisible(!first.isEmpty());
    if (first.isEmpty())
        m_picture->clear();
    else
        m_picture->showFile(first);
    for (PictureSlot* s : m_slots) {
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

void SoldItemsScreen::computeTotals() {
    m_totals = saleTotals(m_records.disposed());
    const QString sym = currencySymbol();
    if (QLineEdit* e = box(QStringLiteral("txtTotSell"))) e->setText(m_totals.sell.toDisplay(sym));
    if (QLineEdit* e = box(QStringLiteral("txtTotCost"))) e->setText(m_totals.cost.toDisplay(sym));
    if (QLineEdit* e = box(QStringLiteral("txtTotProfit"))) e->setText(m_totals.profit.toDisplay(sym));
}

void SoldItemsScreen::first() {
    m_records.first();
    showRow();
}

void SoldItemsScreen::last() {
    m_records.last();
    showRow();
}

void SoldItemsScreen::next() {
    m_records.next();
    showRow();
}

void SoldItemsScreen::previous() {
    m_records.previous();
    showRow();
}

void SoldItemsScreen::addNew() {
    m_records.addNew();
    setEditing(true);
    showRow();
    m_pages->setCurrentIndex(0);
    if (QLineEdit* n = box(QStringLiteral("txtname"))) n->setFocus();
}

void SoldItemsScreen::save() {
    m_records.save();
    setEditing(false);
    showRow();
    if (QPushButton* b = command(QStringLiteral("cmdAdd"))) b->setFocus();
}

void SoldItemsScreen::edit() {
    setEditing(true);
    computeTotals();
    m_binder->refresh(false);
    // The name box of the sale page when it is open, else that of the first page.
    if (m_pages->currentIndex() != 4) m_pages->setCurrentIndex(0);
    if (QLineEdit* n = box(m_pages->currentIndex() == 4 ? QStringLiteral("txtname5") : QStringLiteral("txtname"))) n->setFocus();
}

void SoldItemsScreen::deleteRow() {
    m_services.workspace().select(tables::sold);
    SoldDeleteConfirm dlg(m_records, this);
    dlg.exec();
    showRow();
}

void SoldItemsScreen::browse() {
    WorkArea& d = m_records.disposed();
    m_services.workspace().select(tables::sold);
    BrowseWindow w(d, m_services.ui(), ItemBrowseModel::everyField(d), QStringLiteral("Press ESC key to close"), this);
    w.exec();
    showRow();
}

void SoldItemsScreen::closeScreen() {
    if (m_editing && !m_history) return;  // Close is disabled while Editing
    m_records.flushAll();
    hl::closeScreen(this);
}

void SoldItemsScreen::search() {
    const qint64 serial = SoldSearchDialog::run(m_services, this);
    m_records.goToSerial(serial);
    showRow();
}

void SoldItemsScreen::goTo() {
    m_services.workspace().select(tables::sold);
    ItemListDialog dlg(m_records.disposed(), this);
    dlg.setObjectName(QStringLiteral("disposeditemlist"));
    dlg.setWindowTitle(QStringLiteral("Double click on item to view"));
    dlg.list()->setAccessibleName(dlg.windowTitle());
    dlg.exec();
    showRow();
}

void SoldItemsScreen::printItem() {
    WorkArea& d = m_records.disposed();
    if (d.eof()) return;
    auto one = ResultSet::fromRecords(d, {d.recno()});
    m_services.reports().run(kPrintLayout, *one, report::PrintMode::PreviewThenPrintDialog);
}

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
    if (!QFileInfo(path).isFile()) {
        m_services.ui().message(QStringLiteral("Media file ") + path + QStringLiteral(" not found"),
                                QStringLiteral("Multimedia"), Icon::Warning);
        return;
    }
    m_services.openUrl(QUrl::fromLocalFile(path));
}

void SoldItemsScreen::openPreferences() {
    if (m_preferences) m_preferences(this);
    // The preferences may have changed the sold-items order (their Close ran `config`).
    m_services.workspace().select(tables::sold);
    showRow();
    if (QPushButton* b = command(QStringLiteral("cmdEdit"))) b->setFocus();
}

void SoldItemsScreen::addPicture(int slot) {
    pictures::addPicture(m_services.workspace(), m_services.ui(), slot, tables::sold);
    m_records.refillPictures();
    showPictures();
}

void SoldItemsScreen::editPicture(int slot) {
    if (!m_records.hasCurrent()) return;
    const QString path = m_records.disposed().trimmed(QStringLiteral("image%1").arg(slot));
    if (path.isEmpty()) {
        m_services.ui().note(QStringLiteral("No image to edit....."), 2000);
        return;
    }
    pictures::openInAssociatedProgram(path, m_urlOpener ? m_urlOpener : [this](const QUrl& u) { return m_services.openUrl(u); });
    showPictures();
}

void SoldItemsScreen::deletePicture(int slot) {
    if (!m_records.hasCurrent()) return;
    m_records.disposed().put(QStringLiteral("image%1").arg(slot), Value(QString()));
    m_services.state().soldPictures[slot - 1].clear();
    showPictures();
}

void SoldItemsScreen::viewLinks() {
    m_services.workspace().select(tables::sold);
    ImageLinksDialog dlg(m_services, this, tables::sold);
    dlg.setObjectName(QStringLiteral("imagelinksdisposed"));
    dlg.setAccessibleName(QStringLiteral("frmImageLinksDisposed"));
    connect(&dlg, &ImageLinksDialog::repairRequested, this, [this](int slot) {
        pictures::addPicture(m_services.workspace(), m_services.ui(), slot, tables::sold);
        m_records.refillPictures();
    });
    connect(&dlg, &ImageLinksDialog::picturesForgotten, this, [this] { m_cache.clear(); });
    dlg.exec();
    m_records.refillPictures();
    showPictures();
}

void SoldItemsScreen::refreshPictures() {
    QPixmapCache::clear();
    m_cache.clear();
    m_records.refillPictures();
    showPictures();
}

bool SoldItemsScreen::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_sortNote && e->type() == QEvent::MouseButtonRelease) {
        run("txtSortNote.Click", [this] { openPreferences(); });
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void SoldItemsScreen::finish() {
    if (m_finished) return;
    m_finished = true;
    if (m_history && m_services.workspace().find(tables::sold)) m_records.liftLimit();
}

void SoldItemsScreen::closeEvent(QCloseEvent* e) {
    // The full screen closes only through its Close button (it has no close box); the
    // sale history's close box closes it like Close, without writing to disk first.
    if (!m_history && m_editing) {
        e->ignore();
        return;
    }
    finish();
    emit closed();
    QWidget::closeEvent(e);
}

} // namespace hl
