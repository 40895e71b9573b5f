#pragma once
#include <QDate>
#include <QString>

class QWidget;

namespace hl {

class ScreenServices;

// The report programs that no menu entry or screen opens: the command window starts them
// by name and passes their inputs as plain arguments. Each builds its set, tells the user
// when it is empty and runs its layout (preview, then the printer dialog; the analysis as
// a summary). Each answers whether a layout ran.
namespace programs {

bool appraiseditems(ScreenServices& services, const QDate& b, const QDate& e);
bool analysd(ScreenServices& services);
// The sales of a date range whose first or second tax code is `tcod` exactly (trimmed).
bool qury032d(ScreenServices& services, const QDate& b, const QDate& e, const QString& tcod);
// Items acquired before `dayss`, whatever their quantity.
bool qury037d(ScreenServices& services, const QDate& dayss);
bool qury031d(ScreenServices& services, const QDate& b, const QDate& e);
bool qury031(ScreenServices& services);
bool qury032(ScreenServices& services, const QString& g);

// The screens: "Appraised Items Report", the stand-alone label selection and the
// inventory set manager.
void selectappraised(ScreenServices& services, QWidget* parent);

} // namespace programs
} // namespace hl
