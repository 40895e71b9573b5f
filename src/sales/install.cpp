#include "sales/install.h"
#include "items/feature.h"
#include "sales/selltab.h"

namespace hl {

void installSales(FeatureHost& host) {
    ScreenServices& services = host.services;
    host.addMainWindowExtension([&services](ItemScreen& screen) { installSellTab(screen, services); });
}

} // namespace hl
