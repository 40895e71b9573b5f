/*
 * Supplies the common parts of the item tabs: captions, event hooks, named entry controls, the
 * date picker and the name and ID header. The hooks are event filters or connections tied to the
 * control they serve, so they go away with it and callers have nothing to release. A page creates
 * its controls through newBox() and newMemo(), which also record them for lookup by object name.
 * The header reads the current item only when refreshed, so it must be refreshed after the item
 * changes.
 */
#include "itemtools/pagehelpers.h"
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

namespace {
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QWidget* w, std::function<void()> f) : QObject(w), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        m_f();
        // Taking the event keeps the control from also acting on it, such as selecting the word
        // under the mouse.
        return true;
    }

private:
    std::function<void()> m_f;
};

class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget* w, std::function<void()> f) : QObject(w), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) m_f();
        // The event is passed on, since the control still has to handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> m_f;
};
} // namespace

QString userCaption(Workspace& ws, const QString& field, const QString& fallback) {
    WorkArea* label = ws.find(tables::label);
    // The fallback also covers a label table that is not open, has no current row or lacks the
    // field.
    if (!label || label->eof() || !label->hasField(field)) return fallback;
    const QString c = label->trimmed(field);
    return c.isEmpty() ? fallback : c;
}

QLabel* captionFor(QWidget* buddy, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return l;
}

void onDoubleClick(QWidget* w, std::function<void()> action) {
    // A text edit takes its mouse events on its viewport.
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    // The filter belongs to `w` even when it watches the viewport, so both go together.
    target->installEventFilter(new DoubleClickFilter(w, std::move(action)));
}

void onLeave(QWidget* w, std::function<void()> action) { w->installEventFilter(new LeaveFilter(w, std::move(action))); }

void limitLength(QPlainTextEdit* box, int max) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, max] {
        // The document counts its closing paragraph mark as a character, so an empty box reports
        // 1; the mark is taken off before comparing with the limit.
        const qsizetype over = box->document()->characterCount() - 1 - max;
        if (over <= 0) return;
        QTextCursor c = box->textCursor();
        for (qsizetype i = 0; i < over && c.position() > 0; ++i) c.deletePreviousChar();
        box->setTextCursor(c);
    });
}

void withEditMenu(QWidget* w, ScreenServices& services) {
    const ScreenServices::EditMenu menu = services.editMenu();
    // Without a menu the control keeps its own context menu, because the policy is not changed.
    // The menu is fetched once, so one set later does not reach this control.
    if (!menu) return;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, w,
                     [w, menu](const QPoint& at) { menu(w, w->mapToGlobal(at)); });
}

// Answers null for an unknown name and also for a control of the other kind, so a memo's name
// gives no text box.
QLineEdit* ToolPage::box(const QString& n) const { return qobject_cast<QLineEdit*>(m_controls.value(n)); }
QPlainTextEdit* ToolPage::memo(const QString& n) const { return qobject_cast<QPlainTextEdit*>(m_controls.value(n)); }

QLineEdit* ToolPage::newBox(const QString& objectName, const QString& tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    if (!tip.isEmpty()) e->setToolTip(tip);
    // The table only finds controls, the page owns them; a second control under the same name
    // would replace the first in lookups.
    m_controls.insert(objectName, e);
    return e;
}

QPlainTextEdit* ToolPage::newMemo(const QString& objectName, const QString& tip) {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(objectName);
    if (!tip.isEmpty()) m->setToolTip(tip);
    m->setTabChangesFocus(true);
    m_controls.insert(objectName, m);
    return m;
}

void ToolPage::pickItemDate(const QString& field) {
    ItemScreen* s = itemScreen();
    WorkArea& v = s->workspace()[tables::items];
    // With no current item the picker does not open at all.
    if (v.eof()) return;
    const QDate picked = s->pickDate(v.date(field));
    if (picked.isValid()) v.put(field, picked);
    s->redisplay();
}

ItemHeader::ItemHeader(Workspace& ws, QWidget* parent) : QWidget(parent), m_ws(ws) {
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName1"));
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("txtID1"));
    for (QLineEdit* e : {m_name, m_id}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(captionFor(m_name, QStringLiteral("Name"), this));
    lay->addWidget(m_name, 2);
    m_idCaption = captionFor(m_id, QStringLiteral("ID#"), this);
    lay->addWidget(m_idCaption);
    lay->addWidget(m_id, 1);
    // Comes last because refresh() writes to both boxes and to the ID caption, which must exist by
    // then.
    refresh();
}

void ItemHeader::refresh() {
    m_idCaption->setText(userCaption(m_ws, QStringLiteral("id"), QStringLiteral("ID#")));
    // The caption is the user's own and can change after construction, so the accessible name set
    // by captionFor() has to follow it.
    m_id->setAccessibleName(m_idCaption->text());
    WorkArea* v = m_ws.find(tables::items);
    // A table that is not open and one without a current row both leave the boxes empty, so no
    // earlier item stays on show.
    const bool any = v && !v->eof();
    m_name->setText(any ? v->trimmed(QStringLiteral("name")).left(25) : QString());
    m_id->setText(any ? v->trimmed(QStringLiteral("id")) : QString());
}

} // namespace hl
