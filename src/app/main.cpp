// start: the program's entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include "hl_version.h"
#include "platform/core/guard.h"
#include "platform/ui/qtui.h"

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
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
