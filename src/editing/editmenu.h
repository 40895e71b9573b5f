#pragma once
#include <QPoint>
#include <functional>

class QMenu;
class QWidget;

namespace hl {

class ScreenServices;

// The edit shortcut menu `edtshort` of a text box: Undo, Redo, Font..., Cut, Copy, Clear,
// Paste, Select All, and the web and auction-site searches of the copied text. The
// editing entries act on `box` (a line or a multi-line box); the font lasts as long as
// the box.
QMenu* buildEditMenu(ScreenServices& services, QWidget* box, QWidget* parent = nullptr);
// Opens the menu at a screen position and returns when an entry was chosen or it was
// dismissed.
void openEditMenu(ScreenServices& services, QWidget* box, const QPoint& globalPos);
// The menu as the screens take it for their right clicks.
std::function<void(QWidget* box, const QPoint& globalPos)> editMenuOf(ScreenServices& services);

} // namespace hl
