/*
 * Works the spell-check dialog by mouse clicks with a real dictionary, first on a session the test
 * holds itself and then through the hook that checks a long-text field. In the first case the
 * session's current word and text are read between clicks. In the second the hook runs the dialog
 * modally, so a timer queued beforehand has to find it and press its buttons, and the results are
 * read from the field and the user's word table. The dictionary is loaded once for all tests,
 * which are skipped if that fails.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include "items/itemtables.h"
#include "editing/spelldialog.h"
#include "platform/core/error.h"
#include "platform/desktop/spelling.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"

class SpellDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<hl::Speller> m_speller;

    static QPushButton* button(QWidget* d, const char* name) { return d->findChild<QPushButton*>(name); }
    // Runs `inside` on the spell-check dialog once it is open modally.
    static void whenOpen(std::function<void(QDialog*)> inside) {
        // Must be queued before the call that opens the dialog, because that call blocks until the
        // dialog closes. The function is captured by value since whenOpen has returned by the time
        // the timer fires.
        QTimer::singleShot(0, [inside] {
            QDialog* d = nullptr;
            // The hook creates the dialog itself and gives the test no pointer to it, so it is
            // looked up by object name among the visible windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmSpellCheck" && w->isVisible()) d = qobject_cast<QDialog*>(w);
            QVERIFY(d);
            inside(d);
            // Ends the modal loop when `inside` left the dialog open, for instance after a failed
            // check; otherwise the test would hang.
            if (d->isVisible()) d->reject();
        });
    }

private slots:
    void initTestCase() {
        try {
            m_speller = hl::Speller::load();
        } catch (const hl::Error& e) {
            // A skip in initTestCase skips the whole class, so the tests can use m_speller without
            // checking it.
            QSKIP(qPrintable(e.message()));
        }
    }

    // The dialog shows each doubtful word in its line with the suggestions; Change takes
    // the change box, Ignore passes the word; at the end only OK and Cancel remain.
    void changeIgnoreThenOk() {
        hl::SpellSession s("The chiar is antiqe.", *m_speller, nullptr);
        // The session has to stand on a word before the dialog is built, since the dialog shows
        // the current word at once.
        QVERIFY(s.next());
        hl::SpellDialog d(s);
        QCOMPARE(d.windowTitle(), QString("Spell Check"));
        QVERIFY(d.findChild<QTextEdit*>("txtContext")->toPlainText() == "The chiar is antiqe.");
        auto* list = d.findChild<QListWidget*>("lstSuggestions");
        QVERIFY(!list->findItems("chair", Qt::MatchExactly).isEmpty());
        auto* change = d.findChild<QLineEdit*>("txtChangeTo");
        QCOMPARE(change->text(), list->item(0)->text());
        // The box starts with the first suggestion, which need not be "chair", so the wanted word
        // is set outright.
        change->setText("chair");
        QTest::mouseClick(button(&d, "cmdChange"), Qt::LeftButton);
        QCOMPARE(s.word(), QString("antiqe"));
        // Ignore moves on without touching the text: "antiqe" is still there in the final
        // comparison.
        QTest::mouseClick(button(&d, "cmdIgnore"), Qt::LeftButton);
        QVERIFY(!s.atWord());
        QVERIFY(!button(&d, "cmdChange")->isEnabled());
        QVERIFY(!button(&d, "cmdAdd")->isEnabled());
        QVERIFY(button(&d, "cmdOK")->isEnabled());
        QCOMPARE(d.findChild<QLabel*>("lblSpellStatus")->text(),
                 QString("No more doubtful words. Press OK to keep the corrections."));
        QCOMPARE(s.text(), QString("The chair is antiqe."));
    }

    // Through the long-text editors' hook: OK stores the corrected text into the field,
    // Cancel leaves it; the user's added word lands in words1 of the shared folder.
    void theScreensHookWritesTheField_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void theScreensHookWritesTheField() {
        QFETCH(bool, ok);
        hl::test::ItemToolsTables t;
        // The user's word table is written into this folder, so it has to exist before Add is
        // pressed.
        QDir().mkpath(t.state.sharedFolder());
        // The two trailing blanks tell the outcomes apart: OK stores the text without them, while
        // Cancel must leave even the blanks as they were.
        t["vaultix"].put("memo1", "Signed Smithh, a fine chiar  ");
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        whenOpen([ok](QDialog* d) {
            QTest::mouseClick(button(d, "cmdAdd"), Qt::LeftButton);  // Smithh
            d->findChild<QLineEdit*>("txtChangeTo")->setText("chair");
            QTest::mouseClick(button(d, "cmdChange"), Qt::LeftButton);
            QTest::mouseClick(button(d, ok ? "cmdOK" : "cmdCancel"), Qt::LeftButton);
        });
        // Returns only after the dialog has closed, so the checks below see the final state.
        hl::spellCheckerOf(services)("memo1");
        QCOMPARE(t["vaultix"].text("memo1"), QString(ok ? "Signed Smithh, a fine chair" : "Signed Smithh, a fine chiar  "));
        // Checked for both rows: Add writes the word at once, and a later Cancel undoes the text
        // changes but not the added word.
        QVERIFY(hl::UserWords(t.state.sharedFolder()).own().contains("Smithh"));
        QVERIFY(QFileInfo::exists(t.state.sharedFolder() + "words1.dbf"));
        QVERIFY(ui.shown().isEmpty());
    }
};

QTEST_MAIN(SpellDialogTest)
#include "spelldialog_test.moc"
