#include "platform/forms/dialogparts.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include "platform/forms/controls.h"

namespace hl {

QHBoxLayout* iconHeading(QWidget* dialog, QStyle::StandardPixmap icon, QWidget* heading) {
    auto* picture = new QLabel(dialog);
    picture->setPixmap(dialog->style()->standardIcon(icon).pixmap(40, 40));
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(heading, 1);
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

void modalFrame(QDialog* dialog, const QString& objectName, const QString& title) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(kNoWindowControls);
    dialog->setModal(true);
}

QPushButton* dialogButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& tooltip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    return b;
}

QLabel* wrappedText(const QString& text, QWidget* parent, const QString& objectName) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    return l;
}

QPushButton* closeButton(QDialog* dialog, const QString& tooltip) {
    QPushButton* close = dialogButton(dialog, QStringLiteral("cmdClose"), QStringLiteral("Close"), tooltip);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

QLabel* helpLink(std::function<void(int)> openHelp, int topic, QWidget* parent, const QString& objectName,
                 const QString& text) {
    return linkLabel(objectName, text,
                     [openHelp = std::move(openHelp), topic] {
                         if (openHelp) openHelp(topic);
                     },
                     parent);
}

} // namespace hl
