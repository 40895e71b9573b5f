/*
 * Registers a main window extension that gives the item screen it receives the media player.
 */
#include "itemtools/install.h"
#include "items/feature.h"
#include "itemtools/mediaplayer.h"

namespace hl {

void installItemTools(FeatureHost& host) {
    ScreenServices& services = host.services;
    host.addMainWindowExtension([&services](ItemScreen& screen) { installMediaPlayer(screen, services); });
}

} // namespace hl
