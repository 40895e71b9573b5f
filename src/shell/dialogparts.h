// Parts that the program's small dialogs share.
#pragma once
#include <QStyle>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace hl {

// The head row of a dialog: the standard `icon`, 40 pixels, left of `heading`, which takes the rest.
QHBoxLayout* iconHeading(QWidget* dialog, QStyle::StandardPixmap icon, QWidget* heading);

// A row of `buttons`, in order, kept to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

// A modal dialog under its object name and title, without window controls: the title bar
// cannot close it.
void modalFrame(QDialog* dialog, const QString& objectName, const QString& title);
// A button under its object name that Enter presses only when it is made the default.
QPushButton* dialogButton(QWidget* parent, const QString& objectName, const QString& caption);
// A text that wraps to the dialog's width.
QLabel* wrappedText(const QString& text, QWidget* parent);

} // namespace hl
