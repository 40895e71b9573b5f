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
// the item tabs again, with the captions read when the main window opened.
ItemPage* makeSetupTopPage(ItemScreen& screen, ScreenServices& services);


} // namespace hl
