/*
 * Gives the item tabs their common parts: text controls, a date pick into the current item, the
 * name and ID header, and the right-click edit menu. newBox and newMemo enter their controls in
 * one table by object name; box and memo look there and answer null for an unknown name or a
 * control of the other kind.
 */
#include "items/pagehelpers.h"
#include "tables/captions.h"
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include "items/itemscreen.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

void withEditMenu(QWidget* w, ScreenServices& services) {
    // Fetched once, here: a menu provided later does not reach this control.
    const ScreenServices::EditMenu menu = services.editMenu();
    if (!menu) return;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, w,
                     [w, menu](const QPoint& at) { menu(w, w->mapToGlobal(at)); });
}

QLineEdit* ToolPage::box(const QString& n) const { return qobject_cast<QLineEdit*>(m_controls.value(n)); }
QPlainTextEdit* ToolPage::memo(const QString& n) const { return qobject_cast<QPlainTextEdit*>(m_controls.value(n)); }

QLineEdit* ToolPage::newBox(const QString& objectName, const QString& tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    if (!tip.isEmpty()) e->setToolTip(tip);
    m_controls.insert(objectName, e);
    return e;
}

QPlainTextEdit* ToolPage::newMemo(const QString& objectName, const QString& tip) {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(objectName);
    if (!tip.isEmpty()) m->setToolTip(tip);
    // Tab moves on to the next control instead of being typed into the text.
    m->setTabChangesFocus(true);
    m_controls.insert(objectName, m);
    return m;
}

void ToolPage::pickItemDate(const QString& field) {
    ItemScreen* s = itemScreen();
    WorkArea& v = s->workspace()[tables::items];
    if (v.eof()) return;
    const QDate picked = s->pickDate(v.date(field));
    if (picked.isValid()) v.put(field, picked);
    s->redisplay();
}

ItemHeader* ToolPage::newHeader() { return new ItemHeader(QStringLiteral("txtName1"), QStringLiteral("txtID1"), QStringLiteral("Name"), this); }

void ToolPage::showHeader(ItemHeader* header) const {
    Workspace& ws = itemScreen()->workspace();
    // With no item table or no current row the header is still shown, with both texts blank.
    WorkArea* v = ws.find(tables::items);
    const bool any = v && !v->eof();
    // isNull rather than isEmpty, so a caption that is empty but not null is not read again.
    if (m_idCaption.isNull()) m_idCaption = captions::caption(ws, QStringLiteral("id"), QStringLiteral("ID#"));
    header->show(any ? v->trimmed(QStringLiteral("name")) : QString(), any ? v->trimmed(QStringLiteral("id")) : QString(),
                 m_idCaption);
}

} // namespace hl
