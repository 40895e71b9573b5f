#pragma once
#include <QString>
#include <functional>
#include <utility>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace hl::transfer {

// What the transfer screens share: a modal dialog centred on its parent without window
// controls, wrapped texts, buttons with their tooltips, read-only boxes named for readers.
void setUpForm(QDialog& dialog, const QString& name, const QString& caption, bool onTop = false);
QLabel* textLabel(const QString& text, QWidget* parent);
QPushButton* formButton(const QString& name, const QString& caption, const QString& tooltip, QWidget* parent);
QLineEdit* readOnlyBox(const QString& name, const QString& accessibleName, QWidget* parent);
// Runs `action` under the error trap (named `program`) when the button is clicked.
void onClick(QPushButton* button, const QString& program, std::function<void()> action);

// Runs its function when it goes out of scope, however the work before it ended: a screen
// closes after its command even when the command failed.
template <typename F>
class AtScopeEnd {
public:
    explicit AtScopeEnd(F f) : m_f(std::move(f)) {}
    ~AtScopeEnd() { m_f(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    F m_f;
};

} // namespace hl::transfer
