#include "expenses/install.h"
#include <QPointer>
#include <memory>
#include "customers/screenparts.h"
#include "expenses/expensescreen.h"
#include "items/feature.h"
#include "shell/commands.h"

namespace hl {

void installExpenses(FeatureHost& host) {
    auto screen = std::make_shared<QPointer<ExpenseScreen>>();
    host.commands().setHandler(QStringLiteral("expense1"), [&host, screen] {
        if (*screen) {
            bringToFront(*screen);
            return;
        }
        auto* s = new ExpenseScreen(host.services);
        *screen = s;
        showInClientArea(host, s);
    });
}

} // namespace hl
