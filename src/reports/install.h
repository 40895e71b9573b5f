#pragma once

class QWidget;

namespace hl {

struct FeatureHost;
class ScreenServices;

// The reports page of every main window and the item screen's print buttons ("Print
// Item", "Print Labels Current Item", the bar-code label button).
void installReports(FeatureHost& host);

// `labelselect`, the stand-alone label selection: no menu entry opens it; the command
// window starts it by name.
void labelselect(ScreenServices& services, QWidget* parent);

} // namespace hl
