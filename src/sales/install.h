#pragma once

namespace hl {

struct FeatureHost;

// The sale in the program: every main window that opens gets the sell tab.
void installSales(FeatureHost& host);

} // namespace hl
