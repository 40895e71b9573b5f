// The command window: names run the registry's functions and nothing else; hostile text
// is refused with the window's message; the history, the joined lines and dropped tables.
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/commands.h"
#include "shell/commandwindow.h"
#include "support/tempfolders.h"
#include "tables/state.h"

using namespace hl;

// The handlers do nothing but write their name into `ran`, so a test sees which commands ran, how
// often and in what order. They are registered once, while init() clears the records before each
// test. The workspace and the folders are not renewed: a table left open by one test is still open
// in the next.
class CommandWindowTest : public QObject {
    Q_OBJECT

    test::TempFolders folders;
    State state;
    Workspace ws;
    ScriptedUi ui;
    Commands commands;
    QStringList ran;
    // Counts errors that reach the program-wide handler. A command's own failure must not get
    // there, so most checks expect 0.
    int globalErrors = 0;

    // Each test gets a new object over the shared commands and tables, so a `browse` hook set in
    // one test is not carried into another.
    CommandLanguage language() { return CommandLanguage(commands, ws, state, ui); }

private slots:
    void initTestCase() {
        state.datafolder = folders.path("data") + u'/';
        // The lambda copies the pointer in `name`, not the text; that holds because it points at a
        // string literal, which lives as long as the program.
        for (const char* name : {"receipt", "copydata", "label1", "verifycatbeforereport", "upto903-needed"})
            commands.setHandler(QString::fromLatin1(name), [this, name] { ran << QString::fromLatin1(name); });
        // Stands for a command that starts and then fails, as opposed to a name that is not known.
        commands.setHandler(QStringLiteral("broken"), [] { throw Error(QStringLiteral("The table is damaged.")); });
        ErrorTrap::setHandler([this](const TrappedError&) { ++globalErrors; });
    }
    void init() {
        ran.clear();
        ui.clear();
        globalErrors = 0;
    }

    // The second column is the registered name, in lower case, whatever the case, blanks or
    // leading words of the typed line.
    void namesRunTheirFunctions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("runs");
        QTest::newRow("a name") << "receipt" << "receipt";
        QTest::newRow("in capitals, with blanks") << "  COPYDATA  " << "copydata";
        QTest::newRow("do") << "do label1" << "label1";
        QTest::newRow("do form") << "DO FORM receipt" << "receipt";
        QTest::newRow("a program of the exports") << "verifycatbeforereport" << "verifycatbeforereport";
        QTest::newRow("a name with a hyphen") << "UPTO903-needed" << "upto903-needed";
    }
    void namesRunTheirFunctions() {
        QFETCH(QString, typed);
        QFETCH(QString, runs);
        CommandLanguage l = language();
        QCOMPARE(l.run(typed), CommandLanguage::Outcome::Ran);
        // Comparing the whole list shows that the function ran once and that no other ran with it.
        QCOMPARE(ran, QStringList{runs});
        QVERIFY(ui.shown().isEmpty());
    }

    void hostileTextIsRefusedAndRunsNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const auto unknown = [](const QString& t) { return commandtext::unknown(t); };
        // Begins with a known name and goes on for 408 characters. The message must repeat the
        // line in full.
        const QString longLine = QStringLiteral("receipt ") + QString(400, u'x');
        QTest::newRow("shell escape") << "!rm -rf /" << unknown("!rm -rf /");
        QTest::newRow("run") << "RUN rm -rf ~" << unknown("RUN rm -rf ~");
        QTest::newRow("run alone") << "RUN" << unknown("RUN");
        QTest::newRow("a relative path") << "../x" << unknown("../x");
        QTest::newRow("a path") << "/usr/bin/xterm" << unknown("/usr/bin/xterm");
        QTest::newRow("do a path") << "do /tmp/evil.prg" << unknown("do /tmp/evil.prg");
        // The line starts with one runnable name and ends with another. It has to be refused as a
        // whole, with neither of them run.
        QTest::newRow("a name and more") << "receipt; copydata" << unknown("receipt; copydata");
        QTest::newRow("an expression") << "receipt()" << unknown("receipt()");
        QTest::newRow("a very long line") << longLine << unknown(longLine);
        QTest::newRow("an unknown name") << "format_disk" << unknown("format_disk");
        QTest::newRow("an option") << "-rf" << unknown("-rf");
        // USE is understood, so the refusal is about the place of the file and has its own
        // message. This row gives an absolute path, the next one climbs out with "..".
        QTest::newRow("a table outside the data folder") << "USE /etc/passwd AGAIN" << commandtext::notInDataFolder;
        QTest::newRow("a table above the data folder") << "use ../../x.dbf again" << commandtext::notInDataFolder;
    }
    void hostileTextIsRefusedAndRunsNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        CommandLanguage l = language();
        QCOMPARE(l.run(typed), CommandLanguage::Outcome::Failed);
        QVERIFY(ran.isEmpty());
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(ui.shown().first().icon, Icon::Warning);
        // A refusal is an ordinary message of the window and does not pass through the error trap.
        QCOMPARE(globalErrors, 0);
    }

    void aFailingCommandShowsItsMessageNotTheErrorDialog() {
        CommandLanguage l = language();
        QCOMPARE(l.run(QStringLiteral("broken")), CommandLanguage::Outcome::Failed);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("The table is damaged.")});
        QCOMPARE(globalErrors, 0);
        // Between commands the program's own handler is in force again.
        ErrorTrap::guard(QStringLiteral("x"), [] { throw Error(QStringLiteral("later")); });
        QCOMPARE(globalErrors, 1);
    }

    void quitClosesTheWindowInAnyCase() {
        CommandLanguage l = language();
        // Made with new because the window deletes itself when it closes. The QPointer turns null
        // at that moment, whereas `w` must not be used after the quit.
        auto* w = new CommandWindow(l);
        QPointer<CommandWindow> alive(w);
        w->show();
        // Begins with the closing word but is not it, so it is treated as an unknown name and the
        // window stays.
        w->type(QStringLiteral("quitx"));
        QVERIFY(alive && w->isVisible());
        QCOMPARE(ui.texts(), QStringList{commandtext::unknown(QStringLiteral("quitx"))});
        w->type(QStringLiteral("quit"));
        // The deletion may come after type() has returned, so the check is repeated while events
        // are processed.
        QTRY_VERIFY(!alive);
    }

    void joinedLinesRunOnceAndRepeatsJoinTheHistoryOnce() {
        CommandLanguage l = language();
        CommandWindow w(l);
        QTest::keyClicks(w.editor(), QStringLiteral("do ;"));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QTest::keyClicks(w.editor(), QStringLiteral("form ;"));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QVERIFY(ran.isEmpty());
        QTest::keyClicks(w.editor(), QStringLiteral("receipt"));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QCOMPARE(ran, QStringList{QStringLiteral("receipt")});
        QCOMPARE(w.command(), QStringLiteral("do  form  receipt"));  // each ";" gives way to one blank
        // The history keeps the lines as typed, semicolons and breaks included, while the command
        // that ran is the joined text.
        QCOMPARE(w.commandBuffer(), QStringLiteral("do ;\nform ;\nreceipt\n"));
        w.type(QStringLiteral("label1"));
        // The repeated line runs again, so `ran` has it twice, but the history takes it once
        // because it equals the entry before it.
        w.type(QStringLiteral("label1"));
        QCOMPARE(ran, (QStringList{"receipt", "label1", "label1"}));
        QCOMPARE(w.commandBuffer(), QStringLiteral("do ;\nform ;\nreceipt\nlabel1\n"));
        QCOMPARE(w.editor()->toPlainText(), w.commandBuffer() + u'\n');
        // The history is 27 characters long here (5 + 7 + 8 + 7), so the cursor stands at 27, on
        // the empty line below it, ready for the next command.
        QCOMPARE(w.editor()->textCursor().position(), int(w.commandBuffer().size()));
    }

    void aDroppedTableOpensAgainAndIsBrowsed() {
        // A table of the data folder, already open under its own name.
        QDir().mkpath(state.datafolder + "sample");
        const QString dbf = state.datafolder + "sample/stock.dbf";
        TableLayout layout{QStringLiteral("stock"), {FieldDef::C(QStringLiteral("name"), 10)}, {}, false};
        WorkArea::create(dbf, layout);
        ws.open(dbf, OpenMode::Shared, QStringLiteral("stock"));
        CommandLanguage l = language();
        QStringList browsed;
        l.browse = [&](WorkArea& t) { browsed << t.alias(); };
        CommandWindow w(l);
        QMimeData data;
        // The dropped file is the memo file, with its extension in capitals, and not the table
        // itself. The commands have to lead to the table of the same base name.
        data.setUrls({QUrl::fromLocalFile(state.datafolder + "sample/stock.FPT")});
        const QStringList commands = commandsForDrop(data);
        QCOMPARE(commands.size(), 3);
        for (const QString& c : commands) w.type(c);
        // The alias `stock` is taken by the first opening, so the second gets a number behind it
        // and both stay open side by side.
        QCOMPARE(browsed, QStringList{QStringLiteral("stock_2")});
        QVERIFY(ws.isOpen(QStringLiteral("stock")) && ws.isOpen(QStringLiteral("stock_2")));
        QCOMPARE(w.commandBuffer().count(u'\n'), 3);
        QVERIFY(ui.shown().isEmpty());

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
        QVERIFY(commandsForDrop(other).isEmpty());
    }

    // A table the program holds exclusively (as single-user mode holds every table it
    // opens) opens a second time, to be read; so does a dropped table outside the data
    // folder. The browse window's title says so; the program's own handle keeps working.
    void aTableOpenElsewhereOrOutsideOpensToBeRead_data() {
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("title");
        // The alias shows which case applies: `held` is in use by the program here, so the second
        // opening becomes `held_2`. In the next row the name is free and stays as it is.
        QTest::newRow("held by the program") << false << "held_2" + commandtext::readOnlyOpenAlready;
        QTest::newRow("outside the data folder") << true << "held" + commandtext::readOnlyOutside;
    }
    void aTableOpenElsewhereOrOutsideOpensToBeRead() {
        QFETCH(bool, outside);
        QFETCH(QString, title);
        const QString folder = outside ? folders.path("elsewhere") : state.datafolder + "sample";
        QDir().mkpath(folder);
        const QString dbf = folder + "/held.dbf";
        TableLayout layout{QStringLiteral("held"), {FieldDef::C(QStringLiteral("name"), 10)}, {}, false};
        WorkArea::create(dbf, layout);
        if (!outside) {
            WorkArea& own = ws.open(dbf, OpenMode::Exclusive, QStringLiteral("held"));
            own.appendBlank();
            own.put("name", QStringLiteral("Mantel"));
        } else {
            // The handle ends with this block, which releases the exclusive hold before the
            // dropped table is opened by command. The other branch keeps its hold on purpose.
            auto t = WorkArea::open(dbf, OpenMode::Exclusive);
            t->appendBlank();
            t->put("name", QStringLiteral("Mantel"));
        }
        CommandLanguage l = language();
        QStringList titles;
        l.browse = [&](WorkArea& t) { titles << l.browseTitle(t); };
        CommandWindow w(l);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dbf)});
        for (const QString& c : commandsForDrop(data)) w.type(c);
        // Joined into one string so that a failure prints what the window said, not just a
        // differing count.
        QCOMPARE(ui.texts().join(" | "), QString());
        QCOMPARE(titles, QStringList{title});
        // The title begins with the alias, so the part before the first blank finds the table in
        // the workspace.
        WorkArea* second = ws.find(titles.value(0).section(u' ', 0, 0));
        QVERIFY(second);
        QVERIFY(second->isReadOnly());
        second->goTop();
        QCOMPARE(second->trimmed("name"), QStringLiteral("Mantel"));
        if (!outside) {
            WorkArea& own = ws["held"];
            // Written while the second opening is still there: the reader must not take the
            // program's own right to write.
            own.put("name", QStringLiteral("Clock"));
            QCOMPARE(own.trimmed("name"), QStringLiteral("Clock"));
        }
        // The workspace outlives the data row. If `held` stayed open, the next row would get the
        // alias `held_2` and its expected title would not match.
        ws.close(second->alias());
        if (ws.isOpen("held")) ws.close("held");
    }
};

QTEST_MAIN(CommandWindowTest)
#include "commandwindow_test.moc"
