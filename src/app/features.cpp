#include "app/features.h"
#include "exports/install.h"
#include "customers/install.h"
#include "expenses/install.h"
#include "items/feature.h"
#include "itemtools/install.h"
#include "sales/install.h"
#include "sales/receiptscreen.h"
#include "shell/commandwindow.h"
#include "setup/install.h"
#include "items/screenservices.h"
#include "shell/collectiondialogs.h"
#include "transfer/install.h"
#include "tables/state.h"
#include "upkeep/install.h"
#include "upkeep/upgrade.h"
#include "itemtools/finders.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installItemTools(host);
    installSales(host);
    installSetup(host);
    // The import of an older installation runs the upgrade steps of its version.
    installCollections(host.shell, host.services.workspace(), host.services.ui(), [&host](State& state) {
        upkeep::UpgradeContext c{state.datafolder, host.services.ui(), {}};
        upkeep::version8Steps(c);
    });
    installExports(host);
    installTransfer(host);
    installUpkeep(host);
    installCustomers(host);
    installExpenses(host);
    installItemFinders(host);
    sales::installReceipts(host);
    installCommandWindow(host.shell, host.services.workspace(), host.services.ui());
}

} // namespace hl
