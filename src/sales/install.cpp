#include "sales/install.h"
#include <QDialog>
#include <QPointer>
#include <memory>
#include <QVBoxLayout>
#include "items/screenparts.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "platform/table/workspace.h"
#include "sales/solddialogs.h"
#include "sales/selltab.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "tables/names.h"

namespace hl {

namespace {
// `config` moves the items to their first row when the screen opens and when the
// preferences close: the main window shows that item again, pictures and all.
void showMainWindowItem(FeatureHost& host) {
    // There may be no main window open; then nothing needs showing.
    if (ItemScreen* main = host.mainWindow()) main->showItem();
}

void connectScreen(SoldItemsScreen* s, FeatureHost& host, const SalesHooks& hooks) {
    if (hooks.playSoldMedia) s->setMediaPlayer(hooks.playSoldMedia);
    // The preferences' modal twin is the setup feature's command.
    s->setPreferencesOpener([&host](QWidget*) {
        host.commands().run(QStringLiteral("setup_preferences"));
        showMainWindowItem(host);
    });
}
} // namespace

void openSaleHistory(ScreenServices& services, const SalesHooks& hooks, QWidget* parent) {
    WorkArea* items = services.workspace().find(tables::items);
    if (!items || items->eof()) return;
    // The serial number is read once, before the window opens, so the history keeps to this item
    // even if the item table moves while it is shown.
    const qint64 serial = items->value(QStringLiteral("serialno")).toInt();
    QDialog window(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setObjectName(QStringLiteral("frmSaleHistory"));
    window.setWindowTitle(QStringLiteral("Sold Item Information"));
    auto* lay = new QVBoxLayout(&window);
    lay->setContentsMargins(0, 0, 0, 0);
    // The screen is a child of a window on the stack. Deleting it explicitly at the end also takes
    // it out of the window's children, so it is not destroyed twice.
    auto* screen = new SoldItemsScreen(services, serial, &window);
    screen->setPreferencesOpener({});  // the history offers no way to the preferences
    if (hooks.playSoldMedia) screen->setMediaPlayer(hooks.playSoldMedia);
    lay->addWidget(screen);
    QObject::connect(screen, &SoldItemsScreen::closed, &window, &QDialog::accept);
    window.resize(screen->size());
    window.exec();
    delete screen;  // lifts the limit, also after the close box
}

void installSales(FeatureHost& host, SalesHooks hooks) {
    ScreenServices& services = host.services;
    host.addMainWindowExtension([&services, hooks](ItemScreen& screen) {
        installSellTab(screen, services);
        ItemScreen* s = &screen;
        screen.setTool(ItemTool::SoldItemsLink, [&services, hooks, s] { openSaleHistory(services, hooks, s); });
    });
    // One sold-items screen: opening it again brings the open one to the front.
    auto sold = std::make_shared<QPointer<SoldItemsScreen>>();
    host.commands().setHandler(QStringLiteral("disposed1"), [&host, hooks, sold] {
        if (*sold) {
            bringToFront(*sold);
            return;
        }
        auto* s = new SoldItemsScreen(host.services);
        *sold = s;
        connectScreen(s, host, hooks);
        showInClientArea(host, s);
        showMainWindowItem(host);
    });
    host.commands().setHandler(QStringLiteral("salehistory"), [&host, hooks] {
        openSaleHistory(host.services, hooks, host.shell.window());
    });
    host.commands().setHandler(QStringLiteral("del_range"), [&host] {
        DeleteRangeDialog dlg(host.services, host.shell.window());
        dlg.exec();
    });
    host.commands().setHandler(QStringLiteral("disp_stoimage"), [&host] {
        SoldRecords(host.services.workspace(), host.services.state(), host.services.ui()).copyPicturesToItemValues();
    });
}

} // namespace hl
