#pragma once

namespace hl {

class Ui;
class WorkArea;

// Moving through the items as the image browser and the slideshow do, on the item table
// in its present order and filter.
namespace stepping {
void first(WorkArea& items);
void last(WorkArea& items);
// Back one item; at the first item the first press stays there (the table is then at its
// beginning mark) and the next one goes to the last item.
void previous(WorkArea& items);
// On one item; past the end (or already past it) back to the last item, with the note
// "You are on the last item..." for 2 seconds.
void next(WorkArea& items, Ui& ui);
} // namespace stepping

} // namespace hl
