#pragma once
#include <functional>
#include "items/itemscreen.h"
#include "shell/startup.h"

namespace hl {

class ScreenServices;

// What a feature folder is given when the program starts, in its one `install` function:
// the shell (its command registry behind the menu bar and the toolbar, its window), the
// screen services, and a way to add its pages and tools to every main window that opens.
//
//     void installReports(FeatureHost& host) {
//         host.commands().setHandler("...", [&host] { ... });
//         host.addMainWindowExtension([&host](ItemScreen& screen) { ... });
//     }
struct FeatureHost {
    Shell& shell;
    ScreenServices& services;
    // Adds pages or tools to each main window as it opens (in the order given).
    std::function<void(ItemScreenExtension)> addMainWindowExtension;
    // The open main window, or null.
    std::function<ItemScreen*()> mainWindow;

    Commands& commands() const { return shell.commands(); }
};

} // namespace hl
