/*
 * Wires the reports into the program by registering handlers under command names and by adding a
 * Reports page and print buttons to the item screens. Most menu handlers follow one path: a dialog
 * collects dates, days or a group, a selection is built from the workspace, and the shared print
 * step runs it with the heading values. Handlers are stored and run later, so they reach the
 * services and the main window through references to the host, which must outlive them.
 * installReports sets all of this up; labelselect can also be called directly.
 */
#include "reports/install.h"
#include "items/feature.h"
#include "shell/commands.h"
#include "items/screenservices.h"
#include "reports/labeldialogs.h"
#include "reports/programs.h"
#include "reports/inventoryscreens.h"
#include "reports/printers.h"
#include "reports/reportspage.h"
#include "reports/selectiondialogs.h"
#include "reports/selections.h"
#include "platform/core/dates.h"
#include "platform/table/workspace.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {

// One printer object for the whole program, made on first use, so a dialog can hold on to the
// reference it is given.
reports::DefaultPrinter& userPrinter() {
    static reports::CupsDefaultPrinter printer;
    return printer;
}

// Returns 0 when the picker is closed without a choice. SelectLabelDialog is handed this function
// to ask for a start position.
int pickStart(reports::StartPicker::Kind kind, QWidget* parent) {
    reports::StartPicker picker(kind, parent);
    return picker.exec() == QDialog::Accepted ? picker.position() : 0;
}

// The Reports/Labels menu's selections.
void installSelections(FeatureHost& host) {
    using namespace reports;
    ScreenServices& sv = host.services;
    // Asked anew at each command, so the window may be created after the handlers are installed;
    // until then dialogs open without a parent.
    auto parent = [&host]() -> QWidget* { return host.mainWindow ? host.mainWindow() : nullptr; };
    // Runs a selection's layout with the heading values and the screen's own values.
    auto print = [&sv](Selection s, const QString& title,
                       std::initializer_list<std::pair<const char*, Value>> values = {}) {
        // Built for each run, so the headings follow the state at that moment and not the state at
        // installation.
        report::ReportVars vars = selectionVars(sv.workspace(), sv.state(), title);
        for (const auto& [name, value] : values) vars.set(QString::fromLatin1(name), value);
        return runSelection(sv.ui(), writerRunner(sv.reports()), s, vars);
    };
    Commands& c = host.commands();
    // The two helpers are captured by value because they are locals of this function, while `&sv`
    // refers to the host's services themselves.
    c.setHandler(QStringLiteral("selectslowsellingbydate"), [&sv, parent, print] {
        // The user's own name for the acquisition date, when set, replaces the standard wording:
        // "Bought" gives "Bought for Report".
        const QString caption = firstRowText(sv.workspace(), tables::label, "acqdate");
        DateSelectionDialog::Spec spec{
            "selectslowsellingbydate", QStringLiteral("Slow Selling Item Report"), {},
            {caption.isEmpty() ? QStringLiteral("Acquisition Date for Report:") : caption + QStringLiteral(" for Report")},
            {},
            QStringLiteral("This report will list all items with an acquistion date prior to the date you enter above.  "
                           "It is useful to identify items that have been in inventory for a long time."),
            QStringLiteral("Print Report"), {}, true};
        DateSelectionDialog d(spec, sv, [&](const QList<QDate>& day) {
            print(slowSellingByDate(sv.workspace(), day[0]), QStringLiteral("Slow Selling Items"),
                  {{"acq_date", Value(day[0])}});
            return true;
        }, parent());
        d.exec();
    });
    c.setHandler(QStringLiteral("selectslowsellingbydays"), [&sv, parent, print] {
        SlowByDaysDialog d([&](int days) {
            // The layout gets both the number entered and the date worked out from it: 30 days
            // entered on 31 March give a cutoff of 1 March.
            const QDate cutoff = QDate::currentDate().addDays(-days);
            print(slowSellingBefore(sv.workspace(), cutoff, true), QStringLiteral("Slow Selling Items"),
                  {{"days", Value(days)}, {"dayss", Value(cutoff)}});
        }, parent());
        d.exec();
    });
    const QStringList tips{QStringLiteral("Input the beginning date for the report"),
                           QStringLiteral("Input the ending date for the report")};
    c.setHandler(QStringLiteral("selectsalestaxreport"), [&sv, parent, print, tips] {
        DateSelectionDialog::Spec spec{
            "selectsalestaxreport", QStringLiteral("Select Sales Tax Report"),
            QStringLiteral("Select the date range for the report"), {QString(), QString()}, QStringLiteral("through"),
            QStringLiteral("This program will print a report of all sales tax entries collected for the date range and "
                           "tax code entered above."),
            QStringLiteral("Preview Report"), tips, true};
        DateSelectionDialog d(spec, sv, [&](const QList<QDate>& r) {
            // The screen stays open for another range when nothing was sold in this one.
            return print(salesTaxByCode(sv.workspace(), r[0], r[1]), QStringLiteral("Sales Tax Report"),
                         {{"b", Value(r[0])}, {"e", Value(r[1])}});
        }, parent());
        d.exec();
    });
    c.setHandler(QStringLiteral("selectexpensereport"), [&sv, parent, print, tips] {
        DateSelectionDialog::Spec spec{
            "selectexpensereport", QStringLiteral("Expense Report Selection"), QStringLiteral("Enter Date Range for Report"),
            {QStringLiteral("Starting Expense Date"), QStringLiteral("Ending Expense Date")}, {},
            QStringLiteral("This program will print a report of all expense entries for the date range entered above.  "
                           "The report will be displayed before printing."),
            QStringLiteral("Print Report"), tips, false};
        DateSelectionDialog d(spec, sv, [&](const QList<QDate>& r) {
            print(expenses(sv.workspace(), r[0], r[1]), QStringLiteral("Expense Report"),
                  {{"b", Value(r[0])}, {"e", Value(r[1])}});
            // Returned whatever print answers, so an empty range does not keep this dialog open as
            // it does for the sales tax report.
            return true;
        }, parent());
        d.exec();
    });
    // Each table goes with a pointer to its caption member and not with the text, so the handler
    // reads the caption in force when the list is printed.
    const std::pair<const char*, QString FieldCaptions::*> lists[] = {
        {"category", &FieldCaptions::category}, {"subcat", &FieldCaptions::subcategory},
        {"manuf", &FieldCaptions::manufacturer}, {"pattern", &FieldCaptions::pattern},
        {"location", &FieldCaptions::location}};
    for (const auto& [table, caption] : lists) {
        const QString name = QString::fromLatin1(table);
        // The handler needs a copy of its own, as `lists` is gone when the command runs; before
        // C++20 a lambda could not capture a structured binding either.
        auto which = caption;
        // The command name is the table name with "list" added, such as categorylist or manuflist.
        c.setHandler(name + QStringLiteral("list"), [&sv, print, name, which] {
            print(lookupList(sv.workspace(), name), sv.state().captions.*which + QStringLiteral(" List"));
            sv.workspace().select(name);
        });
    }
    c.setHandler(QStringLiteral("address"), [&sv, print] {
        print(customerList(sv.workspace()), QStringLiteral("Customer List"));
    });
    c.setHandler(QStringLiteral("selectcustomerlabels"), [&sv, parent, print] {
        // The first callback prints the labels without a group, the second asks for a code group
        // first. Both run while this handler is still active, so what they capture by reference is
        // alive.
        CustomerLabelsDialog d([&] { print(customerLabels(sv.workspace()), QString()); },
                               [&] {
                                   CodeGroupDialog g([&](const QString& group) {
                                       print(customerLabels(sv.workspace(), group, false,
                                                            QString::fromLatin1(kNoCodeGroup)),
                                             QString(), {{"gro", Value(group)}});
                                   }, parent());
                                   g.exec();
                               },
                               parent());
        d.exec();
    });
}

} // namespace

void labelselect(ScreenServices& services, QWidget* parent) {
    reports::LabelSelectDialog dialog(services, userPrinter(), parent);
    dialog.exec();
}

void installReports(FeatureHost& host) {
    installSelections(host);
    // Reached by name from the command window: the screens and the programs that need no
    // input of their own.
    ScreenServices& sv = host.services;
    auto parent = [&host]() -> QWidget* { return host.mainWindow ? host.mainWindow() : nullptr; };
    host.commands().setHandler(QStringLiteral("labelselect"), [&sv, parent] { labelselect(sv, parent()); });
    host.commands().setHandler(QStringLiteral("inventorysets"),
                               [&sv, parent] { reports::inventorysets(sv, parent()); });
    host.commands().setHandler(QStringLiteral("selectappraised"),
                               [&sv, parent] { programs::selectappraised(sv, parent()); });
    host.commands().setHandler(QStringLiteral("analysd"), [&sv] { programs::analysd(sv); });
    host.commands().setHandler(QStringLiteral("qury031"), [&sv] { programs::qury031(sv); });
    // Runs with an item screen from the host, and what follows is set up for that screen. The tool
    // handlers keep a reference to it and must not be called after it is gone.
    host.addMainWindowExtension([&host](ItemScreen& screen) {
        ScreenServices& services = host.services;
        screen.installTopPage(TopPage::Reports, new reports::ReportsPage(screen, services));
        // The item screen's print buttons, on its current item.
        screen.setTool(ItemTool::PrintItem, [&services, &screen] {
            reports::PrintOneDialog dialog(services, &screen);
            dialog.exec();
        });
        // The dialog gets the address of the screen's dealerid, so it works on the criteria value
        // itself and not on a copy.
        screen.setTool(ItemTool::PrintLabels, [&services, &screen] {
            reports::SelectLabelDialog dialog(services, pickStart, &screen, &screen.criteria().dealerid);
            dialog.exec();
        });
        screen.setTool(ItemTool::BarcodeLabels, [&services, &screen] {
            reports::DymoSelectDialog dialog(services, userPrinter(), &screen);
            dialog.exec();
        });
    });
}

} // namespace hl
