/*
 * Moves the item table's current row for browsing, wrapping from the beginning mark to the last
 * item but holding at the end.
 */
#include "items/itemstepping.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"

namespace hl::stepping {

void first(WorkArea& items) { items.goTop(); }

void last(WorkArea& items) { items.goBottom(); }

void previous(WorkArea& items) {
    if (items.bof())
        items.goBottom();
    else
        items.skip(-1);
}

void next(WorkArea& items, Ui& ui) {
    if (!items.eof()) items.skip(1);
    // Tested again because the skip itself may run past the last row.
    if (items.eof()) {
        items.goBottom();
        ui.note(QStringLiteral("You are on the last item..."), 2000);
    }
}

} // namespace hl::stepping
