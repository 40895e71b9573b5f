#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include "platform/core/money.h"

class QWidget;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QPlainTextEdit;

namespace hl {

class Workspace;
class WorkArea;
class Ui;
class Value;

// How one control is bound (see FormBinder).
struct BindOptions {
    int maxLength = 0;          // text: at most this many characters (0: the field's width)
    int digits = 0;             // number: at most this many digits (0: the field's width)
    bool blankZero = false;     // number: 0 is shown as an empty box
    bool focusColors = true;    // text, number, money and date boxes take the focus colours
    bool selectAllOnEntry = false;
    bool readOnly = false;
    bool commitOnReturn = false;  // text boxes: Return writes the box as leaving it does
    bool writeWhenUnchanged = false;  // leaving the box writes it also when nothing was typed
    QString currency;             // money: the symbol shown in front of the amount
    Money maxAmount;              // money: the largest amount taken (0: any)
    std::function<void()> afterWrite;  // runs after the field was written
};

// Binds entry controls to fields of the current record of open tables. A control shows
// its field of the table's current row; what the user types reaches the table when the
// control is left (or, for lists and check boxes, when a choice is made). Every control
// bound to a table is shown again when that table's current row moves or one of its
// fields changes, whichever window moved or changed it, so all windows on one table show
// the same row.
//
// A write that the table refuses (a text too long, a character the code page cannot hold,
// a number too wide, a lock another desktop holds) shows a message and keeps the user's
// text in the control, which keeps the focus: nothing is half-written and nothing is lost.
//
// Commands first call commitFocus(): a command run from an Alt key or a menu leaves the
// focus where it is, so the control with the focus is written before the command acts.
class FormBinder : public QObject {
    Q_OBJECT
public:
    enum class Kind { Text, Number, Money, Percent, Date, DateTime, Memo, List, Logical };

    using Options = BindOptions;

    FormBinder(Workspace& ws, Ui& ui, QObject* parent = nullptr);
    ~FormBinder() override;

    void setFocusColors(const QColor& get, const QColor& lost) { m_get = get; m_lost = lost; }

    void bindText(QLineEdit* w, const QString& alias, const QString& field, const Options& o = {});
    void bindNumber(QLineEdit* w, const QString& alias, const QString& field, const Options& o = {});
    void bindMoney(QLineEdit* w, const QString& alias, const QString& field, const Options& o = {});
    void bindDate(QLineEdit* w, const QString& alias, const QString& field, const Options& o = {});
    void bindDateTime(QLineEdit* w, const QString& alias, const QString& field, const Options& o = {});
    void bindMemo(QPlainTextEdit* w, const QString& alias, const QString& field, const Options& o = {});
    // A drop-down list whose entries the caller fills; the chosen entry's text is stored.
    void bindList(QComboBox* w, const QString& alias, const QString& field, const Options& o = {});
    void bindCheck(QCheckBox* w, const QString& alias, const QString& field, const Options& o = {});
    // A text box bound to a value that lives outside the tables (the state object, say):
    // `get` gives what the box shows, `set` takes what the user typed, read as `kind`
    // (Text, Number, Money, Percent or Date) when the box is left. `set` may throw hl::Error
    // to refuse it. The box is shown again from `get` on refresh().
    void bindValue(QLineEdit* w, Kind kind, std::function<Value()> get, std::function<void(const Value&)> set,
                   const Options& o = {});

    // Shows every bound control from its table's current row (controls with unsaved
    // typing keep it unless `discard`).
    void refresh(bool discard = true);
    void refreshAlias(const QString& alias, bool discard);
    // Writes the control with the focus when it was changed. Answers false when the table
    // refused the value (the message was shown, the text kept).
    bool commitFocus();
    // Writes one bound control when it was changed.
    bool commit(QWidget* w);
    bool isBound(const QWidget* w) const;
    // Whether the controls bound to fields of `alias` take typing (a list: a choice); a
    // control bound read-only never does. Off while the table has no row to keep it.
    void setTakesTyping(const QString& alias, bool on);

    // The text a control shows for a value of its kind (used by grids and tests).
    static QString display(Kind kind, const Value& v, bool blankZero = false);

signals:
    // A bound control's value reached the table.
    void written(QWidget* control, const QString& alias, const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding;
    Binding* find(const QWidget* w) const;
    void add(QWidget* w, Kind kind, const QString& alias, const QString& field, const Options& o,
             std::function<Value()> get = {}, std::function<void(const Value&)> set = {});
    void show(Binding& b);
    bool write(Binding& b);
    QString controlText(const Binding& b) const;
    void watch(const QString& alias);
    void tableOpened(const QString& alias);

    Workspace& m_ws;
    Ui& m_ui;
    QColor m_get = QColor(163, 230, 243), m_lost = QColor(255, 255, 255);
    QList<Binding*> m_bindings;
    QList<QPointer<QObject>> m_watched;
    bool m_writing = false;
    bool m_committing = false;
    // The control whose last write was refused, while it keeps its unsaved text: a command
    // started by a click that took the focus away must not run past it.
    QPointer<QWidget> m_refused;
};

} // namespace hl
