#pragma once

namespace hl {

struct FeatureHost;

// The `expense1` command (File menu and toolbar "Expense Entry"): opens Expense Entry in the
// application window, or brings the open one forward.
void installExpenses(FeatureHost& host);

} // namespace hl
