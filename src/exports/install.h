#pragma once

namespace hl {
struct FeatureHost;

// Gives the shell the export commands: Utilities "Export to Excel" (`export`), and the
// programs the command window runs by name: the list completions and the Vitrinet
// export and category import.
void installExports(FeatureHost& host);

} // namespace hl
