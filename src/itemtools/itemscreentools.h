#pragma once

namespace hl {

class ItemScreen;
class ScreenServices;

// Puts the item tools into the main window: the More Information, Item Images, Appraisal
// Restore Information and User Defined Fields tabs, and the five "Quick Add" buttons of the
// Item Information tab (a saved entry becomes the item's value; Cancel leaves the item as
// it was). `services` must outlive the window.
void installItemTools(ItemScreen& screen, ScreenServices& services);

} // namespace hl
