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
        hooks.labelsLeft = [&screen] {
            showItemCaptions(screen);
            screen.redisplay();
        };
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
    SetupPages* m_pages;
};

// A caption on the Item Information tab: the control it names, its `label` field, the
// word without a caption, and the tooltip around the caption (the word in lower case
// when there is none).
struct ItemCaption {
    const char* control;
    const char* field;
    const char* builtIn;
    const char* tipBefore;
    const char* tipWord;
    const char* tipAfter;
};
const ItemCaption kItemCaptions[] = {
    {"txtId", "id", "ID#", "Enter the item ", "ID#", "-Double click to find item"},
    {"cboCategory", "category", "Category", "Select a ", "category", " from the list"},
    {"cboSubcat", "subcat", "SubCategory", "Select a ", "subcategory", " from the list"},
    {"cboManuf", "manufactur", "Manufacturer", "Select a ", "manufacturer", " from the list"},
    {"cboPattern", "pattern", "Pattern", "Select a ", "pattern", " from the list"},
    {"cboLocation", "location", "Location", "Select the ", "location", " from the list"},
    {"txtColor", "color", "Color", "Enter the ", "color", " of the item"},
    {"txtAcqDate", "acqdate", "Acquisition Date", "Enter the ", "date acquired", ""},
    {"txtDimension", "dimensions", "Dimensions", "Enter the ", "dimensions", " of this item"},
    {"txtCondition", "condition", "Condition", "Enter the ", "condition", " of this item"},
};

// The caption label whose buddy is `control` inside `page`.
QLabel* captionOf(QWidget* page, QWidget* control) {
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->buddy() == control) return l;
    return nullptr;
}

} // namespace

ItemPage* makeSetupTopPage(ItemScreen& screen, ScreenServices& services) { return new SetupTopPage(screen, services); }

void showItemCaptions(ItemScreen& screen) {
    Workspace& ws = screen.workspace();
    for (const ItemTab tab : {ItemTab::Information, ItemTab::MoreInformation}) {
        QWidget* page = tab == ItemTab::Information ? static_cast<QWidget*>(screen.itemInfo()) : screen.itemPage(tab);
        if (!page) continue;
        for (const ItemCaption& c : kItemCaptions) {
            auto* control = page->findChild<QWidget*>(QString::fromLatin1(c.control));
            if (!control) continue;
            const QString field = QString::fromLatin1(c.field);
            const QString caption = captions::caption(ws, field, QString::fromLatin1(c.builtIn));
            if (QLabel* l = captionOf(page, control)) l->setText(caption);
            control->setAccessibleName(caption);
            const QString word = captions::caption(ws, field, QString::fromLatin1(c.tipWord));
            control->setToolTip(QString::fromLatin1(c.tipBefore) + word + QString::fromLatin1(c.tipAfter));
        }
    }
    if (QWidget* userdef = screen.itemPage(ItemTab::UserDefined)) {
        for (int n = 1; n <= 10; ++n) {
            auto* l = userdef->findChild<QLabel*>(QStringLiteral("lblUser%1").arg(n));
            if (!l) continue;
            const QString field = QStringLiteral("userdef%1").arg(n, 2, 10, QLatin1Char('0'));
            l->setText(captions::storedCaption(ws, field, QStringLiteral("Userdef%1").arg(n, 2, 10, QLatin1Char('0'))));
            if (l->buddy()) l->buddy()->setAccessibleName(l->text());
        }
    }
}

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
                               [&services, &shell] {
                                   // The caption-based entries change in place; the toolbar opens again.
                                   if (AppWindow* w = shell.window())
                                       relabelMenuBar(w->menuBar(), menuDefinition(services.state()));
                                   shell.openToolbar();
                               },
                               shell.window());
        dlg.exec();
    });
    host.commands().setHandler(QStringLiteral("setup_preferences"),
                               [&services, &shell] { openSetupDialog(services, shell.window()); });
}

} // namespace hl
