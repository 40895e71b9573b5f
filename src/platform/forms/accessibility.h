#pragma once

namespace hl {

// What the program tells a screen reader (and every tool that drives it from outside)
// beyond Qt's own: a window built on a plain widget (the slideshow, the command window,
// the help window) is announced as a window with its caption, not as a filler; a combo
// box is announced by its caption label (its buddy or its accessible name), its current
// entry being its value. Call once, after the application object exists.
void installAccessibility();

} // namespace hl
