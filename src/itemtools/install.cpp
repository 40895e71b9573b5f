#include "itemtools/install.h"
#include "items/feature.h"
#include "itemtools/itemscreentools.h"

namespace hl {

void installItemTools(FeatureHost& host) {
    ScreenServices& services = host.services;
    host.addMainWindowExtension([&services](ItemScreen& screen) { installItemTools(screen, services); });
}

} // namespace hl
