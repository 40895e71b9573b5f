/*
 * Fills a page with one centred notice; the layout and label are owned by the page through Qt's
 * parent links.
 */
#include "items/itempage.h"
#include <QLabel>
#include <QVBoxLayout>

namespace hl {

PlaceholderPage::PlaceholderPage(ItemScreen* screen, const QString& objectName, QWidget* parent)
    : ItemPage(screen, parent) {
    setObjectName(objectName);
    auto* lay = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("This page is not available yet."), this);
    l->setAlignment(Qt::AlignCenter);
    lay->addWidget(l);
}

} // namespace hl
