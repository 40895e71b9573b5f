// A tiny program for the second-copy test: claims the key given as its argument and
// prints what happened. The first copy waits for a request to come forward.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include "platform/desktop/singleinstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    hl::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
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
