#pragma once

namespace hl {

struct FeatureHost;

// Puts the item tools that find and look through the items into the program: on every
// main window the "Search", find by name, ID and barcode, "Go To Item", "Browse Items",
// "Browse with images", "Slideshow" and "Copy item to another collection" buttons and the
// right-click edit menu of the Item Information tab's text boxes; the menu's
// "Item Slideshow" and the command window's names of these screens.
void installItemFinders(FeatureHost& host);

} // namespace hl
