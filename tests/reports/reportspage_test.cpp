// The reports page of the main window driven offscreen: its defaults, the criteria rows,
// a preview of the chosen items in the chosen order, and what the item screen shows after.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "items/itemfixture.h"  // tests/items
#include "items/feature.h"
#include "items/itemscreen.h"
#include "platform/forms/tabframe.h"
#include "reports/install.h"
#include "reports/reportspage.h"
#include "platform/forms/tabframe.h"
#include "recorders.h"
#include "support/fakeservices.h"

using namespace hl;

namespace {

struct PageWorld {
    test::OpenSample c;
    test::RecordingHost host;
    std::unique_ptr<test::FakeScreenServices> services;
    ItemScreen* screen = nullptr;
    reports::ReportsPage* page = nullptr;

    PageWorld() {
        if (!c.ok) return;
        services = std::make_unique<test::FakeScreenServices>(c.ws, c.st, c.ui);
        services->layoutFolder = c.tmp.programDir() + "layouts";
        services->printHost = &host;
        screen = openMainWindow(c.ws, c.st, c.ui, nullptr, {[this](ItemScreen& s) {
            s.installTopPage(TopPage::Reports, new reports::ReportsPage(s, *services));
        }});
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        page = screen->findChild<reports::ReportsPage*>("pgReports");
        screen->topTabs()->setCurrentWidget(page);
    }
    ~PageWorld() { delete screen; }
    // A control of the inner page in view (the three pages share their control names).
    template <class T> T* w(const char* name) {
        return page->pages()->currentWidget()->findChild<T*>(QString::fromLatin1(name));
    }
    void showPage(const char* name) {
        page->pages()->setCurrentWidget(page->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    void pick(QComboBox* list, const QString& text) {
        const int i = list->findText(text, Qt::MatchFixedString);
        QVERIFY2(i >= 0, qPrintable(text));
        list->setCurrentIndex(i);
        emit list->activated(i);
    }
};

} // namespace

class ReportsPageTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheDefaults() {
        PageWorld t;
        QVERIFY(t.page);
        QVERIFY(t.screen->topTabs()->isTabEnabled(1));
        for (const char* check : {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Check8"})
            QVERIFY2(t.w<QCheckBox>(check)->isChecked(), check);
        QVERIFY(!t.w<QCheckBox>("Check7")->isChecked());
        for (const char* list : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"}) {
            QVERIFY2(!t.w<QComboBox>(list)->isEnabled(), list);
            QCOMPARE(t.w<QComboBox>(list)->currentIndex(), -1);
        }
        QVERIFY(!t.w<QLineEdit>("Text1")->isEnabled());
        QCOMPARE(t.w<QComboBox>("Combo6")->currentText(), QString("Item ID"));
        QCOMPARE(t.w<QComboBox>("Combo6")->count(), 15);
        QCOMPARE(t.w<QComboBox>("Combo7")->currentText(), QString("ITEM DETAIL REPORT"));
        QCOMPARE(t.w<QComboBox>("Combo7")->count(), 10);
        QCOMPARE(t.w<QLabel>("LBLCATEGORY1")->text(), QString("Select Category"));
        QCOMPARE(t.w<QCheckBox>("Check2")->text(), QString("All Categories"));
        QCOMPARE(t.w<QCheckBox>("Check1")->text(), QString("All Acquisition Dates"));
        QCOMPARE(t.w<QPushButton>("Command1")->text(), QString("Preview Item Report"));
        QCOMPARE(t.w<QPushButton>("Command8")->toolTip(), QString("Click here to select date from a calendar"));
        QVERIFY(t.w<QPushButton>("Command8")->text().isEmpty());
        QVERIFY(!t.w<QPushButton>("Command8")->icon().isNull());
    }

    // An entry added to a list after the page was built (Drop Down Lists, a quick add, a new
    // customer or seller) is there the next time the page is shown; the choice made stays.
    void listsShowTheirTablesEachTimeThePageIsShown() {
        PageWorld t;
        QVERIFY(t.page);
        t.w<QCheckBox>("Check2")->setChecked(false);
        t.pick(t.w<QComboBox>("Combo1"), t.w<QComboBox>("Combo1")->itemText(0));
        const QString chosen = t.w<QComboBox>("Combo1")->currentText();
        const auto has = [](QComboBox* list, const QString& text) { return list->findText(text, Qt::MatchFixedString) >= 0; };
        QVERIFY(!has(t.w<QComboBox>("Combo1"), "Jewelry"));
        WorkArea& category = t.c.ws["category"];
        category.appendBlank();
        category.put("category", "Jewelry");
        WorkArea& sellers = t.c.ws["sellers"];
        sellers.appendBlank();
        sellers.put("sellername", "Booth Nine");
        t.screen->topTabs()->setCurrentIndex(0);
        t.screen->topTabs()->setCurrentWidget(t.page);
        QVERIFY(has(t.w<QComboBox>("Combo1"), "Jewelry"));
        QCOMPARE(t.w<QComboBox>("Combo1")->currentText(), chosen);
        t.showPage("pgSaleReports");
        QVERIFY(has(t.w<QComboBox>("Combo8"), "Booth Nine"));
    }

    // The user's own captions name the rows.
    void captionsFollowTheFieldCaptions() {
        test::OpenSample probe;
        QVERIFY(probe.ok);
        probe.ws["label"].put("category", "Type");
        probe.ws["label"].put("acqdate", "Bought");
        probe.st.captions.category = "Type";
        probe.st.captions.acquisitionDate = "Bought";
        test::FakeScreenServices services(probe.ws, probe.st, probe.ui);
        ItemScreen s(probe.ws, probe.st, probe.ui);
        reports::ReportsPage page(s, services);
        QCOMPARE(page.findChild<QLabel*>("LBLCATEGORY1")->text(), QString("Select Type"));
        QCOMPARE(page.findChild<QCheckBox*>("Check2")->text(), QString("All Type"));
        QCOMPARE(page.findChild<QCheckBox*>("Check1")->text(), QString("Enter Bought"));
        QCOMPARE(page.findChild<QCheckBox*>("Check3")->text(), QString("All Subcategories"));
    }

    // A category, an order and a format: the preview lists only that category's items, in
    // that order; then the item screen lists by the report's order without any filter, and
    // its "Hide items with zero qty" box says so.
    void previewListsTheChosenItemsInTheChosenOrder() {
        PageWorld t;
        QVERIFY(t.page);
        auto* hide = t.screen->findChild<QCheckBox*>("chkHideZero");
        hide->click();  // the item screen's zero-quantity filter
        QVERIFY(t.c.v().hasFilter());
        t.screen->topTabs()->setCurrentWidget(t.page);

        t.w<QCheckBox>("Check2")->click();
        QVERIFY(t.w<QComboBox>("Combo1")->isEnabled());
        t.pick(t.w<QComboBox>("Combo1"), "Lighting");
        t.pick(t.w<QComboBox>("Combo6"), "Item Name");
        t.pick(t.w<QComboBox>("Combo7"), "ITEM SUMMARY REPORT");
        QCOMPARE(t.screen->criteria().rcat, QString("Lighting"));
        t.w<QPushButton>("Command1")->click();

        QCOMPARE(t.host.previews.size(), 1);
        QCOMPARE(t.host.titles.value(0), QString("Item Summary Report"));
        const QStringList texts = t.host.previews[0];
        const int brass = texts.indexOf("Brass Student Lamp");
        const int leaded = texts.indexOf("Leaded Glass Table Lamp");
        QVERIFY2(brass >= 0 && leaded > brass, qPrintable(texts.join('|')));
        QVERIFY(!texts.contains("Oak Washstand"));
        QVERIFY(texts.contains("Category: Lighting"));

        QVERIFY(!t.c.v().hasFilter());
        QCOMPARE(t.c.v().order().toLower(), QString("name"));
        QVERIFY(!hide->isChecked());
        // The item screen shows the first item in the report's order, not an empty record.
        QCOMPARE(t.c.v().trimmed("id"), QString("LMP-002"));

        // Setting the switch again empties the choice and disables the list.
        t.w<QCheckBox>("Check2")->click();
        QVERIFY(!t.w<QComboBox>("Combo1")->isEnabled());
        QCOMPARE(t.screen->criteria().rcat, QString());
    }

    // The date row: cleared, the boxes take the picked dates; one day passes that day.
    void dateRangeFromTheCalendar() {
        PageWorld t;
        QVERIFY(t.page);
        QList<QDate> answers{QDate(2024, 3, 16), QDate(2024, 3, 16)};
        t.services->datePicker = [&answers](const QDate&) { return answers.takeFirst(); };
        t.w<QCheckBox>("Check1")->click();
        QVERIFY(t.w<QLineEdit>("Text1")->isEnabled());
        t.w<QPushButton>("Command8")->click();
        t.w<QPushButton>("Command3")->click();
        QCOMPARE(t.services->pickedFrom.value(0), QDate::currentDate());
        QCOMPARE(t.screen->criteria().bacqdate, QDate(2024, 3, 16));
        t.w<QPushButton>("Command1")->click();
        QCOMPARE(t.host.previews.size(), 1);
        QVERIFY(t.host.previews[0].contains("Leaded Glass Table Lamp"));
        QVERIFY(!t.host.previews[0].contains("Brass Student Lamp"));
    }

    void helpLinksOpenTheirTopics() {
        PageWorld t;
        QVERIFY(t.page);
        QTest::mouseClick(t.w<QLabel>("Label2"), Qt::LeftButton);
        QTest::mouseClick(t.w<QLabel>("Label9"), Qt::LeftButton);
        QCOMPARE(t.services->helpOpened, (QList<int>{5000, 4900}));
    }
};

QTEST_MAIN(ReportsPageTest)
#include "reportspage_test.moc"
