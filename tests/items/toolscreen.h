#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include "items/iteminfopage.h"
#include "items/itemfixture.h"
#include "items/itemscreen.h"
#include "support/fakeservices.h"

namespace hl::test {

// Runs `act` on the modal window the next command opens, once it is up.
inline void onModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 30000);
        act(QApplication::activeModalWidget());
    });
}

// The main window on the Sample collection showing its current item, with the tools
// `install` puts in.
struct ToolsOnScreen {
    using Install = std::function<void(ItemScreen&, ScreenServices&)>;
    OpenSample c;
    std::unique_ptr<FakeScreenServices> services;
    QPointer<ItemScreen> s;
    explicit ToolsOnScreen(const Install& install) {
        if (!c.ok) return;
        services = std::make_unique<FakeScreenServices>(c.ws, c.st, c.ui);
        s = new ItemScreen(c.ws, c.st, c.ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        install(*s, *services);
        s->showItem();
        s->show();
        c.ui.clear();
    }
    ~ToolsOnScreen() { delete s; }
    QString shownName() const { return s->itemInfo()->box("txtName")->text(); }
    QAbstractButton* tool(const char* name) const { return s->itemInfo()->command(name); }
    WorkArea& v() { return c.v(); }
    void goToName(const QString& name) {
        for (v().goTop(); !v().eof() && v().trimmed("name") != name; v().skip(1)) {
        }
        s->showItem();
    }
};

} // namespace hl::test
