#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <QHash>
#include "items/itempage.h"
#include "items/screenservices.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace hl {

class Workspace;

// The item's name (its first 25 characters) and ID, read-only and outside the tab order,
// at the top of the More Information, Images, Appraisal and User Defined tabs.
class ItemHeader : public QWidget {
    Q_OBJECT
public:
    ItemHeader(Workspace& ws, QWidget* parent = nullptr);
    void refresh();
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* idBox() const { return m_id; }
    QLabel* idCaption() const { return m_idCaption; }

private:
    Workspace& m_ws;
    QLineEdit* m_name;
    QLineEdit* m_id;
    QLabel* m_idCaption;
};

// A tab of the item screen built by the item tools: its entry controls by object name and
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

    ScreenServices& m_services;

private:
    QHash<QString, QWidget*> m_controls;
};

// The trimmed caption `field` of the collection's `label` row, or `fallback` when empty.
QString userCaption(Workspace& ws, const QString& field, const QString& fallback);

// A caption label for an entry control: its buddy, and the control's accessible name.
QLabel* captionFor(QWidget* buddy, const QString& text, QWidget* parent);
// Runs `action` on a double click of `w` (the click is not passed on).
void onDoubleClick(QWidget* w, std::function<void()> action);
// A memo box that takes at most `max` characters: what is typed or pasted beyond them is
// not taken, as a text box with a maximum length does.
void limitLength(QPlainTextEdit* box, int max);
// Runs `action` whenever `w` loses the focus (after the controls' own handling).
void onLeave(QWidget* w, std::function<void()> action);
// A right click on `w` opens the edit shortcut menu, when the program has one.
void withEditMenu(QWidget* w, ScreenServices& services);

} // namespace hl
