// start: the program's entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include "hl_version.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/qtui.h"
#include "tables/collection.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Heirloft"));
    QApplication::setApplicationVersion(QString::fromLatin1(hl::kProgramVersion));

    QMainWindow window;
    window.setObjectName(QStringLiteral("heirloftApplication"));
    window.setWindowTitle(QStringLiteral("Heirloft"));
    hl::QtUi ui(&window);
    hl::ErrorTrap::setHandler([&ui](const hl::TrappedError& e) {
        ui.message(e.message, QStringLiteral("Error"), hl::Icon::Warning, 0);
    });
    // The data folder (built on a first start) and the last collection; the shell's
    // start-up takes over from here.
    hl::Workspace workspace;
    hl::State state;
    state.programdir = QApplication::applicationDirPath() + u'/';
    if (!hl::openStartupCollection(workspace, state, ui)) return 1;
    window.setWindowTitle(state.caption());
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
