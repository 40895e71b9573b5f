/*
 * Builds the common parts of the transfer dialogs and the behaviour of forms with a long-running
 * command. The widget makers hand each widget to its Qt parent, which then owns and deletes it.
 * Button actions run through onClick(), which puts them under the error trap, and closing goes
 * through reject(), where CommandForm can hold it back.
 */
#include "transfer/formparts.h"
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "items/screenservices.h"
#include "platform/core/guard.h"

namespace hl::transfer {

void setUpForm(QDialog& dialog, const QString& name, const QString& caption, bool onTop) {
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    dialog.setAccessibleName(caption);
    // CustomizeWindowHint drops the default window controls, so just the title bar asked for
    // remains. Changing the flags hides a visible window, so call this before the dialog is shown.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (onTop) flags |= Qt::WindowStaysOnTopHint;
    dialog.setWindowFlags(flags);
    dialog.setModal(true);
    dialog.setMinimumWidth(560);
}

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton* formButton(const QString& name, const QString& caption, const QString& tooltip, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default otherwise, and Enter in a text box could then press
    // one.
    b->setAutoDefault(false);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    return b;
}

QLineEdit* readOnlyBox(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAccessibleName(accessibleName);
    return box;
}

// The row has no parent yet; the caller must add it to a layout or widget, which takes ownership.
QHBoxLayout* formRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right) row->addWidget(w);
    return row;
}

QPushButton* closeButton(QDialog& dialog, const QString& tooltip) {
    QPushButton* close = formButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), tooltip, &dialog);
    // reject() is virtual, so on a CommandForm this button is held back while busy just as Esc is.
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    return close;
}

CommandForm::CommandForm(ScreenServices& services, int helpTopic, QWidget* parent)
    : QDialog(parent), m_services(services), m_helpTopic(helpTopic) {}

void CommandForm::changeEvent(QEvent* e) {
    // The event arrives on losing activation as well, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_services.setHelpTopic(m_helpTopic);
    QDialog::changeEvent(e);
}

void CommandForm::reject() {
    if (!m_busy) QDialog::reject();
}

void onClick(QPushButton* button, const QString& program, std::function<void()> action) {
    // The button is also the context object, so the connection ends with it. Name and action are
    // captured by value and outlive this call.
    QObject::connect(button, &QPushButton::clicked, button,
                     [program, action = std::move(action)] { ErrorTrap::guard(program, action); });
}

} // namespace hl::transfer
