#pragma once

namespace hl {

struct FeatureHost;

// The item tools in the program: every main window that opens gets their tabs and the
// Item Information tab's quick-add buttons.
void installItemTools(FeatureHost& host);

} // namespace hl
