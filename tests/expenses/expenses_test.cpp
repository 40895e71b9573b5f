// Expense Entry and Browse Expenses driven offscreen on a real data folder, and the expense
// log's delete between two desktops.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "platform/forms/editgrid.h"
#include "items/recordbar.h"
#include "customers/customerworld.h"  // tests/customers
#include "expenses/expensescreen.h"
#include "expenses/listscreen.h"
#include "platform/core/dates.h"
#include "support/fakeservices.h"
#include "customers/screenfixture.h"  // tests/customers

using namespace hl;

namespace {
// Fixed-width fields come back padded with blanks, so values are trimmed before they are compared.
// A field never filled gives an empty text.
QString stored(WorkArea& t, const char* field) { return t.value(field).toText().trimmed(); }
} // namespace

// Each test works on a data folder of its own, so the counts are compared with one taken at the
// start of the test and not with fixed numbers. Screen tests type and click, while the log tests
// call ExpenseLog directly.
class ExpensesTest : public QObject {
    Q_OBJECT
private slots:
    void entryRoundTrip() {
        test::ScreenWorld<ExpenseScreen> sw;
        auto& w = sw.world;
        QVERIFY(sw.open());
        ExpenseScreen& s = *sw.screen;
        QCOMPARE(s.windowTitle(), QString("Expense Entry"));
        // Opening the screen makes the expense table the selected one and puts it in expense ID
        // order.
        QCOMPARE(w.here.ws.selected(), QString("expense"));
        QCOMPARE(w.here.ws["expense"].order(), QString("expenseid"));

        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Add), Qt::LeftButton);
        // A failed check inside this lambda leaves only the lambda, so the test runs on; the box
        // name is given as the message to show which box was missing.
        const auto type = [&](const char* box, const QString& text) { QVERIFY2(test::typeInto(&s, box, text), box); };
        type("txtexpenseid", "EXP-001");
        type("txtemployeeid", "E7");
        auto* cat = s.findChild<QComboBox*>("cbocategoryid");
        QVERIFY(!cat->isEditable());  // only the list's rows
        QCOMPARE(cat->model()->columnCount(), 2);
        const int supplies = cat->findText("Supplies");
        QVERIFY(supplies >= 0);
        // The list has a second column with the category's description, while only the first
        // column's text is stored.
        QCOMPARE(cat->model()->index(supplies, 1).data().toString(), QString("Packing and display supplies"));
        cat->setCurrentIndex(supplies);
        // Setting the index in code does not send activated(), which Qt keeps for a choice made by
        // the user, so it is sent by hand for the screen to react.
        emit cat->activated(supplies);
        auto* kind = s.findChild<QComboBox*>("cboexpenstype");
        kind->setCurrentIndex(kind->findText("Shipping"));
        emit kind->activated(kind->currentIndex());
        auto* purpose = s.findChild<QPlainTextEdit*>("edtpurposeexp");
        purpose->setFocus();
        QTest::keyClicks(purpose, "Bubble wrap");
        // The amount box takes no 16th integer digit; a third decimal is kept and refused.
        auto* amount = s.findChild<QLineEdit*>("txtamtspent");
        amount->setFocus();
        amount->selectAll();
        // Of the 17 digits typed the last two are dropped as they are typed, leaving 15. The limit
        // on decimals works differently: they can be typed and are refused on leaving the box.
        QTest::keyClicks(amount, "12345678901234567");
        QCOMPARE(amount->text(), QString("123456789012345"));
        amount->selectAll();
        QTest::keyClicks(amount, "1,234.567");
        QCOMPARE(amount->text(), QString("1,234.567"));
        QTest::keyClick(amount, Qt::Key_Tab);
        QCOMPARE(w.here.ui.last().text, QString("Please enter an amount, such as 12.50."));
        QCOMPARE(amount->text(), QString("1,234.567"));
        type("txtamtspent", "1,234.56");
        // Typed in the form the program itself writes dates, so the test does not depend on one
        // fixed date format.
        type("txtdatepurch", dates::format(QDate(2024, 3, 5)));
        type("txtpymtmethod", "cash");

        WorkArea& t = w.here.ws["expense"];
        QCOMPARE(stored(t, "expenseid"), QString("EXP-001"));
        QCOMPARE(stored(t, "employeeid"), QString("E7"));
        QCOMPARE(stored(t, "categoryid"), QString("Supplies"));
        QCOMPARE(stored(t, "expenstype"), QString("Shipping"));
        QCOMPARE(stored(t, "purposeexp"), QString("Bubble wrap"));
        // The comma in "1,234.56" only groups thousands and is not stored. After leaving the box
        // the amount is shown again with comma and currency symbol.
        QCOMPARE(t.money("amtspent").toString(2), QString("1234.56"));
        QCOMPARE(amount->text(), QString("$1,234.56"));  // the currency symbol shown
        // A decimal comma is no amount here: said, kept in the box, not written.
        for (const QString& slip : {QString("12,50"), QString("1.200,50")}) {
            type("txtamtspent", slip);
            QCOMPARE(w.here.ui.last().text, QString("Please enter an amount, such as 12.50."));
            QCOMPARE(amount->text(), slip);
            QCOMPARE(t.money("amtspent").toString(2), QString("1234.56"));
        }
        // A refused text stays in the box, so a good amount is entered again before the test moves
        // on to other boxes.
        type("txtamtspent", "1,234.56");
        QCOMPARE(t.date("datepurch"), QDate(2024, 3, 5));
        QCOMPARE(stored(t, "pymtmethod"), QString("cash"));

        // A text too long is refused with a message and stays in the box, not cut.
        auto* pay = s.findChild<QLineEdit*>("txtpymtmethod");
        pay->setFocus();
        // This has 19 characters where the field holds 15. Cutting it would lose "file" without
        // notice, so the old "cash" has to remain in the table.
        pay->setText("credit card on file");
        QTest::keyClick(pay, Qt::Key_Tab);
        QCOMPARE(w.here.ui.last().title, QString("Entry not saved"));
        QCOMPARE(pay->text(), QString("credit card on file"));
        QCOMPARE(stored(t, "pymtmethod"), QString("cash"));
    }

    void gridAddsEditsAndSaves() {
        test::ScreenWorld<ExpenseScreen> sw;
        auto& w = sw.world;
        QVERIFY(sw.open());
        ExpenseScreen& s = *sw.screen;
        WorkArea& t = w.here.ws["expense"];
        const qint64 before = t.count();
        // Set at the end of the timer's function. A failed check in there only leaves that
        // function, so this flag shows whether all its steps were reached.
        bool ran = false;
        // Queued before the click on Browse, because the click returns only when the modal grid
        // has been closed.
        QTimer::singleShot(0, [&] {
            auto* grid = qobject_cast<ExpenseGrid*>(QApplication::activeModalWidget());
            QVERIFY(grid);
            QCOMPARE(grid->windowTitle(), QString("Browse Expenses"));
            auto* add = grid->findChild<QPushButton*>("cmdAdd");
            auto* save = grid->findChild<QPushButton*>("cmdSave");
            QVERIFY(add->isVisible() && !save->isVisible());
            QTest::mouseClick(add, Qt::LeftButton);
            // Add and Save take turns: one is hidden while the other shows, and saving swaps them
            // back.
            QVERIFY(!add->isVisible() && save->isVisible());
            // The new row is in the table as soon as Add is pressed, not just when Save is.
            QCOMPARE(t.count(), before + 1);
            EditGridModel* m = grid->grid()->gridModel();
            QCOMPARE(m->columnCount(), 11);
            QCOMPARE(m->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Amount"));
            // The table is in expense ID order, so the new row need not be the last one shown. Its
            // place is looked up from the record number.
            const int row = m->rowOf(t.recno());
            QVERIFY(row >= 0);
            QCOMPARE(grid->grid()->currentIndex().row(), row);
            QVERIFY(m->setData(m->index(row, 0), "EXP-900", Qt::EditRole));
            // The grid accepts a category outside the list, which the screen's combo box does not
            // let the user enter.
            QVERIFY(m->setData(m->index(row, 2), "Not In The List", Qt::EditRole));  // typed as text here
            // A refused value makes setData return false, and the message begins with the column's
            // heading so the user knows which cell is meant.
            QVERIFY(!m->setData(m->index(row, 5), "12,50", Qt::EditRole));
            QCOMPARE(w.here.ui.last().text, QString("Amount: please enter an amount, such as 12.50."));
            // The refused cell is opened again later from the event loop, so events have to run
            // first. Escape then closes that editor before the next value is set.
            QApplication::processEvents();
            if (auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget())) QTest::keyClick(again, Qt::Key_Escape);
            // A currency symbol and a thousands comma are accepted, so an amount can be entered
            // just as the grid shows it.
            QVERIFY(m->setData(m->index(row, 5), "$1,250.75", Qt::EditRole));
            // Sixteen digits, one more than the limit before the decimal point.
            QVERIFY(!m->setData(m->index(row, 9), "1234567890123456", Qt::EditRole));
            QCOMPARE(w.here.ui.last().text,
                     QString("Advance Amount: an amount has at most 15 digits before the decimal point and 2 after it."));
            // The refused cell opens again with what was typed in it.
            QApplication::processEvents();
            auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(again);
            QCOMPARE(again->text(), QString("1234567890123456"));
            QTest::keyClick(again, Qt::Key_Escape);
            QVERIFY(!m->setData(m->index(row, 10), "credit card on file", Qt::EditRole));
            QCOMPARE(w.here.ui.last().text,
                     QString("Payment Method takes at most 15 characters; you typed 19. Please shorten it."));
            QVERIFY(m->setData(m->index(row, 4), "Line one\nLine two", Qt::EditRole));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(add->isVisible() && !save->isVisible());
            ran = true;
            // Closes the grid and so ends the modal loop, which lets the click on Browse return.
            // It has to be the last step.
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        QTest::mouseClick(s.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
        QVERIFY(ran);
        // The screen shows the expense the grid left current.
        QCOMPARE(s.findChild<QLineEdit*>("txtexpenseid")->text(), QString("EXP-900"));
        QCOMPARE(s.findChild<QLineEdit*>("txtamtspent")->text(), QString("$1,250.75"));
        // The combo box has to show a stored category even though its own list does not contain
        // it.
        QCOMPARE(s.findChild<QComboBox*>("cbocategoryid")->currentText(), QString("Not In The List"));
        QCOMPARE(s.findChild<QPlainTextEdit*>("edtpurposeexp")->toPlainText(), QString("Line one\nLine two"));
        // The refused advance and payment method left no trace: the amount is still zero and the
        // text still empty.
        QCOMPARE(t.money("advamount").toString(2), QString("0.00"));
        QCOMPARE(stored(t, "pymtmethod"), QString());
    }

    void aBlankRowAddedAndLeftStays() {
        test::CustomerWorld w;
        QVERIFY(w.ok);
        ExpenseLog log(w.here.ws, w.here.st, w.here.ui);
        log.start();
        WorkArea& t = w.here.ws["expense"];
        const qint64 before = t.count();
        {
            // The grid is destroyed at the end of this block without a save. That must not take
            // back the added row, since it was written to the table when it was added.
            ExpenseGrid grid(log);
            grid.add();
        }
        QCOMPARE(t.count(), before + 1);
        log.start();
        QCOMPARE(stored(t, "expenseid"), QString());  // first in the expense ID order
    }

    void listScreensKeepTheirLists_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("codeField");
        // The list is passed as an int in the data table and cast back to the enum when the screen
        // is built.
        QTest::newRow("categories") << int(ExpenseListScreen::List::Categories) << "expcat"
                                    << "Expense Category Maintenance" << "txtcategoryid" << "categoryid";
        QTest::newRow("types") << int(ExpenseListScreen::List::Types) << "exptype" << "Expense Type Maintanance"
                               << "txtexpenstype" << "expenstype";
    }
    void listScreensKeepTheirLists() {
        QFETCH(int, list);
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(QString, codeBox);
        QFETCH(QString, codeField);
        test::CustomerWorld w;
        QVERIFY(w.ok);
        test::FakeScreenServices services(w.here.ws, w.here.st, w.here.ui);
        ExpenseListScreen s(services, ExpenseListScreen::List(list));
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QCOMPARE(s.windowTitle(), title);
        // The screen's object name is the name of its table, and that table is also the selected
        // one once the screen is open.
        QCOMPARE(s.objectName(), table);
        QCOMPARE(w.here.ws.selected(), table);
        WorkArea& t = w.here.ws[table];
        const qint64 before = t.count();
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Add), Qt::LeftButton);
        // Typing the code fills the row that Add created; the count has gone up by one, not two.
        QVERIFY(test::typeInto(&s, codeBox.toLatin1().constData(), "Postage"));
        QCOMPARE(t.count(), before + 1);
        QCOMPARE(t.value(codeField).toText().trimmed(), QString("Postage"));
        // Delete asks first, so the answer has to be waiting before the button is pressed.
        w.here.ui.answerYes();
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Delete), Qt::LeftButton);
        // The deleted row no longer counts, so the number is back where it started.
        QCOMPARE(t.count(), before);
    }

    void aDeleteAnotherDesktopHoldsIsRefused() {
        test::CustomerWorld w(true);
        QVERIFY(w.ok);
        ExpenseLog mine(w.here.ws, w.here.st, w.here.ui);
        ExpenseLog theirs(w.there->ws, w.there->st, w.there->ui);
        mine.start();
        // Adding also takes the edit hold on the new record, and it lasts until releaseEdit is
        // called.
        mine.add();
        w.here.ws["expense"].put("expenseid", QStringLiteral("EXP-1"));
        // Writes the row out so the second desktop, which has the same table open for itself, can
        // read it.
        w.here.ws["expense"].flush();
        // Both desktops work on the same table file, so the record number found here leads to the
        // same expense there.
        const qint64 r = w.here.ws["expense"].recno();
        theirs.start();
        w.there->ws["expense"].go(r);
        // While it is being added here, the new expense is not theirs to edit.
        QVERIFY(!theirs.records().edit());
        QCOMPARE(w.there->ui.last().text, QString("Expense is being edited by another user try later...."));
        mine.records().releaseEdit();  // finished here
        // From here on the second desktop holds the record, and the delete below has to fail
        // because of it.
        QVERIFY(theirs.records().edit());

        w.here.ui.answerYes();
        // The user has said yes, so only the other desktop's hold can stop the delete. A refusal
        // comes back as a zero result, with its own message and the record left undeleted.
        QVERIFY(!mine.records().deleteCurrent() != 0);
        QCOMPARE(w.here.ui.last().text, expensetext::deleteRefused);
        QCOMPARE(w.here.ui.last().title, QString("Delete Expense"));
        QVERIFY(!w.here.ws["expense"].isDeleted());
        // The hold works in both directions: this desktop added the expense, yet it cannot edit it
        // while the other one has it.
        QVERIFY(!mine.records().edit());
        QCOMPARE(w.here.ui.last().text, QString("Expense is being edited by another user try later...."));

        theirs.records().releaseEdit();
        // Each delete asks again, so the yes given to the refused attempt does not carry over and
        // another one is queued.
        w.here.ui.answerYes();
        QVERIFY(mine.records().deleteCurrent() != 0);
        // Goes to the record again so the second desktop reads its present state. A deleted record
        // can still be reached by its number and is only marked as deleted.
        w.there->ws["expense"].go(r);
        QVERIFY(w.there->ws["expense"].isDeleted());
    }
};

QTEST_MAIN(ExpensesTest)
#include "expenses_test.moc"
