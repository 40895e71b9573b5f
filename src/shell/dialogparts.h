// Parts that the program's small dialogs share.
#pragma once
#include <QStyle>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace hl {

// The head row of a dialog: the standard `icon`, 40 pixels, left of `heading`, which takes the rest.
QHBoxLayout* iconHeading(QWidget* dialog, QStyle::StandardPixmap icon, QWidget* heading);

// A row of `buttons`, in order, kept to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace hl
