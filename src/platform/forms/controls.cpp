/*
 * Builds the entry controls of the forms and attaches small behaviours to them through event
 * filters, such as an action on leaving a box or a status bar text while it has the focus.
 * Filters, validators and list models are children of the control they serve, so Qt deletes them
 * with it and callers need not keep them. The parse functions read typed text and write their
 * result only on success, so a refused entry leaves the caller's value as it was.
 */
#include "platform/table/dbfformat.h"
#include "platform/forms/controls.h"
#include <cmath>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <algorithm>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include "platform/table/workarea.h"

namespace hl {

namespace {
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* owner, std::function<void()> f) : QObject(owner), m_f(std::move(f)) {}
    // Answering true keeps the double-click from the control, so a text box does not also select
    // the word under the pointer. The action must not be empty, since calling an empty
    // std::function throws.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        m_f();
        return true;
    }

private:
    std::function<void()> m_f;
};

class LeaveFilter : public QObject {
public:
    LeaveFilter(QObject* owner, std::function<void()> f) : QObject(owner), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // A list's own drop-down taking the focus is no leaving of the box (on a desktop
        // without a window manager it even takes the window's activation).
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            !QApplication::activePopupWidget())
            m_f();
        // The control still receives the event, after the action has run, because filters see it
        // first.
        return false;
    }

private:
    std::function<void()> m_f;
};

class SelectOnEntryFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        // Selecting waits until the present event is through: the mouse press that brought the
        // focus would set the cursor and undo a selection made at once. With the box as context,
        // the call is dropped if the box is deleted first.
        if (e->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
};

} // namespace

QLabel* captionFor(QWidget* buddy, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // The buddy link lets a mnemonic in the caption move the focus to the control.
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return l;
}

QLabel* linkLabel(const QString& objectName, const QString& text, std::function<void()> open, QWidget* parent) {
    // The label renders HTML, so the text is escaped: a "<" in it would otherwise start a tag. The
    // "#" merely makes it a link; the click arrives through linkActivated.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(objectName);
    l->setCursor(Qt::PointingHandCursor);
    l->setAccessibleName(text);
    QObject::connect(l, &QLabel::linkActivated, l, [open = std::move(open)] {
        if (open) open();
    });
    return l;
}

void onDoubleClick(QWidget* w, std::function<void()> action) {
    QWidget* target = w;
    // A scroll area gets its mouse events on the viewport, so the filter must sit there, though
    // `w` still owns it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    target->installEventFilter(new DoubleClickFilter(w, std::move(action)));
}

void onLeave(QWidget* w, std::function<void()> action) { w->installEventFilter(new LeaveFilter(w, std::move(action))); }

void selectOnEntry(QLineEdit* box) { box->installEventFilter(new SelectOnEntryFilter(box)); }

QLineEdit* textBox(const QString& objectName, int maxLength, const QString& tip, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    // A length of 0 keeps QLineEdit's own limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (!tip.isEmpty()) e->setToolTip(tip);
    return e;
}

QLineEdit* moneyBox(const QString& objectName, const QString& tip, Money max, bool selectAll, QWidget* parent) {
    const QString whole = QString::number(max.raw() / 10000);
    auto* e = textBox(objectName, 0, tip, parent);
    e->setAlignment(Qt::AlignRight);
    // The digits with their thousands separators, two decimals, a symbol and a sign. What is
    // typed is read when the box is left: text that is no amount is refused there with a
    // message and kept in the box, never dropped key by key.
    const int digits = int(whole.size());
    // For a largest amount with 7 whole digits this gives 7 + 2 + 12 = 21 characters: the digits,
    // two separators and the room for the rest.
    e->setMaxLength(digits + (digits - 1) / 3 + 12);
    if (selectAll) selectOnEntry(e);
    return e;
}

QLineEdit* percentBox(const QString& objectName, const QString& tip, QWidget* parent) {
    auto* e = textBox(objectName, 6, tip, parent);
    e->setAlignment(Qt::AlignRight);
    // Each part is optional, so half-typed text such as "7." passes. At most two digits may stand
    // before the point, so 100 cannot be typed; the longest entry, "99.99%", fills the six
    // characters.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}(\\.[0-9]{0,2})?%?")), e));
    selectOnEntry(e);
    return e;
}

QComboBox* listBox(const QString& objectName, const QString& tip, const QStringList& headers,
                   const QList<int>& widths, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(objectName);
    if (!tip.isEmpty()) c->setToolTip(tip);
    auto* model = new QStandardItemModel(0, int(headers.size()), c);
    model->setHorizontalHeaderLabels(headers);
    c->setModel(model);
    auto* view = new QTreeView;
    view->setRootIsDecorated(false);
    // all_of is true for an empty list as well, so no headers at all also hides the header line.
    view->setHeaderHidden(std::all_of(headers.begin(), headers.end(), [](const QString& h) { return h.isEmpty(); }));
    view->header()->setStretchLastSection(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The combo box takes ownership of the view, which is why it was created without a parent.
    c->setView(view);
    // The closed box keeps a width of about 14 characters whatever its entries are; only the
    // drop-down grows with them.
    c->setMinimumContentsLength(14);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The columns at their widths, or as wide as their widest entry and header; the
    // drop-down as wide as all of them.
    auto fit = [c, view, widths] {
        int width = 0;
        for (int col = 0; col < c->model()->columnCount(); ++col) {
            if (col < widths.size()) {
                view->setColumnWidth(col, widths[col]);
            } else {
                view->resizeColumnToContents(col);
                view->setColumnWidth(col, qMax(view->columnWidth(col), view->header()->sectionSizeHint(col)) + 12);
            }
            width += view->columnWidth(col);
        }
        // Sideways scrolling is off, so room for the vertical scroll bar and both frame edges is
        // added; otherwise the last column would be partly covered.
        view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth());
    };
    // Widths follow inserted rows and resets. An entry whose text is changed in place sets off
    // neither signal and leaves them as they are.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, c, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, c, fit);
    fit();
    return c;
}

// Takes amounts from zero to `max`, both included. A `max` of zero takes nothing but zero here,
// unlike BindOptions::maxAmount, where it means no limit.
bool parseMoneyEntry(const QString& text, Money max, Money* out) {
    Money m;
    if (!parseTypedAmount(text, &m) || m > max || m < Money()) return false;
    *out = m;
    return true;
}

bool parsePercentEntry(const QString& text, double max, double* out) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    // Trimmed again for entries like "7.5 %", where a blank is left once the sign is gone.
    t = t.trimmed();
    // An empty box or a lone "%" counts as 0.
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const double p = t.toDouble(&ok);
    // Kept to hundredths: a percentage typed finer is refused, not rounded. "nan" and "inf"
    // read as numbers too, but are no percentage.
    if (!ok || !std::isfinite(p) || p < 0 || p > max || table::decimalsOf(Value(p)) > 2) return false;
    *out = p;
    return true;
}

QString currencySymbol() {
    const QString s = QLocale().currencySymbol(QLocale::CurrencySymbol);
    return s.isEmpty() ? QStringLiteral("$") : s;
}

QString percentText(double percent) {
    // Two decimals, as the boxes' mask has them; a rate stored with a third decimal
    // ("7.125") shows it rather than a rounded rate that is not the one applied.
    const QString three = QString::number(percent, 'f', 3);
    // 7.5 is first "7.500", loses one zero and reads "7.50%"; 7.125 does not end in a zero and
    // stays "7.125%".
    return (three.endsWith(QLatin1Char('0')) ? three.chopped(1) : three) + QLatin1Char('%');
}

ItemHeader::ItemHeader(const QString& nameObject, const QString& idObject, const QString& nameCaption, QWidget* parent)
    : QWidget(parent) {
    m_name = textBox(nameObject, 0, QString(), this);
    m_id = textBox(idObject, 0, QString(), this);
    for (QLineEdit* e : {m_name, m_id}) {
        e->setReadOnly(true);
        // A read-only box would still be a tab stop and take clicks; without a focus policy the
        // user passes over both boxes.
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(captionFor(m_name, nameCaption, this));
    lay->addWidget(m_name, 2);
    m_idCaption = captionFor(m_id, QStringLiteral("ID#"), this);
    lay->addWidget(m_idCaption);
    lay->addWidget(m_id, 1);
}

void ItemHeader::show(const QString& name, const QString& id, const QString& idCaption) {
    m_idCaption->setText(idCaption);
    // captionFor set the accessible name only once, so a new caption has to be handed on here.
    m_id->setAccessibleName(idCaption);
    m_name->setText(name.left(25));
    m_id->setText(id);
}

namespace {
// The status bar of the application window the box stands in or over.
QStatusBar* statusBarOf(QWidget* box) {
    // parentWidget() leads from a dialog to the window that owns it, so a box in a dialog finds
    // the main window behind it.
    for (QWidget* w = box; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w)) return main->statusBar();
    // A dialog without a parent gets the first visible main window; with none there is no bar, and
    // the caller must check for null.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible()) return main->statusBar();
    return nullptr;
}

class StatusTipFilter : public QObject {
public:
    StatusTipFilter(QWidget* box, const QString& tip) : QObject(box), m_tip(tip) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (QStatusBar* bar = statusBarOf(static_cast<QWidget*>(watched))) {
                if (event->type() == QEvent::FocusIn) bar->showMessage(m_tip);
                else bar->clearMessage();
            }
        }
        return false;
    }

private:
    QString m_tip;
};
} // namespace

void statusTipOnFocus(QWidget* box, const QString& tip) {
    // The status tip serves the mouse hovering over the box, the filter below the keyboard focus.
    box->setStatusTip(tip);
    box->installEventFilter(new StatusTipFilter(box, tip));
}

void limitLength(QPlainTextEdit* box, int maxLength) {
    if (maxLength <= 0) return;
    // QPlainTextEdit has no maximum length of its own, so the text is cut back after each change.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        const int excess = int(text.size()) - maxLength;
        if (excess <= 0) return;
        // What was just typed or pasted ends at the cursor: its last characters go.
        QTextCursor c = box->textCursor();
        const int end = c.position();
        // With a limit of 10, pasting 5 characters at position 3 of an 8-character text gives 13
        // with the cursor at 8: positions 5 to 7 go, and the old text stays whole. The bound of 0
        // covers a cursor nearer the start than the excess, as after text set by the program.
        const int from = qMax(0, end - excess);
        c.setPosition(from);
        c.setPosition(from + excess, QTextCursor::KeepAnchor);
        // This emits textChanged again; the nested call finds no excess and returns.
        c.removeSelectedText();
        box->setTextCursor(c);
    });
}

} // namespace hl
