/*
 * Follows a trapped error through the handler: it becomes an ErrorRow, is written to the log, is
 * shown in a dialog, and the dialog's outcome decides whether the program is shut down. The
 * handler tests replace the log, the messages, the clock and the ways to end the program with
 * recorders in a Fixture, and each builds its own, so nothing carries over. The last two tests use
 * the real widgets instead, the error dialog and the log viewer, and operate them through their
 * named buttons and fields.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include "platform/ui/scriptedui.h"
#include "shell/errorhandler.h"
#include "fakes.h"

using namespace hl;

namespace {
// A fixed time returned by the handler's clock, so that whole rows can be compared for equality.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 30, 15));

// The handler must stay the last member: it is given log and ui, and its lambdas capture this, so
// everything they use has to be built before it and destroyed after it. A copied Fixture would
// hold lambdas that still point to the first one.
struct Fixture {
    test::MemoryErrorLog log;
    ScriptedUi ui;
    int shutdowns = 0;
    // The exit codes the handler asked for; the process itself goes on, so the test can look at
    // them.
    QList<int> ended;
    // Like outcome and typed, this is read through this at the time of the error, so a test may
    // set it after the Fixture is built.
    bool shuttingDown = false;
    ErrorDialog::Outcome outcome = ErrorDialog::Continue;
    QString typed;
    QList<ErrorRow> dialogs;
    // The callbacks come in this order: show the dialog, shut down, ask whether a shutdown is
    // under way, end with a code, and give the time. The dialog callback returns the outcome and
    // hands the typed description back through its pointer.
    UnexpectedErrorHandler handler{log, ui, {[this](const ErrorRow& r, QString* d) { dialogs << r; *d = typed; return outcome; },
                              [this] { ++shutdowns; }, [this] { return shuttingDown; },
                              [this](int code) { ended << code; }, [] { return kNow; }}};
};
} // namespace

class ErrorHandlerTest : public QObject {
    Q_OBJECT
private slots:
    void rowWithItsExactFields() {
        Fixture f;
        f.typed = QStringLiteral("  saving an item  ");
        // The last two values of the error change places in the row: the program name goes to
        // program and the detail to message1. The line number is "0", as the error carries none,
        // and the description is stored without its outer blanks.
        f.handler({1429, QStringLiteral("File is in use"), QStringLiteral("heirloft.cmdSave"),
                   QStringLiteral("writing vaultix")});
        QCOMPARE(f.log.written.size(), 1);
        ErrorRow expected;
        expected.datetime = kNow;
        expected.error = QStringLiteral("1429");
        expected.message = QStringLiteral("File is in use");
        expected.message1 = QStringLiteral("writing vaultix");
        expected.program = QStringLiteral("heirloft.cmdSave");
        expected.lineno = QStringLiteral("0");
        expected.what = QStringLiteral("saving an item");
        QCOMPARE(f.log.written[0], expected);
        // The handler must not leave the log open after writing its row.
        QVERIFY(!f.log.open);
        QCOMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.shutdowns, 0);
    }

    void fieldsFitTheirWidthsAndCodePage() {
        // Each value goes just past a limit: 123456 is cut to its first five digits and 201
        // letters to 200. The euro sign exists in the code page and stays, while the Chinese
        // character does not and becomes "?".
        const ErrorRow r = makeErrorRow({123456, QStringLiteral("bad \u20AC \u4E2D"), QString(201, QChar('p')), {}}, kNow);
        QCOMPARE(r.error, QStringLiteral("12345"));
        QCOMPARE(r.program.size(), 200);
        QCOMPARE(r.message, QStringLiteral("bad \u20AC ?"));
    }

    void emptyDescriptionAndClosingTheProgram() {
        Fixture f;
        f.outcome = ErrorDialog::CloseProgram;
        f.handler({5, QStringLiteral("x"), QStringLiteral("p"), {}});
        QCOMPARE(f.log.written[0].what, QString());
        // The choice to close goes through the shutdown callback once; the callback that ends with
        // an exit code is not used on this path.
        QCOMPARE(f.shutdowns, 1);
        QVERIFY(f.ended.isEmpty());
    }

    void beforeTheDataFolderNoRow() {
        Fixture f;
        // With the log's place unknown the error is still shown, but the handler neither writes to
        // the log nor closes it.
        f.log.known = false;
        f.handler({1, QStringLiteral("early"), QStringLiteral("start"), {}});
        QVERIFY(f.log.written.isEmpty());
        QCOMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.log.closes, 0);
    }

    void logThatCannotBeWrittenStillShowsTheErrorAndGoesOn() {
        Fixture f;
        f.log.failAppend = true;
        f.handler({1, QStringLiteral("first"), QStringLiteral("p"), {}});
        QCOMPARE(f.dialogs.size(), 1);
        // The failure to write is added to the message of the original error, after an empty line,
        // so the user sees one dialog and no separate message box.
        QCOMPARE(f.dialogs[0].message,
                 QStringLiteral("first\n\nThe error could not be written to the error log: The disk is full"));
        QVERIFY(f.ui.shown().isEmpty());
        QVERIFY(f.ended.isEmpty());
        // The next error is handled the same way: nothing was left half done.
        f.handler({2, QStringLiteral("second"), QStringLiteral("p"), {}});
        QCOMPARE(f.dialogs.size(), 2);
        QVERIFY(f.ended.isEmpty());
    }

    void errorWhileEndingEndsAfterOneMessage() {
        Fixture f;
        // During a shutdown the handler uses neither the log nor the dialog: it shows the bare
        // message and ends with code 1.
        f.shuttingDown = true;
        f.handler({1, QStringLiteral("while ending"), QStringLiteral("shutdown"), {}});
        QCOMPARE(f.ui.texts(), QStringList{"while ending"});
        QCOMPARE(f.ended, QList<int>{1});
        QVERIFY(f.log.written.isEmpty());
    }

    void mailingHandler() {
        Fixture f;
        // Code 1429 gets the mild notice only in whileMailing(); the ordinary call in the first
        // test logs the same code and opens the dialog.
        f.handler.whileMailing({1429, QStringLiteral("cancelled"), QStringLiteral("mail"), {}});
        QCOMPARE(f.ui.last().text, QStringLiteral("Email not sent........"));
        QCOMPARE(f.ui.last().title, QStringLiteral("Message not sent"));
        QCOMPARE(f.ui.last().icon, Icon::Information);
        QVERIFY(f.dialogs.isEmpty());
        f.typed = QStringLiteral("ignored");
        // Another code opens the dialog even while mailing, but no row is written, so the typed
        // description is not kept anywhere.
        f.handler.whileMailing({7, QStringLiteral("other"), QStringLiteral("mail"), {}});
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.log.written.isEmpty());
    }

    void errorDialogScreen() {
        ErrorRow row = makeErrorRow({11, QStringLiteral("Function argument value is invalid"),
                                     QStringLiteral("sellers.cmdSave"), QStringLiteral("put sname")}, kNow);
        ErrorDialog d(row, QString());
        d.show();
        // The window must be on the screen first, because the check of the keyboard focus below
        // depends on it.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Oops, an error has occurred"));
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        // Without a close button, and with Esc ignored below, the user is led to one of the two
        // buttons, each of which stands for an outcome.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(d.findChild<QLineEdit*>("txtError")->text(), QStringLiteral("11"));
        QCOMPARE(d.findChild<QLineEdit*>("txtMessage")->text(), QStringLiteral("Function argument value is invalid"));
        QCOMPARE(d.findChild<QLineEdit*>("txtCodeLine")->text(), QStringLiteral("put sname"));
        QCOMPARE(d.findChild<QLineEdit*>("txtProgram")->text(), QStringLiteral("sellers.cmdSave"));
        // The description is the one field the user may change; the others only show the error.
        for (auto* e : d.findChildren<QLineEdit*>())
            if (e->objectName() != QLatin1String("txtErrordesc")) QVERIFY(e->isReadOnly());
        auto* desc = d.findChild<QLineEdit*>("txtErrordesc");
        QTRY_VERIFY(desc->hasFocus());
        QCOMPARE(desc->maxLength(), 254);
        QTest::keyClicks(desc, "  typed  ");
        QTest::keyClick(&d, Qt::Key_Escape);  // Esc does not close it
        QVERIFY(d.isVisible());
        QCOMPARE(d.findChild<QPushButton*>("cmdContinue")->text(), QStringLiteral("Close and continue what I was doing"));
        QCOMPARE(d.findChild<QPushButton*>("cmdQuit")->text(), QStringLiteral("Close Heirloft Completely"));
        d.findChild<QPushButton*>("cmdQuit")->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.outcome(), ErrorDialog::CloseProgram);
        // The outcome and the description can still be read after the click, since the dialog is
        // only hidden; the blanks typed around the word are gone.
        QCOMPARE(d.description(), QStringLiteral("typed"));
    }

    void viewer() {
        Fixture f;
        ErrorRow older = makeErrorRow({1, "old", "a", {}}, kNow.addDays(-1));
        ErrorRow newer = makeErrorRow({2, "new", "b", {}}, kNow);
        // 60 characters stay in the row, but the grid shows only the first 50.
        newer.what = QString(60, QChar('w'));
        f.log.written = {older, newer};
        // One mark for each row in written, in the same order, so both lists must have the same
        // length.
        f.log.deleted = {false, false};
        f.log.existing = {"/d/sharedfiles/errorlog.dbf", "/d/sharedfiles/errorlog.fpt"};
        test::RecordingMail mail;
        // The blanks around the names are there on purpose: the subject of the mail must come out
        // as "Ann Smith-Smith Antiques" without them.
        ErrorLogViewer v(f.log, mail, f.ui, f.handler, {" Ann ", "Smith", "Smith Antiques "},
                         QStringLiteral("support@example.org"), QString());
        QCOMPARE(v.windowTitle(), QStringLiteral("View Error Log"));
        QTableWidget* g = v.grid();
        QStringList headers;
        for (int c = 0; c < g->columnCount(); ++c) headers << g->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"Datetime", "Error", "Message", "Message1", "Program", "Lineno", "What"}));
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->item(0, 1)->text(), QStringLiteral("2"));  // newest first
        QCOMPARE(g->item(0, 6)->text().size(), 50);
        auto* print = v.findChild<QPushButton*>("cmdPrint");
        QVERIFY(!print->isEnabled());
        QCOMPARE(print->toolTip(), QStringLiteral("Print the log"));
        QCOMPARE(v.findChild<QPushButton*>("cmdEmail")->toolTip(),
                 QStringLiteral("Email the log to support@example.org.  Only works with Outlook."));

        // The recorder still keeps the mail when it reports a failure, so the subject and the
        // attachments can be checked along with the notice.
        mail.result = false;
        v.findChild<QPushButton*>("cmdEmail")->click();
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(mail.sent[0].subject, QStringLiteral("Error log from Ann Smith-Smith Antiques"));
        QCOMPARE(mail.sent[0].body, QStringLiteral("Error Log Attached"));
        QCOMPARE(mail.sent[0].attachments, f.log.existing);
        QCOMPARE(f.ui.last().text, QStringLiteral("Email not sent........"));
        QCOMPARE(g->item(0, 1)->text(), QStringLiteral("1"));  // in the order written after the mail
        QCOMPARE(f.log.written.size(), 2);                   // the failed send wrote no row

        v.findChild<QPushButton*>("cmdClear")->click();
        QCOMPARE(g->rowCount(), 0);
        QCOMPARE(f.log.written.size(), 2);  // marked, not removed
    }
};

QTEST_MAIN(ErrorHandlerTest)
#include "errorhandler_test.moc"
