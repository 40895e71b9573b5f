// Opens the item screen on a fresh copy of the Sample collection, with the pictures
// given on the command line attached to the first items, for looking at the screen by
// hand (under Xvfb for a screenshot). Needs HL_PROGRAM_DIR like the tests.
#include <QApplication>
#include <QTimer>
#include "items/itemscreen.h"
#include "itemfixture.h"
#include "platform/ui/qtui.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    hl::test::OpenSample c;
    if (!c.ok) return 1;
    hl::WorkArea& v = c.v();
    v.goTop();
    int row = 0;  // --row=N shows the N-th item (0 the first)
    for (int i = 1; i < argc && !v.eof(); ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--row=")) {
            row = a.mid(6).toInt();
            continue;
        }
        v.put("image1", hl::Value(a));
        v.skip();
    }
    hl::QtUi ui;
    auto* screen = hl::openMainWindow(c.ws, c.st, ui);
    ui.setParent(screen);
    screen->resize(1280, 800);
    screen->move(0, 0);
    for (int i = 0; i < row; ++i) screen->nextItem();
    return app.exec();
}
