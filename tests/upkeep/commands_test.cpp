// The data-maintenance commands in the real program: the menu's quick backup and
// restore, reindex, verify and the removable-disk backup, and the backup offered at exit,
// driven through their screens; message boxes are answered by the scripted ui and the
// print preview becomes a PDF.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include "app/screens.h"
#include "support/program.h"
#include "fixture.h"
#include "items/itemscreen.h"
#include "platform/report/document.h"
#include "platform/report/reportwriter.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "shell/toolbar.h"
#include "support/tempfolders.h"
#include "tables/state.h"
#include "upkeep/install.h"
#include "upkeep/quickbackup.h"
#include "platform/core/files.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "../shell/fakes.h"

using namespace hl;

namespace {

// The time of day matters: 9*3600 + 30*60 + 15 = 34215, the number at the end of the backup folder
// names expected below. An hour later it is 37815.
const QDateTime kNow(QDate(2026, 3, 4), QTime(9, 30, 15));

// Goes by way of the external pdftotext, which writes to standard output because of the "-". When
// it cannot be started the text comes back empty, so a check for expected words fails and shows an
// empty text.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs `act` on the modal window named `name` once the next command has opened it.
void onModal(const QString& name, std::function<void(QWidget*)> act) {
    // Call this before the command: a modal window holds the command until it closes, and the zero
    // timer fires inside the event loop running meanwhile. For the same reason `act` has to end by
    // closing the window.
    QTimer::singleShot(0, [name, act] {
        // Waits for the name and not just for some modal window, since with nested windows the
        // outer one may still be the active one. After 30 seconds the check fails and `act` is not
        // run.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == name, 30000);
        act(QApplication::activeModalWidget());
    });
}
// A missing button fails the test, but QVERIFY2 returns from this function alone; the caller goes
// on with its next line.
void click(QWidget* in, const char* button) {
    auto* b = in->findChild<QAbstractButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// One run of the real program with a clock the test sets. The destructor shuts the program down,
// so a slot that returns early from a failed check still ends its run.
struct Program : test::ProgramRun {
    QDateTime now = kNow;
    Program()
        : ProgramRun(QStringLiteral("upkeep"), [this](Shell::Options& o) {
              // An error becomes a warning in the test output and the program continues, so no
              // error window waits for an answer. The warning by itself does not fail a test.
              o.errorDialog = [](const ErrorRow& row, QString*) {
                  qWarning("error: %s", qPrintable(row.message));
                  return ErrorDialog::Continue;
              };
              // Reads the member at every call, so assigning `now` in the middle of a test moves
              // the program's clock from then on.
              o.now = [this] { return now; };
          }) {}
    // Shutting down offers a quick backup, which is declined here. Nothing is done when there is
    // no shell or when the test has already shut it down; a handler queued then would wait for a
    // window that does not come.
    ~Program() {
        if (shell && !shell->ended()) {
            onModal("backup", [](QWidget* w) { click(w, "cmdNo"); });
            shell->shutdown();
        }
    }
    // Ends in a slash, so file names are appended directly.
    QString sample() const { return state.datafolder + "sample/"; }
    WorkArea& items() { return ws["vaultix"]; }
    // Leaves the item table in ID order on its first record. A test that compares position or
    // order has to note them after this call.
    QString firstItemName() {
        WorkArea& v = items();
        v.setOrder("id");
        v.goTop();
        return v.trimmed("name");
    }
};

} // namespace

// Every slot builds its own Program, so none depends on what another changed. Message boxes are
// answered and recorded by `p.ui`, while the program's own windows need an onModal queued first.
class UpkeepCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that the handlers are registered without running them; a menu entry whose command
    // name has no handler shows up here.
    void theMenuEntriesHaveTheirCommands() {
        Program p;
        QVERIFY(p.ok);
        for (const char* c : {"verify", "quickbackup3", "restorequickbackup", "backupcollection", "reindx1"})
            QVERIFY2(p.shell->commands().hasHandler(c), c);
    }

    void quickBackupFromTheMenuAndItsRestoreRoundTrip() {
        Program p;
        QVERIFY(p.ok);
        // No backup yet.
        QVERIFY(p.shell->commands().run("restorequickbackup"));
        // Without backups the command answers with a message instead of its list, so no window
        // handler is queued for this first run.
        QCOMPARE(p.ui.last().text, QStringLiteral("No quick backups found for this appraisal"));
        QCOMPARE(p.ui.last().title, QStringLiteral("No Backups Found"));
        QVERIFY(p.screens->mainWindow());

        const QString before = p.firstItemName();
        onModal("backup1", [](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Create quick backup for collection Sample"));
            QVERIFY(w->findChild<QLabel*>("lblNote2")->text().contains("such as CD-ROM or Tape"));
            click(w, "cmdYes");
        });
        QVERIFY(p.shell->commands().run("quickbackup3"));
        QCOMPARE(p.ui.last().text, QStringLiteral("Quick backup complete...Click OK to continue"));
        QCOMPARE(p.ui.last().title, QStringLiteral("Backup complete"));
        QVERIFY(QFileInfo::exists(p.sample() + "backup/Backup Created 20260304-34215/vaultix.dbf"));
        QVERIFY(p.screens->mainWindow());
        QVERIFY(p.ws.isOpen("vaultix"));

        // The items change after the backup.
        p.items().setOrder("id");
        p.items().goTop();
        p.items().put("name", Value(QStringLiteral("Changed after the backup")));
        p.items().flush();

        // The restore makes a safety backup named by the clock. An hour on, its number is 34215 +
        // 3600 = 37815; at an unchanged time it would share the first backup's second and get a
        // "-2" suffix instead.
        p.now = kNow.addSecs(3600);
        onModal("restorebackup", [](QWidget* w) {
            auto* grid = w->findChild<QTableWidget*>("grdBacktemp");
            // One backup so far. Its row is read back from the folder name: 20260304 gives
            // 03/04/2026 and 34215 seconds give 09:30:15.
            QCOMPARE(grid->rowCount(), 1);
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Backup Created"));
            QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("03/04/2026"));
            QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("09:30:15"));
            // Queued before cmdRestore is clicked, because that click opens the confirmation on
            // top of this window and does not return until it is answered.
            onModal("restore", [](QWidget* r) {
                QCOMPARE(r->windowTitle(), QStringLiteral("Restore backup for collection Sample"));
                click(r, "cmdYes");
            });
            click(w, "cmdRestore");
        });
        QVERIFY(p.shell->commands().run("restorequickbackup"));
        // Compares just the start, as the message goes on to name the safety backup, which the
        // next check looks for.
        QVERIFY2(p.ui.last().text.startsWith("Quick restore complete...Click OK to close this window"), qPrintable(p.ui.last().text));
        QVERIFY(p.ui.last().text.contains("Backup Created 20260304-37815"));
        QCOMPARE(p.ui.last().title, QStringLiteral("Restore complete"));
        QCOMPARE(p.firstItemName(), before);
        QVERIFY(p.screens->mainWindow());

        // The safety backup holds the changed state and is listed beside the first.
        onModal("restorebackup", [](QWidget* w) {
            QCOMPARE(w->findChild<QTableWidget*>("grdBacktemp")->rowCount(), 2);
            click(w, "cmdClose");
        });
        QVERIFY(p.shell->commands().run("restorequickbackup"));
        // Opens the table inside the safety backup directly, apart from the program's workspace,
        // which by now shows the restored items.
        auto t = WorkArea::open(p.sample() + "backup/Backup Created 20260304-37815/vaultix.dbf", OpenMode::Shared);
        bool changed = false;
        // Looks through all records, so the check does not depend on where the changed item stands
        // in the table.
        for (t->goTop(); !t->eof(); t->skip()) changed = changed || t->trimmed("name") == "Changed after the backup";
        QVERIFY(changed);
    }

    void reindexReopensTheCollection() {
        Program p;
        QVERIFY(p.ok);
        // Drops the messages of the start, so that the comparison below sees those of the reindex
        // alone.
        p.ui.clear();
        QVERIFY(p.shell->commands().run("reindx1"));
        QCOMPARE(p.ui.texts(), QStringList{"Reindex Finished, Press Any Key..."});
        QCOMPARE(p.ui.last().timeoutMs, 3000);
        QVERIFY(p.ws.isOpen("vaultix"));
        QVERIFY(p.screens->mainWindow());
        QVERIFY(p.shell->toolbar()->isVisible());
    }

    // Plants three things in one item: a category not yet in the category table, a link to a
    // picture that does not exist, and blank lines after a text. The first two must be reported,
    // the last tidied without losing the text.
    void verifyListsTheProblemsThroughItsLayout() {
        Program p;
        QVERIFY(p.ok);
        WorkArea& v = p.items();
        v.setOrder("id");
        v.goTop();
        const QString id = v.trimmed("id");
        v.put("category", Value(QStringLiteral("Brand new category")));
        v.put("image3", Value(p.folders.path("gone/lamp.jpg")));
        v.put("userdef01", Value(QStringLiteral("kept\r\n\r\n ")));
        v.flush();
        // Answers the "Check image links" question. It is queued ahead because the command asks
        // while it runs.
        p.ui.answerYes();
        onModal("verify", [](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Verify Collection"));
            QVERIFY(w->findChild<QCheckBox*>("chkCategory")->isChecked());
            // With the value check off, the report must hold no "Cost is $0.00" line, which is
            // tested below.
            w->findChild<QCheckBox*>("chkValue")->setChecked(false);
            click(w, "cmdContinue");
        });
        // Noted after the edits and before the command, which walks the items but must put record
        // and order back.
        const qint64 shown = p.items().recno();
        const QString order = p.items().order();
        QVERIFY(p.shell->commands().run("verify"));
        QCOMPARE(p.ui.shown().first().title, QStringLiteral("Check image links"));
        QCOMPARE(p.items().recno(), shown);  // the item screen still shows its item
        QCOMPARE(p.items().order(), order);
        // For looking at the report by eye: set HL_KEEP_PDF to a target path. It comes before the
        // check of the count, so the copy is attempted even when that check fails.
        if (qEnvironmentVariableIsSet("HL_KEEP_PDF")) QFile::copy(p.host.pdfs.value(0), qEnvironmentVariable("HL_KEEP_PDF"));
        QCOMPARE(p.host.pdfs.size(), 1);
        const QString text = pdfText(p.host.pdfs[0]);
        QVERIFY2(text.contains("Item Image 3 ") && text.contains("le is not found"), qPrintable(text));  // "fi" prints as one glyph
        QVERIFY2(text.contains("Category missing-was added"), qPrintable(text));
        QVERIFY2(!text.contains("Cost is $0.00"), qPrintable(text));
        QVERIFY2(text.contains(id), qPrintable(text));
        p.items().setOrder("id");
        p.items().goTop();
        QCOMPARE(p.items().text("userdef01"), QStringLiteral("kept"));
        // The missing category is not just reported: it must now be a row of the category table.
        QVERIFY(!p.ws["category"].query([](const WorkArea& c) { return c.trimmed("category") == "Brand new category"; }).isEmpty());
    }

    // The two answers queued first are used up in order by the two clicks on cmdChange: the
    // refused folder, then the accepted one.
    void backupToARemovableDisk() {
        Program p;
        QVERIFY(p.ok);
        const QString usb = p.folders.path("usb") + "/";
        QDir().mkpath(usb);
        p.ui.answer(p.state.datafolder + "sample/");  // refused: inside the data folder
        p.ui.answer(usb);
        onModal("backupcollection", [&p](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Backup Current Appraisal"));
            auto* start = w->findChild<QAbstractButton*>("cmdStart");
            // Start stays disabled until a folder has been accepted; a refused choice must not
            // enable it.
            QVERIFY(!start->isEnabled());
            click(w, "cmdChange");
            QVERIFY(p.ui.last().text.contains("lies inside the data folder"));
            QVERIFY(!start->isEnabled());
            click(w, "cmdChange");
            QVERIFY(start->isEnabled());
            const auto& picker = p.ui.shown()[p.ui.shown().size() - 1];
            QCOMPARE(picker.title, QStringLiteral("Select disk to backup collection to"));
            QCOMPARE(picker.text, QStringLiteral("Locate the disk to create the backup to"));
            // Shared files are ticked and pictures are left alone, which is why the message about
            // item images must not appear below.
            w->findChild<QCheckBox*>("chkShared")->setChecked(true);
            click(w, "cmdStart");
        });
        QVERIFY(p.shell->commands().run("backupcollection"));
        QVERIFY(p.ui.texts().contains("Copying collection files to backup folder......."));
        QVERIFY(p.ui.texts().contains("Now backing up shared files...."));
        QVERIFY(!p.ui.texts().contains("Copying item images to backup folder......."));
        QCOMPARE(p.ui.last().text, QStringLiteral("Backup Complete"));
        QCOMPARE(p.ui.last().title, QStringLiteral("Backup Complete for Sample Collection"));
        for (const char* f : {"vaultix.dbf", "vaultix.fpt", "disposed.dbf", "customer.dbf", "sellers.dbf", "company.dbf"})
            QVERIFY2(QFileInfo::exists(usb + f), f);
        QVERIFY(p.ws.isOpen("vaultix"));
        QVERIFY(p.screens->mainWindow());
    }

    void theStartUpUpgradeFinishesARestoreCutShort() {
        Program p;
        QVERIFY(p.ok);
        onModal("backup", [](QWidget* w) { click(w, "cmdNo"); });
        // Ends the program before its files are changed from outside. The destructor then finds
        // the shell ended and does nothing.
        p.shell->shutdown();
        // A restore killed after its journal was written and the old item table moved
        // aside: the backup's item table goes in at the next start, before the upgrade
        // probes the tables.
        const QByteArray items = test::readAll(p.sample() + "vaultix.dbf");
        const QString made = upkeep::quickbackup::make(p.sample(), QDateTime(QDate(2024, 5, 6), QTime(1, 2, 3)));
        QVERIFY(test::writeAll(p.sample() + "vaultix.dbf", "changed"));
        // The restore runs in a child process so that the kill ends the child and not the test.
        // Both work on the same files on disk, so the parent finds what the child left.
        const pid_t child = fork();
        if (child == 0) {
            // Set in the child alone, so the parent's later recovery runs without it. The hook is
            // called before a move: the kill comes when the new item table is about to go in and
            // the old one is already away.
            FileSwap::setMoveHook([](const QString& from, const QString& to) {
                if (from.contains("/new/") && to.endsWith("/vaultix.dbf")) ::raise(SIGKILL);
            });
            upkeep::quickbackup::restore(p.sample(), QFileInfo(made).fileName(), QDateTime(QDate(2024, 5, 6), QTime(1, 2, 4)));
            // Reached only if the hook did not fire. The child then ends normally, without running
            // the test's cleanup a second time, and the WIFSIGNALED check fails.
            _exit(0);
        }
        int status = 0;
        // Waits until the child is gone, so the recovery does not start while the restore is still
        // at work.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(!QFileInfo::exists(p.sample() + "vaultix.dbf"));  // moved aside when the kill came
        p.ui.clear();
        QStringList log;
        // startupUpgrade returns a function, which is called at once with the program's state.
        upkeep::startupUpgrade(p.ui, [&log](const QString& line) { log << line; })(p.state);
        // The backup's bytes and not "changed": the restore was carried to its end, not undone.
        QCOMPARE(test::readAll(p.sample() + "vaultix.dbf"), items);
        QVERIFY(!QFileInfo::exists(p.sample() + ".swap-restore"));
        // The dealer is told, the error log keeps it, and the program's own tables need no step.
        const QString told = QStringLiteral("A change of the tables that was cut short (%1) was carried to its end or undone.")
                                 .arg(QDir::toNativeSeparators(p.sample() + ".swap-restore"));
        QCOMPARE(p.ui.shown().size(), 1);
        QCOMPARE(p.ui.last().title, QStringLiteral("Some tables were damaged or are read-only"));
        QCOMPARE(p.ui.last().text, told);
        QCOMPARE(log, QStringList{told});
    }

    void theExitOffersTheQuickBackup() {
        Program p;
        QVERIFY(p.ok);
        onModal("backup", [](QWidget* w) {
            QVERIFY(w->findChild<QLabel*>("lblNote1")->text().startsWith("A quick backup creates a backup to your hard disk."));
            click(w, "cmdYes");
        });
        // Called by the test itself, as the offer at exit is what is tested; the destructor then
        // has nothing left to close.
        p.shell->shutdown();
        QCOMPARE(p.ended, QList<int>{0});
        QCOMPARE(p.ui.last().text, QStringLiteral("Quick backup complete...Click OK to close Heirloft"));
        QVERIFY(QFileInfo::exists(p.sample() + "backup/Backup Created 20260304-34215/vaultix.dbf"));
    }
};

// Makes the QApplication the windows need and runs the private slots in the order they are
// declared. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(UpkeepCommandsTest)
#include "commands_test.moc"
