/*
 * Opens the sample, builds the item window on it, lets the caller install tabs and tools before it
 * is shown, and deletes it at the end. If the sample fails to open, `s` stays null.
 */
#pragma once
#include <QApplication>
#include <QPointer>
#include <functional>
#include "items/itemfixture.h"
#include "items/itemscreen.h"
#include "support/fakeservices.h"

namespace hl::test {

// The main window on the Sample collection with the tabs and tools `install` puts in.
struct TabScreen {
    using Install = std::function<void(ItemScreen&, ScreenServices&)>;
    OpenSample c;
    // Built from the members of `c`, which must therefore be declared first.
    FakeScreenServices services{c.ws, c.st, c.ui};
    FakeMail& mail = services.mailer;
    QStringList viewed;
    QPointer<ItemScreen> s;

    explicit TabScreen(const Install& install) {
        if (!c.ok) return;
        s = new ItemScreen(c.ws, c.st, c.ui);
        // A closed window stays usable until the destructor deletes it.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->setViewerOpener([this](const QString& p) { viewed << p; });
        install(*s, services);
        s->show();
        QApplication::setActiveWindow(s);
        c.ui.clear();
    }
    ~TabScreen() { delete s; }
    WorkArea& v() { return c.v(); }
    template <class Page> Page* page(const char* name) {
        s->activateItemTab(*itemTabNamed(QString::fromLatin1(name)));
        return qobject_cast<Page*>(s->itemPage(*itemTabNamed(QString::fromLatin1(name))));
    }
};

} // namespace hl::test
