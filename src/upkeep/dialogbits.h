#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace hl::upkeep {

// The pieces the maintenance dialogs are built of: a wrapping note and a button, each
// under its object name, and the modal frame without a window control box.
inline QLabel* namedNote(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
inline void dialogFrame(QDialog* d, const char* name, const QString& caption) {
    d->setObjectName(QString::fromLatin1(name));
    d->setWindowTitle(caption);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setModal(true);
}

} // namespace hl::upkeep
