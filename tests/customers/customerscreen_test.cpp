// The customer screen and its browse grid driven offscreen: typing, saving, the grid's
// orders and in-place edits, and the buttons' hand-offs to the desktop.
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QtTest>
#include "customers/customerscreen.h"
#include "platform/forms/editgrid.h"
#include "customerworld.h"
#include "support/fakeservices.h"
#include "screenfixture.h"

using namespace hl;

namespace {
// Reads the row the table stands on, not a given record, so the result depends on where the screen
// or the test last moved it.
QString stored(WorkArea& t, const char* field) { return t.value(field).toText().trimmed(); }

// The visible rows of a table file as a reader we did not write (dbfread) sees them.
QJsonArray readBack(const QString& dbf) {
    QProcess p;
    // A Python script prints the table as JSON. Reading the file with other code catches mistakes
    // that writing and reading with the same classes would hide.
    p.start(QStringLiteral("/usr/bin/python3"), {test::TempFolders::sourceDir() + "/tests/app/read_table.py", dbf});
    // A script that fails or takes over twenty seconds yields an empty array, so the trouble shows
    // up as a failed comparison in the test that called this.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Runs `f` on the modal window once it is open.
void whenModal(std::function<void(QWidget*)> f) {
    // The timer fires once an event loop runs, and a modal window runs its own. So whenModal() has
    // to be called before the click that opens the window. `f` is copied into the timer's lambda
    // because this function has returned by then.
    QTimer::singleShot(0, [f] {
        QWidget* m = QApplication::activeModalWidget();
        QVERIFY(m);
        f(m);
    });
}
} // namespace

class CustomerScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one new customer from the keyboard through the buffer into the table, and then out
    // of the file on disk.
    void addTypeSaveRoundTrip() {
        test::ScreenWorld<CustomerScreen> sw;
        auto& w = sw.world;
        auto& services = sw.services;
        QVERIFY(w.ok);
        QVERIFY(sw.open());
        CustomerScreen& s = *sw.screen;
        QCOMPARE(s.windowTitle(), QString("Customer Information"));
        QCOMPARE(services.helpTopic, 1007);
        // "Help me with this screen" makes its topic the screen's and opens the help at it.
        auto* help = s.findChild<QLabel*>("lblHelp");
        QVERIFY(help);
        // Emits the label's signal directly, so the test need not know where the link lies inside
        // the text.
        emit help->linkActivated("#");
        QCOMPARE(services.helpTopic, 3000);
        QCOMPARE(services.helpOpened, QList<int>{3000});
        const qint64 before = w.customers().count();

        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Add), Qt::LeftButton);
        // QVERIFY2 names the box that failed, but it returns only from this lambda; the test
        // itself runs on to the next box.
        const auto type = [&](const char* box, const QString& text) { QVERIFY2(test::typeInto(&s, box, text), box); };
        type("txtcustomerid", "C0100");
        type("txtfirstname", "Ada");
        type("txtlastname", "Lovelace");
        type("txtcompany", "Engine & Co");
        type("txtphone1", "5185550142");
        // The digit does not get through while typing, so "AB" is saved. The same kind of text
        // handed over in one piece, as with setAt(), is refused whole instead.
        type("txtcodegroup", "a1b");
        type("txtemail", "ada@example.com");
        auto* notes = s.findChild<QPlainTextEdit*>("edtnote");
        notes->setFocus();
        QTest::keyClicks(notes, "Likes clocks");
        auto* tax = s.findChild<QComboBox*>("cbotaxcode");
        tax->setFocus();
        QTest::keyClicks(tax, "ZZ");  // typed as the user types, into the list itself
        // Nothing reaches the table before Save.
        QCOMPARE(stored(w.customers(), "customerid"), QString());
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Save), Qt::LeftButton);

        WorkArea& t = w.customers();
        // Exactly one more row: the one made by Add is filled in by Save, and no second one is
        // appended.
        QCOMPARE(t.count(), before + 1);
        QCOMPARE(stored(t, "customerid"), QString("C0100"));
        QCOMPARE(stored(t, "firstname"), QString("Ada"));
        QCOMPARE(stored(t, "lastname"), QString("Lovelace"));
        QCOMPARE(stored(t, "company"), QString("Engine & Co"));
        QCOMPARE(t.value("phone1").toText(), QString("(518) 555-0142"));
        QCOMPARE(stored(t, "codegroup"), QString("AB"));
        QCOMPARE(stored(t, "email"), QString("ada@example.com"));
        QCOMPARE(stored(t, "note"), QString("Likes clocks"));
        QCOMPARE(stored(t, "ctaxcode"), QString("ZZ"));
        QCOMPARE(w.here.ui.last().text, QString("Customer Saved........."));

        // The saved row as dbfread reads the file.
        QJsonObject row;
        // The file may hold other customers, so the row is searched for by its Id. If it is not
        // there, `row` stays empty and the comparisons below fail.
        for (const QJsonValue& v : readBack(w.here.st.sharedFolder() + "customer.dbf"))
            if (v.toObject().value("customerid").toString() == "C0100") row = v.toObject();
        QCOMPARE(row.value("lastname").toString(), QString("Lovelace"));
        QCOMPARE(row.value("company").toString(), QString("Engine & Co"));
        QCOMPARE(row.value("phone1").toString(), QString("(518) 555-0142"));
        QCOMPARE(row.value("codegroup").toString(), QString("AB"));
        QCOMPARE(row.value("note").toString(), QString("Likes clocks"));
    }

    void tooLongIsRefusedAndKept() {
        test::ScreenWorld<CustomerScreen> sw;
        auto& w = sw.world;
        w.addCustomer("A1", "Ann", "Zeller");
        QVERIFY(sw.open());
        CustomerScreen& s = *sw.screen;
        s.file().records().first();  // A1 comes before the Sample customer
        auto* first = s.findChild<QLineEdit*>("txtfirstname");
        first->setFocus();
        first->setText("Maximilianus Jr.");  // pasted: 16 characters into 15
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Save), Qt::LeftButton);
        QCOMPARE(w.here.ui.last().text, QString("First Name takes at most 15 characters; you typed 16. Please shorten it."));
        // The box keeps the sixteen characters so the user can shorten them, while the table keeps
        // the old name. A length limit on the box would have cut the text in setText() without a
        // word.
        QCOMPARE(first->text(), QString("Maximilianus Jr."));
        QCOMPARE(stored(w.customers(), "firstname"), QString("Ann"));
    }

    void gridOrdersEditsAndEscCloses() {
        test::ScreenWorld<CustomerScreen> sw;
        auto& w = sw.world;
        auto& services = sw.services;
        QVERIFY(w.ok);
        // Sets a known order before the screen opens, so that the click on "Zip" can be shown to
        // leave it alone.
        w.customers().setOrder("customerid");
        w.addCustomer("A1", "Ann", "Zeller", "Acme");
        w.addCustomer("B1", "Bob", "Able", "Zenith");
        w.addCustomer("C1", "Cy", "Moss", "Birch");
        QVERIFY(sw.open());
        CustomerScreen& s = *sw.screen;
        // Becomes true only at the end of the callback. A failed check in there leaves just the
        // lambda, and a window that never opened would not run it at all; both are caught by
        // testing this after the click.
        bool ran = false;
        whenModal([&](QWidget* m) {
            auto* grid = qobject_cast<CustomerGrid*>(m);
            QVERIFY(grid);
            QCOMPARE(grid->windowTitle(), QString("Browse Customers-Click on Red Column Header to sort by that column"));
            QCOMPARE(services.helpTopic, 1008);
            EditGridModel* model = grid->grid()->gridModel();
            QCOMPARE(model->columnCount(), 22);
            QCOMPARE(model->headerData(21, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Tax Code 2"));
            // Red marks the columns that sort. Last Name, column 2, has the colour; Zip, column 8,
            // has none and must not react to a click.
            QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            QVERIFY(!model->headerData(8, Qt::Horizontal, Qt::ForegroundRole).isValid());
            // "Zip" orders nothing; "Last Name" orders by last name from the first row.
            emit grid->grid()->horizontalHeader()->sectionClicked(8);
            QCOMPARE(w.customers().order(), QString("customerid"));
            emit grid->grid()->horizontalHeader()->sectionClicked(2);
            QCOMPARE(w.customers().order(), QString("lastname"));
            // By last name Able comes before Moss and Zeller, so the second customer added, B1,
            // now fills the first row.
            QCOMPARE(model->index(0, 2).data().toString(), QString("Able"));
            // An edit in place waits in the screen's buffer; a text too long is refused.
            QVERIFY(model->setData(model->index(0, 6), "Albany", Qt::EditRole));
            QCOMPARE(model->index(0, 6).data().toString(), QString("Albany"));
            // Column 15 is the code group, two characters wide. setData() returns false and the
            // message is the one a refused entry gets on the screen.
            QVERIFY(!model->setData(model->index(0, 15), "ABC", Qt::EditRole));
            QCOMPARE(w.here.ui.last().text, QString("Codegroup takes at most 2 characters; you typed 3. Please shorten it."));
            grid->grid()->setCurrentIndex(model->index(0, 0));
            ran = true;
            // Escape closes the grid, which lets the click that opened it return. It has to be
            // sent, or the test would stay inside the modal window.
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        QTest::mouseClick(s.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
        QVERIFY(ran);
        // The screen has moved to the row that was current in the grid and shows the city edited
        // there, although it is not saved yet.
        QCOMPARE(s.findChild<QLineEdit*>("txtlastname")->text(), QString("Able"));
        QCOMPARE(s.findChild<QLineEdit*>("txtcity")->text(), QString("Albany"));
        QVERIFY(s.file().hasChanges());
        // The record bar walks in last-name order now.
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Next), Qt::LeftButton);
        QCOMPARE(s.findChild<QLineEdit*>("txtlastname")->text(), QString("Moss"));
        // The screen stands on Moss by now. Saving still writes the city of Able, because moving
        // to another record does not drop pending changes.
        QTest::mouseClick(s.recordBar()->button(RecordButtonBar::Role::Save), Qt::LeftButton);
        // seek() looks the value up in the current order, so it has to be the Id order again
        // before "B1" can be found.
        w.customers().setOrder("customerid");
        w.customers().seek(Value("B1"));
        QCOMPARE(stored(w.customers(), "city"), QString("Albany"));
    }

    void buttonsHandOffToTheDesktop() {
        test::ScreenWorld<CustomerScreen> sw;
        auto& w = sw.world;
        auto& services = sw.services;
        QVERIFY(w.ok);
        const qint64 r = w.addCustomer("A1", "Ann", "Zeller");
        WorkArea& t = w.customers();
        // Email and web site are put into the table before the screen opens, without going through
        // its entry boxes, so the buttons meet values as they might already be stored.
        t.go(r);
        t.put("email", QStringLiteral("ann zeller@example.com"));
        t.put("website", QStringLiteral("javascript:alert(1)"));
        QVERIFY(sw.open());
        CustomerScreen& s = *sw.screen;
        t.go(r);

        QTest::mouseClick(s.findChild<QPushButton*>("cmdEmail"), Qt::LeftButton);
        // Checked before the first element is read: a failed QCOMPARE returns from the test, so
        // sent[0] is not reached on an empty list.
        QCOMPARE(services.mailer.sent.size(), 1);
        QCOMPARE(services.mailer.sent[0].to, QString("mailto:ann%20zeller@example.com"));
        QVERIFY(services.mailer.sent[0].subject.isEmpty());

        QTest::mouseClick(s.findChild<QPushButton*>("cmdWeb"), Qt::LeftButton);
        // The stored "javascript:" address is refused with a message and nothing is passed to the
        // desktop. The next click uses the text now in the box, without a save in between.
        QVERIFY(services.desk.opened.isEmpty());
        QCOMPARE(w.here.ui.last().title, QString("Visit Web Site"));
        auto* web = s.findChild<QLineEdit*>("txtwebsite");
        web->setFocus();
        web->setText("shop.example.com");
        QTest::mouseClick(s.findChild<QPushButton*>("cmdWeb"), Qt::LeftButton);
        QCOMPARE(services.desk.opened, QList<QUrl>({QUrl("https://shop.example.com")}));

        // "Print Label" waits for the label feature; given, it runs on the customer shown.
        auto* label = s.findChild<QPushButton*>("cmdLabel");
        QVERIFY(!label->isEnabled());
        QString labelled;
        // The lambda holds references to the screen and to `labelled`, so both must still exist
        // when the button is clicked. The Id comes from the customer file, the name and city from
        // the address passed in.
        s.setLabelPrinter([&](QWidget*, const CustomerAddress& shown) {
            labelled = s.file().text("customerid") + ' ' + shown.lastname + ' ' + shown.city;
        });
        QVERIFY(label->isEnabled());
        // The label takes the address as shown, saved or not.
        auto* city = s.findChild<QLineEdit*>("txtcity");
        city->setFocus();
        city->setText("Hudson");
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(labelled, QString("A1 Zeller Hudson"));

        // Closing with changes not saved asks; No drops them.
        w.here.ui.answerNo();
        // No is an answer to the question, not a cancelled close, so close() still returns true.
        // The answer is prepared beforehand because the question comes up during the call.
        QVERIFY(s.close());
        QCOMPARE(w.here.ui.last().text, QString("Save the changes made to the customers before closing?"));
        // The web address typed for the second click was opened but never saved, so the table
        // still has the old one.
        QCOMPARE(stored(t, "website"), QString("javascript:alert(1)"));
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(CustomerScreenTest)
#include "customerscreen_test.moc"
