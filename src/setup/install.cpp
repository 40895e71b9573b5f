#include "setup/install.h"
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include "items/feature.h"
#include "items/iteminfopage.h"
#include "items/itempage.h"
#include "items/itemscreen.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/menubar.h"
#include "shell/startup.h"
#include "setup/setupdialogs.h"
#include "setup/setuppages.h"
#include "tables/captions.h"
#include "tables/state.h"

namespace hl {

namespace {

// The main window's "Setup/Preferences" page: the setup tabs, shown again from the open
// rows whenever the page becomes active.
class SetupTopPage : public ItemPage {
public:
    SetupTopPage(ItemScreen& screen, ScreenServices& services) : ItemPage(&screen) {
        SetupPages::Hooks hooks;
        hooks.preferencesLeft = [&screen] {
            // The preferences take effect at once: the item list follows the new order.
            screen.configure();
            screen.reloadItemList();
            screen.showItem();
        };
        // The tabs are shown again; their captions stay those read when the main window
        // opened, until it is opened again (as the page's note says).
        hooks.labelsLeft = [&screen] { screen.redisplay(); };
        m_pages = new SetupPages(services, SetupHost::MainWindow, hooks);
        // The pages scroll rather than make the main window taller than a small screen.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_pages);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(2, 2, 2, 2);
        lay->addWidget(scroll);
    }
    void activated() override { m_pages->refresh(); }
    void deactivated() override { m_pages->commitFocus(); }

private:
    // Owned by the scroll area, which takes it in setWidget() and is itself a child of this page,
    // so it must not be deleted here.
    SetupPages* m_pages;
};

} // namespace

ItemPage* makeSetupTopPage(ItemScreen& screen, ScreenServices& services) { return new SetupTopPage(screen, services); }

void installSetup(FeatureHost& host) {
    ScreenServices& services = host.services;
    Shell& shell = host.shell;
    host.addMainWindowExtension([&services](ItemScreen& screen) {
        screen.installTopPage(TopPage::Preferences, makeSetupTopPage(screen, services));
    });
    host.commands().setHandler(QStringLiteral("company"), [&services, &shell] {
        CompanyScreen::Hooks hooks;
        hooks.captionChanged = [&services, &shell] {
            if (AppWindow* w = shell.window()) w->setWindowTitle(services.state().caption());
        };
        hooks.shutdown = [&shell] { shell.shutdown(); };
        CompanyScreen screen(services, hooks, shell.window());
        screen.exec();
    });
    host.commands().setHandler(QStringLiteral("label1"), [&services, &shell] {
        ChangeLabelsDialog dlg(services,
                               [&shell] {
                                   // The menu entries keep their captions until the next start,
                                   // as the form's note says; the toolbar opens again.
                                   shell.openToolbar();
                               },
                               shell.window());
        dlg.exec();
    });
    host.commands().setHandler(QStringLiteral("setup_preferences"),
                               [&services, &shell] { openSetupDialog(services, shell.window()); });
}

} // namespace hl
