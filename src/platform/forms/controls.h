#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include "platform/core/money.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace hl {

class WorkArea;

// The control kit every screen builds its entry controls from.


// A caption label for an entry control: its buddy (its hot key moves the focus there), and
// the control's accessible name.
QLabel* captionFor(QWidget* buddy, const QString& text, QWidget* parent = nullptr);

// Runs `action` on a double click of `w` (the click is not passed on; a text edit's
// viewport is watched for it).
void onDoubleClick(QWidget* w, std::function<void()> action);
// A label drawn as a link ("Help me with this screen") that runs `open` when clicked; its
// text is also its accessible name.
QLabel* linkLabel(const QString& objectName, const QString& text, std::function<void()> open,
                  QWidget* parent = nullptr);
// Runs `action` whenever `w` loses the focus, except to its own drop-down list (after the
// control's own handling).
void onLeave(QWidget* w, std::function<void()> action);
// The box's text is selected whenever the box is entered.
void selectOnEntry(QLineEdit* box);

// The box's status tip also shows in the application window's status bar while the box
// has the focus (not only under the mouse pointer); leaving the box clears it.
void statusTipOnFocus(QWidget* box, const QString& tip);

// A multi-line box that takes at most `maxLength` characters, as a one-line box with its
// maximum length does: typing stops there and a paste is cut to what fits.
void limitLength(QPlainTextEdit* box, int maxLength);

// A text box named `objectName` with its tooltip, at most `maxLength` characters (0: no limit).
QLineEdit* textBox(const QString& objectName, int maxLength, const QString& tip, QWidget* parent = nullptr);
// A right-aligned amount box for amounts up to `max`; what it holds is read by
// parseMoneyEntry when it is left. Its text is selected on entry unless `selectAll` is false.
QLineEdit* moneyBox(const QString& objectName, const QString& tip, Money max, bool selectAll = true,
                    QWidget* parent = nullptr);
// A right-aligned percentage box for 0 .. 99.99, the sign optional; selected on entry.
QLineEdit* percentBox(const QString& objectName, const QString& tip, QWidget* parent = nullptr);
// A drop-down list with a column per entry of `headers` (all empty: no header row). Its
// drop-down shows every column whole: at `widths` pixels where given, else as wide as its
// widest entry, and never narrower than the box.
QComboBox* listBox(const QString& objectName, const QString& tip, const QStringList& headers,
                   const QList<int>& widths = {}, QWidget* parent = nullptr);

// What an amount box holds (parseTypedAmount): false (and `out` unchanged) for text that is
// no amount, a negative amount or one beyond `max`.
bool parseMoneyEntry(const QString& text, Money max, Money* out);
// What a percentage box holds: the empty box is 0; false for text that is no number or
// lies outside 0 .. `max`.
bool parsePercentEntry(const QString& text, double max, double* out);
// A percentage as the boxes show it: "7.25%", "7.125%" for a rate stored with three decimals.
QString percentText(double percent);
// The currency symbol amount boxes show on the left: the system's, "$" where it has none.
QString currencySymbol();

// The current item's name (its first 25 characters) and ID, read-only and outside the tab
// order, at the top of an item tab, with the user's caption of the ID.
class ItemHeader : public QWidget {
    Q_OBJECT
public:
    // The boxes' object names, and the name's caption.
    ItemHeader(const QString& nameObject, const QString& idObject, const QString& nameCaption,
               QWidget* parent = nullptr);
    void show(const QString& name, const QString& id, const QString& idCaption);
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* idBox() const { return m_id; }
    QLabel* idCaption() const { return m_idCaption; }

private:
    QLineEdit* m_name;
    QLineEdit* m_id;
    QLabel* m_idCaption;
};

} // namespace hl
