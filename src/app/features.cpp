#include "app/features.h"
#include "exports/install.h"
#include "items/feature.h"
#include "setup/install.h"
#include "items/screenservices.h"
#include "shell/collectiondialogs.h"
#include "transfer/install.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installSetup(host);
    installCollections(host.shell, host.services.workspace(), host.services.ui());
    installExports(host);
    installTransfer(host);
}

} // namespace hl
