#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Puts the item tabs into every main window: the More Information, Item Images, Appraisal
// Restore Information and User Defined Fields tabs, and the five "Quick Add" buttons of the
// Item Information tab (a saved entry becomes the item's value; Cancel leaves the item as
// it was).
void installItemTabs(FeatureHost& host);
// The same on one main window (what installItemTabs() adds to each). `services` must
// outlive the window.
void installItemTabsOn(ItemScreen& screen, ScreenServices& services);

} // namespace hl
