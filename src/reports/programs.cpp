/*
 * Runs report programs that each build a `Selection` from the workspace and pass it with a title
 * to the shared `run`, which prepares the variables and starts the layout. `selectappraised` first
 * asks for two dates in a dialog and then goes through `appraiseditems`.
 */
#include "reports/programs.h"
#include "items/screenservices.h"
#include "reports/selectiondialogs.h"
#include "reports/selections.h"

namespace hl::programs {

namespace {

using namespace reports;

// `b` and `e` are set on every run; programs without a date range leave them as null dates.
bool run(ScreenServices& sv, Selection s, const QString& title, const QDate& b = {}, const QDate& e = {}) {
    report::ReportVars vars = selectionVars(sv.workspace(), sv.state(), title);
    vars.set(QStringLiteral("b"), Value(b));
    vars.set(QStringLiteral("e"), Value(e));
    return runSelection(sv.ui(), writerRunner(sv.reports()), s, vars);
}

} // namespace

bool appraiseditems(ScreenServices& sv, const QDate& b, const QDate& e) {
    return run(sv, appraisedItems(sv.workspace(), b, e), QStringLiteral("Appraised Items"), b, e);
}

bool analysd(ScreenServices& sv) {
    return run(sv, inventoryAnalysis(sv.workspace()), QStringLiteral("Inventory Analysis"));
}

// Only the title uses the trimmed code here, so " 7A " shows as "Sales Tax 7A"; the selection
// receives `tcod` as passed.
bool qury032d(ScreenServices& sv, const QDate& b, const QDate& e, const QString& tcod) {
    return run(sv, salesWithTaxCode(sv.workspace(), b, e, tcod), QStringLiteral("Sales Tax ") + tcod.trimmed(), b, e);
}

bool qury037d(ScreenServices& sv, const QDate& dayss) {
    return run(sv, slowSellingBefore(sv.workspace(), dayss, false), QStringLiteral("Slow Selling Items"));
}

bool qury031d(ScreenServices& sv, const QDate& b, const QDate& e) {
    return run(sv, expenses(sv.workspace(), b, e), QStringLiteral("Expense Report"), b, e);
}

bool qury031(ScreenServices& sv) {
    return run(sv, customerLabels(sv.workspace()), QString());
}

bool qury032(ScreenServices& sv, const QString& g) {
    return run(sv, customerLabels(sv.workspace(), g, false), QString());
}

void selectappraised(ScreenServices& sv, QWidget* parent) {
    DateSelectionDialog::Spec spec{
        "selectappraised", QStringLiteral("Appraised Items Report"), {},
        {QStringLiteral("Starting Appraised Date"), QStringLiteral("Ending Appraised Date")}, {},
        QStringLiteral("This program will print a report for all items appraised between the dates selected with the "
                       "appraised value"),
        QStringLiteral("Print Report"), {}, false};
    // The dates arrive in the order of the two labels above, start then end. The callback answers
    // true whether or not a report ran. It holds `sv` by reference, which is sound because
    // `exec()` blocks until the dialog closes.
    DateSelectionDialog d(spec, sv, [&sv](const QList<QDate>& r) {
        appraiseditems(sv, r[0], r[1]);
        return true;
    }, parent);
    d.exec();
}

} // namespace hl::programs
