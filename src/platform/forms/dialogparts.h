// The parts the program's dialogs are built of: the frame without window controls, named
// buttons, wrapped texts, the head row with its icon and the button row.
#pragma once
#include <QString>
#include <QStyle>
#include <functional>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace hl {

// A dialog's title bar without the close box and the other window controls: the dialog
// closes through its own buttons.
inline constexpr Qt::WindowFlags kNoWindowControls = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The head row of a dialog: the standard `icon`, 40 pixels, left of `heading`, which takes the rest.
QHBoxLayout* iconHeading(QWidget* dialog, QStyle::StandardPixmap icon, QWidget* heading);

// A row of `buttons`, in order, kept to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

// A modal dialog under its object name and title, without window controls: the title bar
// cannot close it.
void modalFrame(QDialog* dialog, const QString& objectName, const QString& title);
// A button under its object name, with its tooltip when it has one. Enter presses it only
// when it is made the default.
QPushButton* dialogButton(QWidget* parent, const QString& objectName, const QString& caption,
                          const QString& tooltip = QString());
// A text that wraps to the dialog's width, under its object name when it has one.
QLabel* wrappedText(const QString& text, QWidget* parent, const QString& objectName = QString());
// The dialog's "Close" (`cmdClose`), which closes it without doing anything, as Esc does
// (through the dialog's own reject).
QPushButton* closeButton(QDialog* dialog, const QString& tooltip = QString());
// The link that opens the help at `topic` through `openHelp` (nothing happens without one):
// "Help me with this screen" as `lblHelp` unless named otherwise.
QLabel* helpLink(std::function<void(int)> openHelp, int topic, QWidget* parent,
                 const QString& objectName = QStringLiteral("lblHelp"),
                 const QString& text = QStringLiteral("Help me with this screen"));

} // namespace hl
