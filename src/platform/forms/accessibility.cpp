#include "platform/forms/accessibility.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace hl {

namespace {

// The text of the label whose buddy is `w`, without its mnemonic ampersands.
QString buddyCaption(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return {};
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == w) {
            QString t = label->text();
            t.remove(QLatin1Char('&'));
            return t.trimmed();
        }
    return {};
}

// A top-level window built on a plain QWidget: a window named by its caption.
class PlainWindow : public QAccessibleWidget {
public:
    explicit PlainWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// A combo box named by its caption; its current entry is its value, its list its child.
class CaptionedComboBox : public QAccessibleWidget {
public:
    explicit CaptionedComboBox(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty()) name = buddyCaption(widget());
            return name.isEmpty() ? combo()->currentText() : name;
        }
        if (t == QAccessible::Value)
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) combo()->showPopup();
        else QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* programAccessibles(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    // Asked first with the most derived class, then with each base class in turn: answer
    // only at the Qt class itself, so a Qt subclass keeps its own interface.
    if (className == QLatin1String("QComboBox")) return new CaptionedComboBox(w);
    if (className == QLatin1String("QWidget") && w->isWindow()) return new PlainWindow(w);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(programAccessibles);
}

} // namespace hl
