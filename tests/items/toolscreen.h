#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "items/iteminfopage.h"
#include "items/tabscreen.h"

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
struct ToolsOnScreen : TabScreen {
    explicit ToolsOnScreen(const Install& install) : TabScreen(install) {
        if (!c.ok) return;
        s->showItem();
        c.ui.clear();
    }
    QString shownName() const { return s->itemInfo()->box("txtName")->text(); }
    QAbstractButton* tool(const char* name) const { return s->itemInfo()->command(name); }
    void goToName(const QString& name) {
        for (v().goTop(); !v().eof() && v().trimmed("name") != name; v().skip(1)) {
        }
        s->showItem();
    }
};

} // namespace hl::test
