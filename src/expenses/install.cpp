/*
 * Registers the commands that open the expense screens, each of which keeps at most one screen of
 * its kind open. A handler remembers its screen in a shared QPointer: while the screen lives,
 * running the command again brings it forward, and once it is destroyed the pointer turns null and
 * the next run builds a new one.
 */
#include "expenses/install.h"
#include <QPointer>
#include <memory>
#include "items/screenparts.h"
#include "expenses/expensescreen.h"
#include "expenses/listscreen.h"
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
    // The list screens that no menu entry opens, for the command window to run by name.
    for (const auto& [name, list] : {std::pair{"expcat", ExpenseListScreen::List::Categories},
                                     std::pair{"exptype", ExpenseListScreen::List::Types}}) {
        // Made anew in each pass, so categories and types are remembered separately and can be
        // open together.
        auto open = std::make_shared<QPointer<ExpenseListScreen>>();
        // The copy list = list is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        host.commands().setHandler(QString::fromLatin1(name), [&host, list = list, open] {
            if (*open) {
                bringToFront(*open);
                return;
            }
            auto* s = new ExpenseListScreen(host.services, list);
            *open = s;
            showInClientArea(host, s);
        });
    }
}

} // namespace hl
