// A tiny program for the second-copy test: claims the key given as its argument (or, after
// --program, the key of that installation on the desktop of its environment) and prints
// what happened. The first copy waits for a request to come forward.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include "platform/desktop/singleinstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString arg = QString::fromLocal8Bit(argv[1]);
    hl::SingleInstance instance(arg == QLatin1String("--program") && argc > 2
                                    ? hl::SingleInstance::keyFor(QString::fromLocal8Bit(argv[2]))
                                    : arg);
    if (!instance.claim()) {
        std::printf("second\n");
        std::fflush(stdout);
        return 3;
    }
    QObject::connect(&instance, &hl::SingleInstance::raiseRequested, &app, [&] {
        std::printf("raised\n");
        std::fflush(stdout);
        app.quit();
    });
    std::printf("first\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, [&] { app.exit(4); });
    return app.exec();
}
