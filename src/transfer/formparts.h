#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include "platform/forms/dialogparts.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hl {
class ScreenServices;
}

namespace hl::transfer {

// What the transfer screens share beyond the dialog parts: a modal dialog without window
// controls that screen readers know by its caption, read-only boxes named for readers.
void setUpForm(QDialog& dialog, const QString& name, const QString& caption, bool onTop = false);
QLineEdit* readOnlyBox(const QString& name, const QString& accessibleName, QWidget* parent);
// A row of a form: the `left` widgets, the room between, then the `right` ones.
QHBoxLayout* formRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right = {});
// Runs `action` under the error trap (named `program`) when the button is clicked.
void onClick(QPushButton* button, const QString& program, std::function<void()> action);

// A form whose command runs long and replaces tables: its help topic is made current
// whenever it is active, and Esc does not close it while the command runs.
class CommandForm : public QDialog {
    Q_OBJECT
public:
    CommandForm(ScreenServices& services, int helpTopic, QWidget* parent);

protected:
    void changeEvent(QEvent* e) override;
    void reject() override;

    ScreenServices& m_services;
    bool m_busy = false;

private:
    int m_helpTopic;
};

} // namespace hl::transfer
