/*
 * Lets the user pick a day from a month sheet of 42 buttons. The monthgrid functions do the
 * arithmetic between dates and button numbers, and DatePicker does the showing. The arrows, the
 * month list and the year box all end in moveBy(), which hands a new date to setdate(), the one
 * place that redraws the sheet. m_focusdate is the date on show, while m_selecteddate is set when
 * a day is clicked.
 */
#include "shell/calendar.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace hl {

namespace monthgrid {
// Answers 1 for Sunday to 7 for Saturday, matching the columns. A month starting on Wednesday
// gives 3 % 7 + 1 = 4, one starting on Sunday 7 % 7 + 1 = 1.
int firstWeekday(const QDate& d) {
    return QDate(d.year(), d.month(), 1).dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
}

// With the first on a Wednesday and 31 days, buttons 4 to 34 carry the days and the rest a single
// space. The latest possible end is button 37, so 42 always suffice. Days are padded to two
// characters, so day 1 is " 1" and cannot be mistaken for a blank.
QStringList captions(const QDate& d) {
    const int ndow = firstWeekday(d), ndim = d.daysInMonth();
    QStringList out;
    for (int i = 1; i <= 42; ++i)
        out << ((i >= ndow && i <= ndim + ndow - 1) ? QStringLiteral("%1").arg(i - ndow + 1, 2) : QStringLiteral(" "));
    return out;
}

int buttonOf(const QDate& d) { return d.day() + firstWeekday(d) - 1; }

// addMonths() shortens the day where the target month lacks it: 31 January plus one month is the
// last day of February. Going back one month then keeps that day and does not return to the 31st.
QDate moveMonths(const QDate& d, int months) { return d.addMonths(months); }

// The inverse of buttonOf(). With a first weekday of 4, button 18 is day 15, while button 3 gives
// 0 and so an invalid date, the sign of a blank button.
QDate dayOnButton(const QDate& d, int button) {
    const int day = button - firstWeekday(d) + 1;
    if (day < 1 || day > d.daysInMonth()) return QDate();
    return QDate(d.year(), d.month(), day);
}
} // namespace monthgrid

namespace {
constexpr int kFirstYear = 1800;
const char* const kMonths[] = {"1-Jan", "2-Feb", "3-Mar", "4-Apr", "5-May", "6-Jun",
                               "7-Jul", "8-Aug", "9-Sep", "10-Oct", "11-Nov", "12-Dec"};

QPushButton* arrowButton(QWidget* parent, const char* name, QStyle::StandardPixmap pix, const QString& accessible) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(pix));
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the year box would
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

DatePicker::DatePicker(const QDate& start, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SELDATE"));
    setWindowTitle(QStringLiteral("Pick a date - ESC cancels"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    auto* top = new QHBoxLayout;
    auto* yrM = arrowButton(this, "YrSelM", QStyle::SP_ArrowLeft, QStringLiteral("Previous year"));
    auto* yearLabel = new QLabel(QStringLiteral("Year"), this);
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Year"));
    m_year->setInputMask(QStringLiteral("9999"));
    m_year->setMaximumWidth(60);
    m_year->installEventFilter(this);
    yearLabel->setBuddy(m_year);
    auto* yrP = arrowButton(this, "YrSelP", QStyle::SP_ArrowRight, QStringLiteral("Next year"));
    auto* moM = arrowButton(this, "MoSelM", QStyle::SP_ArrowLeft, QStringLiteral("Previous month"));
    auto* monthLabel = new QLabel(QStringLiteral("Month"), this);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("Month"));
    for (const char* m : kMonths) m_month->addItem(QString::fromLatin1(m));
    m_month->setMaxVisibleItems(12);
    monthLabel->setBuddy(m_month);
    auto* moP = arrowButton(this, "MoSelP", QStyle::SP_ArrowRight, QStringLiteral("Next month"));
    top->addWidget(yrM);
    top->addWidget(yearLabel);
    top->addWidget(m_year);
    top->addWidget(yrP);
    top->addSpacing(12);
    top->addWidget(moM);
    top->addWidget(monthLabel);
    top->addWidget(m_month);
    top->addWidget(moP);

    auto* dom = new QWidget(this);
    dom->setObjectName(QStringLiteral("DOM"));
    auto* grid = new QGridLayout(dom);
    grid->setSpacing(2);
    const QStringList days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(days[c], dom);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, c);
    }
    for (int i = 1; i <= 42; ++i) {
        auto* b = new QPushButton(dom);
        b->setObjectName(QStringLiteral("b%1").arg(i));
        b->setFixedSize(40, 30);
        b->setAutoDefault(false);
        // Row 0 holds the weekday names. Button 18 lands in row 1 + 17 / 7 = 3 and column 17 % 7 =
        // 3, under "Wed".
        grid->addWidget(b, 1 + (i - 1) / 7, (i - 1) % 7);
        connect(b, &QPushButton::clicked, this, [this, i] { dayClicked(i); });
        m_buttons << b;
    }

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(dom);

    connect(yrM, &QPushButton::clicked, this, [this] { moveBy(-12); });
    connect(yrP, &QPushButton::clicked, this, [this] { moveBy(12); });
    connect(moM, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(moP, &QPushButton::clicked, this, [this] { moveBy(1); });
    // The activated signal comes from a user's choice and not from setCurrentIndex(), so setdate()
    // does not trigger it again. Choosing October (index 9) while March is shown moves by 9 + 1 -
    // 3 = 7 months.
    connect(m_month, &QComboBox::activated, this, [this](int index) { moveBy(index + 1 - m_focusdate.month()); });

    // Must come last, since setdate() writes into the year box, the month list and all the
    // buttons.
    setdate(start.isValid() ? start : QDate::currentDate());
}

// The result of exec() is not looked at: the caller learns the choice from the date alone.
QDate DatePicker::pick(QWidget* parent, const QDate& start) {
    DatePicker p(start, parent);
    p.exec();
    return p.selecteddate();
}

// Expects a valid date, as the button index is computed from it. The list counts from 0 and the
// buttons from 1, hence the - 1 when the day gets the focus.
void DatePicker::setdate(const QDate& d) {
    m_year->setText(QString::number(d.year()));
    m_month->setCurrentIndex(d.month() - 1);
    m_ndim = d.daysInMonth();
    m_ndow = monthgrid::firstWeekday(d);
    m_newstring = monthgrid::captions(d);
    for (int i = 0; i < 42; ++i) {
        m_buttons[i]->setText(m_newstring[i]);
        m_buttons[i]->setAccessibleName(m_newstring[i].trimmed());
        m_buttons[i]->setFlat(m_newstring[i] == QLatin1String(" "));
    }
    m_buttons[monthgrid::buttonOf(d) - 1]->setFocus();
    m_focusdate = d;
}

void DatePicker::moveBy(int months) {
    // A move of 0, as when the month already shown is chosen again, just returns the focus to the
    // current day.
    if (months != 0) setdate(monthgrid::moveMonths(m_focusdate, months));
    else m_buttons[monthgrid::buttonOf(m_focusdate) - 1]->setFocus();
}

void DatePicker::dayClicked(int button) {
    const QDate d = monthgrid::dayOnButton(m_focusdate, button);
    if (!d.isValid()) {
        m_buttons[monthgrid::buttonOf(m_focusdate) - 1]->setFocus();
        return;
    }
    m_focusdate = d;
    m_selecteddate = d;
    accept();
}

bool DatePicker::leaveYearBox() {
    bool ok = false;
    const int year = m_year->text().trimmed().toInt(&ok);
    if (!ok || year < kFirstYear) {
        // The focus is still on its way to another widget, so taking it back waits for the next
        // turn of the event loop.
        QTimer::singleShot(0, m_year, [this] { m_year->setFocus(); m_year->selectAll(); });
        return false;
    }
    // Going from 2024 to 2021 is a move of 12 * -3 = -36 months, so 29 February becomes 28
    // February. An unchanged year redraws nothing and lets the focus go where the user sent it.
    if (year != m_focusdate.year()) moveBy(12 * (year - m_focusdate.year()));
    return true;
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_year) {
        // Selecting at once would be undone by the mouse press that brought the focus, so it is
        // delayed. The isVisible() test skips the year check when the focus is lost because the
        // dialog is closing.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, m_year, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut && isVisible()) leaveYearBox();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace hl
