/*
 * Runs the shell's start and exit against tables, log, mail and desktop kept in memory, and checks
 * what it did from the outside. A World builds the fakes and a Shell wired to them; a test adjusts
 * the fakes first, then calls startUp, and afterwards compares the step names, the table calls,
 * the messages shown and the exit codes. Because the end of the process is replaced by a recorded
 * code, a test can go on looking at the shell after it has ended.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include "platform/desktop/help.h"
#include "platform/desktop/singleinstance.h"
#include "platform/ui/scriptedui.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/toolbar.h"
#include "support/tempfolders.h"
#include "tables/state.h"
#include "fakes.h"

using namespace hl;

namespace {
// The shell's tables in memory, recording every call in order.
struct FakeTables : ShellTables {
    bool hasNetwork = false;
    QString location;
    bool companyFile = true;
    CompanyRow row;
    bool openOk = true;
    bool tipsOn = true;
    bool tipsDamaged = false;
    QStringList calls;
    QList<WindowGeometry> stored;
    QList<bool> startupStored;

    // The location is handed over whatever the return value is; hasNetwork alone tells the shell
    // whether network mode is on.
    bool readNetwork(const QString&, QString* loc) override {
        calls << "readNetwork";
        *loc = location;
        return hasNetwork;
    }
    bool companyExists(const State&) override { calls << "companyExists"; return companyFile; }
    CompanyRow company(const State&) override { calls << "company"; return row; }
    void runupdates(State&) override { calls << "runupdates"; }
    // Fills the state from the company row: an empty lastdb gives "Sample", and "Ann" and "Smith"
    // give the owner name "Ann Smith" seen in the caption. The state is filled even when openOk is
    // false, so only the return value reports the failure.
    bool openStartupCollection(State& s, Ui&) override {
        calls << "openStartupCollection";
        s.global = row.lastdb.isEmpty() ? QStringLiteral("Sample") : row.lastdb;
        s.multi = row.multi;
        s.ownername = row.firstname + u' ' + row.lastname;
        return openOk;
    }
    bool startupTips() override { calls << "startupTips"; return tipsOn; }
    // Goes to startupStored and not to calls, so it does not show up when a test compares the
    // order of calls.
    void setStartupTips(bool on) override { startupStored << on; }
    QStringList tips(const State&) override {
        calls << "tips";
        // The call is recorded before the throw, so calls shows that the table was asked for even
        // when it is damaged.
        if (tipsDamaged) throw Error(QStringLiteral("The table tipsm.dbf is damaged."));
        QStringList t;
        for (int i = 1; i <= 10; ++i) t << QStringLiteral("Tip number %1").arg(i);
        return t;
    }
    void storeGeometry(const State&, const WindowGeometry& g) override { calls << "storeGeometry"; stored << g; }
    void flush() override { calls << "flush"; }
    void closeAll() override { calls << "closeAll"; }
    void select(const QString& alias) override { calls << "select " + alias; }
    QList<QStringList> readRows(const QString&) override { calls << "readRows"; return {{"name"}, {"row one"}}; }
};

// One shell with everything it talks to. The shell is declared last and therefore destroyed first,
// while the state and the fakes given to it still exist.
struct World {
    test::TempFolders folders;
    State state;
    FakeTables tables;
    test::MemoryErrorLog log;
    ScriptedUi ui;
    test::RecordingDesktop desktop;
    test::RecordingMail mail;
    QList<int> ended;
    QStringList offers;
    bool answerBackup = false;
    ErrorDialog::Outcome dialogOutcome = ErrorDialog::Continue;
    std::unique_ptr<Shell> shell;

    // The adjust function runs after the defaults are set and before the Shell is built, so it can
    // replace any option. The fields of World, such as the table row, can still be changed after
    // construction, as long as that happens before startUp.
    explicit World(std::function<void(Shell::Options&)> adjust = {}) {
        state.programdir = folders.programDir();
        QDir().mkpath(state.programdir);
        tables.row.firstname = QStringLiteral("Ann");
        tables.row.lastname = QStringLiteral("Smith");
        Shell::Options o;
        o.splashMs = 0;
        o.noteMs = 5000;
        // The process number separates test runs going on side by side, and the address separates
        // Worlds alive at the same time in one run. With a shared key, the second World would take
        // itself for a second copy and stop at the first step.
        o.instanceKey = QStringLiteral("hltest-shell-") + QString::number(QCoreApplication::applicationPid()) +
                        QStringLiteral("-") + QString::number(quintptr(this));
        // Records the code and returns, so the statements after the shell's ending still run, in
        // the shell as well as in the test.
        o.endProcess = [this](int code) { ended << code; };
        o.backupOffer = [this](const QString& c) { offers << c; return answerBackup; };
        // Answers at once without a window. The text put through the pointer is what the tests
        // later find in the what field of the logged row.
        o.errorDialog = [this](const ErrorRow&, QString* d) { *d = QStringLiteral("was saving"); return dialogOutcome; };
        o.now = [] { return QDateTime(QDate(2024, 5, 6), QTime(0, 1, 5)); };
        if (adjust) adjust(o);
        shell = std::make_unique<Shell>(state, Shell::Services{ui, tables, log, desktop, mail}, o);
    }
};

// Compared as a whole list, so a step that is added, dropped or moved in the shell has to be
// changed here too. A step whose work fails softly, such as a damaged tips table, is still
// expected in it.
const QStringList kAllSteps{"instance", "errhand", "datafolder", "workfolder", "upgrade", "settings", "collection",
                            "geometry", "caption",  "splash",  "background", "menu",       "toolbar", "tips", "main"};
} // namespace

// Each test builds a World of its own, so calls, messages and exit codes do not carry over. A slot
// ending in _data supplies the rows for the slot of the same name, which Qt Test runs once for
// each row.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsInOrder() {
        World w;
        QVERIFY(w.shell->startUp());
        QCOMPARE(w.shell->steps(), kAllSteps);
        // The tables are closed before runupdates and the collection is opened only after it. The
        // company row is read twice, once before the updates and once after the opening.
        QCOMPARE(w.tables.calls, (QStringList{"readNetwork", "companyExists", "company", "closeAll", "runupdates",
                                              "openStartupCollection", "company", "startupTips", "tips"}));
        QCOMPARE(w.state.datafolder, w.folders.documents() + "/Heirloft Software Inc/vintari/");
        QCOMPARE(w.state.datatop, w.folders.documents() + "/");
        // The start makes the program folder the current one. The canonical path is compared
        // because the temporary folder may be reached through a symbolic link, which the current
        // path has already resolved.
        QCOMPARE(QDir::currentPath() + "/", QDir(w.state.programdir).canonicalPath() + "/");

        AppWindow* win = w.shell->window();
        QCOMPARE(win->windowTitle(),
                 QStringLiteral("Welcome Ann Smith to Heirloft for Vintari-The current active collection is Sample"));
        QCOMPARE(win->menuBar()->objectName(), QStringLiteral("coll1"));
        QVERIFY(win->background());
        QVERIFY(w.shell->toolbar() && w.shell->toolbar()->isVisible());
        QVERIFY(w.shell->tipsWindow() && w.shell->tipsWindow()->isVisible());
        QCOMPARE(w.shell->tipsWindow()->windowTitle(), QStringLiteral("Tipsmith"));
        QVERIFY(w.ui.shown().isEmpty());
        QVERIFY(w.ended.isEmpty());
        // No screens option was given, so a command that belongs to a later screen has no handler,
        // while the shell registers shutdown itself.
        QVERIFY(!w.shell->commands().hasHandler("databaseopen"));
        QVERIFY(w.shell->commands().hasHandler("shutdown"));

        // A screen reset closes every window with the toolbar, then opens the toolbar again.
        w.shell->closeWindows();
        QVERIFY(!w.shell->toolbar()->isVisible());
        // The tips window goes away only once events are processed, so this waits; the toolbar is
        // hidden at once and its object stays.
        QTRY_VERIFY(!w.shell->tipsWindow());
        w.shell->openToolbar();
        QVERIFY(w.shell->toolbar()->isVisible());
        // Reopening must not leave a second toolbar under the main window.
        QCOMPARE(w.shell->window()->findChildren<Toolbar*>().size(), 1);
    }

    // Uses the World's fakes with a second Shell, because the screens option has to be in place
    // before the shell is built. The World's own shell is never started here.
    void laterScreensRegisterTheirCommands() {
        World w;
        QStringList opened;
        Shell::Options o;
        o.splashMs = 0;
        o.singleInstance = false;
        o.screens = [&](Shell& shell) {
            shell.commands().setHandler("heirloft", [&] { opened << "heirloft"; });
        };
        Shell shell(w.state, Shell::Services{w.ui, w.tables, w.log, w.desktop, w.mail}, o);
        QVERIFY(shell.startUp());
        QCOMPARE(opened, QStringList{"heirloft"});  // the main window opens last
        // Menu entries are found by their command name. An entry is enabled when its command has a
        // handler, so "heirloft" is and "databaseopen" is not.
        auto* entry = shell.window()->menuBar()->findChild<QAction*>("heirloft");
        QVERIFY(entry->isEnabled());
        QVERIFY(!shell.window()->menuBar()->findChild<QAction*>("databaseopen")->isEnabled());

        // The shell's own commands: web site and folder through the desktop, help at F1.
        QVERIFY(shell.commands().run("colweb"));
        QCOMPARE(w.desktop.opened.last(), QUrl(shell.maker().web));
        QVERIFY(shell.commands().run("openfolder"));
        QCOMPARE(w.desktop.opened.last(), QUrl::fromLocalFile(QDir::homePath()));
        // The desktop refusing the folder at once, or failing the web site after it took it: said, named.
        w.desktop.answer = false;
        // Two ways to fail: openUrl returning false gives the message straight away, while an
        // address that was accepted can still be reported later through reportFailure. Both must
        // name what could not be opened.
        QVERIFY(shell.commands().run("openfolder"));
        QCOMPARE(w.ui.last().text, "The desktop could not open the folder " + QDir::toNativeSeparators(QDir::homePath()) + ".");
        QCOMPARE(w.ui.last().title, QString("Heirloft"));
        w.desktop.answer = true;
        QVERIFY(shell.commands().run("colweb"));
        w.desktop.reportFailure(w.desktop.opened.last());
        QCOMPARE(w.ui.last().text, "The desktop could not open the address " + w.desktop.opened.last().toString() + ".");
        auto* help = shell.window()->menuBar()->findChild<QAction*>("helpfile");
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        shell.help().setTopic(4700);
        help->trigger();
        QVERIFY(shell.help().window()->isVisible());
        QVERIFY(shell.help().shownPage().endsWith("help/index.html"));  // no 4700 page in this folder
    }

    // With tips switched off, the tips table must not even be read.
    void captionNamesTheCollection() {
        World w;
        w.tables.row.lastdb = QStringLiteral("Clocks");
        w.tables.tipsOn = false;
        QVERIFY(w.shell->startUp());
        QVERIFY(w.shell->window()->windowTitle().endsWith("-The current active collection is Clocks"));
        QVERIFY(!w.shell->tipsWindow());
        QVERIFY(!w.tables.calls.contains("tips"));
    }

    // Columns are the stored state and rectangle, the multi-user flag, and the expected state and
    // rectangle. State 0 is normal, 1 minimised and 2 maximised. The limit sits between two rows:
    // 1021 by 650 is kept, but 1020 by 649 becomes 1022 by 651, not 1021 by 650. Maximised rows
    // leave the rectangle empty because it is not compared.
    void geometry_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("startState");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("too small and off screen") << 0 << QRect(-5, -1, 800, 600) << false << 0 << QRect(1, 1, 1022, 651);
        QTest::newRow("1021 by 650 unchanged") << 0 << QRect(10, 20, 1021, 650) << false << 0 << QRect(10, 20, 1021, 650);
        QTest::newRow("1020 by 649 raised") << 0 << QRect(3, 4, 1020, 649) << false << 0 << QRect(3, 4, 1022, 651);
        QTest::newRow("large kept") << 0 << QRect(30, 40, 1200, 800) << false << 0 << QRect(30, 40, 1200, 800);
        QTest::newRow("minimised at exit opens normal") << 1 << QRect(5, 6, 1100, 700) << false << 0 << QRect(5, 6, 1100, 700);
        QTest::newRow("maximised") << 2 << QRect(5, 6, 1100, 700) << false << 2 << QRect();
        QTest::newRow("multi-user always maximised") << 0 << QRect(5, 6, 1100, 700) << true << 2 << QRect();
    }
    // Checks each row twice: first the calculation in startGeometry alone, then a whole start, to
    // see that the window really takes the result.
    void geometry() {
        QFETCH(int, state);
        QFETCH(QRect, stored);
        QFETCH(bool, multi);
        QFETCH(int, startState);
        QFETCH(QRect, shown);
        CompanyRow c;
        // The order is state, left, top, width, height.
        c.geometry = {state, stored.x(), stored.y(), stored.width(), stored.height()};
        const WindowGeometry g = startGeometry(c, multi);
        QCOMPARE(g.state, startState);
        if (startState == 0) QCOMPARE(QRect(g.left, g.top, g.width, g.height), shown);

        World w;
        w.tables.row.geometry = c.geometry;
        w.tables.row.multi = multi;
        QVERIFY(w.shell->startUp());
        AppWindow* win = w.shell->window();
        QCOMPARE(bool(win->windowState() & Qt::WindowMaximized), startState == 2);
        if (startState == 0) QCOMPARE(win->geometry(), shown);
    }

    void networkNotes_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("note");
        QTest::newRow("empty") << "" << "No network location specified for appraisals.... Use Set Network Location to setup...";
        QTest::newRow("no such folder") << "/nonexistent/heirloft/share"
                                        << "Cannot find the appraisal folder, Use Set Network Location to setup...";
    }
    // Without a networkDialog option there is no chance to set the folder, so the start shows one
    // note and ends with code 0. The step "datafolder" is already listed although it did not
    // succeed.
    void networkNotes() {
        QFETCH(QString, location);
        QFETCH(QString, note);
        World w;
        w.tables.hasNetwork = true;
        w.tables.location = location;
        QVERIFY(!w.shell->startUp());
        QCOMPARE(w.ui.shown().size(), 1);
        QCOMPARE(w.ui.last().kind, ScriptedUi::Kind::Note);
        QCOMPARE(w.ui.last().text, note);
        QCOMPARE(w.ui.last().timeoutMs, 5000);
        QCOMPARE(w.shell->steps().last(), QStringLiteral("datafolder"));
        QCOMPARE(w.tables.calls, QStringList{"readNetwork"});  // nothing opened, nothing stored
        QCOMPARE(w.ended, QList<int>{0});
        QVERIFY(!w.shell->window());
    }

    void aMissingLocationCanBeSetAtStart() {
        // The location dialog sets a folder that exists: the start goes on with it.
        FakeTables* tables = nullptr;
        QString shared;
        // The options are filled while the World is still being built, so the dialog cannot refer
        // to it directly. It captures the two locals by reference, and they get their values
        // below, before startUp calls it. They are declared ahead of the World so that they
        // outlive its shell.
        World w([&](Shell::Options& o) { o.networkDialog = [&] { tables->location = shared; }; });
        tables = &w.tables;
        shared = w.folders.path("server/appraisals");
        QDir().mkpath(shared);
        w.tables.hasNetwork = true;
        QVERIFY(w.shell->startUp());
        // The note comes first, then the dialog; the location is then read again, which is how the
        // new folder is found.
        QCOMPARE(w.ui.texts().first(), QString("No network location specified for appraisals.... Use Set Network Location to setup..."));
        QCOMPARE(w.state.datafolder, shared + "/");
        // Still none after the dialog: the start ends as before.
        World none([](Shell::Options& o) { o.networkDialog = [] {}; });
        none.tables.hasNetwork = true;
        QVERIFY(!none.shell->startUp());
        QCOMPARE(none.ended, QList<int>{0});
    }

    void networkFolderIsTheDataFolder() {
        World w;
        const QString shared = w.folders.path("server/appraisals");
        QDir().mkpath(shared);
        w.tables.hasNetwork = true;
        w.tables.location = shared;
        QVERIFY(w.shell->startUp());
        // The location is stored without a closing slash and the shell adds it. In network mode
        // datatop stays empty, whereas a local start sets it to the documents folder.
        QCOMPARE(w.state.datafolder, shared + "/");
        QVERIFY(w.state.datatop.isEmpty());
    }

    // Two separate conditions stop the updates: the multi flag in the company row, and a company
    // file that does not exist yet.
    void noUpgradeInMultiUserModeOrOnFirstRun() {
        World multi;
        multi.tables.row.multi = true;
        QVERIFY(multi.shell->startUp());
        QVERIFY(!multi.tables.calls.contains("runupdates"));
        World first;
        first.tables.companyFile = false;
        QVERIFY(first.shell->startUp());
        QVERIFY(!first.tables.calls.contains("runupdates"));
    }

    void collectionFailureEnds() {
        World w;
        w.tables.openOk = false;
        QVERIFY(!w.shell->startUp());
        // A collection that cannot be opened ends with code 1, unlike a missing network folder,
        // which ends with code 0.
        QCOMPARE(w.ended, QList<int>{1});
        QVERIFY(!w.shell->window());
    }

    // The error thrown by the tips table is caught within the start: it leaves one row in the log,
    // the tips window is left out, and the remaining steps still run.
    void damagedTipsTableIsLoggedAndStartUpGoesOn() {
        World w;
        w.tables.tipsDamaged = true;
        QVERIFY(w.shell->startUp());
        QCOMPARE(w.shell->steps(), kAllSteps);
        QVERIFY(!w.shell->tipsWindow());
        QCOMPARE(w.log.written.size(), 1);
        QCOMPARE(w.log.written.first().message, QStringLiteral("The table tipsm.dbf is damaged."));
        QVERIFY(w.ended.isEmpty());
    }

    void exitSingleUserStoresGeometryAndOffersBackup() {
        World w;
        // Above the smallest size, so the window opens with exactly these numbers and the exit
        // must store the same ones again.
        w.tables.row.geometry = {0, 40, 50, 1100, 700};
        QVERIFY(w.shell->startUp());
        // Drops the calls made by the start, so the list below holds those of the exit alone:
        // flush first, the geometry stored after the company row is read, and closeAll last.
        w.tables.calls.clear();
        w.answerBackup = false;
        w.shell->commands().run("shutdown");
        QCOMPARE(w.tables.stored.size(), 1);
        QCOMPARE(w.tables.stored[0], (WindowGeometry{0, 40, 50, 1100, 700}));
        QCOMPARE(w.offers, QStringList{"Sample"});
        QCOMPARE(w.tables.calls, (QStringList{"flush", "companyExists", "company", "storeGeometry", "closeAll"}));
        QCOMPARE(w.ended, QList<int>{0});
        QVERIFY(!w.shell->window()->isVisible());
        QTRY_VERIFY(!w.shell->tipsWindow());  // closed with every other window
    }

    // Several users share the company row in this mode, so neither a geometry is stored nor a
    // backup offered, and the end is still a normal one with code 0.
    void exitMultiUserStoresNothing() {
        World w;
        w.tables.row.multi = true;
        QVERIFY(w.shell->startUp());
        w.shell->shutdown();
        QVERIFY(w.tables.stored.isEmpty());
        QVERIFY(w.offers.isEmpty());
        QCOMPARE(w.ended, QList<int>{0});
        QVERIFY(w.ui.shown().isEmpty());
    }

    void modulesReachedByName() {
        World w;
        QVERIFY(w.shell->startUp());
        QVERIFY(w.shell->commands().run("logview"));  // no logfile.dbf in the program folder
        QCOMPARE(w.ui.last().text, QStringLiteral("No Log file found, Contact Support for Assistance"));
        // This note has a time of its own; it does not follow the 5000 set in noteMs.
        QCOMPARE(w.ui.last().timeoutMs, 3000);
        QVERIFY(w.shell->commands().run("readreg"));
        QCOMPARE(w.ui.last().text, QStringLiteral("REGISTRY KEY NOT FOUND"));
        w.tables.calls.clear();
        // Unlike shutdown, this command skips the flush, the geometry and the backup offer and
        // goes straight to closing the tables.
        QVERIFY(w.shell->commands().run("shutdown2"));
        QCOMPARE(w.tables.calls, QStringList{"closeAll"});  // nothing stored, no backup offered
        QVERIFY(w.offers.isEmpty());
        QCOMPARE(w.ended, QList<int>{0});
    }

    void errorBeforeTheDataFolderEndsQuietly() {
        World w;
        w.tables.hasNetwork = true;
        w.tables.location = QStringLiteral("/nonexistent");
        w.dialogOutcome = ErrorDialog::CloseProgram;
        w.log.known = false;
        QVERIFY(!w.shell->startUp());
        // The failed start has already recorded a code and a note. Both are cleared so that the
        // checks below see only what the error causes.
        w.ended.clear();
        w.ui.clear();
        // The guard catches the error and passes it to the handler the shell installed. As the log
        // reports itself unavailable, no row is written, and the program ends with code 0.
        ErrorTrap::guard("start", [] { throw Error("network.dbf is damaged"); });
        QVERIFY(w.log.written.isEmpty());
        QCOMPARE(w.ended, QList<int>{0});
        QVERIFY(w.ui.shown().isEmpty());  // no second message about tables that were never opened
        // The handler is set by a static call and is not tied to this World. Emptying it here,
        // while the shell still exists, keeps a later guard from reaching it.
        ErrorTrap::setHandler({});
    }

    void failureWhileEndingIsToldOnce() {
        World w;
        QVERIFY(w.shell->startUp());
        // Accepting the backup makes the exit need the collection folder, which the next line
        // moves to a path that does not exist. The failure gives one message naming the
        // collection, and code 1.
        w.answerBackup = true;
        w.state.datafolder = w.folders.path("nowhere") + "/";  // no collection folder there
        w.shell->shutdown();
        QCOMPARE(w.ui.shown().size(), 1);
        QVERIFY(w.ui.last().text.contains("Sample"));
        QCOMPARE(w.ended, QList<int>{1});
        w.shell->shutdown();  // a second exit does nothing
        QCOMPARE(w.ended, QList<int>{1});
    }

    // Follows an error from the guard to the end of the program: the guard's name becomes the
    // program field, the dialog's text the what field, and the CloseProgram answer runs the full
    // exit with geometry and backup offer.
    void errorDialogCloseRunsTheExit() {
        World w;
        QVERIFY(w.shell->startUp());
        w.dialogOutcome = ErrorDialog::CloseProgram;
        ErrorTrap::guard("heirloft.cmdSave", [] { throw Error("Record is out of range"); });
        QCOMPARE(w.log.written.size(), 1);
        QCOMPARE(w.log.written[0].what, QStringLiteral("was saving"));
        QCOMPARE(w.log.written[0].program, QStringLiteral("heirloft.cmdSave"));
        QCOMPARE(w.tables.stored.size(), 1);
        QCOMPARE(w.offers.size(), 1);
        QCOMPARE(w.ended, QList<int>{0});
        ErrorTrap::setHandler({});
    }

    void secondCopyEndsAtOnce() {
        World first;
        SingleInstance holder(QStringLiteral("hltest-second-") + QString::number(QCoreApplication::applicationPid()));
        QVERIFY(holder.claim());
        // Set up before the second shell starts, so that its request cannot be missed.
        QSignalSpy raised(&holder, &SingleInstance::raiseRequested);
        Shell::Options o;
        // Sharing the holder's key is what makes this shell the second copy. The World lends only
        // its fakes; its own shell is never started, so an empty call list proves that the second
        // copy touched no table.
        o.instanceKey = holder.key();
        o.endProcess = [](int) { QFAIL("a second copy ends without the exit steps"); };
        Shell second(first.state, Shell::Services{first.ui, first.tables, first.log, first.desktop, first.mail}, o);
        QVERIFY(!second.startUp());
        QCOMPARE(second.steps(), QStringList{"instance"});
        QVERIFY(first.tables.calls.isEmpty());
        QVERIFY(first.ui.shown().isEmpty());
        // The request reaches the holder through the event loop, hence the waiting comparison.
        QTRY_COMPARE(raised.count(), 1);
    }
};

// These tests show real windows, so they need the full application object, not the one without a
// user interface.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
