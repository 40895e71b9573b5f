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
#include "reports/reportrun.h"
#include "tables/state.h"

namespace hl::reports {

namespace {

class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, std::function<void()> click, QWidget* parent)
        : QLabel(text, parent), m_click(std::move(click)) {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("QLabel { color: rgb(0,0,255); text-decoration: underline; }"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_click) m_click();
    }

private:
    std::function<void()> m_click;
};

} // namespace

QLabel* helpLink(const QString& objectName, const QString& text, int topic, ScreenServices& services,
                 QWidget* parent) {
    auto* l = new ClickLabel(text, [&services, topic] { services.openHelp(topic); }, parent);
    l->setObjectName(objectName);
    return l;
}

ItemReportsPage::ItemReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent)
    : CriteriaPage(parent), m_screen(screen), m_services(services) {
    build();
}

void ItemReportsPage::build() {
    ReportCriteria& c = m_screen.criteria();
    Workspace& ws = m_services.workspace();
    const RowCaptions cap = rowCaptions(ws, m_services.state());

    auto* criteria = new QGroupBox(QStringLiteral("Items on the report"), this);
    auto* grid = new QGridLayout(criteria);
    struct Spec {
        LookupRow::Names names;
        LookupRow::Source source;
        bool* all;
        QString* value;
        QString caption, checkText;
    };
    const Spec specs[] = {
        {{"LBLCATEGORY1", "Check2", "Combo1"}, {"category", "category", "desc", false}, &c.allcat, &c.rcat,
         cap.category, cap.allCategory},
        {{"Label3", "Check3", "Combo2"}, {"subcat", "scategory", "desc", false}, &c.allscat, &c.rscat,
         cap.subcategory, cap.allSubcategory},
        {{"Label4", "Check4", "Combo3"}, {"pattern", "pattern", "desc", false}, &c.allpat, &c.rpat, cap.pattern,
         cap.allPattern},
        {{"Label5", "Check5", "Combo4"}, {"manuf", "manufactur", "", true}, &c.allman, &c.rman, cap.manufacturer,
         cap.allManufacturer},
        {{"Label6", "Check6", "Combo5"}, {"location", "loc_name", "loc_desc", true}, &c.allloc, &c.rloc,
         cap.location, cap.allLocation},
    };
    int r = 0;
    for (const Spec& s : specs) {
        auto* row = new LookupRow(criteria, s.names, s.source, s.all, s.value);
        row->setCaptions(s.caption, s.checkText);
        row->loadList(ws);
        row->show(true);
        grid->addWidget(row->caption(), r, 0, 1, 2);
        row->list()->setMaximumWidth(420);
        grid->addWidget(row->list(), r + 1, 0);
        grid->addWidget(row->check(), r + 1, 1);
        r += 2;
        m_lookups << row;
    }
    m_dates = new DateRow(criteria, {"Check1", "Text1", "Label1", "Text2", "Command8", "Command3"}, &c.alldate,
                          &c.bacqdate, &c.eacqdate,
                          [this](QWidget* parent) { return m_services.pickDate(QDate::currentDate(), parent); });
    m_dates->setCaption(cap.allAcqDate);
    m_dates->show(true);
    auto* dateLine = new QHBoxLayout;
    dateLine->addWidget(m_dates->fromBox());
    dateLine->addWidget(m_dates->pickFromButton());
    dateLine->addWidget(m_dates->through());
    dateLine->addWidget(m_dates->toBox());
    dateLine->addWidget(m_dates->pickToButton());
    dateLine->addStretch(1);
    grid->addWidget(m_dates->check(), r, 0, 1, 2);
    grid->addLayout(dateLine, r + 1, 0, 1, 2);
    grid->setRowStretch(r + 2, 1);
    grid->setColumnStretch(2, 1);

    auto* format = new QGroupBox(QStringLiteral("Report"), this);
    auto* right = new QVBoxLayout(format);
    auto* orderCaption = new QLabel(QStringLiteral("Select Order for Items on Report"), format);
    orderCaption->setObjectName(QStringLiteral("Label7"));
    m_order = new QComboBox(format);
    m_order->setObjectName(QStringLiteral("Combo6"));
    m_order->addItems(orderNames(ReportPage::ItemReports));
    orderCaption->setBuddy(m_order);
    auto* formatCaption = new QLabel(QStringLiteral("Select Report Format"), format);
    formatCaption->setObjectName(QStringLiteral("Label8"));
    m_format = new QComboBox(format);
    m_format->setObjectName(QStringLiteral("Combo7"));
    m_format->setMinimumWidth(300);
    formatCaption->setBuddy(m_format);
    loadFormats();
    m_newPage = new QCheckBox(QStringLiteral("Print each item on a new page (only applies to item detail reports)"), format);
    m_newPage->setObjectName(QStringLiteral("Check7"));
    m_allQty = new QCheckBox(QStringLiteral("Include Items with zero or less quantity"), format);
    m_allQty->setObjectName(QStringLiteral("Check8"));
    auto* reminder = new QLabel(
        QStringLiteral("Reminder:  Items with zero quantity do print on reports unless the box to the left is unchecked."),
        format);
    reminder->setObjectName(QStringLiteral("Label11"));
    reminder->setWordWrap(true);
    auto* instructions = new QLabel(
        QStringLiteral("Here you can select the report format, the item order and select which items appear on the "
                       "report.  When your selections are complete, click the Preview Items Report button."),
        format);
    instructions->setObjectName(QStringLiteral("Label10"));
    instructions->setWordWrap(true);
    m_preview = new QPushButton(QStringLiteral("Preview Item Report"), format);
    m_preview->setObjectName(QStringLiteral("Command1"));
    m_preview->setMinimumHeight(36);
    right->addWidget(orderCaption);
    right->addWidget(m_order);
    right->addSpacing(8);
    right->addWidget(formatCaption);
    right->addWidget(m_format);
    right->addWidget(helpLink(QStringLiteral("Label9"), QStringLiteral("Click here for Report Descriptions"), 4900,
                              m_services, format));
    right->addSpacing(8);
    right->addWidget(m_newPage);
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(m_allQty);
    quantity->addWidget(reminder, 1);
    right->addLayout(quantity);
    right->addSpacing(12);
    right->addWidget(instructions);
    right->addSpacing(8);
    right->addWidget(m_preview);
    right->addStretch(1);
    right->addWidget(helpLink(QStringLiteral("Label2"), QStringLiteral("Help me with this screen"), 5000, m_services,
                              format));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(criteria, 3);
    layout->addWidget(format, 2);

    connect(m_order, &QComboBox::activated, this, [this, &c] { c.ord = m_order->currentText(); });
    connect(m_format, &QComboBox::activated, this, [this, &c] { c.repformat = m_format->currentText(); });
    connect(m_newPage, &QCheckBox::clicked, this, [&c](bool on) { c.newpage = on; });
    connect(m_allQty, &QCheckBox::clicked, this, [&c](bool on) { c.allqty = on; });
    connect(m_preview, &QPushButton::clicked, this, [this] { m_screen.run(QStringLiteral("Command1"), [this] { preview(); }); });
    refresh();
}

void ItemReportsPage::loadFormats() {
    m_format->clear();
    WorkArea* reports = m_services.workspace().find(QStringLiteral("reports"));
    if (!reports) return;
    const int name = reports->fieldIndex(QStringLiteral("reportname"));
    // The rows in stored order, whatever order the table is in.
    for (qint64 rec : reports->query([](const WorkArea&) { return true; }))
        m_format->addItem(reports->valueAt(rec, name).toText().trimmed());
}

namespace {

// Shows a shared text value in a pick-only list: the entry it names without regard to
// case, else no entry.
void showChoice(QComboBox* list, const QString& value) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(list->findText(value.trimmed(), Qt::MatchFixedString));
}

} // namespace

void ItemReportsPage::refresh() {
    const ReportCriteria& c = m_screen.criteria();
    // The lists and date boxes follow the switches, which another page may have changed.
    for (LookupRow* row : m_lookups) row->show(true);
    m_dates->show(true);
    showChoice(m_order, c.ord);
    showChoice(m_format, c.repformat);
    m_newPage->setChecked(c.newpage);
    m_allQty->setChecked(c.allqty);
}

void ItemReportsPage::preview() {
    runItemReport(m_services.workspace(), m_services.state(), m_services.ui(), writerRunner(m_services.reports()),
                  m_screen.criteria(), QDate::currentDate());
    // The run left the report's order and no record filter on the item table: the item
    // list and the "Hide items with zero qty" box show that.
    m_screen.reloadItemList();
    m_screen.showItem();
}

ReportsPage::ReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent)
    : ItemPage(&screen, parent) {
    m_pages = new TabFrame(this);
    m_pages->setObjectName(QStringLiteral("pgfReports"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    addPage(new ItemReportsPage(screen, services), QStringLiteral("pgItemReports"), QStringLiteral("Item Reports"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (auto* p = qobject_cast<CriteriaPage*>(m_pages->widget(i))) p->refresh();
    });
}

void ReportsPage::addPage(CriteriaPage* page, const QString& objectName, const QString& caption) {
    page->setObjectName(objectName);
    m_pages->addTab(page, caption);
}

void ReportsPage::refresh() {
    if (auto* p = qobject_cast<CriteriaPage*>(m_pages->currentWidget())) p->refresh();
}

} // namespace hl::reports
