#include "app/features.h"
#include "items/feature.h"
#include "reports/install.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installReports(host);
}

} // namespace hl
