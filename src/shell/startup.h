#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include "shell/errorhandler.h"
#include "shell/makerinfo.h"
#include "shell/shelltables.h"

namespace hl {

class AppWindow;
class Commands;
class Desktop;
class Help;
class MailService;
class SingleInstance;
class Toolbar;
struct State;
class Ui;

// The program's one run: `start` in its order up to the event loop, and `shutdown`,
// the one orderly way out.
class Shell : public QObject {
    Q_OBJECT
public:
    struct Services {
        Ui& ui;
        ShellTables& tables;
        ErrorLog& log;
        Desktop& desktop;
        MailService& mail;
    };
    struct Options {
        int splashMs = 3000;
        int noteMs = 5000;
        // The single-copy check's name; empty: one per user and program folder.
        QString instanceKey;
        bool singleInstance = true;
        // Ends the process with a code; default: leaves the event loop.
        std::function<void(int)> endProcess;
        // The quick-backup offer at exit; answers Yes. Default: the offer given through
        // setQuickBackup (none until then).
        std::function<bool(const QString& collection)> backupOffer;
        // The start-up upgrade of older table layouts, run in single-user mode with every
        // table closed. Default: the tables' own runupdates.
        std::function<void(State&)> runUpdates;
        // The error dialog; default: `errorform` over the application window.
        std::function<ErrorDialog::Outcome(const ErrorRow&, QString*)> errorDialog;
        std::function<QDateTime()> now;
        // Gives the screens of the other parts of the program their commands
        // (shell.commands().setHandler("heirloft", ...)); run once the menu's commands
        // exist and before the main window is opened.
        std::function<void(Shell&)> screens;
        // At start-up, when `network.dbf` names no usable data folder: the dialog that sets
        // it (`network`); the start goes on when a usable folder was set. None: the start ends.
        std::function<void()> networkDialog;
        // Told the application window as soon as it exists (the dialogs centre on it).
        std::function<void(QWidget*)> windowReady;
    };

    Shell(State& state, Services services, Options options);
    Shell(State& state, Services services);
    ~Shell() override;

    // Start-up up to the event loop. False when the program ends instead: another copy
    // runs, the shared data folder cannot be used, or the collection cannot be opened.
    bool startUp();
    // `start`: startUp() and then the event loop; answers the process's exit code.
    int start();
    // `shutdown`: closes the windows, stores the window geometry and offers the quick
    // backup in single-user mode, closes the tables and ends the process.
    void shutdown();
    // A screen reset: closes every window, runs `work` (which may replace the open
    // collection), rebuilds the caption and opens the toolbar and the main window again,
    // also when `work` failed (its error then goes on to the caller).
    void resetScreens(const std::function<void()>& work);

    // The data folder settled again from `network.dbf` as start-up settles it (the older
    // upgrade driver): an empty location, or one that names no folder, shows its note and
    // runs `shutdown`, answering false. Without `network.dbf` the former and the present
    // data folders of the data-folder move are set and the data folder stays.
    bool settleDataFolderAgain(bool* fromNetworkTable);

    // The steps start-up went through, in order.
    const QStringList& steps() const { return m_steps; }
    bool ended() const { return m_ended; }
    int exitCode() const { return m_exitCode; }

    AppWindow* window() const { return m_window.get(); }
    Commands& commands() const { return *m_commands; }
    State& state() const { return m_state; }
    Help& help() const { return *m_help; }
    UnexpectedErrorHandler& errorHandler() const { return *m_errorHandler; }
    Toolbar* toolbar() const;
    QWidget* tipsWindow() const { return m_tips; }
    const MakerInfo& maker() const { return m_maker; }

    // The Print of the error log viewer (the report layout `errorlog`); until it is
    // given, Print stays disabled.
    void setErrorLogPrint(std::function<void()> print) { m_errorLogPrint = std::move(print); }

    // The quick backup offered at exit, given by the data-maintenance commands: the
    // question (true for Yes) and the backup of a collection folder's files.
    struct QuickBackup {
        std::function<bool(const QString& collection, QWidget* parent)> offer;
        std::function<void(const QString& collectionFolder, const QDateTime& when)> make;
    };
    void setQuickBackup(QuickBackup backup) { m_quickBackup = std::move(backup); }
    // The program's clock (what backups are named after).
    QDateTime now() const { return m_o.now(); }

    // Opens (or shows again) the toolbar; screen resets call it after their dialog.
    void openToolbar();
    // Closes every window but the application window, the toolbar included (a screen
    // reset then opens the toolbar and the main window again).
    void closeWindows();

private:
    void step(const char* name) { m_steps << QString::fromLatin1(name); }
    bool chooseDataFolder();
    void registerCommands();
    // Tells that the desktop could not open the address, file or folder `url`.
    void desktopCouldNotOpen(const QUrl& url);
    void openTips();
    void about();
    void viewErrorLog();
    void logview();
    void end(int code);
    QString picture(const char* name) const;

    State& m_state;
    Services m_s;
    Options m_o;
    MakerInfo m_maker;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<AppWindow> m_window;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<Help> m_help;
    std::unique_ptr<UnexpectedErrorHandler> m_errorHandler;
    QPointer<QWidget> m_tips;
    std::function<void()> m_errorLogPrint;
    QuickBackup m_quickBackup;
    QStringList m_steps;
    bool m_ending = false;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace hl
