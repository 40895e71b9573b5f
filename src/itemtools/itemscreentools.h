#pragma once
#include "itemtools/toolhooks.h"

namespace hl {

class ItemScreen;
class MailService;

// The hooks of the item tools served by the main window: the picture viewer, the slot's
// picture picker, `stoimage` and the picture cache. The edit menu and the help topic stay
// empty until their screens set them.
ToolHooks screenHooks(ItemScreen& screen);

// Puts the item tools into the main window: the More Information, Item Images, Appraisal
// Restore Information and User Defined Fields tabs, and the five "Quick Add" buttons of the
// Item Information tab (a saved entry becomes the item's value; Cancel leaves the item as
// it was). Hooks left empty in `hooks` are taken from screenHooks(). `mail` hands the price
// quote to the mail program; it must outlive the window.
void installItemTools(ItemScreen& screen, MailService* mail, ToolHooks hooks = {});

} // namespace hl
