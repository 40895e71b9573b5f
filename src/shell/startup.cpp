/*
 * Runs the program from its start to its exit. startUp goes through a fixed order of steps in
 * which the later ones use what the earlier ones set up: error handler, data folder, upgrade,
 * collection, window, commands, then menu and toolbar. Two flags steer the way out: m_ending says
 * that an exit is under way and blocks a second one, and m_ended says that end() has run and set
 * the exit code. As end() can return to its caller, code that may have triggered it checks m_ended
 * before going on.
 */
#include "shell/startup.h"
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QPixmapCache>
#include <QProcess>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QStatusBar>
#include "platform/desktop/desktop.h"
#include "platform/desktop/help.h"
#include "platform/desktop/singleinstance.h"
#include "platform/ui/ui.h"
#include "shell/about.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/menubar.h"
#include "shell/tips.h"
#include "shell/toolbar.h"
#include "tables/datafolder.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {

namespace {
const QString kNoLocation =
    QStringLiteral("No network location specified for appraisals.... Use Set Network Location to setup...");
const QString kNoFolder = QStringLiteral("Cannot find the appraisal folder, Use Set Network Location to setup...");
} // namespace

Shell::Shell(State& state, Services services) : Shell(state, services, Options{}) {}

Shell::Shell(State& state, Services services, Options options)
    : m_state(state), m_s(services), m_o(std::move(options)) {
    // QCoreApplication::exit only asks the running event loop to finish and then returns. Before
    // the loop runs it has no effect, which is why start() checks m_ended and returns m_exitCode
    // itself.
    if (!m_o.endProcess) m_o.endProcess = [](int code) { QCoreApplication::exit(code); };
    if (!m_o.now) m_o.now = [] { return QDateTime::currentDateTime(); };
    // m_quickBackup is read when the offer is made, not here, so it can be filled in after
    // construction. Without an offer function the answer is false and the exit goes on without a
    // backup.
    if (!m_o.backupOffer)
        m_o.backupOffer = [this](const QString& collection) {
            return m_quickBackup.offer && m_quickBackup.offer(collection, m_window.get());
        };
    if (!m_o.errorDialog)
        m_o.errorDialog = [this](const ErrorRow& row, QString* desc) {
            // m_window is still null for errors in the early steps; the dialog then opens without
            // a parent.
            ErrorDialog d(row, picture("close.png"), m_window.get());
            d.exec();
            *desc = d.description();
            return d.outcome();
        };
    // An address, file or folder that the desktop took and then could not open is told.
    m_s.desktop.setFailureNotice([this](const QUrl& url) { desktopCouldNotOpen(url); });
}

Shell::~Shell() {
    // The notice holds `this`, and the desktop service is handed in from outside, so it must not
    // keep the callback once the shell is gone.
    m_s.desktop.setFailureNotice({});
    // Windows the shell opened go before the application window they belong to.
    delete m_tips;
}

QString Shell::picture(const char* name) const {
    return QDir(m_state.programdir).filePath(QStringLiteral("pictures/") + QString::fromLatin1(name));
}

// Null until the window exists and openToolbar has added the bar, so callers check the result.
Toolbar* Shell::toolbar() const { return m_window ? m_window->findChild<Toolbar*>() : nullptr; }

int Shell::start() {
    if (!startUp()) return m_exitCode;
    if (m_ended) return m_exitCode;
    return QApplication::exec();
}

bool Shell::startUp() {
    // The single running copy comes first: a second copy stores and shows nothing.
    step("instance");
    // A second copy leaves here, before the error handler, a table or the window is touched.
    if (m_o.singleInstance) {
        const QString key = m_o.instanceKey.isEmpty() ? SingleInstance::keyFor(m_state.programdir) : m_o.instanceKey;
        m_instance = std::make_unique<SingleInstance>(key);
        if (!m_instance->claim()) return false;
    }

    step("errhand");
    // Installed ahead of the first table access, so that failures in the guarded steps below reach
    // it. Its last resort is std::_Exit, which runs no destructors, unlike the ordinary way out
    // through end().
    m_errorHandler = std::make_unique<UnexpectedErrorHandler>(
        m_s.log, m_s.ui,
        UnexpectedErrorHandler::Hooks{m_o.errorDialog, [this] { shutdown(); }, [this] { return m_ending; },
                       [](int code) { std::_Exit(code); }, m_o.now});
    m_errorHandler->install();

    step("datafolder");
    // Stays false when the guarded work throws, so a trapped error counts as a failed step.
    bool ok = false;
    ErrorTrap::guard(QStringLiteral("start"), [&] { ok = chooseDataFolder(); });
    if (!ok) {
        // The error dialog can run the shutdown from inside the guard. Calling end() again would
        // then replace the exit code already set.
        if (!m_ended) end(1);
        return false;
    }

    step("workfolder");
    // logview looks for its table in the current folder, which is set here.
    QDir::setCurrent(m_state.programdir);

    step("upgrade");
    // Reading `multi` opens the company table, so everything is closed again before the upgrade
    // works on the files. A multi-user installation skips the upgrade, and without a company table
    // there is nothing to upgrade, which counts as success.
    ok = ErrorTrap::guard(QStringLiteral("runupdates"), [&] {
        if (m_s.tables.companyExists(m_state)) {
            const bool multi = m_s.tables.company(m_state).multi;
            m_s.tables.closeAll();
            if (!multi) {
                if (m_o.runUpdates)
                    m_o.runUpdates(m_state);
                else
                    m_s.tables.runupdates(m_state);
            }
        }
    });
    if (!ok) {
        end(1);
        return false;
    }

    step("settings");
    m_help = std::make_unique<Help>(QDir(m_state.programdir).filePath(QStringLiteral("help")));
    m_help->clearTopic();
    m_maker = MakerInfo::load(m_state.programdir);

    step("collection");
    // Reset because it is still true from the upgrade; an error while opening the collection would
    // otherwise pass for success.
    ok = false;
    ErrorTrap::guard(QStringLiteral("start"), [&] { ok = m_s.tables.openStartupCollection(m_state, m_s.ui); });
    if (!ok || m_ended) {
        if (!m_ended) end(1);
        return false;
    }

    step("geometry");
    m_window = std::make_unique<AppWindow>();
    if (m_o.windowReady) m_o.windowReady(m_window.get());
    // Closing the window starts the shutdown; the window itself is let go later, when end() calls
    // allowClose().
    m_window->setCloseHandler([this] { ErrorTrap::guard(QStringLiteral("shutdown"), [this] { shutdown(); }); });
    if (m_instance)
        connect(m_instance.get(), &SingleInstance::raiseRequested, m_window.get(), &AppWindow::bringForward);
    // If the read fails, the row keeps its default values and startGeometry works from a geometry
    // of zeros.
    CompanyRow company;
    ErrorTrap::guard(QStringLiteral("start"), [&] { company = m_s.tables.company(m_state); });
    m_window->applyGeometry(startGeometry(company, m_state.multi));

    step("caption");
    m_window->setWindowIcon(QIcon(picture("vaultix.png")));
    m_window->setWindowTitle(m_state.caption());
    m_window->statusBar()->clearMessage();
    m_window->show();

    step("splash");
    showSplash(picture("heirloft_logo_304x304.jpg"), m_o.splashMs);

    step("background");
    m_window->setBackground(picture("back2.png"));

    step("menu");
    // Handlers come before the menu, whose entries are disabled while their command has none. The
    // `screens` hook runs after the shell's own registrations and ahead of the menu, so the
    // handlers it adds are in place when the bar is built.
    m_commands = std::make_unique<Commands>();
    registerCommands();
    if (m_o.screens) m_o.screens(*this);
    buildMenuBar(m_window->menuBar(), menuDefinition(m_state), *m_commands);

    step("toolbar");
    openToolbar();

    step("tips");
    // A setting that cannot be read counts as switched off.
    bool tips = false;
    ErrorTrap::guard(QStringLiteral("tipsm_s1"), [&] { tips = m_s.tables.startupTips(); });
    // A tips table that cannot be read is logged and the start-up goes on without the tips.
    if (tips) ErrorTrap::guard(QStringLiteral("tipsm_s1"), [this] { openTips(); });

    step("main");
    // registerCommands sets no handler for this command, so it runs only if one was added
    // elsewhere, such as in the `screens` hook.
    if (m_commands->hasHandler(QStringLiteral("heirloft"))) m_commands->run(QStringLiteral("heirloft"));
    // The main command may already have ended the program; start() then returns the exit code
    // without entering the event loop.
    return !m_ended;
}

// Settles where the data lives: a network table in the program folder decides when there is one,
// else getcommonappdatafolder does. A false result comes after end(0), so the caller must not end
// the program again.
bool Shell::chooseDataFolder() {
    QString location;
    if (m_s.tables.readNetwork(m_state.programdir, &location)) {
        // No usable data folder: said, and the location can be set here and now; without
        // one the program ends, storing nothing.
        if (location.isEmpty() || !QFileInfo(location).isDir()) {
            m_s.ui.note(location.isEmpty() ? kNoLocation : kNoFolder, m_o.noteMs);
            if (!m_o.networkDialog) {
                end(0);
                return false;
            }
            m_o.networkDialog();
            // The dialog reports nothing back, so the table is read again and checked by the same
            // rules. There is one such retry; a location that is still unusable ends the program.
            if (!m_s.tables.readNetwork(m_state.programdir, &location) || location.isEmpty() ||
                !QFileInfo(location).isDir()) {
                end(0);
                return false;
            }
        }
        // Made absolute here, so that no later change of the working folder moves it.
        m_state.datafolder = withTrailingSeparator(QFileInfo(location).absoluteFilePath());
        m_state.datatop.clear();
        return true;
    }
    getcommonappdatafolder(m_state);
    return true;
}

// Settles the data folder anew for a program that is already running. Unlike chooseDataFolder it
// offers no dialog: an unusable location leads to the full shutdown, since windows and tables may
// be open by now. `fromNetworkTable` tells the caller which source decided.
bool Shell::settleDataFolderAgain(bool* fromNetworkTable) {
    QString location;
    *fromNetworkTable = m_s.tables.readNetwork(m_state.programdir, &location);
    if (!*fromNetworkTable) {
        getcommonappdatafolderOld(m_state);
        getcommonappdatafolderNew(m_state);
        return true;
    }
    if (location.isEmpty() || !QFileInfo(location).isDir()) {
        m_s.ui.note(location.isEmpty() ? kNoLocation : kNoFolder, m_o.noteMs);
        shutdown();
        return false;
    }
    m_state.datafolder = withTrailingSeparator(location);
    m_state.datatop.clear();
    return true;
}

void Shell::desktopCouldNotOpen(const QUrl& url) {
    m_s.ui.message(couldNotOpenText(url), QStringLiteral("Heirloft"), Icon::Warning);
}

// The handlers capture `this` and read members such as m_maker when they run, not when they are
// registered. They need m_commands to exist, so startUp creates it just before the call.
void Shell::registerCommands() {
    Commands& c = *m_commands;
    c.setHandler(QStringLiteral("shutdown"), [this] { shutdown(); });
    c.setHandler(QStringLiteral("helpfile"), [this] { m_help->openCurrent(); });
    c.setHandler(QStringLiteral("about"), [this] { about(); });
    c.setHandler(QStringLiteral("colweb"), [this] {
        if (!openWebAddress(m_s.desktop, m_maker.web))
            m_s.ui.message(QStringLiteral("The web site %1 could not be opened.").arg(m_maker.web), QStringLiteral("Heirloft"),
                           Icon::Warning);
    });
    c.setHandler(QStringLiteral("openfolder"), [this] {
        // An immediate failure gets the same message as one the desktop reports later through the
        // failure notice.
        if (!openFolder(m_s.desktop, QDir::homePath())) desktopCouldNotOpen(QUrl::fromLocalFile(QDir::homePath()));
    });
    c.setHandler(QStringLiteral("errorlog"), [this] { viewErrorLog(); });
    c.setHandler(QStringLiteral("printersetup"), [this] {
        // The desktop's printer settings, started without waiting for them.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
        // When the tool is missing or does not start, the print server's own web page on this
        // machine is opened instead.
        if (!tool.isEmpty() && QProcess::startDetached(tool, {})) return;
        m_s.desktop.openUrl(QUrl(QStringLiteral("http://localhost:631/printers/")));
    });

    // Reached only by name from the command window.
    c.setHandler(QStringLiteral("shutdown2"), [this] {
        // Ends storing nothing.
        m_ending = true;
        // m_ending is already set, so a shutdown() triggered by a closing window returns at once
        // and stores nothing.
        closeWindows();
        m_s.tables.closeAll();
        end(0);
    });
    c.setHandler(QStringLiteral("clearresources"), [] { QPixmapCache::clear(); });
    c.setHandler(QStringLiteral("splash"),
                 [this] { showSplash(picture("vaultix.png"), 1000, QStringLiteral("Loading Heirloft... ")); });
    c.setHandler(QStringLiteral("readreg"), [this] {
        // This desktop keeps no registry: the value is never found.
        m_s.ui.message(QStringLiteral("REGISTRY KEY NOT FOUND"));
    });
    c.setHandler(QStringLiteral("logview"), [this] { logview(); });
}

void Shell::logview() {
    const QString path = QDir::current().filePath(QStringLiteral("logfile.dbf"));
    if (!QFileInfo(path).isFile()) {
        m_s.ui.note(QStringLiteral("No Log file found, Contact Support for Assistance"), 3000);
        return;
    }
    const QList<QStringList> rows = m_s.tables.readRows(path);
    QDialog browse(m_window.get());
    browse.setObjectName(QStringLiteral("logfile"));
    browse.setWindowTitle(QStringLiteral("Press ESC to close"));
    auto* grid = new QTableWidget(int(rows.size()) - 1, rows.isEmpty() ? 0 : int(rows[0].size()), &browse);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!rows.isEmpty()) grid->setHorizontalHeaderLabels(rows[0]);
    // Entry 0 holds the field names, so entry r fills grid row r - 1: a header and three records
    // give grid rows 0 to 2.
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid->setItem(r - 1, c, new QTableWidgetItem(rows[r][c]));
    auto* lay = new QVBoxLayout(&browse);
    lay->addWidget(grid);
    browse.resize(800, 400);
    browse.exec();
    // readRows opens and closes another table, so the items table is made the current one again
    // for the commands that follow.
    m_s.tables.select(tables::items);
}

// Serves the start and the return from resetScreens. closeWindows only hides the bar, so the
// existing one is shown again instead of adding a second.
void Shell::openToolbar() {
    Toolbar* tb = toolbar();
    if (!tb) {
        tb = new Toolbar(*m_commands, QDir(m_state.programdir).filePath(QStringLiteral("pictures")), m_window.get());
        m_window->addToolBar(Qt::TopToolBarArea, tb);
    }
    tb->show();
}

void Shell::openTips() {
    const QStringList tips = m_s.tables.tips(m_state);
    auto* w = new TipsWindow(
        tips, true,
        [this](bool on) {
            // Runs from a click long after startUp has returned, so it needs a guard of its own.
            ErrorTrap::guard(QStringLiteral("tipsm_s1.Check1"), [&] { m_s.tables.setStartupTips(on); });
        },
        picture("tipsm.png"), m_window.get());
    m_tips = w;
    const QRect r = m_window->geometry();
    // Centres the tips on the window: for a window of 1000 by 700 at (100, 50) the centre is (599,
    // 399), and tips of 400 by 300 go to (399, 249).
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    w->show();
}

// The company row is read at each opening, so a changed name shows without a restart.
void Shell::about() {
    const CompanyRow c = m_s.tables.company(m_state);
    AboutBox box(AboutTexts::make(m_maker, c.firstname, c.lastname, c.orgname, c.multi), picture("close.png"),
                 m_window.get());
    box.exec();
}

void Shell::viewErrorLog() {
    const CompanyRow c = m_s.tables.company(m_state);
    ErrorLogViewer v(m_s.log, m_s.mail, m_s.ui, *m_errorHandler, {c.firstname, c.lastname, c.orgname}, m_maker.supportMail,
                     QDir(m_state.programdir).filePath(QStringLiteral("pictures")), m_window.get());
    if (m_errorLogPrint) v.setPrint(m_errorLogPrint);
    v.exec();
}

void Shell::closeWindows() {
    // The screens inside the application window first, each by its own close.
    if (m_window && m_window->clientArea()) m_window->clientArea()->closeAllSubWindows();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The application window is left out because its close handler would start the shutdown,
        // and resetScreens uses this method while the program stays open.
        if (w == m_window.get() || !w->isVisible()) continue;
        w->close();
    }
    if (m_help && m_help->window()) m_help->window()->close();
    if (Toolbar* tb = toolbar()) tb->hide();
}

// Runs `work` with the screens closed, for changes that replace the tables under them. The main
// screen comes back whether `work` succeeds or throws; an exception is passed on afterwards, so
// the caller still learns of the failure.
void Shell::resetScreens(const std::function<void()>& work) {
    closeWindows();
    // The closed windows are gone before `work` closes the tables under them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto reopen = [this] {
        // Set again because `work` may have changed the state the caption is made from.
        if (m_window) m_window->setWindowTitle(m_state.caption());
        openToolbar();
        if (m_commands && m_commands->hasHandler(QStringLiteral("heirloft"))) m_commands->run(QStringLiteral("heirloft"));
    };
    try {
        work();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

// The orderly exit, run at most once. It ends in one of three ways: storing nothing when there is
// no data folder or company table, storing nothing in multi-user mode, or storing the geometry and
// offering a backup in single-user mode.
void Shell::shutdown() {
    // Closing windows or a failing step can lead back here; the flag is never reset, so the second
    // call does nothing.
    if (m_ending) return;
    m_ending = true;
    try {
        closeWindows();
        m_s.tables.flush();
        if (m_state.datafolder.isEmpty() || !m_s.tables.companyExists(m_state)) {
            // Ending before any data folder was opened: there is nothing to store.
            m_s.tables.closeAll();
            end(0);
            return;
        }
        const CompanyRow company = m_s.tables.company(m_state);
        if (company.multi) {
            // Multi-user mode stores nothing and offers no backup.
            m_s.tables.closeAll();
            end(0);
            return;
        }
        // Must come before the tables are closed. The window is missing when the exit starts
        // before the geometry step, and the stored geometry then stays as it was.
        if (m_window) m_s.tables.storeGeometry(m_state, m_window->geometryToStore());
        if (m_o.backupOffer(m_state.global)) {
            const QString folder = m_state.collectionFolder();
            // This error and the one for a missing backup function go to the handler below: the
            // message is shown and the program ends with code 1, with no backup made. The geometry
            // has been stored by then.
            if (folder.isEmpty())
                throw Error(QStringLiteral("The folder of the collection %1 cannot be found.").arg(m_state.global));
            // The tables are written out and closed first, so the backup copies complete files
            // that the program no longer holds open.
            m_s.tables.flush();
            m_s.tables.closeAll();
            if (!m_quickBackup.make) throw Error(QStringLiteral("No quick backup can be made in this program."));
            m_quickBackup.make(folder, m_o.now());
            m_s.ui.message(QStringLiteral("Quick backup complete...Click OK to close Heirloft"),
                           QStringLiteral("Backup complete"), Icon::Information);
        }
        // Needed when the offer was declined; after a backup the tables are already closed.
        m_s.tables.closeAll();
        end(0);
    } catch (const std::exception& e) {
        // An error while ending is told once and the process ends: nothing loops.
        const auto* err = dynamic_cast<const Error*>(&e);
        // Error carries its text as a QString, while other exceptions give bytes that are read in
        // the local encoding.
        m_s.ui.message(err ? err->message() : QString::fromLocal8Bit(e.what()),
                       QStringLiteral("Oops, an error has occurred"), Icon::Critical);
        try {
            // A second failure while closing is swallowed, so that end(1) below is still reached.
            m_s.tables.closeAll();
        } catch (...) {
        }
        end(1);
    }
}

// Records the result before anything else, so code that regains control can see that the program
// has ended.
void Shell::end(int code) {
    m_ended = true;
    m_exitCode = code;
    if (m_window) {
        // Lifts the block on closing, so the window no longer turns a close into a shutdown
        // request. There is no window when the program ends in an early step.
        m_window->allowClose();
        m_window->hide();
    }
    // Comes last because a replacement for endProcess may not return. With the default it does, so
    // callers must leave by themselves.
    m_o.endProcess(code);
}

} // namespace hl
