/*
 * Ties the maintenance commands to their handlers, gives the shell its quick backup, and builds
 * the start-up upgrade. Most commands run inside screenReset(), which closes the windows, reports
 * an Error as a message and reopens the collection if the work left its tables closed.
 * onClosedTables() adds closing the tables before the work starts; handlers that first ask the
 * user something close them themselves once the answer is in. The handlers point back at one
 * Maintenance object, which installUpkeep() ties to the life of the Commands object.
 */
#include "upkeep/install.h"
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include "items/feature.h"
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/state.h"
#include "upkeep/backupcollection.h"
#include "upkeep/backupscreens.h"
#include "upkeep/progress.h"
#include "upkeep/quickbackup.h"
#include "upkeep/reindex.h"
#include "upkeep/upgrade.h"
#include "upkeep/verifyscreen.h"
#include "tables/names.h"

namespace hl {

namespace upkeep {
namespace {

// Keeps no data but the host reference, so each command reads the folders and the collection name
// as they stand when it runs, not as they were at installation.
class Maintenance {
public:
    explicit Maintenance(FeatureHost& host) : m_host(host) {}

    void install() {
        Commands& c = m_host.commands();
        c.setHandler(QStringLiteral("quickbackup3"), [this] { screenReset([this] { quickBackupFromMenu(); }); });
        c.setHandler(QStringLiteral("restorequickbackup"), [this] { screenReset([this] { restoreQuickBackup(); }); });
        c.setHandler(QStringLiteral("backupcollection"), [this] { screenReset([this] { backupCollection(); }); });
        c.setHandler(QStringLiteral("reindx1"), [this] { screenReset([this] { reindexCollection(); }); });
        // Runs without a screen reset: the verify screen opens over the windows as they are, and
        // this class leaves the tables open for it.
        c.setHandler(QStringLiteral("verify"), [this] { verify(); });
        // Also outside screenReset(), since it finishes by running the shutdown command and has no
        // use for reopened windows or tables.
        c.setHandler(QStringLiteral("quickbackup"), [this] { quickBackupAndEnd(); });

        // The upgrade steps and drivers reached by name from the command window: each
        // runs on closed tables, and the collection opens again afterwards.
        const std::pair<const char*, void (*)(UpgradeContext&)> steps[] = {
            {"runupdates", &runupdates}, {"upto903", &upto903}, {"upto903-needed", &upto903needed},
            {"upto904", &upto904}, {"upto905", &upto905},       {"upto906", &upto906}, {"upto908", &upto908},
            {"upto911", &upto911}, {"upto912", &upto912},       {"upto914", &upto914}, {"upto923", &upto923},
            {"upto927", &upto927}, {"upto930", &upto930}};
        for (const auto& [name, step] : steps) {
            // Copied into a plain pointer because a lambda cannot portably capture a structured
            // binding before C++20. Captured by value, it also outlives the local `steps` array,
            // which is gone by the time a command runs.
            auto* run = step;
            c.setHandler(QString::fromLatin1(name), [this, run] { onClosedTables([this, run] {
                UpgradeContext ctx = context();
                run(ctx);
            }); });
        }
        c.setHandler(QStringLiteral("updates"), [this] { olderUpdates(); });
        c.setHandler(QStringLiteral("upto809"), [this] {
            onClosedTables([this] {
                UpgradeContext ctx = context();
                // Unlike the steps in the table above, this one takes a folder as well: the
                // current directory at the moment the command runs.
                upto809(ctx, QDir::currentPath());
            });
        });
        c.setHandler(QStringLiteral("upto917"), [this] {
            onClosedTables([this] {
                State& s = state();
                // Both folders are needed, so one missing is enough to stop. Returning here is
                // fine with the tables closed, as screenReset() opens them again.
                if (s.olddatafolder.isEmpty() || s.newdatafolder.isEmpty()) {
                    ui().message(QStringLiteral("No former data folder is known on this computer."), QStringLiteral("Upgrade to 9.1.7"));
                    return;
                }
                UpgradeContext ctx = context();
                upto917(ctx, s.olddatafolder, s.newdatafolder);
            });
        });

        // Two functions go to the shell: the first asks and answers true only when the offer was
        // accepted, the second makes the backup. The second uses `this`, so the Maintenance object
        // must exist for as long as the shell may call it.
        m_host.shell.setQuickBackup({[](const QString& collection, QWidget* parent) {
                                         BackupOffer offer(BackupOffer::Kind::AtExit, collection, parent);
                                         return offer.exec() == QDialog::Accepted;
                                     },
                                     [this](const QString& folder, const QDateTime& when) {
                                         ProgressShown progress(QStringLiteral("Creating the quick backup..."), window());
                                         quickbackup::make(folder, when, progress.callback());
                                     }});
    }

private:
    Workspace& ws() { return m_host.services.workspace(); }
    State& state() { return m_host.services.state(); }
    Ui& ui() { return m_host.services.ui(); }
    QWidget* window() { return m_host.shell.window(); }
    // Built afresh for each run, so a step sees the data folder settled by an earlier one. The log
    // is left empty here; the start-up upgrade passes a real one.
    UpgradeContext context() { return UpgradeContext{state().datafolder, ui(), {}, 1.0}; }

    // Throws instead of answering an empty string, because callers build paths from the result and
    // an empty folder would resolve against the current directory.
    QString collectionFolder() {
        const QString f = state().collectionFolder();
        if (f.isEmpty()) throw Error(QStringLiteral("The folder of the collection %1 cannot be found.").arg(state().global));
        return f;
    }

    void closeTables() {
        // Flushing comes first, while the work areas are still open; the callers go on to copy,
        // replace or reindex the files themselves.
        ws().flushAll();
        closeCollection(ws());
    }

    void reopen() { reopenCollection(ws(), state(), ui()); }

    // Every window closes, the work runs (its failures told, never half-done), and the
    // toolbar and the main window open again on the reopened collection.
    void screenReset(const std::function<void()>& work) {
        m_host.shell.resetScreens([&] {
            // The catch sits inside the callback so that an Error does not escape through
            // resetScreens() and cut its own work short. Exceptions of other types are not held
            // back here.
            try {
                work();
            } catch (const Error& e) {
                ui().message(e.message(), QStringLiteral("Heirloft"), Icon::Warning);
            }
            // No aliases means the work closed the tables and did not open them again, whether it
            // threw or returned early. Work that called reopen() itself is left alone. This is why
            // a handler may simply return after closeTables().
            if (ws().aliases().isEmpty()) {
                try {
                    // Guarded separately: a reopen that fails gets its own message, even when the
                    // work has already reported one.
                    reopen();
                } catch (const Error& e) {
                    ui().message(e.message(), QStringLiteral("Heirloft"), Icon::Warning);
                }
            }
        });
    }

    void onClosedTables(const std::function<void()>& work) {
        // Closing happens inside the guarded work, so an Error raised while closing is reported in
        // the same way as one from the work.
        screenReset([&] {
            closeTables();
            work();
        });
    }

    // `updates`: the probes and their steps, the data folder settled from `network.dbf`
    // (the program ends when that names no usable folder), and without that table the
    // data-folder move when only the former data folder holds the template tables.
    void olderUpdates() {
        onClosedTables([this] {
            UpgradeContext ctx = context();
            updates(ctx);
        });
        bool fromNetworkTable = false;
        // The folder is settled between two separate runs on closed tables, because the first has
        // reopened the collection by now. Going on takes a true answer and a folder that did not
        // come from the network table.
        if (!m_host.shell.settleDataFolderAgain(&fromNetworkTable) || fromNetworkTable) return;
        const State& s = state();
        const QString company = QStringLiteral("default/") + tables::company + QStringLiteral(".dbf");
        // Moves only when the new folder lacks the company table and the former one has it. If
        // both have it, or neither does, nothing happens. The paths are joined without a
        // separator, so both folder strings must end in one.
        if (QFileInfo::exists(s.newdatafolder + company) || !QFileInfo::exists(s.olddatafolder + company)) return;
        onClosedTables([this] {
            UpgradeContext ctx = context();
            upto917(ctx, state().olddatafolder, state().newdatafolder);
        });
    }

    void quickBackupFromMenu() {
        BackupOffer offer(BackupOffer::Kind::FromMenu, state().global, window());
        // Cancelling returns before any table is closed, so there is nothing to reopen.
        if (offer.exec() != QDialog::Accepted) return;
        const QString folder = collectionFolder();
        closeTables();
        {
            // The inner block ends the progress window before the message below appears.
            ProgressShown progress(QStringLiteral("Creating the quick backup..."), window());
            quickbackup::make(folder, m_host.shell.now(), progress.callback());
        }
        ui().message(QStringLiteral("Quick backup complete...Click OK to continue"), QStringLiteral("Backup complete"),
                     Icon::Information);
        // Reopened here and not left to screenReset(), because the move to the first item needs
        // the table open.
        reopen();
        if (WorkArea* items = ws().find(tables::items)) items->goTop();
    }

    void quickBackupAndEnd() {
        const QString folder = collectionFolder();
        // Takes over what screenReset() does for other commands: windows first, then tables, so no
        // window is left showing a table that has closed.
        m_host.shell.closeWindows();
        closeTables();
        quickbackup::make(folder, m_host.shell.now());
        ui().message(QStringLiteral("Quick backup complete...Click OK to close Heirloft"), QStringLiteral("Backup complete"),
                     Icon::Information);
        m_host.commands().run(QStringLiteral("shutdown2"));
    }

    void restoreQuickBackup() {
        // Each question comes before closeTables(), so an empty list or a cancel in either dialog
        // leaves the tables open and the files untouched.
        const QString folder = collectionFolder();
        const QList<quickbackup::Entry> rows = quickbackup::list(folder);
        if (rows.isEmpty()) {
            ui().message(QStringLiteral("No quick backups found for this appraisal"), QStringLiteral("No Backups Found"),
                         Icon::Warning);
            return;
        }
        RestoreBackupList list(rows, window());
        if (list.exec() != QDialog::Accepted) return;
        const quickbackup::Entry chosen = list.chosen();
        RestoreConfirm confirm(state().global, window());
        if (confirm.exec() != QDialog::Accepted) return;
        closeTables();
        quickbackup::RestoreResult r;
        try {
            ProgressShown progress(QStringLiteral("Restoring the quick backup..."), window());
            r = quickbackup::restore(folder, chosen.backup, m_host.shell.now(), progress.callback(), state().global);
        } catch (const CollectionInUse& e) {
            ui().message(e.message() + QStringLiteral("\n\nNothing was changed."), QStringLiteral("Restore Quick Backup"),
                         Icon::Warning);
            return;
        }
        // `found` stays false when the chosen entry is not a usable backup, for instance when it
        // has no items table; no safety backup was made in that case.
        if (r.found)
            ui().message(QStringLiteral("Quick restore complete...Click OK to close this window\n\nThe collection as it "
                                        "was before the restore is kept in the quick backup \"%1\".")
                             .arg(QFileInfo(r.safetyBackup).fileName()),
                         QStringLiteral("Restore complete"), Icon::Information);
        else
            ui().message(QStringLiteral("Cannot find any backup files.."), QStringLiteral("Cannot Find Backup"), Icon::Information);
    }

    void backupCollection() {
        BackupCollectionScreen::Setup setup;
        setup.collection = state().global;
        setup.collectionFolder = collectionFolder();
        setup.sharedFolder = state().sharedFolder();
        setup.datafolder = state().datafolder;
        // The screen decides when the tables close and open, through these two callbacks. Should
        // it end with them closed, screenReset() opens them.
        setup.closeTables = [this] { closeTables(); };
        setup.reopen = [this] { reopen(); };
        // Asked anew at each call, so the figure follows the disk as it fills. QStorageInfo
        // answers -1 for a folder it cannot place on a volume.
        setup.freeBytes = [](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); };
        BackupCollectionScreen screen(ui(), setup, window());
        screen.exec();
    }

    void reindexCollection() {
        const QString folder = collectionFolder();
        closeTables();
        ReindexResult r;
        {
            ProgressShown progress(QStringLiteral("Reindexing the collection's tables..."), window());
            r = reindex(folder, state().sharedFolder(), progress.callback());
        }
        // Opened again before the messages, so the collection is already back while the user reads
        // which tables were skipped.
        reopen();
        if (!r.skipped.isEmpty())
            ui().message(QStringLiteral("These tables could not be reindexed and were left as they were:\n\n") +
                             r.skipped.join(u'\n'),
                         QStringLiteral("Reindex Heirloft Data"), Icon::Warning);
        ui().note(QStringLiteral("Reindex Finished, Press Any Key..."), 3000);
    }

    void verify() {
        ItemScreen* items = m_host.mainWindow();
        // There may be no main item screen; the shell's window is then the parent, and there is no
        // item to show again afterwards.
        VerifyScreen screen(m_host.services, items ? static_cast<QWidget*>(items) : window());
        screen.exec();
        if (items) items->showItem();
    }

    FeatureHost& m_host;
};

} // namespace

// The returned function keeps a reference to `ui`, which must therefore outlive it, but its own
// copy of `log`. An empty `log` is allowed: the recovered lines are then only shown to the user.
std::function<void(State&)> startupUpgrade(Ui& ui, std::function<void(const QString&)> log) {
    return [&ui, log](State& s) {
        // What a restore, reindex or retrieval cut short left is put right before any
        // table is opened; the dealer is told, and the error log keeps a line.
        const QStringList recovered = recoverDataFolder(s);
        // Recovery may change table files, so it has to finish before runupdates() starts on the
        // same data folder.
        if (!recovered.isEmpty()) {
            for (const QString& line : recovered)
                if (log) log(line);
            ui.message(recovered.join(QStringLiteral("\n\n")), QStringLiteral("Some tables were damaged or are read-only"),
                       Icon::Warning);
        }
        UpgradeContext ctx{s.datafolder, ui, log, 1.0};
        runupdates(ctx);
    };
}

} // namespace upkeep

void installUpkeep(FeatureHost& host) {
    // Lives as long as the program's commands.
    auto* m = new upkeep::Maintenance(host);
    m->install();
    // `destroyed` is emitted from the QObject destructor, after the Commands destructor itself has
    // run, so the object is deleted only once no command can be called through it.
    QObject::connect(&host.commands(), &QObject::destroyed, [m] { delete m; });
}

} // namespace hl
