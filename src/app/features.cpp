#include "app/features.h"
#include "items/feature.h"
#include "itemtools/install.h"
#include "sales/install.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installItemTools(host);
    installSales(host);
}

} // namespace hl
