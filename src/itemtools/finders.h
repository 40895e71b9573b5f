#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Puts the item tools that find and look through the items into the program: on every
// main window the "Search", find by name, ID and barcode, "Go To Item", "Browse Items",
// "Browse with images", "Slideshow" and "Copy item to another collection" buttons; the
// menu's "Item Slideshow" and the command window's names of these screens.
void installItemFinders(FeatureHost& host);

} // namespace hl

namespace hl {
// The same tools on one main window (what installItemFinders() adds to each).
void installFindersOn(ItemScreen& screen, ScreenServices& services);
} // namespace hl
