#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Puts finding and browsing the items into the program: on every main window the
// "Search", find by name, ID and barcode, "Go To Item" and "Browse Items" buttons; for the
// command window, the find by online ID (`findonlineid`).
void installFinding(FeatureHost& host);
// The same tools on one main window (what installFinding() adds to each). `services` must
// outlive the window.
void installFindingOn(ItemScreen& screen, ScreenServices& services);

} // namespace hl
