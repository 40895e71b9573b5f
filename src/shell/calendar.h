#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace hl {

// The month grid of the date picker: six rows of seven day buttons, Sunday first.
namespace monthgrid {
// Weekday of the first day of d's month: 1 = Sunday .. 7 = Saturday.
int firstWeekday(const QDate& d);
// The 42 button captions: the day number right-aligned in two characters on the buttons
// of the month, a single blank on the others.
QStringList captions(const QDate& d);
// The button (1..42) of d's day.
int buttonOf(const QDate& d);
// d moved by whole months; a day the target month lacks becomes its last day.
QDate moveMonths(const QDate& d, int months);
// The day on button i of d's month, or an invalid date for a blank button.
QDate dayOnButton(const QDate& d, int button);
} // namespace monthgrid

// `cal`: the modal date picker. pick() answers the picked date, or a null date when
// the picker was closed with Esc (the caller then keeps its own date).
class DatePicker : public QDialog {
    Q_OBJECT
public:
    explicit DatePicker(const QDate& start = QDate(), QWidget* parent = nullptr);
    static QDate pick(QWidget* parent = nullptr, const QDate& start = QDate());

    QDate focusdate() const { return m_focusdate; }
    QDate selecteddate() const { return m_selecteddate; }
    int ndow() const { return m_ndow; }
    int ndim() const { return m_ndim; }
    QPushButton* dayButton(int i) const { return m_buttons.at(i - 1); }

    // Shows d's month with the focus on d's day.
    void setdate(const QDate& d);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveBy(int months);
    void dayClicked(int button);
    bool leaveYearBox();

    QDate m_focusdate, m_selecteddate;
    int m_ndow = 1, m_ndim = 31;
    QStringList m_newstring;
    QList<QPushButton*> m_buttons;
    QLineEdit* m_year = nullptr;
    QComboBox* m_month = nullptr;
};

} // namespace hl
