#include "app/features.h"
#include "items/feature.h"
#include "upkeep/install.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installUpkeep(host);
}

} // namespace hl
