#pragma once
#include "reports/labels.h"

class QWidget;

namespace hl {

class ScreenServices;

// The customer screen's "Print Label": the start-position picker "Pick starting label"
// over `parent`, then the address label of `who` (the values the screen shows, saved or
// not) at the position picked, preview, then the printer dialog. Close on the picker
// prints nothing.
void printCustomerLabel(const reports::CustomerAddress& who, ScreenServices& services, QWidget* parent);

} // namespace hl
