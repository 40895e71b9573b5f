#include "app/features.h"
#include "customers/install.h"
#include "expenses/install.h"
#include "items/feature.h"

namespace hl {

void installFeatures(FeatureHost& host) {
    // Each feature folder adds one line here: its install(host).
    installCustomers(host);
    installExpenses(host);
}

} // namespace hl
