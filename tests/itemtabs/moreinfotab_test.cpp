#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include "itemtabs/moreinfotab.h"
#include "itemtabs/tabfixture.h"
#include "platform/core/dates.h"
#include "platform/forms/stepper.h"

using namespace hl;

class MoreInfoTabTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ToolScreen> t;
    // Looked up in the screen that t holds, so it must be fetched again by init() for each case
    // and is not usable after cleanup().
    MoreInfoTab* tab = nullptr;

    // Types into a box and leaves it, as the user does.
    void type(const char* name, const QString& text) {
        QLineEdit* e = tab->box(name);
        e->setFocus();
        // Selecting the old text makes the first key replace it; otherwise the keys would go in
        // beside what is there.
        e->selectAll();
        QTest::keyClicks(e, text);
        // Tab takes the focus away, and the premium case depends on the work done when the cost
        // box is left.
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void chooseSupplier(const QString& name) {
        QComboBox* list = tab->supplierList();
        const int i = list->findText(name);
        // A name not in the list fails the case here, before an index of -1 could clear the
        // selection.
        QVERIFY(i >= 0);
        list->setCurrentIndex(i);
        // QComboBox sends activated() only for a choice by the user, not for setCurrentIndex(), so
        // the signal is sent by hand.
        emit list->activated(i);
    }

private slots:
    // Qt Test runs this before each case and skips the case when a check in here fails.
    void init() {
        t = std::make_unique<test::ToolScreen>();
        QVERIFY(t->c.ok);
        tab = t->page<MoreInfoTab>("pgMore");
        QVERIFY(tab);
        QVERIFY(tab->isEnabled());
    }
    void cleanup() { t.reset(); }

    // Cost 10.00 from a 15.00 % supplier: premium 1.50; with quantity 3 and restoration
    // 2.00 the extended total is 40.50. A typed premium stands until the cost is left.
    void premiumAndExtendedTotal() {
        WorkArea& v = t->v();
        // With the other costs at zero, the total depends only on cost, premium, restoration and
        // quantity: (10.00 + 1.50 + 2.00) x 3 = 40.50.
        for (const char* f : {"shipcost", "othcost1", "othcost2", "restcost"}) v.put(f, Money());
        v.put("quantity", 3);
        chooseSupplier("Auction House");
        QCOMPARE(v.trimmed("where_acq"), QString("Auction House"));
        type("txtCost", "10.00");
        QCOMPARE(v.money("bprem").toString(4), QString("1.5000"));
        QCOMPARE(tab->box("txtBPrem")->text(), QString("$1.50"));
        type("txtRestCost", "2.00");
        QCOMPARE(tab->box("TxtExtTotCost")->text(), QString("$40.50"));

        type("txtBPrem", "9.99");
        QCOMPARE(v.money("bprem").toString(4), QString("9.9900"));
        // The typed premium counts in the total: (10.00 + 9.99 + 2.00) x 3 = 65.97.
        QCOMPARE(tab->box("TxtExtTotCost")->text(), QString("$65.97"));
        // The same cost typed again is enough to replace 9.99 by 1.50; the amount need not change.
        type("txtCost", "10.00");
        QCOMPARE(v.money("bprem").toString(4), QString("1.5000"));

        // An item whose supplier is no longer listed gets no premium.
        v.put("where_acq", "Gone Away");
        type("txtCost", "20.00");
        QCOMPARE(v.money("bprem").toString(4), QString("0.0000"));
    }

    // Opening the tab shows the item's supplier and writes nothing.
    void supplierListShowsTheItemsSupplier() {
        WorkArea& v = t->v();
        QCOMPARE(tab->supplierList()->currentText(), v.trimmed("where_acq"));
        QCOMPARE(tab->supplierList()->count(), 3);
        QCOMPARE(tab->supplierList()->itemText(0), QString("Auction House"));
        // Column 1 of the list's model carries the supplier's rate as text, the same 15.00 that
        // the premium case counts on.
        QCOMPARE(tab->supplierList()->model()->index(0, 1).data().toString(), QString("15.00"));
    }

    void quickAddSupplierRefillsTheList() {
        // Queued before the click because the dialog is modal: click() does not return until it
        // closes, and the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Quick Add Supplier"));
            QTest::keyClicks(d->findChild<QLineEdit*>("txtName"), "Barn Finds");
            d->findChild<QPushButton*>("cmdSave")->click();
        });
        tab->findChild<QPushButton*>("cmdQuickSupplier")->click();
        // The new name must be in the list without reopening the tab, and the focus must come back
        // to the list.
        QVERIFY(tab->supplierList()->findText("Barn Finds") >= 0);
        QCOMPARE(t->s->focusWidget(), tab->supplierList());
    }

    // The quote: subject, the nine lines, and the attachments the preferences choose.
    void priceQuote() {
        WorkArea& v = t->v();
        WorkArea& cfg = t->c.ws["config"];
        WorkArea& co = t->c.ws["company"];
        co.put("firstname", "Ann");
        co.put("lastname", "Dealer");
        co.put("orgname", "");
        co.put("emailname", "ann@example.com");
        v.put("name", "Blue Vase");
        v.put("desc", "Cobalt glass");
        v.put("sellprice", Money::parse("125.5"));
        v.put("pict_url", "");
        v.put("image1", "/pics/one.jpg");
        v.put("image2", "");
        v.put("image3", "/pics/three.jpg");
        v.put("video", "/media/clip.mp4");
        // Chooses pictures 1 to 3. Slot 2 is empty, so just two paths are attached.
        for (int i = 1; i <= 8; ++i) cfg.put(QString("emailpict%1").arg(i), i <= 3);
        // The clip stored in video must stay out of the attachments while this is off.
        cfg.put("emailmulti", false);
        tab->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(t->mail.sent.size(), 1);
        const MailMessage& m = t->mail.sent.first();
        QVERIFY(m.to.isEmpty());
        QCOMPARE(m.subject, QString("Information Requested from Ann Dealer"));
        // The price is right-aligned in ten places, here four blanks and 125.50. The empty
        // organisation name still takes its line.
        QCOMPARE(m.body, QString("Item: Blue Vase\nDescription: Cobalt glass\nPrice: $    125.50\nSee Picture at:  \n\n\n"
                                 "Ann Dealer\n\nann@example.com"));
        QCOMPARE(m.attachments, QStringList({"/pics/one.jpg", "/pics/three.jpg"}));

        for (int i = 1; i <= 8; ++i) cfg.put(QString("emailpict%1").arg(i), false);
        tab->findChild<QPushButton*>("Command1")->click();
        QVERIFY(t->mail.sent.last().attachments.isEmpty());
    }

    void labelTextTakesAtMost250Characters() {
        QPlainTextEdit* lab = tab->memo("mem5521Desc");
        lab->setFocus();
        QTest::keyClicks(lab, QString(245, 'a'));
        // 245 characters leave room for five more, so "bcdef" is kept and "ghij" is dropped.
        QTest::keyClicks(lab, "bcdefghij");
        QCOMPARE(lab->toPlainText(), QString(245, 'a') + "bcdef");
        QTest::keyClick(lab, Qt::Key_Tab);
        QCOMPARE(t->v().trimmed("desclab"), QString(245, 'a') + "bcdef");
        // The surplus keys are dropped silently, with no message to the user.
        QVERIFY(t->c.ui.shown().isEmpty());
    }

    void spinnerMovesTheDateOneDay() {
        WorkArea& v = t->v();
        // 2024 is a leap year, so one step up from 28 February gives the 29th, not 1 March. Two
        // steps down from there give the 27th.
        v.put("acq_date", QDate(2024, 2, 28));
        auto* spinner = tab->findChild<Stepper*>("Spinner1");
        spinner->stepBy(1);
        QCOMPARE(v.date("acq_date"), QDate(2024, 2, 29));
        QCOMPARE(tab->box("txtAcqDate")->text(), dates::format(QDate(2024, 2, 29)));
        spinner->stepBy(-1);
        spinner->stepBy(-1);
        QCOMPARE(v.date("acq_date"), QDate(2024, 2, 27));
    }

    void calendarEscKeepsTheDate() {
        WorkArea& v = t->v();
        v.put("acq_date", QDate(2024, 5, 1));
        // A null QDate is the answer of a calendar left with Esc, and it must not overwrite the
        // stored date.
        t->s->setDatePicker([](const QDate&) { return QDate(); });
        tab->findChild<QPushButton*>("Command10")->click();
        QCOMPARE(v.date("acq_date"), QDate(2024, 5, 1));
        t->s->setDatePicker([](const QDate&) { return QDate(2023, 1, 9); });
        tab->findChild<QPushButton*>("Command10")->click();
        QCOMPARE(v.date("acq_date"), QDate(2023, 1, 9));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// below.
QTEST_MAIN(MoreInfoTabTest)
#include "moreinfotab_test.moc"
