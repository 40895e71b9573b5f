/*
 * Builds the main entry page for one item and ties its controls to the current row of the item
 * table. Most controls are registered by name as they are made, and the binding and command code
 * finds them again by that name, so everything must be created first. Typed and chosen values
 * reach the table through the screen's form binder; buttons, steppers and the picture act through
 * the screen's run. refresh then brings the lookup lists, grid, sort note and zero-quantity box
 * back in line with the tables and settings.
 */
#include "items/iteminfopage.h"
#include "tables/captions.h"
#include "platform/forms/controls.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/itemscreen.h"
#include "items/picturebox.h"
#include "platform/core/guard.h"
#include "platform/forms/browsegrid.h"
#include "platform/forms/listsearch.h"
#include "platform/forms/stepper.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

namespace {
// The lookup lists: the list box, its table and the table's entry field.
const QList<std::tuple<QString, QString, QString>> kLookups{{"cboCategory", "category", "category"},
                                                            {"cboSubcat", "subcat", "scategory"},
                                                            {"cboManuf", "manuf", "manufactur"},
                                                            {"cboPattern", "pattern", "pattern"},
                                                            {"cboLocation", "location", "loc_name"}};

// The page's captions stand right-aligned against their boxes.
QLabel* rightCaption(QWidget* buddy, const QString& text, QWidget* parent) {
    QLabel* l = captionFor(buddy, text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

// These names must match those given in the constructor, since command() finds a button by its
// name. None of these buttons gets a click handler in connectCommands, so their actions have to be
// connected from outside this page.
const QStringList& ItemInfoPage::toolButtons() {
    static const QStringList t{"cmdSearch",      "cmdSpellCheck",    "cmdPrintItem",     "cmdGoTo",
                               "cmdFindName",    "cmdFindId",        "cmdFindBarcode",   "cmdMultimedia",
                               "cmdPrintLabels", "cmdBarcodeLabels", "cmdCopyItem",      "cmdBrowseImages",
                               "cmdSlideshow",   "cmdQuickCategory", "cmdQuickSubcat",   "cmdQuickManuf",
                               "cmdQuickPattern", "cmdQuickLocation", "lblsolditems"};
    return t;
}

// Each name here is also in toolButtons, so renaming a button means changing both lists and the
// constructor.
const QStringList& ItemInfoPage::editDisabledButtons() {
    static const QStringList t{"cmdSearch",      "cmdSpellCheck", "cmdPrintItem", "cmdGoTo",
                               "cmdPrintLabels", "cmdCopyItem",   "cmdMultimedia"};
    return t;
}

// Callers give the fallback in the form the place needs: tooltips pass `category` for use inside a
// sentence, row captions pass `Category`.
QString ItemInfoPage::caption(const QString& labelField, const QString& fallback) const {
    return captions::caption(itemScreen()->workspace(), labelField, fallback);
}

// Makes a text box, registers it for box() and adds it to m_currentOnly. Names must be unique on
// the page: a second control under the same name would hide the first from lookups.
QLineEdit* ItemInfoPage::addBox(const QString& name, const QString& tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setToolTip(tip);
    m_controls.insert(name, e);
    m_currentOnly << e;
    return e;
}

QComboBox* ItemInfoPage::addList(const QString& name, const QString& tip) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setToolTip(tip);
    c->setEditable(false);
    c->setMaxVisibleItems(25);
    // The width follows the minimum of 12 characters set next, not the longest entry, so one long
    // lookup entry cannot stretch the whole page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    ListSearch::install(c);
    m_controls.insert(name, c);
    m_currentOnly << c;
    return c;
}

// Unlike addBox and addList, this does not add the control to m_currentOnly; the constructor does
// so itself for the buttons that belong there, such as `cmdClone`.
QPushButton* ItemInfoPage::addButton(const QString& name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    m_controls.insert(name, b);
    return b;
}

QToolButton* ItemInfoPage::addPictureButton(const QString& name, const QIcon& icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    // Without focus the button stays out of the tab order, and clicking it leaves the cursor in
    // the box being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // A button made without a tip gets no accessible name here, so the caller must set one, as is
    // done for `cmdFindBarcode` and the two calendar buttons.
    if (!tip.isEmpty()) {
        b->setToolTip(tip);
        b->setAccessibleName(tip.trimmed());
    }
    m_controls.insert(name, b);
    return b;
}

// These three lookups give null for an unknown name and also for a control of another kind:
// box("cboCategory") is null because that control is a combo box. command() covers both push
// buttons and tool buttons through their common base class.
QLineEdit* ItemInfoPage::box(const QString& n) const { return qobject_cast<QLineEdit*>(m_controls.value(n)); }
QComboBox* ItemInfoPage::list(const QString& n) const { return qobject_cast<QComboBox*>(m_controls.value(n)); }
QAbstractButton* ItemInfoPage::command(const QString& n) const { return qobject_cast<QAbstractButton*>(m_controls.value(n)); }

// The base page is set up first, because caption() already needs itemScreen() in the lines below.
ItemInfoPage::ItemInfoPage(ItemScreen* screen, QWidget* parent) : ItemPage(screen, parent) {
    setObjectName(QStringLiteral("pgItems"));
    const QString idCap = caption(QStringLiteral("id"), QStringLiteral("ID#"));
    // Tooltips name the user's caption, or the field in lower case when there is none.

    // Entry controls.
    auto* name = addBox("txtName", "Enter the item name");
    name->setProperty("helpContextId", 1000);
    name->setProperty("whatsThisHelpId", 1003);
    auto* id = addBox("txtId", "Enter the item " + idCap + "-Double click to find item");
    id->setProperty("whatsThisHelpId", 1002);
    auto* desc = addBox("txtDesc", "Enter the description of the item");
    auto* cat = addList("cboCategory", "Select a " + caption("category", "category") + " from the list");
    auto* sub = addList("cboSubcat", "Select a " + caption("subcat", "subcategory") + " from the list");
    auto* man = addList("cboManuf", "Select a " + caption("manufactur", "manufacturer") + " from the list");
    auto* pat = addList("cboPattern", "Select a " + caption("pattern", "pattern") + " from the list");
    auto* loc = addList("cboLocation", "Select the " + caption("location", "location") + " from the list");
    auto* color = addBox("txtColor", "Enter the " + caption("color", "color") + " of the item");
    auto* qty = addBox("txtQuantity", "Enter the quantity");
    auto* acq = addBox("txtAcqDate", "Enter the " + caption("acqdate", "date acquired"));
    auto* issue = addBox("txtIssueDate", "What is the issue date of this item?");
    auto* dim = addBox("txtDimension", "Enter the " + caption("dimensions", "dimensions") + " of this item");
    auto* number = addBox("txtNumber", "Enter series number");
    auto* of = addBox("txtOf", "Enter series total run number");
    auto* material = addBox("txtMaterial", "Enter the material");
    auto* weight = addBox("txtWeight", "Enter the weight");
    auto* cond = addBox("txtCondition", "Enter the " + caption("condition", "condition") + " of this item");
    auto* circa = addBox("txtCirca", QString());
    auto* rep = addList("cboRepknown", "Are reproductions knows to exist?");
    auto* lim = addList("cboLimedition", "Is this a limited edition item?");
    auto* barcode = addBox("txtBarcode", "Enter the barcode.  Right click for next number");
    // Made by hand instead of with addBox, so that it stays out of m_currentOnly; it is registered
    // below because bindAll looks it up by name.
    auto* spell = new QLineEdit(this);
    spell->setObjectName("txtLastSpell");
    spell->setReadOnly(true);
    spell->setFocusPolicy(Qt::NoFocus);
    m_controls.insert("txtLastSpell", spell);
    // Also made by hand. Read-only, frameless and without focus, it looks like a label on the
    // page, and refresh and activated set its text from the settings.
    m_sortNote = new QLineEdit(this);
    m_sortNote->setObjectName("txtSortItems");
    m_sortNote->setReadOnly(true);
    m_sortNote->setFocusPolicy(Qt::NoFocus);
    m_sortNote->setFrame(false);
    m_sortNote->setStyleSheet("QLineEdit { background: transparent; color: rgb(0,0,160); }");
    m_controls.insert("txtSortItems", m_sortNote);
    // These two lists have fixed entries and are not in kLookups, so fillLists leaves them alone.
    rep->addItems({"N", "Y"});
    lim->addItems({"N", "Y"});
    for (auto* e : {qty, number, of, barcode}) e->setMaximumWidth(90);
    for (auto* e : {acq, issue}) e->setMaximumWidth(120);
    // The entries are one letter long, so the 12 characters asked for by addList would waste room.
    rep->setMinimumContentsLength(3);
    lim->setMinimumContentsLength(3);

    // Buttons of the tab.
    auto* search = addButton("cmdSearch", "Searc&h", "Click here to search for objects ");
    auto* spellBtn = addButton("cmdSpellCheck", "Spell Check", "Click here to spell check");
    auto* print = addButton("cmdPrintItem", "&Print Item", "Click here to print this object");
    auto* gotoBtn = addButton("cmdGoTo", "Go &To Item", "Click here to go quickly to another object");
    auto* media = addButton("cmdMultimedia", "Multimedia", "Click here to attach sound or video to this item");
    auto* labels = addButton("cmdPrintLabels", "Print Labels Current Item", "Click here to print a price label for this item");
    auto* copy = addButton("cmdCopyItem", "Copy item to another collection", "Click here to copy this item to another collection");
    auto* clone = addButton("cmdClone", "Copy this item to a new item", QString());
    auto* browse = addButton("cmdBrowseImages", "Browse with images", QString());
    auto* slides = addButton("cmdSlideshow", "Slideshow", QString());
    m_currentOnly << clone;
    auto* findName = addPictureButton("cmdFindName", icons::find(), "Click here to find an item by name");
    auto* findId = addPictureButton("cmdFindId", icons::find(), "Click here to find an item by " + idCap);
    auto* findBar = addPictureButton("cmdFindBarcode", icons::find(), QString());
    findBar->setAccessibleName("Find by barcode");
    auto* barLabels = addPictureButton("cmdBarcodeLabels", icons::barcode(), "Click here to print bar code labels for this item");
    auto* calIssue = addPictureButton("cmdCalIssue", icons::calendar(), QString());
    calIssue->setAccessibleName("Pick the issue date");
    auto* calAcq = addPictureButton("cmdCalAcq", icons::calendar(), QString());
    calAcq->setAccessibleName("Pick the acquisition date");
    m_currentOnly << calIssue << calAcq;
    const QStringList quickTips{"Click here to add a new category to the list", "Click here to add a new subcategory to the list",
                                "Click here to add a new manufacturer to the list", "Click here to add a new pattern to the list", ""};
    const QStringList quickNames{"cmdQuickCategory", "cmdQuickSubcat", "cmdQuickManuf", "cmdQuickPattern", "cmdQuickLocation"};
    QList<QPushButton*> quick;
    // The same index runs through names, tips, accessible names and the rows laid out later:
    // quick[0] is category and quick[4] is location. Changing the order in one list means changing
    // it in all of them. The location button has an empty tip, so addButton sets none.
    for (int i = 0; i < 5; ++i) {
        auto* q = addButton(quickNames[i], "Quick Add", quickTips[i]);
        q->setAccessibleName("Quick Add " + QStringList{"category", "subcategory", "manufacturer", "pattern", "location"}[i]);
        quick << q;
    }
    auto* addPic = addPictureButton("cmdAddPicture", icons::add(), "Add an image");
    auto* editPic = addPictureButton("cmdEditPicture", icons::edit(), "Click here to edit this image ");
    auto* delPic = addPictureButton("cmdDeletePicture", icons::remove(), "Delete this image");
    auto* rotPic = addPictureButton("cmdRotatePicture", icons::rotate(), "Rotate Image");
    for (auto* b : {addPic, editPic, delPic, rotPic}) m_currentOnly << b;

    m_dayStepper = new Stepper(this);
    m_dayStepper->setObjectName("spnDay");
    m_dayStepper->setToolTip("Click the up arrow to increment the date, down arrow to decrement the date");
    m_dayStepper->setAccessibleName("Acquisition date one day later or earlier");
    m_currentOnly << m_dayStepper;
    m_stepper = new Stepper(this);
    m_stepper->setObjectName("spnRecord");
    m_stepper->setAccessibleName("Previous or next item");
    m_stepper->setAccessibleDescription("Up goes to the previous item, down to the next item");
    m_stepper->setFixedSize(m_stepper->sizeHint().width(), 2 * m_stepper->sizeHint().height());

    // The Images tab uses this same cache, so clearing it there also affects the main picture.
    m_picture = new PictureBox(&screen->pictureCache(), this);
    m_picture->setObjectName("imgMain");
    m_picture->setAccessibleName("Main picture");
    m_picture->setMinimumSize(220, 210);
    m_currentOnly << m_picture;
    m_missing = new QLabel("There is an image linked but the image file cannot be found on your system.  Click on the Add Picture button to correct.", this);
    m_missing->setObjectName("txtMissing");
    m_missing->setWordWrap(true);
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The same minimum height as the picture's, so the frame does not shrink when the notice takes
    // the picture's place.
    m_missing->setMinimumHeight(210);
    m_missing->setMargin(16);
    m_missing->setVisible(false);
    m_missing->setStyleSheet("QLabel { color: rgb(170,0,0); background: rgb(255,246,246); border: 1px solid rgb(220,160,160); }");

    // This is the item table as it is open now; refresh gives the grid another one if the
    // workspace later returns a different object.
    m_grid = new BrowseGrid(screen->workspace().find(tables::items), {{"id", "ID", 0}, {"desc", "Desc", 25}}, this);
    m_grid->setObjectName("grdItems");
    m_grid->setAccessibleName("Item list");
    m_grid->setMinimumWidth(300);
    m_grid->setColumnWidth(0, 110);
    auto* gridNote = new QLabel("Click item to display that item", this);
    gridNote->setBuddy(m_grid);
    // Three times the text height plus 6, with 30 added: a font 16 pixels high gives 3 * 22 + 30 =
    // 96 pixels.
    m_grid->setMinimumHeight(3 * (fontMetrics().height() + 6) + 30);

    m_hideZero = new QCheckBox("Hide items with zero qty", this);
    m_hideZero->setObjectName("chkHideZero");
    m_sold = new QPushButton("Sold Items Exist-Click Here to View", this);
    m_sold->setObjectName("lblsolditems");
    m_sold->setFlat(true);
    m_sold->setStyleSheet("QPushButton { color: rgb(0,0,255); text-decoration: underline; border: none; }");
    m_sold->setVisible(false);
    // Registered by hand because it was not made with addButton; without this,
    // command("lblsolditems") would return null.
    m_controls.insert("lblsolditems", m_sold);

    // Layout: the entry grid and under it the item list at the left, the main picture
    // at the right over the whole height, the tool buttons along the bottom.
    auto* g = new QGridLayout;
    // The grid has eight columns in two halves: caption in 0, control in 1 and 2, button in 3,
    // then caption in 4, control in 5 and 6, button in 7. A control with no button beside it may
    // span the button's column too.
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    // The current row of the grid. Each block ends by raising it, so a row can be put in between
    // without renumbering those after it.
    int r = 0;
    auto* nameCap = rightCaption(name, "Item Name", this);
    g->addWidget(nameCap, r, 0);
    g->addWidget(name, r, 1, 1, 6);
    g->addWidget(findName, r, 7);
    ++r;
    g->addWidget(rightCaption(id, idCap, this), r, 0);
    g->addWidget(id, r, 1, 1, 2);
    g->addWidget(findId, r, 3);
    g->addWidget(rightCaption(barcode, "Barcode", this), r, 4);
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(barcode);
        h->addWidget(findBar);
        h->addWidget(barLabels);
        h->addStretch();
        // The box and its two buttons form a strip of their own over columns 5 to 7, which keeps
        // them close together whatever the widths of those columns.
        g->addLayout(h, r, 5, 1, 3);
    }
    ++r;
    g->addWidget(rightCaption(desc, "Description", this), r, 0);
    g->addWidget(desc, r, 1, 1, 6);
    ++r;
    // Lays out one row with a list, its caption and its Quick Add button in each half. It holds
    // `r` by reference and raises it itself, so a caller must not raise it again. With `b` null
    // the right half stays empty.
    auto listRow = [&](QComboBox* a, const QString& ca, QPushButton* qa, QComboBox* b, const QString& cb, QPushButton* qb) {
        g->addWidget(rightCaption(a, ca, this), r, 0);
        g->addWidget(a, r, 1, 1, 2);
        g->addWidget(qa, r, 3);
        if (b) {
            g->addWidget(rightCaption(b, cb, this), r, 4);
            g->addWidget(b, r, 5, 1, 2);
            g->addWidget(qb, r, 7);
        }
        ++r;
    };
    listRow(cat, caption("category", "Category"), quick[0], sub, caption("subcat", "SubCategory"), quick[1]);
    listRow(man, caption("manufactur", "Manufacturer"), quick[2], pat, caption("pattern", "Pattern"), quick[3]);
    // Laid out by hand, because the right half holds the color box and not a second list with its
    // button.
    g->addWidget(rightCaption(loc, caption("location", "Location"), this), r, 0);
    g->addWidget(loc, r, 1, 1, 2);
    g->addWidget(quick[4], r, 3);
    g->addWidget(rightCaption(color, caption("color", "Color"), this), r, 4);
    g->addWidget(color, r, 5, 1, 3);
    ++r;
    g->addWidget(rightCaption(qty, "Quantity", this), r, 0);
    g->addWidget(qty, r, 1);
    g->addWidget(rightCaption(acq, caption("acqdate", "Acquisition Date"), this), r, 4);
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(acq);
        h->addWidget(m_dayStepper);
        h->addWidget(calAcq);
        h->addStretch();
        g->addLayout(h, r, 5, 1, 3);
    }
    ++r;
    g->addWidget(rightCaption(issue, "Issue Date", this), r, 0);
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(issue);
        h->addWidget(calIssue);
        h->addStretch();
        g->addLayout(h, r, 1, 1, 3);
    }
    g->addWidget(rightCaption(dim, caption("dimensions", "Dimensions"), this), r, 4);
    g->addWidget(dim, r, 5, 1, 3);
    ++r;
    g->addWidget(rightCaption(number, "Number", this), r, 0);
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        h->addWidget(number);
        h->addWidget(rightCaption(of, "Of", this));
        h->addWidget(of);
        h->addStretch();
        g->addLayout(h, r, 1, 1, 3);
    }
    g->addWidget(rightCaption(material, "Material", this), r, 4);
    g->addWidget(material, r, 5, 1, 3);
    ++r;
    g->addWidget(rightCaption(weight, "Weight", this), r, 0);
    g->addWidget(weight, r, 1, 1, 2);
    g->addWidget(rightCaption(cond, caption("condition", "Condition"), this), r, 4);
    g->addWidget(cond, r, 5, 1, 3);
    ++r;
    g->addWidget(rightCaption(circa, "Circa", this), r, 0);
    g->addWidget(circa, r, 1, 1, 2);
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        h->addWidget(rightCaption(rep, "Repro Known (Y/N)?", this));
        h->addWidget(rep);
        h->addSpacing(10);
        h->addWidget(rightCaption(lim, "Limited Edition (Y/N)?", this));
        h->addWidget(lim);
        h->addStretch();
        g->addLayout(h, r, 4, 1, 4);
    }
    ++r;
    g->addWidget(rightCaption(spell, "Last Spell Checked on", this), r, 0);
    // The date and time of the last check take the Quick Add column too, so they show whole.
    g->addWidget(spell, r, 1, 1, 3);
    g->addWidget(m_hideZero, r, 4, 1, 4);
    // Spare width is shared equally by the control columns of the two halves; captions and buttons
    // keep their natural width.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(5, 2);

    auto* picButtons = new QHBoxLayout;
    picButtons->addStretch();
    for (auto* b : {addPic, editPic, delPic, rotPic}) picButtons->addWidget(b);
    picButtons->addStretch();
    auto* picFrame = new QGroupBox("Main Picture", this);
    auto* pv = new QVBoxLayout(picFrame);
    // Picture and notice stand one above the other with equal stretch. A hidden widget takes no
    // room in a layout, so the visible one fills the frame.
    pv->addWidget(m_picture, 1);
    pv->addWidget(m_missing, 1);
    pv->addLayout(picButtons);
    // The item list with its note above it and the record stepper at its right edge,
    // tall enough for both arrows to be hit.
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(m_stepper, 0, Qt::AlignTop);
    // The sort note says the list's order, so it stands on the list's caption row.
    auto* gridHead = new QHBoxLayout;
    gridHead->addWidget(gridNote);
    gridHead->addSpacing(16);
    gridHead->addWidget(m_sortNote, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(g);
    left->addLayout(gridHead);
    left->addLayout(gridRow, 1);
    left->addWidget(m_sold);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addSpacing(8);
    top->addWidget(picFrame, 2);

    auto* tools = new QGridLayout;
    const QList<QPushButton*> row1{search, gotoBtn, spellBtn, print, labels};
    const QList<QPushButton*> row2{clone, copy, media, browse, slides};
    for (int i = 0; i < row1.size(); ++i) tools->addWidget(row1[i], 0, i);
    for (int i = 0; i < row2.size(); ++i) tools->addWidget(row2[i], 1, i);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addSpacing(4);
    lay->addLayout(tools);

    // Tab order: the entry controls in reading order.
    QWidget* order[] = {name, id, barcode, desc, cat, sub, man, pat, loc, color, qty, acq, issue, dim, number, of,
                        material, weight, cond, circa, rep, lim};
    // Each call puts one control directly after the one before it, so the chain has to be built
    // from front to back. A new entry control must be added to the array at its reading position.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // bindAll and connectCommands use the results of box(), list() and command() without a null
    // test, so every name they mention must have been registered by now. The lists are filled
    // after they are bound.
    bindAll();
    connectCommands();
    fillLists();
    // A double click in the id box presses the find button, so both ways run the same handler. It
    // does nothing when the screen says that it has no such tool.
    onDoubleClick(id, [this] {
        if (itemScreen()->hasTool(ItemTool::FindId)) command(controlName(ItemTool::FindId))->click();
    });
}

void ItemInfoPage::bindAll() {
    FormBinder& b = itemScreen()->binder();
    auto& ac = itemScreen()->autocomplete();
    // Binds one text box to a field of the item table with a length limit. Where a source name is
    // given, autocompletion is attached and the text is remembered after each write; a box without
    // one, such as `txtId`, gets neither. The callback keeps a bare pointer to the autocompletion
    // object, so that object must last as long as the binding.
    auto text = [&](const QString& box, const QString& field, int max, const QString& source = QString()) {
        BindOptions o;
        o.maxLength = max;
        QLineEdit* e = this->box(box);
        if (!source.isEmpty()) {
            auto* a = AutoComplete::attach(e, &ac, source);
            o.afterWrite = [a] { a->rememberText(); };
        }
        b.bindText(e, tables::items, field, o);
    };
    text("txtName", "name", 60, "ItemName");
    text("txtId", "id", 20);
    text("txtDesc", "desc", 80);
    text("txtColor", "color", 30, "color");
    text("txtDimension", "dimension", 20);
    text("txtMaterial", "material", 30, "material");
    text("txtWeight", "weight", 8);
    text("txtCondition", "condition", 30, "condition");
    text("txtCirca", "circa", 30, "circa");
    // Binds one number box. Only the barcode asks for blankZero; the quantity and the two series
    // numbers do not.
    auto number = [&](const QString& box, const QString& field, int digits, bool blankZero) {
        BindOptions o;
        o.digits = digits;
        o.blankZero = blankZero;
        b.bindNumber(this->box(box), tables::items, field, o);
    };
    number("txtQuantity", "quantity", 4, false);
    number("txtNumber", "number", 4, false);
    number("txtOf", "of", 4, false);
    number("txtBarcode", "barcode", 6, true);
    b.bindDate(box("txtAcqDate"), tables::items, "acq_date");
    BindOptions sel;
    sel.selectAllOnEntry = true;
    b.bindDate(box("txtIssueDate"), tables::items, "issuedate", sel);
    b.bindDateTime(box("txtLastSpell"), tables::items, "last_spell");
    BindOptions plain;
    b.bindList(list("cboCategory"), tables::items, "category", plain);
    b.bindList(list("cboLocation"), tables::items, "location", plain);
    BindOptions whole;
    // Subcategory, manufacturer and pattern redisplay the screen after a write, while the lists
    // bound with `plain` only write their field.
    whole.afterWrite = [this] { itemScreen()->redisplay(); };
    b.bindList(list("cboSubcat"), tables::items, "scategory", whole);
    b.bindList(list("cboManuf"), tables::items, "manuf", whole);
    b.bindList(list("cboPattern"), tables::items, "pattern", whole);
    b.bindList(list("cboRepknown"), tables::items, "repknown", plain);
    b.bindList(list("cboLimedition"), tables::items, "limedition", plain);
    // A chosen list entry (picked or typed) makes its row the current row of the lookup table.
    connect(&b, &FormBinder::written, this, [this](QWidget* control) {
        // The binder sends this signal for any control it writes, so the loop finds out whether it
        // was one of the lookup lists. For a text box nothing matches and no table is moved.
        for (const auto& [boxName, table, field] : kLookups) {
            QComboBox* c = list(boxName);
            if (control != c) continue;
            WorkArea* wa = itemScreen()->workspace().find(table);
            if (!wa) return;
            // Zero stands for no row to return to, when the table is already at its end.
            const qint64 keep = wa->eof() ? 0 : wa->recno();
            // A match returns at once and so leaves the table standing on that row, which is the
            // purpose of the search. Of two equal entries the first in table order wins.
            for (wa->goTop(); !wa->eof(); wa->skip())
                if (wa->trimmed(field) == c->currentText()) return;
            // Nothing matched, so the table goes back to where it stood. Its signals are not
            // blocked here, unlike in fillLists, so others can follow the move.
            if (keep > 0) wa->go(keep);
            return;
        }
    });
}

// Reads every lookup table into its list box while keeping the value shown in the box. A table
// that is not open, or that lacks the field, leaves its list as it was.
void ItemInfoPage::fillLists() {
    for (const auto& [boxName, table, field] : kLookups) {
        QComboBox* c = list(boxName);
        WorkArea* wa = itemScreen()->workspace().find(table);
        if (!wa) continue;
        const int fi = wa->fieldIndex(field);
        if (fi < 0) continue;
        QStringList entries;
        {
            // Read the list without the lookup table visibly moving.
            const QSignalBlocker quiet(wa);
            // The loop below runs the table to its end, so the row is noted first and restored
            // afterwards; otherwise the current lookup row would be lost on each refresh.
            const qint64 keep = wa->eof() ? 0 : wa->recno();
            // Entries follow the table's present order, with blank and repeated ones included.
            for (wa->goTop(); !wa->eof(); wa->skip()) entries << wa->value(fi).toText().trimmed();
            if (keep > 0) wa->go(keep);
        }
        QStringList shown;
        for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
        // An unchanged list is left alone. A list with a value inserted below never equals its
        // table, so it is built again each time: table A, B with X shown gives X, A, B against A,
        // B.
        if (shown == entries) continue;
        // Clearing and refilling change the current entry, and without the block listeners could
        // take that for a choice made by the user.
        const QSignalBlocker block(c);
        const QString was = c->currentText();
        c->clear();
        c->addItems(entries);
        int i = c->findText(was);
        // A value that the table lacks is put at the top so that the box still shows it. With
        // Coins and Stamps in the table and Toys in the box, the list becomes Toys, Coins, Stamps.
        if (i < 0 && !was.isEmpty()) {
            c->insertItem(0, was);
            i = 0;
        }
        // If the box was empty and the table has no blank entry, the index is -1 and nothing is
        // selected.
        c->setCurrentIndex(i);
    }
}

void ItemInfoPage::connectCommands() {
    ItemScreen* s = itemScreen();
    // Connects a named button to an action that goes through the screen's run under the given
    // program name. The button must be registered, since the result of command() is not tested.
    auto on = [this, s](const QString& name, const QString& program, std::function<void()> f) {
        connect(command(name), &QAbstractButton::clicked, this, [s, program, f] { s->run(program, f); });
    };
    on("cmdClone", "cmdClone", [s] { s->cloneItem(); });
    // The main picture is slot 1 of the eight, so the picture buttons here call the same screen
    // methods as the Images tab, with 1 as the slot.
    on("cmdAddPicture", "add_pict", [s] { s->addPicture(1); });
    on("cmdEditPicture", "imageedit1", [s] { s->editPicture(1); });
    on("cmdDeletePicture", "cmdDeletePicture", [s] { s->deletePicture(1); });
    on("cmdRotatePicture", "cmdRotatePicture", [s] { s->rotatePicture(1); });
    on("cmdCalIssue", "cal", [this] { pickDate("issuedate"); });
    on("cmdCalAcq", "cal", [this] { pickDate("acq_date"); });
    // Up adds a day here, whereas up on the record stepper below goes back to the previous item.
    connect(m_dayStepper, &Stepper::up, this, [this, s] { s->run("spnDay", [this] { changeDate("acq_date", 1); }); });
    connect(m_dayStepper, &Stepper::down, this, [this, s] { s->run("spnDay", [this] { changeDate("acq_date", -1); }); });
    connect(m_stepper, &Stepper::up, this, [s] { s->run("spnRecord", [s] { s->previousItem(); }); });
    connect(m_stepper, &Stepper::down, this, [s] { s->run("spnRecord", [s] { s->nextItem(); }); });
    connect(m_picture, &PictureBox::clicked, this, [s] { s->run("showpict", [s] { s->viewPicture(1); }); });
    connect(m_picture, &PictureBox::filesDropped, this,
            [s](const QStringList& files) { s->run("dropimage", [s, files] { s->dropOnSlot(1, files); }); });
    connect(m_picture, &PictureBox::dragFinished, this, [s] { s->run("dragimage", [s] { s->dragEnded(1); }); });
    // The handler passes no row on, so it counts on the item table already standing on the row
    // that was chosen.
    connect(m_grid, &BrowseGrid::rowChosen, this, [s] { s->run("grdItems", [s] { s->showItem(); }); });
    // clicked comes from the user's action and not from setChecked, so refresh can set the box
    // without starting the filter again.
    connect(m_hideZero, &QCheckBox::clicked, this, [this, s](bool on) { s->run("chkHideZero", [this, on] { setHideZero(on); }); });
    QLineEdit* bar = box("txtBarcode");
    // This policy turns a right click into a signal instead of a menu. The handler has a barcode
    // proposed and redisplays the screen only when proposeBarcode returns true.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [s] {
        s->run("txtBarcode.RightClick", [s] {
            if (s->records().proposeBarcode()) s->redisplay();
        });
    });
    // The right-click edit menu belongs to the editing feature; until it connects it the boxes
    // offer no menu of their own.
    for (const char* n : {"txtName", "txtId", "txtDesc", "txtColor", "txtDimension", "txtMaterial", "txtWeight", "txtCondition"})
        box(n)->setContextMenuPolicy(Qt::NoContextMenu);
}

// Moves a date field by whole days, negative for earlier. When shiftDate returns false the screen
// is not redrawn.
void ItemInfoPage::changeDate(const QString& field, int days) {
    if (itemScreen()->records().shiftDate(field, days)) itemScreen()->redisplay();
}

void ItemInfoPage::pickDate(const QString& field) {
    WorkArea& v = itemScreen()->records().items();
    // With no current row there is no date to start from and no row to write to, so the picker
    // does not open.
    if (v.eof()) return;
    const QDate picked = itemScreen()->pickDate(v.date(field));
    // An invalid date means that nothing was picked, and the field keeps its value; the screen is
    // redisplayed either way.
    if (picked.isValid()) v.put(field, Value(picked));
    itemScreen()->redisplay();
}

// The order matters: the records get the new setting before the grid is read again, and the item
// is shown last, so that the page matches whatever row is then current.
void ItemInfoPage::setHideZero(bool hide) {
    itemScreen()->records().setHideZero(hide);
    m_grid->reload();
    itemScreen()->showItem();
}

void ItemInfoPage::refresh() {
    // The lists come first, so that their entries agree with the lookup tables before the rest is
    // brought up to date.
    fillLists();
    WorkArea* v = itemScreen()->workspace().find(tables::items);
    // The comparison is by pointer: a different object for the item table is handed to the grid as
    // new, while the same one only needs the grid to follow its position.
    if (m_grid->gridModel()->table() != v)
        m_grid->setTable(v);
    else
        m_grid->followTable();
    m_sortNote->setText(itemScreen()->state().settings.itemSortNote);
    const bool hidden = itemScreen()->records().hideZero();
    {
        // The box is being set to match the records here, so its change of state is kept from
        // listeners.
        const QSignalBlocker block(m_hideZero);
        m_hideZero->setChecked(hidden);
    }
    // Red text marks that the filter is on and the list may be leaving items out.
    m_hideZero->setStyleSheet(hidden ? "QCheckBox { color: rgb(255,0,0); }" : "QCheckBox { color: rgb(0,0,0); }");
}

// Only the sort note is renewed when the page comes to the front; everything else waits for
// refresh.
void ItemInfoPage::activated() { m_sortNote->setText(itemScreen()->state().settings.itemSortNote); }

// Slot 1 is the main picture, and the screen fills either the picture or the notice, as it does
// for the slots of the Images tab.
void ItemInfoPage::refreshImages() { itemScreen()->showSlot(1, m_picture, m_missing); }

} // namespace hl
