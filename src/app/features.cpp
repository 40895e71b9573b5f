#include "app/features.h"
#include "items/feature.h"
#include "itemtools/finders.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installItemFinders(host);
}

} // namespace hl
