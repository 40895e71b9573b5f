#pragma once

namespace hl {

struct FeatureHost;

// The reports page of every main window.
void installReports(FeatureHost& host);

} // namespace hl
