#pragma once

namespace hl {

struct FeatureHost;

// The `expense1` command (File menu and toolbar "Expense Entry"): opens Expense Entry in the
// application window, or brings the open one forward. The commands `expcat` and `exptype`
// open the expense list maintenance screens, which no menu entry runs (the command window
// reaches them by name).
void installExpenses(FeatureHost& host);

} // namespace hl
