#pragma once
#include "items/tabscreen.h"
#include "itemtabs/install.h"

namespace hl::test {

// The main window on the Sample collection with the item tabs installed.
struct ToolScreen : TabScreen {
    ToolScreen() : TabScreen([](ItemScreen& s, ScreenServices& services) { installItemTabsOn(s, services); }) {}
};

} // namespace hl::test
