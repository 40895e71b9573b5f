#pragma once

namespace hl {

struct FeatureHost;

// Gives every feature folder its place in the program: each one's install, in order.
void installFeatures(FeatureHost& host);

} // namespace hl
