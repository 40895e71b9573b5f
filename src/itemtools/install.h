#pragma once

namespace hl {

struct FeatureHost;

// The item tools in the program: every main window that opens gets the media player of
// the Item Information tab.
void installItemTools(FeatureHost& host);

} // namespace hl
