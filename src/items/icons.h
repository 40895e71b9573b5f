#pragma once
#include <QIcon>

namespace hl::icons {

// The small pictures of the item screen's picture buttons, drawn in code so the screen
// needs no picture files: add (plus), edit (pencil), delete (cross), rotate (turning
// arrow), find (magnifier), calendar, barcode and label.
QIcon add();
QIcon edit();
QIcon remove();
QIcon rotate();
QIcon find();
QIcon calendar();
QIcon barcode();
QIcon label();

} // namespace hl::icons
