#include "customers/install.h"
#include <QPointer>
#include <memory>
#include "customers/customerscreen.h"
#include "items/screenparts.h"
#include "items/feature.h"
#include "shell/commands.h"

namespace hl {

void installCustomers(FeatureHost& host, CustomerHooks hooks) {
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
}

} // namespace hl
