/*
 * Builds the criteria pages for item reports, sale reports and item labels, and starts their runs.
 * A shared base lays out the rows and binds each control to the address of a value in one criteria
 * object; user input writes that value at once, and `refresh` copies it back to the controls.
 * Pages built on the same criteria object therefore show each other's choices once refreshed. A
 * preview click goes through the command runner to the page's `preview`, which hands the criteria
 * to the report function and then brings the item screen up to date. Constructors must build all
 * controls before their closing `refresh`.
 */
#include "reports/reportspage.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "items/itemscreen.h"
#include "items/screenservices.h"
#include "platform/forms/tabframe.h"
#include "platform/table/workspace.h"
#include "reports/itemreports.h"
#include "reports/labels.h"
#include "reports/reportrun.h"
#include "reports/salereports.h"
#include "tables/state.h"
#include "tables/names.h"
#include "items/screenparts.h"
#include "platform/forms/dialogparts.h"

namespace hl::reports {

namespace {

// Shows a shared text value in a pick-only list: the entry it names without regard to
// case, else no entry.
void showChoice(QComboBox* list, const QString& value) {
    // Keeps the list silent while it is set from the shared value, so showing a value never looks
    // like a choice made by the user.
    const QSignalBlocker block(list);
    // `MatchFixedString` compares the whole text without regard to case, so " item name " selects
    // "Item Name". When nothing matches, `findText` answers -1, which leaves the list blank; the
    // shared value itself stays as it was until the user picks an entry.
    list->setCurrentIndex(list->findText(value.trimmed(), Qt::MatchFixedString));
}

// The returned runner holds the screen by reference and is stored in the page, so the screen must
// live at least as long as any page that can still be clicked.
CommandRunner screenRunner(ItemScreen& screen) {
    return [&screen](const QString& name, const std::function<void()>& command) { screen.run(name, command); };
}

} // namespace

// Keeps references to the criteria and services, so both must outlive the page. No widgets are
// made here: derived constructors call the building methods, and `m_dates` stays null until
// `buildCriteria`. `run` must hold a function, because calling an empty `std::function` throws.
CriteriaPage::CriteriaPage(ReportPage page, ReportCriteria& criteria, ScreenServices& services, CommandRunner run,
                           QWidget* parent)
    : QWidget(parent), m_page(page), m_c(criteria), m_services(services), m_run(std::move(run)) {}

// Call this once per page: it installs a grid on `box`, appends to `m_lookups` and `m_texts` and
// sets `m_dates`, which `refresh` later walks. The sale page gets the sale date range and three
// more rows; both item pages get the acquisition date range instead.
QGridLayout* CriteriaPage::buildCriteria(QGroupBox* box) {
    Workspace& ws = m_services.workspace();
    const bool sale = m_page == ReportPage::SaleReports;
    const RowCaptions cap = rowCaptions(ws, m_services.state(), sale);
    auto* grid = new QGridLayout(box);
    // One lookup row as data: the object names of its three widgets, the table and fields it
    // reads, and the addresses of the "all" switch and the chosen value it is bound to.
    struct Spec {
        LookupRow::Names names;
        LookupRow::Source source;
        bool* all;
        QString* value;
        QString caption, checkText;
    };
    // The addresses point into the shared criteria object and not into a copy, so a row works
    // directly on the values the reports read. The order here is the order on the page.
    const QList<Spec> specs = {
        {{"LBLCATEGORY1", "Check2", "Combo1"}, {"category", "category", {"desc"}}, &m_c.allcat, &m_c.rcat,
         cap.category, cap.allCategory},
        {{"Label3", "Check3", "Combo2"}, {"subcat", "scategory", {"desc"}}, &m_c.allscat, &m_c.rscat,
         cap.subcategory, cap.allSubcategory},
        {{"Label4", "Check4", "Combo3"}, {"pattern", "pattern", {"desc"}}, &m_c.allpat, &m_c.rpat, cap.pattern,
         cap.allPattern},
        {{"Label5", "Check5", "Combo4"}, {"manuf", "manufactur", {}, true}, &m_c.allman, &m_c.rman,
         cap.manufacturer, cap.allManufacturer},
        {{"Label6", "Check6", "Combo5"}, {"location", "loc_name", {"loc_desc"}, true}, &m_c.allloc, &m_c.rloc,
         cap.location, cap.allLocation},
    };
    // Next free grid row. A lookup row takes two, the caption above and the entry with its check
    // box below, so the five shared rows fill 0 to 9 and the date row starts at 10.
    int r = 0;
    auto addRow = [&](QLabel* caption, QWidget* entry, QCheckBox* check) {
        grid->addWidget(caption, r, 0, 1, 2);
        grid->addWidget(entry, r + 1, 0);
        grid->addWidget(check, r + 1, 1);
        r += 2;
    };
    for (const Spec& s : specs) {
        auto* row = new LookupRow(box, s.names, s.source, s.all, s.value);
        row->setCaptions(s.caption, s.checkText);
        row->loadList(ws);
        row->list()->setMaximumWidth(420);
        addRow(row->caption(), row->list(), row->check());
        m_lookups << row;
    }
    // Hands today's date to the picker each time, whatever date the box already holds. The lambda
    // captures the page, so it must not be called after the page is gone.
    auto picker = [this](QWidget* parent) { return m_services.pickDate(QDate::currentDate(), parent); };
    if (sale) {
        // `alldat` is the switch for sale dates and `alldate` the one for acquisition dates. They
        // are separate values with separate date pairs, so a range entered here leaves the item
        // pages' range alone.
        m_dates = new DateRow(box, {"Check1", "Text1", "Label9", "Text2", "Command3", "Command8"}, &m_c.alldat,
                              &m_c.bsdate, &m_c.esdate, picker);
        m_dates->setCaption(QStringLiteral("All Sale Dates"));
    } else {
        m_dates = new DateRow(box, {"Check1", "Text1", "Label1", "Text2", "Command8", "Command3"}, &m_c.alldate,
                              &m_c.bacqdate, &m_c.eacqdate, picker, m_page == ReportPage::ItemLabels);
        m_dates->setCaption(cap.allAcqDate);
    }
    auto* dateLine = new QHBoxLayout;
    // The casts give the braced list a single element type; a range-for cannot deduce one from a
    // mix of widget pointer types.
    for (QWidget* w : {static_cast<QWidget*>(m_dates->fromBox()), static_cast<QWidget*>(m_dates->pickFromButton()),
                       static_cast<QWidget*>(m_dates->through()), static_cast<QWidget*>(m_dates->toBox()),
                       static_cast<QWidget*>(m_dates->pickToButton())})
        dateLine->addWidget(w);
    dateLine->addStretch(1);
    if (sale) {
        auto* caption = new QLabel(QStringLiteral("Sale Date Range"), box);
        caption->setObjectName(QStringLiteral("Label1"));
        caption->setBuddy(m_dates->fromBox());
        grid->addWidget(caption, r++, 0, 1, 2);
        // The date line and its check box share this row, so `r` advances only with the second
        // call: caption on 10, both of these on 11, next row 12.
        grid->addLayout(dateLine, r, 0);
        grid->addWidget(m_dates->check(), r++, 1);
    } else {
        grid->addWidget(m_dates->check(), r++, 0, 1, 2);
        grid->addLayout(dateLine, r++, 0, 1, 2);
    }
    // These rows join `m_lookups` and `m_texts` like the others, which is what makes `refresh`
    // reach them. They take rows 12 to 17.
    if (sale) {
        auto* customer = new LookupRow(box, {"Label10", "Check7", "Combo13"},
                                       {"customer", "customerid", {"firstname", "lastname"}, true, "customerid"},
                                       &m_c.allcus, &m_c.rcus);
        customer->setCaptions(QStringLiteral("Select Customer"), QStringLiteral("All Customers"));
        customer->loadList(ws);
        customer->list()->setMaximumWidth(420);
        addRow(customer->caption(), customer->list(), customer->check());
        m_lookups << customer;
        auto* code = new TextRow(box, {"Label2", "Check8", "Text3"}, 3, &m_c.allsalc, &m_c.scode);
        code->setCaptions(QStringLiteral("Enter Sale Code"), QStringLiteral("All Sale Codes"));
        addRow(code->caption(), code->box(), code->check());
        m_texts << code;
        auto* seller = new LookupRow(box, {"Label13", "Check9", "Combo8"}, {"sellers", "sellername", {}, true},
                                     &m_c.allsellers, &m_c.rsel);
        seller->setCaptions(QStringLiteral("Select Seller"), QStringLiteral("All Sellers"));
        seller->loadList(ws);
        seller->list()->setMaximumWidth(420);
        addRow(seller->caption(), seller->list(), seller->check());
        m_lookups << seller;
    }
    // `r` is now the first unused row, 18 on the sale page and 12 on the others. Stretching it
    // pushes the rows to the top, and the empty column 2 takes the spare width.
    grid->setRowStretch(r, 1);
    grid->setColumnMinimumWidth(0, 340);
    grid->setColumnStretch(2, 1);
    return grid;
}

// Binds a list to `value`, which must outlive the page. The write hangs on `activated`, which Qt
// emits for a user's choice only, so setting the index in code never changes the criteria. Until
// the first `refresh` the list stands on its first entry, whatever `value` holds.
QComboBox* CriteriaPage::addPickList(QVBoxLayout* column, const char* captionName, const QString& caption,
                                     const char* listName, const QStringList& items, QString* value) {
    // `column` must already be installed on a widget, since the label and the list take their
    // parent from it.
    QWidget* parent = column->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(captionName));
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(listName));
    list->addItems(items);
    list->setMinimumWidth(300);
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list);
    connect(list, &QComboBox::activated, this, [list, value] { *value = list->currentText(); });
    m_pickLists.append({list, value});
    return list;
}

// Uses `clicked`, which `setChecked` does not emit, so `refresh` can set the box without writing
// back. The parent is the widget that `line` belongs to, or the page itself when `line` is not yet
// part of an installed layout.
QCheckBox* CriteriaPage::addSwitch(QBoxLayout* line, const char* name, const QString& text, bool* value) {
    auto* box = new QCheckBox(text, line->parentWidget() ? line->parentWidget() : this);
    box->setObjectName(QString::fromLatin1(name));
    line->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [value](bool on) { *value = on; });
    m_switches.append({box, value});
    return box;
}

// The item report and label pages both bind this switch to the same field, so with a common
// criteria object a tick on one shows on the other.
QCheckBox* CriteriaPage::addNewPageSwitch(QVBoxLayout* column) {
    return addSwitch(column, "Check7", QStringLiteral("Print each item on a new page (only applies to item detail reports)"),
                     &m_c.newpage);
}

// The button never calls `action` directly but passes it to the page's runner under the name
// "Command1". The lambda keeps its own copy of `action`, so the caller's function object may be a
// temporary.
QPushButton* CriteriaPage::addPreview(QVBoxLayout* column, const QString& caption, const std::function<void()>& action) {
    auto* b = new QPushButton(caption, column->parentWidget());
    b->setObjectName(QStringLiteral("Command1"));
    b->setMinimumHeight(36);
    column->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, action] { m_run(QStringLiteral("Command1"), action); });
    return b;
}

// Call once, as the last layout step: a widget holds one layout, and a second would not be
// installed. The stretch factors share the width 3 to 2, so 1000 pixels give about 600 and 400
// where the minimum sizes allow it.
void CriteriaPage::place(QWidget* criteria, QWidget* report) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(criteria, 3);
    layout->addWidget(report, 2);
}

void CriteriaPage::refresh() {
    // The lists show their tables' rows as they are now (an entry added since the page was
    // built included); they and the date boxes follow the switches, which another page may
    // have changed.
    for (LookupRow* row : m_lookups) {
        // Refill first, then show, so the shared value is shown against the rows the table has
        // now.
        row->loadList(m_services.workspace());
        row->show(true);
    }
    for (TextRow* row : m_texts) row->show(true);
    // Null on a page that never called `buildCriteria`.
    if (m_dates) m_dates->show(true);
    for (const auto& [list, value] : m_pickLists) showChoice(list, *value);
    for (const auto& [box, value] : m_switches) box->setChecked(*value);
}

// ---- Item Reports ----

ItemReportsPage::ItemReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent)
    : CriteriaPage(ReportPage::ItemReports, screen.criteria(), services, screenRunner(screen), parent),
      m_screen(screen) {
    auto* criteriaBox = new QGroupBox(QStringLiteral("Items on the report"), this);
    buildCriteria(criteriaBox);
    auto* report = new QGroupBox(QStringLiteral("Report"), this);
    auto* right = new QVBoxLayout(report);
    addPickList(right, "Label7", QStringLiteral("Select Order for Items on Report"), "Combo6",
                orderNames(ReportPage::ItemReports), &m_c.ord);
    right->addSpacing(8);
    QStringList formats;
    // A workspace without this table gives an empty format list instead of an error. The names are
    // read once, here; unlike the lookup lists, `refresh` does not read them again.
    if (WorkArea* reports = services.workspace().find(tables::reports)) {
        const int name = reports->fieldIndex(QStringLiteral("reportname"));
        // The rows in stored order, whatever order the table is in.
        for (qint64 rec : reports->query([](const WorkArea&) { return true; }))
            formats << reports->valueAt(rec, name).toText().trimmed();
    }
    addPickList(right, "Label8", QStringLiteral("Select Report Format"), "Combo7", formats, &m_c.repformat);
    right->addWidget(helpLink(services, 4900, report, QStringLiteral("Label9"),
                              QStringLiteral("Click here for Report Descriptions")),
                     0, Qt::AlignLeft);
    right->addSpacing(8);
    addNewPageSwitch(right);
    auto* quantity = new QHBoxLayout;
    // Must come before `addSwitch`: only as part of `right` can the line name the group box as the
    // parent of the new check box.
    right->addLayout(quantity);
    addSwitch(quantity, "Check8", QStringLiteral("Include Items with zero or less quantity"), &m_c.allqty);
    quantity->addWidget(
        wrappedText(QStringLiteral("Reminder:  Items with zero quantity do print on reports unless the box to the left is unchecked."),
                    report, QStringLiteral("Label11")),
        1);
    right->addSpacing(12);
    right->addWidget(wrappedText(QStringLiteral("Here you can select the report format, the item order and select which "
                                                "items appear on the report.  When your selections are complete, click the "
                                                "Preview Items Report button."),
                                 report, QStringLiteral("Label10")));
    right->addSpacing(8);
    addPreview(right, QStringLiteral("Preview Item Report"), [this] { preview(); });
    right->addStretch(1);
    right->addWidget(helpLink(services, 5000, report, QStringLiteral("Label2"),
                              QStringLiteral("Help me with this screen")),
                     0, Qt::AlignLeft);
    place(criteriaBox, report);
    refresh();
}

// The result of the run is ignored, so the item screen is brought up to date even when nothing was
// printed. An exception from the run skips those steps and goes on to the command runner.
void ItemReportsPage::preview() {
    runItemReport(m_services.workspace(), m_services.state(), m_services.ui(), writerRunner(m_services.reports()), m_c,
                  QDate::currentDate());
    // The run left the report's order and no record filter on the item table: the item
    // list and the "Hide items with zero qty" box show that.
    m_screen.reloadItemList();
    m_screen.showItem();
}

// ---- Sale Reports ----

SaleReportsPage::SaleReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent)
    : CriteriaPage(ReportPage::SaleReports, screen.criteria(), services, screenRunner(screen), parent),
      m_screen(screen) {
    auto* criteriaBox = new QGroupBox(QStringLiteral("Sales on the report"), this);
    buildCriteria(criteriaBox);
    auto* report = new QGroupBox(QStringLiteral("Report"), this);
    auto* right = new QVBoxLayout(report);
    // The order is one shared value for all three pages, though the lists differ. After "Sale
    // Date" is picked here, the item pages show a blank order list, and `orderTag` answers empty
    // for them because that name lies past the first 15 keys; `applyOrder` then leaves the table's
    // order alone.
    addPickList(right, "Label7", QStringLiteral("Select Order for Items on Report"), "Combo6",
                orderNames(ReportPage::SaleReports), &m_c.ord);
    right->addSpacing(8);
    addPickList(right, "Label8", QStringLiteral("Select Report Format"), "Combo7", saleFormatNames(), &m_c.repformat_s);
    right->addWidget(helpLink(services, 4900, report, QStringLiteral("Label12"),
                              QStringLiteral("Click here for Report Descriptions")),
                     0, Qt::AlignLeft);
    right->addSpacing(12);
    addPreview(right, QStringLiteral("Preview Sale Report"), [this] { preview(); });
    right->addStretch(1);
    right->addWidget(helpLink(services, 5000, report, QStringLiteral("Label11"),
                              QStringLiteral("Help me with this screen")),
                     0, Qt::AlignLeft);
    place(criteriaBox, report);
    refresh();
}

void SaleReportsPage::preview() {
    runSaleReport(m_services.workspace(), m_services.state(), m_services.ui(), writerRunner(m_services.reports()), m_c);
    // A sale run through `ReportRun` leaves `disposed` selected, so the item table has to be
    // selected again before the screen shows its item.
    m_services.workspace().select(pageTable(ReportPage::ItemReports));
    m_screen.showItem();
}

// ---- Item Labels ----

ItemLabelsPage::ItemLabelsPage(ReportCriteria& criteria, ScreenServices& services, CommandRunner run,
                               const QString& previewCaption, QWidget* parent)
    : CriteriaPage(ReportPage::ItemLabels, criteria, services, std::move(run), parent) {
    auto* criteriaBox = new QGroupBox(QStringLiteral("Items to label"), this);
    buildCriteria(criteriaBox);
    auto* report = new QGroupBox(QStringLiteral("Labels"), this);
    // Kept as a member so that the owner of the page can add controls of its own below these
    // through `reportColumn`.
    m_column = new QVBoxLayout(report);
    addPickList(m_column, "Label7", QStringLiteral("Select Order for Items on Labels"), "Combo6",
                orderNames(ReportPage::ItemLabels), &m_c.ord);
    m_column->addSpacing(8);
    addPickList(m_column, "Label8", QStringLiteral("Select Label Format"), "Combo7", labelFormatNames(), &m_c.labformat);
    m_column->addSpacing(8);
    auto* dealerCaption = new QLabel(QStringLiteral("Enter your dealer ID (optional):"), report);
    dealerCaption->setObjectName(QStringLiteral("Label2"));
    m_dealer = new QLineEdit(report);
    m_dealer->setObjectName(QStringLiteral("Text3"));
    // The limit also cuts text set in code: a shared ID of 12 characters shows as its first 10,
    // while the criteria keep all 12 until the user edits the box.
    m_dealer->setMaxLength(10);
    m_dealer->setMaximumWidth(140);
    dealerCaption->setBuddy(m_dealer);
    auto* dealer = new QHBoxLayout;
    dealer->addWidget(dealerCaption);
    dealer->addWidget(m_dealer);
    dealer->addStretch(1);
    m_column->addLayout(dealer);
    addNewPageSwitch(m_column);
    m_column->addSpacing(12);
    addPreview(m_column, previewCaption, [this] { preview(); });
    m_column->addStretch(1);
    place(criteriaBox, report);
    // `textEdited` fires on each user edit and not on `setText`, so the criteria are current after
    // every keystroke and `refresh` writes nothing back.
    connect(m_dealer, &QLineEdit::textEdited, this, [this](const QString& t) { m_c.dealerid = t; });
    // Inside the constructor this call reaches `ItemLabelsPage::refresh`, which uses `m_dealer`
    // without a null check, so the box must exist by now.
    refresh();
}

// The dealer box is in none of the base class's lists, so it is filled separately here.
void ItemLabelsPage::refresh() {
    CriteriaPage::refresh();
    m_dealer->setText(m_c.dealerid);
}

void ItemLabelsPage::preview() {
    runItemLabels(m_services.workspace(), m_services.state(), m_services.ui(), writerRunner(m_services.reports()), m_c);
    // Runs whether or not labels were printed. The check is needed because the callback is
    // optional and calling an empty one throws.
    if (afterRun) afterRun();
}

// ---- the top tab ----

ReportsPage::ReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent)
    : ItemPage(&screen, parent) {
    m_pages = new TabFrame(this);
    m_pages->setObjectName(QStringLiteral("pgfReports"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    addPage(new ItemReportsPage(screen, services), QStringLiteral("pgItemReports"), QStringLiteral("Item Reports"));
    addPage(new SaleReportsPage(screen, services), QStringLiteral("pgSaleReports"), QStringLiteral("Sale Reports"));
    auto* labels = new ItemLabelsPage(screen.criteria(), services, screenRunner(screen),
                                      QStringLiteral("Preview Item Labels"));
    // The label page knows no item screen, so its update after a run is supplied from here. The
    // callback holds the screen by reference, which must outlive the page.
    labels->afterRun = [&screen] {
        screen.reloadItemList();
        screen.showItem();
    };
    addPage(labels, QStringLiteral("pgItemLabels"), QStringLiteral("Item Labels"));
    // Connected after the pages are added, so adding the first tab, which makes it current, does
    // not trigger it. The cast gives null for an index of -1 or a widget of another kind, and the
    // virtual call reaches the label page's own version.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (auto* p = qobject_cast<CriteriaPage*>(m_pages->widget(i))) p->refresh();
    });
}

// The pages arrive without a parent; `addTab` makes the tab frame their owner. The order of the
// calls is the order of the tabs.
void ReportsPage::addPage(CriteriaPage* page, const QString& objectName, const QString& caption) {
    page->setObjectName(objectName);
    m_pages->addTab(page, caption);
}

// Only the visible inner page is brought up to date; the others catch up when their tab becomes
// current.
void ReportsPage::refresh() {
    if (auto* p = qobject_cast<CriteriaPage*>(m_pages->currentWidget())) p->refresh();
}

} // namespace hl::reports
