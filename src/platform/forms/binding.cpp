/*
 * Ties form controls to table fields, or to a getter and setter pair, and carries values both
 * ways. show() fills a control and records the text it put there; a control whose text differs
 * from that record counts as edited. Leaving a control, or choosing in a list or check box, leads
 * through commit() to write(), which parses the text, stores it and shows the stored value again.
 * Moves and changes of a table come back through refreshAlias(). A refused entry keeps its text,
 * gets the focus back and is tried again first by commitFocus().
 */
#include "platform/forms/binding.h"
#include "platform/forms/rowlocks.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include "platform/core/dates.h"
#include "platform/core/guard.h"
#include "platform/core/money.h"
#include "platform/core/text.h"
#include "platform/forms/controls.h"
#include "platform/forms/datebox.h"
#include "platform/forms/focuscolors.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"

namespace hl {

namespace {
// An amount as typed or as shown, without the box's currency symbol.
QString withoutCurrency(QString t, const QString& symbol) {
    // Every occurrence goes, wherever it stands: with the symbol "$", both "$ 12.50" and "12.50 $"
    // become "12.50".
    if (!symbol.isEmpty()) t.remove(symbol);
    return t.trimmed();
}
} // namespace

// One bound control. The pointer turns null when the control is destroyed while the binding itself
// stays in the list, so code that walks the bindings must test it. Alias and field are kept in
// lower case, and lookups by alias compare against that form.
struct FormBinder::Binding {
    QPointer<QWidget> w;
    Kind kind;
    QString alias;
    QString field;
    Options o;
    QString shown;     // what the control showed when it was last filled from the table
    int decimals = 0;
    std::function<Value()> get;                // a value outside the tables: its reader
    std::function<void(const Value&)> set;     // and its writer
};

FormBinder::FormBinder(Workspace& ws, Ui& ui, QObject* parent) : QObject(parent), m_ws(ws), m_ui(ui) {
    // A control may be bound before its table is open; this signal fills it later.
    connect(&m_ws, &Workspace::opened, this, &FormBinder::tableOpened);
}

FormBinder::~FormBinder() { qDeleteAll(m_bindings); }

void FormBinder::bindText(QLineEdit* w, const QString& a, const QString& f, const Options& o) { add(w, Kind::Text, a, f, o); }
void FormBinder::bindNumber(QLineEdit* w, const QString& a, const QString& f, const Options& o) { add(w, Kind::Number, a, f, o); }
void FormBinder::bindMoney(QLineEdit* w, const QString& a, const QString& f, const Options& o) { add(w, Kind::Money, a, f, o); }
void FormBinder::bindDate(QLineEdit* w, const QString& a, const QString& f, const Options& o) { add(w, Kind::Date, a, f, o); }
void FormBinder::bindDateTime(QLineEdit* w, const QString& a, const QString& f, const Options& o) {
    // Forced whatever the caller asked for: write() stores nothing for this kind, so typing here
    // would be lost.
    Options ro = o;
    ro.readOnly = true;
    ro.focusColors = false;
    add(w, Kind::DateTime, a, f, ro);
}
void FormBinder::bindMemo(QPlainTextEdit* w, const QString& a, const QString& f, const Options& o) { add(w, Kind::Memo, a, f, o); }
void FormBinder::bindList(QComboBox* w, const QString& a, const QString& f, const Options& o) {
    Options lo = o;
    lo.focusColors = false;
    add(w, Kind::List, a, f, lo);
}
void FormBinder::bindCheck(QCheckBox* w, const QString& a, const QString& f, const Options& o) {
    Options lo = o;
    lo.focusColors = false;
    add(w, Kind::Logical, a, f, lo);
}

void FormBinder::bindValue(QLineEdit* w, Kind kind, std::function<Value()> get, std::function<void(const Value&)> set,
                           const Options& o) {
    add(w, kind, QString(), QString(), o, std::move(get), std::move(set));
}

void FormBinder::add(QWidget* w, Kind kind, const QString& alias, const QString& field, const Options& o,
                     std::function<Value()> get, std::function<void(const Value&)> set) {
    auto* b = new Binding{w, kind, alias.toLower(), field.toLower(), o, {}, 0, std::move(get), std::move(set)};
    m_bindings.append(b);
    // The table may not be open yet. Limits then come from the options alone, and a number box
    // without a digits option takes 10 digits.
    WorkArea* wa = m_ws.find(b->alias);
    const FieldDef* fd = wa ? wa->field(b->field) : nullptr;
    if (fd) b->decimals = fd->dec;

    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setReadOnly(o.readOnly);
        if (kind == Kind::Text) {
            const int max = o.maxLength > 0 ? o.maxLength : (fd ? fd->width : 0);
            if (max > 0) le->setMaxLength(max);
        } else if (kind == Kind::Number) {
            // The field width includes the decimal point. Width 8 with 2 decimals leaves 8 - 3 = 5
            // digits before it, so "-12345.67" passes the pattern and "123456" does not.
            int digits = o.digits > 0 ? o.digits : (fd ? fd->width - (fd->dec ? fd->dec + 1 : 0) : 10);
            QString re = QStringLiteral("-?\\d{0,%1}").arg(qMax(1, digits));
            if (b->decimals > 0) re += QStringLiteral("([.,]\\d{0,%1})?").arg(b->decimals);
            le->setValidator(new QRegularExpressionValidator(QRegularExpression(re), le));
            le->setAlignment(Qt::AlignRight);
        } else if (kind == Kind::Money || kind == Kind::Percent) {
            le->setAlignment(Qt::AlignRight);
        }
        if (o.commitOnReturn) connect(le, &QLineEdit::returnPressed, this, [this, w] { commit(w); });
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        // A multi-line box on a character field stops at the field's width, as a one-line
        // box does; on a memo field only a length given stops it.
        const int max = o.maxLength > 0 ? o.maxLength : (fd && !fd->isMemo() ? fd->width : 0);
        limitLength(pe, max);
    }
    if (o.focusColors && kind != Kind::List && kind != Kind::Logical && !o.readOnly)
        FocusColors::install(w, m_get, m_lost);
    w->installEventFilter(this);

    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // This signal comes only from a choice by the user, so filling the list in show() does not
        // commit it.
        connect(cb, &QComboBox::activated, this, [this, w] { commit(w); });
    } else if (auto* ck = qobject_cast<QCheckBox*>(w)) {
        connect(ck, &QCheckBox::clicked, this, [this, w] { commit(w); });
    }
    // A value with its own getter has no table to follow; refresh() is what fills it again.
    if (!b->get) watch(b->alias);
    show(*b);
}

void FormBinder::watch(const QString& alias) {
    WorkArea* wa = m_ws.find(alias);
    if (!wa) return;
    // A second pair of connections to the same work area would refill its controls twice for each
    // signal.
    for (const auto& p : m_watched)
        if (p == wa) return;
    m_watched.append(QPointer<QObject>(wa));
    const QString a = alias;
    // Another row replaces whatever the controls hold, typed text included. A change signalled
    // without a move spares a control the user has edited.
    connect(wa, &WorkArea::moved, this, [this, a] { refreshAlias(a, true); });
    connect(wa, &WorkArea::changed, this, [this, a] { refreshAlias(a, false); });
}

void FormBinder::tableOpened(const QString& alias) {
    const QString a = alias.toLower();
    bool ours = false;
    for (auto* b : m_bindings) ours |= b->alias == a;
    if (!ours) return;
    // A work area that was closed and destroyed leaves a null pointer here; the reopened table is
    // a new object and needs its own connections.
    m_watched.removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
    watch(a);
    refreshAlias(a, true);
}

FormBinder::Binding* FormBinder::find(const QWidget* w) const {
    for (auto* b : m_bindings)
        if (b->w == w) return b;
    return nullptr;
}

bool FormBinder::isBound(const QWidget* w) const { return find(w) != nullptr; }

void FormBinder::setTakesTyping(const QString& alias, bool on) {
    for (auto* b : m_bindings) {
        if (!b->w || b->alias != alias.toLower()) continue;
        // A control bound as read-only stays so even when typing is switched on for its table.
        const bool readOnly = b->o.readOnly || !on;
        if (auto* le = qobject_cast<QLineEdit*>(b->w))
            le->setReadOnly(readOnly);
        else if (auto* pt = qobject_cast<QPlainTextEdit*>(b->w))
            pt->setReadOnly(readOnly);
        else if (auto* cb = qobject_cast<QComboBox*>(b->w))
            cb->setEnabled(on);
    }
}

QString FormBinder::display(Kind kind, const Value& v, bool blankZero) {
    switch (kind) {
    case Kind::Text:
    case Kind::Memo:
    case Kind::List: return text::rtrim(v.toText());
    case Kind::Number: {
        if (v.isNull()) return QString();
        if (blankZero && v.toDouble() == 0) return QString();
        if (v.kind() == Value::Kind::Number) {
            const double d = v.toDouble();
            // Whole numbers lose their decimals: 5.00 shows as "5", while 2.5 fails this test and
            // takes the general text form below.
            if (d == double(qint64(d))) return QString::number(qint64(d));
        }
        return v.toText().trimmed();
    }
    case Kind::Money: return v.toMoney().toString(2);
    case Kind::Percent: return percentText(v.toDouble());
    case Kind::Date: return dates::format(v.toDate());
    case Kind::DateTime: {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? dates::format(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss AP"))
                           : QString();
    }
    case Kind::Logical: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

QString FormBinder::controlText(const Binding& b) const {
    if (auto* le = qobject_cast<QLineEdit*>(b.w)) return le->text();
    if (auto* pt = qobject_cast<QPlainTextEdit*>(b.w)) return pt->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(b.w)) return cb->currentText();
    if (auto* ck = qobject_cast<QCheckBox*>(b.w)) return ck->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

void FormBinder::show(Binding& b) {
    if (!b.w) return;
    Value v;
    if (b.get) {
        // With the table closed, no current row or no such field, the value stays empty and the
        // control is filled from that.
        v = b.get();
    } else if (WorkArea* wa = m_ws.find(b.alias); wa && !wa->eof() && wa->fieldIndex(b.field) >= 0) {
        v = wa->value(b.field);
    }
    QString t = display(b.kind, v, b.o.blankZero);
    if (b.kind == Kind::Money && !b.o.currency.isEmpty()) t = typedAmountText(v.toMoney(), b.o.currency);
    // This must be the very text given to the control, since commit() and the refreshes detect an
    // edit by comparing the two.
    b.shown = t;
    // Filling the control must not look like user input to whatever listens to its signals.
    const QSignalBlocker block(b.w);
    if (auto* le = qobject_cast<QLineEdit*>(b.w)) {
        // The start of a new value is shown; a box being typed in keeps its cursor.
        if (le->text() != t) {
            le->setText(t);
            le->setCursorPosition(0);
        } else if (!le->hasFocus()) {
            le->setCursorPosition(0);
        }
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(b.w)) {
        if (pt->toPlainText() != t) pt->setPlainText(t);
    } else if (auto* cb = qobject_cast<QComboBox*>(b.w)) {
        // The whole entry must match, case included, so a stored "oak" is not shown as the list's
        // "Oak". An empty text that the list lacks gives -1, which selects nothing.
        int i = cb->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i < 0 && !t.isEmpty()) {
            // A stored entry that the list no longer holds is still shown as it is.
            cb->insertItem(0, t);
            i = 0;
        }
        cb->setCurrentIndex(i);
    } else if (auto* ck = qobject_cast<QCheckBox*>(b.w)) {
        ck->setChecked(v.toBool());
    }
}

void FormBinder::refresh(bool discard) {
    for (auto* b : m_bindings) {
        // Without discard, a control whose text differs from what it was last given keeps the
        // user's typing.
        if (!discard && b->w && controlText(*b) != b->shown) continue;
        show(*b);
    }
}

void FormBinder::refreshAlias(const QString& alias, bool discard) {
    if (m_writing && !discard) return;  // our own write: the written control shows itself afterwards
    for (auto* b : m_bindings) {
        if (b->alias != alias) continue;
        if (!discard && b->w && controlText(*b) != b->shown) continue;
        show(*b);
    }
}

bool FormBinder::write(Binding& b) {
    WorkArea* wa = b.set ? nullptr : m_ws.find(b.alias);
    // Without a row there is nowhere to store the text: the control is refilled and success is
    // reported, so the user is not held in the box.
    if (!b.set && (!wa || wa->eof())) {
        show(b);
        return true;
    }
    const QString t = controlText(b);
    Value v;
    switch (b.kind) {
    case Kind::Text:
    case Kind::Memo:
    case Kind::List: v = Value(t); break;
    case Kind::Number: {
        QString n = t.trimmed();
        // Both decimal signs are accepted: "12,5" is read as 12.5. An empty box or a lone minus
        // counts as 0, but a lone comma passes the pattern of a decimal field and is refused here.
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        if (n.isEmpty() || n == QLatin1String("-")) n = QStringLiteral("0");
        bool ok = false;
        const double d = n.toDouble(&ok);
        if (!ok) {
            m_ui.message(QStringLiteral("Please enter a number."), QStringLiteral("Entry not saved"), Icon::Warning);
            return false;
        }
        v = b.decimals > 0 ? Value(d) : Value(qint64(d));
        break;
    }
    case Kind::Money: {
        Money m;
        // A maximum above zero selects the parser that takes this limit; otherwise the currency
        // symbol is removed before parsing.
        const bool ok = b.o.maxAmount > Money() ? parseMoneyEntry(t, b.o.maxAmount, &m)
                                                : parseTypedAmount(withoutCurrency(t, b.o.currency), &m);
        if (!ok) {
            m_ui.message(QStringLiteral("Please enter an amount, such as 12.50."), QStringLiteral("Entry not saved"),
                         Icon::Warning);
            return false;
        }
        v = Value(m);
        break;
    }
    case Kind::Percent: {
        double p = 0;
        if (!parsePercentEntry(t, 99.99, &p)) {
            m_ui.message(QStringLiteral("Please enter a percentage from 0 to 99.99."), QStringLiteral("Entry not saved"),
                         Icon::Warning);
            return false;
        }
        v = Value(p);
        break;
    }
    case Kind::Date: {
        const QDate d = dates::parse(t);
        // A blank box is a valid entry and stores an empty date; only text that does not parse is
        // refused.
        if (!t.trimmed().isEmpty() && !d.isValid()) {
            m_ui.message(dateEntryMessage(), QStringLiteral("Entry not saved"), Icon::Warning);
            return false;
        }
        v = Value(d);
        break;
    }
    case Kind::Logical: v = Value(t == QLatin1String("true")); break;
    case Kind::DateTime: return true;
    }
    if (wa && rowlocks::refusedAsGone(*wa, m_ui)) {
        // Another desktop deleted the row since it was shown: nothing goes into it.
        refreshAlias(b.alias, true);
        // Reported as success, because correcting the text could not help: the refresh has already
        // replaced it.
        return true;
    }
    try {
        // The table may signal a change while the value is being stored. The flag keeps that
        // signal from refilling controls halfway through; a move to another row still does.
        m_writing = true;
        if (b.set) b.set(v);
        else wa->put(b.field, v);
        m_writing = false;
    } catch (const Error& e) {
        m_writing = false;
        m_ui.message(e.message() + QStringLiteral("\n\nYour entry is kept in the box: correct it and leave the box again."),
                     QStringLiteral("Entry not saved"), Icon::Warning);
        return false;
    }
    // Shows the value as stored and renews the recorded text, so a typed "007" turns into "7" and
    // the next commit finds nothing to write.
    show(b);
    // What follows a write runs inside focus events: an error there reaches the error trap
    // and ends only that follow-up.
    ErrorTrap::guard(QStringLiteral("written ") + b.field, [&] {
        emit written(b.w, b.alias, b.field);
        if (b.o.afterWrite) b.o.afterWrite();
    });
    return true;
}

bool FormBinder::commit(QWidget* w) {
    Binding* b = find(w);
    if (!b || !b->w || b->o.readOnly) return true;
    // Passing through a box writes nothing, unless the option asks for a write each time.
    if (controlText(*b) == b->shown && !b->o.writeWhenUnchanged) return true;
    // The flag also covers the follow-up work after a write, so an edited control committed from
    // there is turned away with false.
    if (m_committing) return false;  // a message of this commit took the focus away
    m_committing = true;
    const bool ok = write(*b);
    m_committing = false;
    // Remembered because the focus may be elsewhere by the time commitFocus() runs; an accepted
    // entry clears it.
    m_refused = ok ? nullptr : b->w;
    if (!ok) {
        // The focus is given back from the event loop, once the current focus change is over. The
        // control may be destroyed before then, hence the guarded pointer.
        QPointer<QWidget> target = b->w;
        QTimer::singleShot(0, this, [target] {
            if (!target) return;
            // The message took the activation; without a window manager nothing gives it
            // back, and a box in an inactive window is never told that it is left.
            if (QWidget* window = target->window(); window && !window->isActiveWindow()) window->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        });
    }
    return ok;
}

bool FormBinder::commitFocus() {
    // A refused entry comes first, wherever the focus is now, so a caller cannot go on past it. If
    // its text is back to what was shown, there is nothing left to correct and the refusal is
    // dropped.
    if (m_refused) {
        Binding* r = find(m_refused);
        if (r && controlText(*r) != r->shown) return commit(m_refused);
        m_refused = nullptr;
    }
    // The focus may be in an inner part of a bound control, such as the line edit of an editable
    // combo box, so the search climbs through the parents. Without a bound control in focus there
    // is nothing to commit.
    QWidget* f = QApplication::focusWidget();
    while (f && !isBound(f)) f = f->parentWidget();
    return f ? commit(f) : true;
}

bool FormBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* w = static_cast<QWidget*>(watched);
        // A completion list or a drop-down opening over the box is no leaving of it: the
        // user is still typing there (on a desktop without a window manager the list even
        // takes the window's activation).
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || QApplication::activePopupWidget()) return false;
        if (find(w)) commit(w);
    } else if (event->type() == QEvent::FocusIn) {
        // The selection waits until the box has handled the event itself, since a mouse click
        // would otherwise place the cursor and undo it.
        if (auto* b = find(static_cast<QWidget*>(watched)); b && b->o.selectAllOnEntry)
            if (auto* le = qobject_cast<QLineEdit*>(b->w)) QTimer::singleShot(0, le, &QLineEdit::selectAll);
    }
    // The event is passed on in every case, so the control still does its own focus handling.
    return false;
}

} // namespace hl
