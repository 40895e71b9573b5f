/*
 * Connects the find, search, go-to and browse dialogs to the buttons of the main windows and to
 * one command. Nothing opens at installation: the lambdas stored here open their dialog when the
 * button or command is used. They hold references to the host and its services, which must
 * therefore outlive them.
 */
#include "finding/install.h"
#include "finding/finddialog.h"
#include "items/browsewindow.h"
#include "items/feature.h"
#include "items/itemlist.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "items/searchdialog.h"
#include "platform/table/workspace.h"
#include "shell/commands.h"
#include "tables/names.h"

namespace hl {

void installFinding(FeatureHost& host) {
    ScreenServices& services = host.services;
    // Reached by name from the command window; the main window follows the item table.
    host.commands().setHandler(QStringLiteral("findonlineid"), [&host, &services] {
        // The parent is asked for when the command runs, not when it is installed.
        FindDialog::run(services, FindKey::OnlineId, commandParent(host));
    });
    host.addMainWindowExtension([&services](ItemScreen& screen) { installFindingOn(screen, services); });
}

void installFindingOn(ItemScreen& screen, ScreenServices& services) {
    ItemScreen* s = &screen;
    // Looks the item table up on each use, so no reference to the work area is kept between
    // clicks.
    auto items = [&services]() -> WorkArea& { return services.workspace()[tables::items]; };
    screen.setSearchTool([&services, s] { return SearchDialog::run(services, &s->autocomplete(), s); });
    screen.setTool(ItemTool::FindId, [&services, s] { FindDialog::run(services, FindKey::Id, s); });
    screen.setTool(ItemTool::FindName, [&services, s] { FindDialog::run(services, FindKey::Name, s); });
    screen.setTool(ItemTool::FindBarcode, [&services, s] { FindDialog::run(services, FindKey::Barcode, s); });
    screen.setTool(ItemTool::GoTo, [s, items] { ItemListDialog::run(items(), s); });
    screen.setTool(ItemTool::BrowseItems, [&services, s, items] { BrowseWindow::run(items(), services.ui(), s); });
}

} // namespace hl
