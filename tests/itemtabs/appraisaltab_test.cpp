/*
 * Drives the appraisal tab through its widgets and checks what reaches the current record. Typed
 * text is written when its box loses the focus or when a command moves to another item, so the
 * tests provoke both ways and then read the table. The date test replaces the calendar with a
 * function that answers at once. Each test gets a window of its own from init, and cleanup
 * destroys it.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include "itemtabs/appraisaltab.h"
#include "items/itemscreen.h"
#include "itemtabs/tabfixture.h"
#include "platform/core/dates.h"
#include "platform/forms/focuscolors.h"

using namespace hl;

class AppraisalTabTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ToolScreen> t;
    // Points into the window held by `t`, so it is looked up again whenever that window is
    // rebuilt.
    AppraisalTab* tab = nullptr;

private slots:
    void init() {
        t = std::make_unique<test::ToolScreen>();
        QVERIFY(t->c.ok);
        tab = t->page<AppraisalTab>("pgAppraisalRestore");
        QVERIFY(tab);
    }
    void cleanup() { t.reset(); }

    // Ten digits show as "(555) 123-4567" and are stored as the digits alone.
    void phoneThroughItsMask() {
        QLineEdit* phone = tab->box("txtPhone1");
        phone->setFocus();
        // Typing starts at the cursor, which has to stand at the beginning of the mask for the ten
        // digits to fill it.
        phone->home(false);
        QTest::keyClicks(phone, "5551234567");
        QCOMPARE(phone->displayText(), QString("(555) 123-4567"));
        QCOMPARE(FocusColors::background(phone), t->c.st.bcget);
        // Tab takes the focus away, which stores the digits and changes the box's colour from
        // bcget to bclost.
        QTest::keyClick(phone, Qt::Key_Tab);
        QCOMPARE(t->v().trimmed("appphone"), QString("5551234567"));
        QCOMPARE(FocusColors::background(phone), t->c.st.bclost);
        // Showing the record again proves that the bare digits pass back through the mask.
        t->s->redisplay();
        QCOMPARE(phone->displayText(), QString("(555) 123-4567"));
        QCOMPARE(phone->toolTip(), QString("Enter the appraisers phone number"));
    }

    // A command run while the phone box still has the focus (a button that takes no
    // focus, a menu, a key) writes the typed phone into the item it was typed for, and the
    // next item keeps its own.
    void phoneTypedBeforeAMoveStaysWithItsItem() {
        WorkArea& v = t->v();
        v.goTop();
        const qint64 first = v.recno();
        t->s->showItem();
        QLineEdit* phone = tab->box("txtPhone1");
        phone->setFocus();
        phone->home(false);
        QTest::keyClicks(phone, "5551234567");
        auto* bar = t->s->findChild<RecordBar*>();
        QVERIFY(bar);
        QPushButton* next = bar->button("Command3");
        QVERIFY(next);
        // A click made from code does not move the focus, so the phone box has not been left when
        // the record changes.
        next->click();
        QVERIFY(v.recno() != first);
        const QString nextOwn = v.trimmed("appphone");
        // If the next item already held this number, the checks below could not tell a stray write
        // from its own value.
        QVERIFY(nextOwn != QString("5551234567"));
        // Leaving the box now must not write the earlier number into the item that has become
        // current.
        QTest::keyClick(phone, Qt::Key_Tab);
        QCOMPARE(v.trimmed("appphone"), nextOwn);
        v.go(first);
        QCOMPARE(v.trimmed("appphone"), QString("5551234567"));
    }

    void restorationDateFromTheCalendar() {
        WorkArea& v = t->v();
        v.put("restdate", QDate(2020, 6, 1));
        // An invalid date stands for a cancelled calendar and must leave the stored date alone.
        t->s->setDatePicker([](const QDate&) { return QDate(); });  // Esc
        tab->findChild<QPushButton*>("Command8")->click();
        QCOMPARE(v.date("restdate"), QDate(2020, 6, 1));
        t->s->setDatePicker([](const QDate&) { return QDate(2021, 7, 4); });
        tab->findChild<QPushButton*>("Command8")->click();
        QCOMPARE(v.date("restdate"), QDate(2021, 7, 4));
        QCOMPARE(tab->box("txtRestDate")->text(), dates::format(QDate(2021, 7, 4)));
    }

    void captionsAndLimits() {
        QCOMPARE(tab->box("txtApprBy")->maxLength(), 25);
        QCOMPARE(tab->box("txtApprAddr")->maxLength(), 20);
        QCOMPARE(tab->box("txtApprCity")->maxLength(), 15);
        QCOMPARE(tab->box("txtApprZip")->maxLength(), 10);
        QCOMPARE(tab->box("txtApprDate")->accessibleName(), QString("Apprisal Date"));
        QCOMPARE(tab->memo("memRestMemo")->accessibleName(), QString("Restoration Descrition"));
        QCOMPARE(tab->memo("memAppr")->toolTip(), QString("Enter the appraisal memo-double click to open edit window"));
    }
};

QTEST_MAIN(AppraisalTabTest)
#include "appraisaltab_test.moc"
