#pragma once
#include <QString>

class QBoxLayout;
class QComboBox;
class QLabel;
class QWidget;

namespace hl {

struct FeatureHost;
class ScreenServices;
class WorkArea;

// Puts a modeless screen into the application window's client area as a window without
// window controls (it closes through its own buttons); without a client area (tests, the
// gallery) it becomes a window of its own. The window is deleted when it closes.
void showInClientArea(FeatureHost& host, QWidget* screen);
// The window a screen that a command opens stands over: the open main window, or the
// application window when none is open.
QWidget* commandParent(FeatureHost& host);
// Brings an open screen's window to the front.
void bringToFront(QWidget* screen);

// The screen's heading label, in large bold type, at the top of its layout.
void addHeading(QBoxLayout* layout, const QString& text, QWidget* screen);
// Closes a screen through its window (the client area's window around it, or itself).
void closeScreen(QWidget* screen);

// The kit's help link (platform/forms/dialogparts.h) opening the help at `topic` through
// the services: "Help me with this screen" as `lblHelp` unless named otherwise.
QLabel* helpLink(ScreenServices& services, int topic, QWidget* parent,
                 const QString& objectName = QStringLiteral("lblHelp"),
                 const QString& text = QStringLiteral("Help me with this screen"));
// The same link that also makes `topic` the current help topic before the help opens at it.
QLabel* topicHelpLink(ScreenServices& services, int topic, QWidget* parent);

// Fills a drop-down list with the rows of a lookup table in its order, in two columns: the
// code (what the list stores and shows when closed) and a second field beside it.
void fillCodeList(QComboBox* list, WorkArea* table, const QString& codeField, const QString& secondField,
                  int secondDecimals = -1);

} // namespace hl
