/*
 * Supplies the frame, rows, read-only boxes and click wiring that transfer dialogs are built from,
 * and a base form that guards its closing and keeps its help topic current.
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
#include "platform/forms/dialogparts.h"

namespace hl::transfer {

void setUpForm(QDialog& dialog, const QString& name, const QString& caption, bool onTop) {
    modalFrame(&dialog, name, caption);
    dialog.setAccessibleName(caption);
    // Setting window flags hides a widget that is already showing, so this belongs before the
    // dialog is shown.
    if (onTop) dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    dialog.setMinimumWidth(560);
}

QLineEdit* readOnlyBox(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAccessibleName(accessibleName);
    return box;
}

QHBoxLayout* formRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right) row->addWidget(w);
    return row;
}

CommandForm::CommandForm(ScreenServices& services, int helpTopic, QWidget* parent)
    : QDialog(parent), m_services(services), m_helpTopic(helpTopic) {}

void CommandForm::changeEvent(QEvent* e) {
    // The event comes on losing activation too; the second test keeps the topic from being set
    // then.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_services.setHelpTopic(m_helpTopic);
    QDialog::changeEvent(e);
}

void CommandForm::reject() {
    // Esc ends here. A derived form sets m_busy around its command; accept() is not held back by
    // it.
    if (!m_busy) QDialog::reject();
}

void onClick(QPushButton* button, const QString& program, std::function<void()> action) {
    // The button is also the context object, so the connection and the stored action go with it.
    QObject::connect(button, &QPushButton::clicked, button,
                     [program, action = std::move(action)] { ErrorTrap::guard(program, action); });
}

} // namespace hl::transfer
