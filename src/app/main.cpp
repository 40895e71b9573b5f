// start: the program's entry point.
#include <QApplication>
#include "app/screens.h"
#include "hl_version.h"
#include "pictures/webviewer.h"
#include "platform/desktop/desktop.h"
#include "platform/forms/accessibility.h"
#include "platform/table/workspace.h"
#include "platform/ui/qtui.h"
#include "shell/errorlog.h"
#include "shell/network.h"
#include "shell/startup.h"
#include "tables/collection.h"
#include "tables/state.h"
#include "upkeep/install.h"

int main(int argc, char** argv) {
    hl::prepareWebBrowser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Heirloft"));
    QApplication::setApplicationVersion(QString::fromLatin1(hl::kProgramVersion));
    // The program ends only through its exit steps, never by its last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    hl::installAccessibility();

    hl::State state;
    state.programdir = QApplication::applicationDirPath() + u'/';
    hl::Workspace workspace;
    hl::QtUi ui;
    hl::tellRepairsAsFound(workspace, ui);
    const auto tables = hl::makeWorkspaceTables(workspace);
    const auto log = hl::makeErrorLogTable(workspace, state);
    hl::QtDesktop desktop;
    hl::XdgMail mail;

    hl::Shell::Options options;
    options.windowReady = [&ui](QWidget* window) { ui.setParent(window); };
    options.networkDialog = [&state, &ui] {
        hl::NetworkLocationDialog dialog(state, ui);
        dialog.exec();
    };
    // The start-up upgrade; each table it cannot upgrade gets a line in the error log.
    options.runUpdates = hl::upkeep::startupUpgrade(ui, [&log](const QString& line) {
        log->append(hl::ErrorRow{QDateTime::currentDateTime(), {}, line, {}, QStringLiteral("runupdates"), {}, {}});
    });
    // The screens of the other parts of the program give their commands here.
    hl::AppScreens screens({workspace, state, ui, mail, *log, desktop});
    options.screens = [&screens](hl::Shell& shell) { screens.install(shell); };
    hl::Shell shell(state, {ui, *tables, *log, desktop, mail}, std::move(options));
    return shell.start();
}
