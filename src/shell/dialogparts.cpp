/*
 * Builds two kinds of layout row for dialogs; each comes back without a parent, so the caller must
 * add it to a layout of the dialog, which then owns it.
 */
#include "shell/dialogparts.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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

} // namespace hl
