#include "itemtools/finders.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "items/browsewindow.h"
#include "itemtools/copytocollection.h"
#include "itemtools/finddialog.h"
#include "items/itemlist.h"
#include "items/screenparts.h"
#include "items/searchdialog.h"
#include "platform/table/workspace.h"
#include "shell/commands.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
void addTools(ItemScreen& screen, ScreenServices& services) {
    ItemScreen* s = &screen;
    auto items = [&services]() -> WorkArea& { return services.workspace()[tables::items]; };
    screen.setSearchTool([&services, s] { return SearchDialog::run(services, &s->autocomplete(), s); });
    screen.setTool(ItemTool::FindId, [&services, s] { FindDialog::run(services, FindKey::Id, s); });
    screen.setTool(ItemTool::FindName, [&services, s] { FindDialog::run(services, FindKey::Name, s); });
    screen.setTool(ItemTool::FindBarcode, [&services, s] { FindDialog::run(services, FindKey::Barcode, s); });
    screen.setTool(ItemTool::GoTo, [s, items] { ItemListDialog::run(items(), s); });
    screen.setTool(ItemTool::BrowseItems, [&services, s, items] { BrowseWindow::run(items(), services.ui(), s); });
    screen.setTool(ItemTool::CopyItem, [&services, s] { CopyItemDialog::run(services, s); });
}
} // namespace

void installItemFinders(FeatureHost& host) {
    ScreenServices& services = host.services;
    auto window = [&host] { return commandParent(host); };
    // Reached by name from the command window; the main window follows the item table.
    host.commands().setHandler(QStringLiteral("findonlineid"), [&services, window] {
        FindDialog::run(services, FindKey::OnlineId, window());
    });
    host.commands().setHandler(QStringLiteral("trans"), [&services, window] {
        CopyItemDialog::run(services, window(), CopyItemDialog::Kind::Trans);
    });

    host.addMainWindowExtension([&services](ItemScreen& screen) { addTools(screen, services); });
}

void installFindersOn(ItemScreen& screen, ScreenServices& services) {
    addTools(screen, services);
}

} // namespace hl
