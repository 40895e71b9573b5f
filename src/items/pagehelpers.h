#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <QHash>
#include "items/itempage.h"
#include "items/screenservices.h"
#include "platform/forms/controls.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace hl {

class Workspace;

// A tab of the item screen built by a feature (the item tabs): its entry controls by object name and
// the screen services.
class ToolPage : public ItemPage {
    Q_OBJECT
public:
    ToolPage(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr)
        : ItemPage(screen, parent), m_services(services) {}
    QLineEdit* box(const QString& objectName) const;
    QPlainTextEdit* memo(const QString& objectName) const;

protected:
    // A new text box or memo box of the page, named and with its tooltip.
    QLineEdit* newBox(const QString& objectName, const QString& tip = QString());
    QPlainTextEdit* newMemo(const QString& objectName, const QString& tip = QString());
    // The date picker for a date field of the current item: a picked date is written, Esc
    // (the empty date) leaves the field as it was; then the window is shown again.
    void pickItemDate(const QString& field);
    // The current item's name and ID at the top of the page, and showing them again.
    ItemHeader* newHeader();
    void showHeader(ItemHeader* header) const;

    ScreenServices& m_services;

private:
    QHash<QString, QWidget*> m_controls;
    // The ID caption as it was when the main window opened: changed captions show after
    // the window is opened again.
    mutable QString m_idCaption;
};

// A right click on `w` opens the edit shortcut menu, when the program has one.
void withEditMenu(QWidget* w, ScreenServices& services);

} // namespace hl
