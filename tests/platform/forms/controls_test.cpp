/*
 * Checks how typed text becomes a stored value or is refused, first in the parsing functions
 * alone, then through real boxes driven by key presses. The box tests share one path: a FormBinder
 * ties a box to a table field or to a getter and setter, keys are typed, and moving the focus to a
 * neighbour makes the binder write the text or refuse it. ScriptedUi records the messages, so
 * their number and wording can be checked. Each box test builds its own workspace and binder, so
 * no stored value passes from one to the next.
 */
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include "platform/core/dates.h"
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"
#include "platform/forms/controls.h"
#include "platform/forms/fieldentry.h"
#include "platform/table/value.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {
// A shown, active window with the box under test and a neighbour to move the focus to.
struct BoxWindow {
    QWidget window;
    QLineEdit* box;
    QLineEdit* other;
    // Adding the boxes to the window's layout makes the window their parent, so it deletes them,
    // including one passed in; a caller must not delete that box itself. Tests declare their
    // binder before this struct, so the boxes are destroyed before the binder.
    explicit BoxWindow(QLineEdit* under = nullptr) : box(under ? under : new QLineEdit), other(new QLineEdit) {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(box);
        lay->addWidget(other);
    }
    bool showActive() {
        window.show();
        // A widget holds the keyboard focus only while its window is active. Without this,
        // setFocus() would not move the focus, and leaving a box would trigger no write.
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};
} // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // What amount and percentage boxes take, at their limits.
    void entryLimits_data() {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // Read only for rows that are taken; refused rows leave it empty.
        QTest::addColumn<QString>("value");  // the amount in cents, or the percentage
        QTest::newRow("amount") << false << "12.50" << true << "1250";
        QTest::newRow("amount with symbol and separators") << false << "$1,234.56" << true << "123456";
        QTest::newRow("a third decimal is no amount") << false << "0.005" << false << "";
        QTest::newRow("largest amount") << false << "99999.99" << true << "9999999";
        // 100000.00 is 10000000 cents, one more than the limit of 9999999 that the test passes.
        QTest::newRow("a cent beyond the largest") << false << "100000.00" << false << "";
        QTest::newRow("negative amount") << false << "-1.00" << false << "";
        QTest::newRow("no amount") << false << "abc" << false << "";
        // An empty percentage counts as zero and is taken, not refused.
        QTest::newRow("empty percentage") << true << "" << true << "0";
        QTest::newRow("percentage with sign") << true << "12.5%" << true << "12.5";
        QTest::newRow("largest percentage") << true << "99.99" << true << "99.99";
        QTest::newRow("percentage beyond") << true << "100" << false << "";
        QTest::newRow("negative percentage") << true << "-1" << false << "";
        QTest::newRow("no percentage") << true << "x%" << false << "";
        QTest::newRow("percentage finer than hundredths") << true << "12.345" << false << "";
    }
    void entryLimits() {
        QFETCH(bool, percent);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, value);
        if (percent) {
            // The -7 marks an output nobody has written: negative entries are refused, so no taken
            // entry can produce it. A refusal must leave it standing, which shows that the parser
            // does not touch the caller's variable on failure.
            double p = -7;
            QCOMPARE(parsePercentEntry(typed, 99.99, &p), taken);
            if (taken) QCOMPARE(p, value.toDouble());
            else QCOMPARE(p, -7.0);
        } else {
            Money m = Money::fromCents(-7);
            QCOMPARE(parseMoneyEntry(typed, Money::fromCents(9999999), &m), taken);
            QCOMPARE(m, taken ? Money::fromCents(value.toLongLong()) : Money::fromCents(-7));
        }
    }

    // A number typed into a field is taken as typed or refused naming what it holds,
    // never rounded to the field's decimals.
    void numbersAreTakenAsTyped_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");  // empty: taken
        QTest::newRow("whole") << 0 << "12" << "";
        QTest::newRow("a fraction for a whole number") << 0 << "12.7" << "Qty takes a whole number; you typed 12.7.";
        QTest::newRow("within the decimals") << 2 << "1.25" << "";
        QTest::newRow("past the decimals") << 2 << "1.255" << "Qty takes at most 2 decimals; you typed 1.255.";
        QTest::newRow("wider than the field") << 0 << "123456789" << "Qty takes a number of at most 8 characters; you typed 123456789.";
        // The typed text has just 8 characters, but with the field's two decimals it becomes
        // 123456.50, which is 9, so the width is judged on the number as stored.
        QTest::newRow("wider with its decimals") << 2 << "123456.5" << "Qty takes a number of at most 8 characters; you typed 123456.5.";
        // The sign and the point count towards the width: -1234.50 is exactly 8 characters.
        QTest::newRow("fills the field") << 2 << "-1234.50" << "";
        QTest::newRow("no number at all") << 0 << "inf" << "Qty: please enter a number.";
        // Has no fraction, so it passes as a whole number and must be stopped by the width, before
        // any conversion to an integer that could not hold it.
        QTest::newRow("beyond any whole number") << 0 << "1e30" << "Qty takes a number of at most 8 characters; you typed 1e30.";
    }
    void numbersAreTakenAsTyped() {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        const Entry e = readEntry(FieldDef::N("qty", 8, decimals), typed, QStringLiteral("Qty"));
        // The expected message doubles as the expected outcome: an empty one means taken, and a
        // taken entry must carry no error text.
        QCOMPARE(e.ok, told.isEmpty());
        QCOMPARE(e.error, told);
        if (e.ok) QCOMPARE(e.value.toDouble(), typed.toDouble());
    }

    // A box bound to a getter and setter shows the value, writes what is typed when it is
    // left, refuses an amount beyond its largest with the binder's message, and writes the correction
    // typed straight after.
    void valueBindingRefusesThenTakesTheCorrection() {
        Workspace ws;
        ScriptedUi ui;
        FormBinder binder(ws, ui);
        Money stored = Money::fromCents(1200);
        BoxWindow w(moneyBox(QStringLiteral("txtPrice"), QString(), Money::fromCents(9999999), true));
        QLineEdit* box = w.box;
        QLineEdit* other = w.other;
        BindOptions o;
        o.currency = QStringLiteral("$");
        o.maxAmount = Money::fromCents(9999999);
        // Both lambdas hold a reference to the local amount, so it must outlive the binding. It is
        // declared before the window and so is destroyed after the box.
        binder.bindValue(box, FormBinder::Kind::Money, [&] { return Value(stored); },
                         [&](const Value& v) { stored = v.toMoney(); }, o);
        QVERIFY(w.showActive());
        QCOMPARE(box->text(), QStringLiteral("$12.00"));

        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "100000");  // a cent beyond the largest amount
        // Moving the focus away is what starts the write; nothing here calls commit.
        other->setFocus();
        QCOMPARE(ui.shown().size(), 1);
        QCOMPARE(ui.last().title, QStringLiteral("Entry not saved"));
        QCOMPARE(ui.last().text, QStringLiteral("Please enter an amount, such as 12.50."));
        QCOMPARE(stored, Money::fromCents(1200));
        // Waits while events run, because the focus may return to the box only after the current
        // focus change is finished.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        box->selectAll();
        QTest::keyClicks(box, "80");
        other->setFocus();
        QCOMPARE(stored, Money::fromCents(8000));
        QCOMPARE(box->text(), QStringLiteral("$80.00"));
        // A plain variable announces no change, so the box shows the new amount only once
        // refresh() reads the getter again.
        stored = Money::fromCents(5);
        binder.refresh();
        QCOMPARE(box->text(), QStringLiteral("$0.05"));
    }

    // A refused entry, corrected at once, is written when the box is left: the table holds
    // the correction and the box shows it.
    void refusedThenCorrected_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << "cost" << "abc" << "80" << "80.00";
        QTest::newRow("date") << "bought" << "31/02/2026" << "5 Jan 2026" << dates::format(QDate(2026, 1, 5));
        // An empty field name selects the binding to a local variable instead of a table column.
        QTest::newRow("percentage") << "" << "120" << "12.5" << "12.50%";
    }
    void refusedThenCorrected() {
        QFETCH(QString, field);
        QFETCH(QString, refused);
        QFETCH(QString, corrected);
        QFETCH(QString, shown);
        test::TempFolders tmp;
        const TableLayout layout{"items", {FieldDef::Y("cost"), FieldDef::D("bought")}, {}, false};
        Workspace ws;
        WorkArea::create(tmp.path("data/items.dbf"), layout);
        WorkArea& table = ws.open(tmp.path("data/items.dbf"), OpenMode::Exclusive);
        table.appendBlank();
        // The starting values differ from both the refused and the corrected entries, so a stray
        // write or a missing one shows up.
        table.put("cost", Value(Money::fromCents(1200)));
        table.put("bought", Value(QDate(2024, 3, 5)));
        double percent = 10;
        ScriptedUi ui;
        FormBinder binder(ws, ui);
        BoxWindow w;
        QLineEdit* box = w.box;
        QLineEdit* other = w.other;
        if (field == "cost") binder.bindMoney(box, "items", field);
        else if (field == "bought") binder.bindDate(box, "items", field);
        else binder.bindValue(box, FormBinder::Kind::Percent, [&] { return Value(percent); },
                              [&](const Value& v) { percent = v.toDouble(); });
        QVERIFY(w.showActive());
        // Reads the stored value, not the box, as text, so one comparison before and after the
        // refusal serves all three kinds.
        auto stored = [&] { return field.isEmpty() ? QString::number(percent) : table.value(field).toText(); };
        const QString before = stored();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, refused);
        other->setFocus();
        QCOMPARE(ui.shown().size(), 1);
        QCOMPARE(ui.last().title, QStringLiteral("Entry not saved"));
        QCOMPARE(stored(), before);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        box->selectAll();
        QTest::keyClicks(box, corrected);
        other->setFocus();
        // Still the one message from the refusal: the correction must not raise a second.
        QCOMPARE(ui.shown().size(), 1);
        QCOMPARE(box->text(), shown);
        if (field == "cost") QCOMPARE(table.money("cost"), Money::fromCents(8000));
        else if (field == "bought") QCOMPARE(table.date("bought"), QDate(2026, 1, 5));
        else QCOMPARE(percent, 12.5);
    }

    // Typing a name whose first letters match a remembered one, key by key: the completion
    // list never takes the typing, the box and the table end with exactly the typed text,
    // and only the left text is remembered.
    void typingPastACompletionKeepsTheText() {
        test::TempFolders tmp;
        const TableLayout items{"items", {FieldDef::C("name", 60)}, {}, false};
        const TableLayout ac{"autocomp",
                             {FieldDef::C("source", 20), FieldDef::C("entry", 100), FieldDef::I("uses"),
                              FieldDef::T("lastused")},
                             {},
                             false};
        Workspace ws;
        WorkArea::create(tmp.path("data/items.dbf"), items);
        WorkArea& table = ws.open(tmp.path("data/items.dbf"), OpenMode::Exclusive);
        table.appendBlank();
        AutoCompleteStore store(tmp.path("shared/autocomp.dbf"), ac);
        // Shares its first nine letters with the text typed below, so the completion has something
        // to offer.
        store.remember("name", "Oak chest");
        ScriptedUi ui;
        FormBinder binder(ws, ui);
        BoxWindow w;
        QLineEdit* box = w.box;
        QLineEdit* other = w.other;
        AutoComplete* completion = AutoComplete::attach(box, &store, "name");
        BindOptions o;
        // Remembers the text only after a write, so half-typed beginnings such as "Oak ch" never
        // reach the store.
        o.afterWrite = [completion] { completion->rememberText(); };
        binder.bindText(box, "items", "name", o);
        QVERIFY(w.showActive());
        box->setFocus();
        const QString typed = QStringLiteral("Oak chest (copy)");
        for (const QChar ch : typed) {
            // Sends each key to the widget that has the focus, as a real keyboard would. Were the
            // completion list to take the focus, the keys would go there and the box would end up
            // with too little text.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(target, ch.toLatin1());
            QCOMPARE(table.trimmed("name"), QString());  // nothing is written while typing
        }
        QCOMPARE(box->text(), typed);
        QCOMPARE(box->cursorPosition(), int(typed.size()));
        // Closes a list that is still open without choosing from it, so that the focus change
        // below is an ordinary leaving of the box.
        if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        other->setFocus();
        QCOMPARE(table.trimmed("name"), typed);
        QCOMPARE(box->text(), typed);
        QStringList remembered = store.entries("name", AutoCompleteStore::Order::MostUsed);
        // Sorted so that the check does not depend on how the two entries rank by use; a
        // remembered beginning would show as a third entry.
        remembered.sort();
        QCOMPARE(remembered, QStringList({"Oak chest", typed}));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests, feeding each one the
// rows of the slot with the same name plus _data, where there is one.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
