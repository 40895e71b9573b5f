#pragma once
#include "items/tabscreen.h"
#include "itemtools/itemscreentools.h"

namespace hl::test {

// The main window on the Sample collection with the item tools installed.
struct ToolScreen : TabScreen {
    ToolScreen() : TabScreen([](ItemScreen& s, ScreenServices& services) { installItemTools(s, services); }) {}
};

} // namespace hl::test
