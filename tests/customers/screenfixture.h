#pragma once
#include <QLineEdit>
#include <QtTest>
#include <memory>
#include "customerworld.h"
#include "support/fakeservices.h"

namespace hl::test {

// Types into a box of a screen as the user would: into it, over what it held (from the first
// position of a masked box), then Tab out of it. False when the screen has no such box.
inline bool typeInto(QWidget* screen, const char* box, const QString& text) {
    auto* e = screen->findChild<QLineEdit*>(box);
    if (!e) return false;
    e->setFocus();
    e->selectAll();
    if (!e->inputMask().isEmpty()) e->home(false);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    return true;
}

// A screen on a first-run data folder with fake desktop services: add rows to the world's
// tables first, then open() the screen and wait until it is the active window.
template <typename Screen>
struct ScreenWorld {
    CustomerWorld world;
    FakeScreenServices services{world.here.ws, world.here.st, world.here.ui};
    std::unique_ptr<Screen> screen;

    bool open() {
        if (!world.ok) return false;
        screen = std::make_unique<Screen>(services);
        screen->show();
        return QTest::qWaitForWindowActive(screen.get());
    }
};

} // namespace hl::test
