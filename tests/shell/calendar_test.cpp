/*
 * Checks the month arithmetic, the layout of a 42-button month page and the date picker that shows
 * it. The first two are table-driven: a `_data` function supplies rows to the function of the same
 * name, which calls monthgrid without a window. The other tests drive a DatePicker through its
 * named widgets, and buttonOf() turns a date into a button number counted from 1. focusdate()
 * follows the moves, while selecteddate() stays null until a day is picked.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "shell/calendar.h"

using namespace hl;

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void monthArithmetic_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("to");
        QTest::newRow("31 Jan +1, leap") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("31 Jan +1") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
        QTest::newRow("31 Mar -1") << QDate(2023, 3, 31) << -1 << QDate(2023, 2, 28);
        QTest::newRow("31 Mar -1, leap") << QDate(2024, 3, 31) << -1 << QDate(2024, 2, 29);
        QTest::newRow("29 Feb +12") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        QTest::newRow("29 Feb -12") << QDate(2024, 2, 29) << -12 << QDate(2023, 2, 28);
        QTest::newRow("Dec +1 crosses year") << QDate(2023, 12, 15) << 1 << QDate(2024, 1, 15);
        QTest::newRow("Jan -1 crosses year") << QDate(2024, 1, 31) << -1 << QDate(2023, 12, 31);
        // A change in the year box is a move by whole years in months: 2024 - 1999 = 25 years, or
        // 300 months.
        QTest::newRow("year box 1999 to 2024") << QDate(1999, 7, 4) << 12 * 25 << QDate(2024, 7, 4);
        QTest::newRow("31 May +1") << QDate(2023, 5, 31) << 1 << QDate(2023, 6, 30);
    }
    void monthArithmetic() {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QFETCH(QDate, to);
        QCOMPARE(monthgrid::moveMonths(from, months), to);
    }

    void grid_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("ndow");
        QTest::addColumn<int>("lastButton");
        QTest::newRow("Sep 2024 begins on Sunday") << QDate(2024, 9, 10) << 1 << 30;
        // Weekdays count from Sunday = 1 to Saturday = 7, and the last button is ndow + days - 1,
        // here 7 + 31 - 1 = 37. That reaches into a sixth row, hence 42 buttons.
        QTest::newRow("Mar 2025 begins on Saturday, 31 days") << QDate(2025, 3, 1) << 7 << 37;
        QTest::newRow("Feb 2015 fills four rows") << QDate(2015, 2, 2) << 1 << 28;
        QTest::newRow("Feb 2024 leap, Thursday") << QDate(2024, 2, 29) << 5 << 33;
    }
    void grid() {
        QFETCH(QDate, month);
        QFETCH(int, ndow);
        QFETCH(int, lastButton);
        QCOMPARE(monthgrid::firstWeekday(month), ndow);
        const QStringList c = monthgrid::captions(month);
        QCOMPARE(c.size(), 42);
        QCOMPARE(c[ndow - 1], QStringLiteral(" 1"));
        QCOMPARE(c[lastButton - 1], QString::number(month.daysInMonth()));
        for (int i = 1; i <= 42; ++i) {
            const bool inMonth = i >= ndow && i <= lastButton;
            // Days take two characters, with a blank before those under 10. Buttons outside the
            // month hold a single blank, so the length alone tells them apart.
            QCOMPARE(c[i - 1].size(), inMonth ? 2 : 1);
            if (!inMonth) QCOMPARE(c[i - 1], QStringLiteral(" "));
        }
    }

    void screenMovesAndPicks() {
        DatePicker p(QDate(2023, 3, 31));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.windowTitle(), QStringLiteral("Pick a date - ESC cancels"));
        auto* month = p.findChild<QComboBox*>("Month");
        QCOMPARE(month->count(), 12);
        QCOMPARE(month->itemText(9), QStringLiteral("10-Oct"));
        QCOMPARE(month->currentText(), QStringLiteral("3-Mar"));

        QTest::mouseClick(p.findChild<QPushButton*>("MoSelM"), Qt::LeftButton);
        // 31 March has no counterpart in February, so the day falls back to 28. The picker does
        // not remember the 31: the moves below stay on the 28th, even in March.
        QCOMPARE(p.focusdate(), QDate(2023, 2, 28));
        QCOMPARE(month->currentText(), QStringLiteral("2-Feb"));
        QVERIFY(p.dayButton(monthgrid::buttonOf(QDate(2023, 2, 28)))->hasFocus());

        QTest::mouseClick(p.findChild<QPushButton*>("YrSelP"), Qt::LeftButton);
        QCOMPARE(p.focusdate(), QDate(2024, 2, 28));
        QTest::mouseClick(p.findChild<QPushButton*>("MoSelP"), Qt::LeftButton);
        QCOMPARE(p.focusdate(), QDate(2024, 3, 28));

        // A year below 1800 keeps the focus in the year box and moves nothing.
        auto* year = p.findChild<QLineEdit*>("Year");
        year->setFocus();
        // Focus changes may arrive through the event loop, so the test polls instead of checking
        // once.
        QTRY_VERIFY(year->hasFocus());
        year->setText("1799");
        month->setFocus();
        QTRY_VERIFY(year->hasFocus());
        QCOMPARE(p.focusdate(), QDate(2024, 3, 28));
        year->setText("1999");
        month->setFocus();
        QCOMPARE(p.focusdate(), QDate(1999, 3, 28));

        // A blank button of the last row does not close the picker.
        QTest::mouseClick(p.dayButton(42), Qt::LeftButton);
        QVERIFY(p.isVisible());
        QVERIFY(p.dayButton(monthgrid::buttonOf(p.focusdate()))->hasFocus());
        QVERIFY(p.selecteddate().isNull());

        const int b = monthgrid::buttonOf(QDate(1999, 3, 5));
        QCOMPARE(p.dayButton(b)->text(), QStringLiteral(" 5"));
        QTest::mouseClick(p.dayButton(b), Qt::LeftButton);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.selecteddate(), QDate(1999, 3, 5));
        QCOMPARE(p.result(), int(QDialog::Accepted));
    }

    void escapeAnswersNullDate() {
        // pick() blocks in its own event loop, so the Escape key has to be scheduled before the
        // call.
        QTimer::singleShot(50, [] {
            if (auto* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(DatePicker::pick(nullptr, QDate(2020, 5, 5)).isNull());
    }

    void chosenMonthFromList() {
        DatePicker p(QDate(2023, 1, 31));
        auto* month = p.findChild<QComboBox*>("Month");
        month->setCurrentIndex(3);
        // Changing the index from code does not send activated(). The slot takes index 3 as April
        // and shortens 31 January to the 30th.
        emit month->activated(3);
        QCOMPARE(p.focusdate(), QDate(2023, 4, 30));
        QCOMPARE(p.ndim(), 30);
        QCOMPARE(p.ndow(), 7);  // 1 April 2023 was a Saturday
    }
};

QTEST_MAIN(CalendarTest)
#include "calendar_test.moc"
