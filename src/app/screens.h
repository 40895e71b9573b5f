#pragma once
#include <QPointer>
#include <memory>
#include "items/feature.h"
#include "items/screenservices.h"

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
// inside the application window with the item tabs and tools and the sell tab, their help, date
// picker, mail and sale report wired; the error log viewer prints its `errorlog` layout;
// the focused control's help topic becomes the current one, so F1 opens at it.
class AppScreens : public ScreenServices {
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
    ~AppScreens() override;
    AppScreens(const AppScreens&) = delete;
    AppScreens& operator=(const AppScreens&) = delete;

    // Gives the shell the commands; run as the shell's Options::screens.
    void install(Shell& shell);

    // The open main window, or null.
    ItemScreen* mainWindow() const;
    SellTab* sellTab() const;
    // The report writer every run of the screens goes through (layouts beside the program).
    report::ReportWriter& writer() { return reports(); }

    // The screen services.
    Workspace& workspace() override { return m_s.ws; }
    State& state() override { return m_s.state; }
    Ui& ui() override { return m_s.ui; }
    QDate pickDate(const QDate& start, QWidget* parent) override;
    void openHelp(int topic) override;
    void setHelpTopic(int topic) override;
    int currentHelpTopic() override;
    bool openUrl(const QUrl& url) override;
    Desktop& desktop() override { return m_s.desktop; }
    MailService& mail() override { return m_s.mail; }
    report::ReportWriter& reports() override;
    bool editLongText(QString* text, const QString& caption, QWidget* parent) override;
    void showPicture(const QString& path, QWidget* parent) override;
    EditMenu editMenu() override;
    SpellCheck spellChecker() override;

private:
    void openMainWindow();
    void printErrorLog();
    void trackHelpTopic();

    Services m_s;
    Shell* m_shell = nullptr;
    std::unique_ptr<report::ReportWriter> m_writer;
    std::unique_ptr<FeatureHost> m_host;
    QList<ItemScreenExtension> m_extensions;
    QPointer<ItemScreen> m_screen;
};

} // namespace hl
