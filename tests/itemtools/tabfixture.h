#pragma once
#include <QApplication>
#include <QPointer>
#include <memory>
#include "items/itemfixture.h"
#include "items/itemscreen.h"
#include "itemtools/itemscreentools.h"
#include "platform/shell/desktop.h"

namespace hl::test {

// Keeps the messages it was handed instead of mailing them.
class RecordingMail : public MailService {
public:
    bool send(const MailMessage& m) override {
        sent << m;
        return answer;
    }
    QList<MailMessage> sent;
    bool answer = true;
};

// The main window on the Sample collection with the item tools installed.
struct ToolScreen {
    OpenSample c;
    RecordingMail mail;
    QStringList viewed;
    QPointer<ItemScreen> s;

    ToolScreen() {
        if (!c.ok) return;
        s = new ItemScreen(c.ws, c.st, c.ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        ToolHooks hooks;
        hooks.showPicture = [this](const QString& p) { viewed << p; };
        s->setViewerOpener([this](const QString& p) { viewed << p; });
        installItemTools(*s, &mail, hooks);
        s->show();
        QApplication::setActiveWindow(s);
        c.ui.clear();
    }
    ~ToolScreen() { delete s; }
    WorkArea& v() { return c.v(); }
    template <class Page> Page* page(const char* name) {
        s->activateItemTab(QString::fromLatin1(name));
        return qobject_cast<Page*>(s->itemPage(QString::fromLatin1(name)));
    }
};

} // namespace hl::test
