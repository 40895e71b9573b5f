/*
 * Drives the real message, yes/no, note and choice boxes of hl::QtUi and checks what they show and
 * answer. A call under test blocks while its box is open, so a test first arms a timer through
 * whenBoxOpens and then makes the call. The timer fires inside the box's own event loop, reads or
 * answers it, and hands results back through captured locals.
 */
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "platform/ui/qtui.h"

// The real boxes: their texts, titles, buttons and time-outs.
class QtUiTest : public QObject {
    Q_OBJECT
private:
    // Runs `check` on the first modal box that opens, then answers it with `button`.
    void whenBoxOpens(std::function<void(QWidget*)> check) {
        // Returns at once, so `check` is copied into the timer. What `check` itself captures by
        // reference must outlive the 50 ms, which holds while the test waits in the box.
        QTimer::singleShot(50, [check] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            check(w);
        });
    }

private slots:
    void messageShowsTextAndTitle() {
        hl::QtUi ui;
        QString text, title;
        whenBoxOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            box->accept();
        });
        ui.message("Item Saved.........", "Saved", hl::Icon::Information, 0);
        QCOMPARE(text, QString("Item Saved........."));
        QCOMPARE(title, QString("Saved"));
    }
    void yesNoOnlyYesProceeds() {
        hl::QtUi ui;
        whenBoxOpens([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        QVERIFY(ui.yesNo("Delete?", "Delete", hl::Icon::Question, 0));
        // Armed anew for this call, since a timer serves one box. The last call below arms none,
        // so only its 100 ms limit can end it.
        whenBoxOpens([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
        QVERIFY(!ui.yesNo("Delete?", "Delete", hl::Icon::Question, 0));
        // A time-out answers No.
        QVERIFY(!ui.yesNo("Delete?", "Delete", hl::Icon::Question, 100));
    }
    void noteClosesByItselfOrByAKey() {
        hl::QtUi ui;
        // Nothing touches the first note: it was on the screen and closed by itself.
        QPointer<QWidget> first;
        // Starts false, so a note that never opened fails the test.
        bool shownWhileOpen = false;
        whenBoxOpens([&](QWidget* w) {
            first = w;
            shownWhileOpen = w->isVisible() && w->findChild<QLabel*>("noteText")->text() == "Sale Recorded........";
        });
        // 200 ms outlasts the 50 ms timer, so the check runs while the note is still up.
        ui.note("Sale Recorded........", 200, false);
        QVERIFY(shownWhileOpen);
        // The QPointer turns null if the note was deleted, so both a deleted and a hidden note
        // pass.
        QVERIFY(!first || !first->isVisible());
        // One that waits for a key closes at the key.
        QString shown;
        whenBoxOpens([&](QWidget* w) {
            shown = w->findChild<QLabel*>("noteText")->text();
            QTest::keyClick(w, Qt::Key_Space);
        });
        ui.note("Press any key", 0, true);
        QCOMPARE(shown, QString("Press any key"));
    }
    void chooseAnswersTheButtonIndex() {
        hl::QtUi ui;
        whenBoxOpens([](QWidget* w) {
            for (auto* b : w->findChildren<QPushButton*>())
                if (b->text() == "Reprint") b->click();
        });
        // "Reprint" is second in the list, so its index is 1; Esc below gives -1, which no button
        // can have.
        QCOMPARE(ui.choose("Print?", "Print", {"Yes", "Reprint", "No"}, hl::Icon::Question), 1);
        whenBoxOpens([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(ui.choose("Print?", "Print", {"Yes", "Reprint", "No"}, hl::Icon::Question), -1);
    }
};

QTEST_MAIN(QtUiTest)
#include "qtui_test.moc"
