/*
 * Registers the handlers of the commands `customer` and `qury035d`, whose state lives in shared
 * pointers held by the lambdas.
 */
#include "customers/install.h"
#include <QPointer>
#include <memory>
#include "customers/customerfile.h"
#include "customers/customerscreen.h"
#include "items/screenparts.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "shell/commands.h"

namespace hl {

void installCustomers(FeatureHost& host, CustomerHooks hooks) {
    // The inner QPointer turns null when the screen is destroyed, so the command then builds a new
    // one instead of raising a dead window.
    auto screen = std::make_shared<QPointer<CustomerScreen>>();
    host.commands().setHandler(QStringLiteral("customer"), [&host, hooks, screen] {
        if (*screen) {
            bringToFront(*screen);
            return;
        }
        auto* s = new CustomerScreen(host.services);
        if (hooks.printLabel) s->setLabelPrinter(hooks.printLabel);
        *screen = s;
        showInClientArea(host, s);
    });
    // The pattern query on `_custid`: its rows stay at hand until it runs again.
    auto found = std::make_shared<std::unique_ptr<ResultSet>>();
    // The host is captured by reference and must outlive both handlers.
    host.commands().setHandler(QStringLiteral("qury035d"), [&host, found] {
        ScreenServices& sv = host.services;
        *found = qury035d(sv.workspace(), sv.state(), sv.ui(), sv.reports());
    });
}

} // namespace hl
