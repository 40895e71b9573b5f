#pragma once

namespace hl {
struct FeatureHost;

// Gives the shell the export commands: Utilities "Export to Excel" (`export`).
void installExports(FeatureHost& host);

} // namespace hl
