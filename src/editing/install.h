#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Puts spelling and the edit menu into the program: on every main window the Item
// Information tab's "Spell Check" and the right-click edit menu of its text boxes; for the
// command window, the web and auction-site searches of the copied text (`searchweb`,
// `searchebay`).
void installEditing(FeatureHost& host);
// The same tools on one main window (what installEditing() adds to each). `services` must
// outlive the window.
void installEditingOn(ItemScreen& screen, ScreenServices& services);

} // namespace hl
