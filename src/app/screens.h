#pragma once
#include <QPointer>
#include <memory>

namespace hl {

class Desktop;
class ErrorLog;
class ItemScreen;
class MailService;
class SellTab;
class Shell;
class Ui;
class Workspace;
struct State;
namespace report {
class PrintHost;
class ReportWriter;
}

// The screens of the program joined to the shell: the `heirloft` command (the File menu's
// "Open Collection Screen" and the toolbar's "Collection Screen") opens the main window
// inside the application window with the item tools and the sell tab, their help, date
// picker, mail and sale report wired; the error log viewer prints its `errorlog` layout;
// the focused control's help topic becomes the current one, so F1 opens at it.
class AppScreens {
public:
    struct Services {
        Workspace& ws;
        State& state;
        Ui& ui;
        MailService& mail;
        ErrorLog& log;
        // Opens pictures in their program and web addresses of the sale memo.
        Desktop& desktop;
        // The windows of a print run; null: the Qt preview and printer dialogs.
        report::PrintHost* printHost = nullptr;
    };

    explicit AppScreens(Services services);
    ~AppScreens();
    AppScreens(const AppScreens&) = delete;
    AppScreens& operator=(const AppScreens&) = delete;

    // Gives the shell the commands; run as the shell's Options::screens.
    void install(Shell& shell);

    // The open main window, or null.
    ItemScreen* mainWindow() const;
    SellTab* sellTab() const;
    // The report writer every run of the screens goes through (layouts beside the program).
    report::ReportWriter& writer();

private:
    void openMainWindow();
    void printErrorLog();
    void trackHelpTopic();

    Services m_s;
    Shell* m_shell = nullptr;
    std::unique_ptr<report::ReportWriter> m_writer;
    QPointer<ItemScreen> m_screen;
    QPointer<SellTab> m_sell;
};

} // namespace hl
