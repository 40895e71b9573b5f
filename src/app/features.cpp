#include "app/features.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "shell/collectiondialogs.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installCollections(host.shell, host.services.workspace(), host.services.ui());
}

} // namespace hl
