/*
 * Wires the feature folders into the running program by handing one FeatureHost to each folder's
 * install in turn. Where a feature needs something another folder owns, such as a media player, an
 * upgrade or a label, this code passes it in as a lambda, so the two folders need not know each
 * other.
 */
#include "app/features.h"
#include "exports/install.h"
#include "customers/install.h"
#include "editing/install.h"
#include "expenses/install.h"
#include "finding/install.h"
#include "items/feature.h"
#include "itemtabs/install.h"
#include "pictures/install.h"
#include "pictures/mediaplayer.h"
#include "pictures/webviewer.h"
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
#include "reports/customerlabel.h"
#include "reports/install.h"

namespace hl {

// The host must outlive this call: the lambdas given to sales, collections and customers keep a
// reference to it and use it whenever they are run later.
void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installItemTabs(host);
    installEditing(host);
    installPictures(host);
    // A sold row's media plays in the pictures' media player, read only.
    installSales(host, {[&host](const QString& path, const QString& itemName, QWidget* parent) {
                     // The player lives on the stack, and exec() holds this call until the user
                     // closes it.
                     MediaPlayerDialog player(host.services, itemName, path, parent);
                     player.exec();
                 }});
    installSetup(host);
    // The import of an older installation runs the upgrade steps of its version.
    installCollections(host.shell, host.services.workspace(), host.services.ui(), [&host](State& state) {
        // The folder comes from the State passed to the callback, so the steps work on that
        // state's data.
        upkeep::UpgradeContext c{state.datafolder, host.services.ui(), {}};
        upkeep::version8Steps(c);
    });
    installExports(host);
    installTransfer(host);
    installUpkeep(host);
    installCustomers(host, {[&host](QWidget* parent, const CustomerAddress& shown) {
                          printCustomerLabel(shown, host.services, parent);
                      }});
    installExpenses(host);
    installFinding(host);
    installWebViewer(host);
    installReports(host);
    sales::installReceipts(host);
    installCommandWindow(host.shell, host.services.workspace(), host.services.ui());
}

} // namespace hl
