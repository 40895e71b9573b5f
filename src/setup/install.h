#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;

// The setup pages on every main window ("Setup/Preferences"), the Company Information
// screen (`company`) and the caption form `label1`.
void installSetup(FeatureHost& host);

// The item screen's captions again from `label` (leaving "Set Field Labels"): the labels
// and tooltips of Item Information, the ID caption and the user-defined captions.
void showItemCaptions(ItemScreen& screen);

} // namespace hl
