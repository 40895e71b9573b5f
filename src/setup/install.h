#pragma once

namespace hl {

struct FeatureHost;
class ItemPage;
class ItemScreen;
class ScreenServices;

// The setup pages on every main window ("Setup/Preferences"), the Company Information
// screen (`company`) and the caption form `label1`.
void installSetup(FeatureHost& host);

// The main window's "Setup/Preferences" page for `screen`: leaving "Preferences" applies
// the preferences (the item list follows the new order), leaving "Set Field Labels" shows
// the item tabs with the new captions.
ItemPage* makeSetupTopPage(ItemScreen& screen, ScreenServices& services);

// The item screen's captions again from `label` (leaving "Set Field Labels"): the labels
// and tooltips of Item Information, the ID caption and the user-defined captions.
void showItemCaptions(ItemScreen& screen);

} // namespace hl
