#include "app/features.h"
#include "exports/install.h"
#include "items/feature.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installExports(host);
}

} // namespace hl
