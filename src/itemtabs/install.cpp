/*
 * Connects the item tabs to the main windows. A callback registered with the host runs on a
 * window, installs four new pages there and gives five tool buttons a quick-add action. That
 * action runs the dialog for one list, copies the name from the list's table into the current item
 * and refills the lists of the item page.
 */
#include "itemtabs/install.h"
#include "itemtabs/appraisaltab.h"
#include "itemtabs/moreinfotab.h"
#include "itemtabs/userdeftab.h"
#include "items/feature.h"
#include "items/imagestab.h"
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "items/quickadd.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

// The callback keeps a reference to the services, so they must still exist whenever it runs, not
// just during this call.
void installItemTabs(FeatureHost& host) {
    ScreenServices& services = host.services;
    host.addMainWindowExtension([&services](ItemScreen& screen) { installItemTabsOn(screen, services); });
}

void installItemTabsOn(ItemScreen& s, ScreenServices& services) {
    s.installItemPage(ItemTab::MoreInformation, new MoreInfoTab(&s, services));
    s.installItemPage(ItemTab::Images, new ImagesTab(&s, services));
    s.installItemPage(ItemTab::AppraisalRestore, new AppraisalTab(&s, services));
    s.installItemPage(ItemTab::UserDefined, new UserDefTab(&s, services));

    // The quick-add buttons of the Item Information tab and the item field each one fills.
    const QList<std::tuple<ItemTool, QuickAddList, QString>> quick = {
        {ItemTool::QuickCategory, QuickAddList::Category, "category"},
        {ItemTool::QuickSubcategory, QuickAddList::Subcategory, "scategory"},
        {ItemTool::QuickManufacturer, QuickAddList::Manufacturer, "manuf"},
        {ItemTool::QuickPattern, QuickAddList::Pattern, "pattern"},
        {ItemTool::QuickLocation, QuickAddList::Location, "location"}};
    for (const auto& [button, list, itemField] : quick) {
        // `list` and `itemField` are copied into the handler because the loop and `quick` are gone
        // by the time the button is clicked; the window itself is held by reference.
        s.setTool(button, [&s, list = list, itemField = itemField] {
            const QuickAddCase& c = quickAddCase(list);
            // A false result ends the action before the item or its lists are touched.
            if (!QuickAddDialog::run(s.workspace(), s.state(), s.ui(), list, &s)) return;
            // The name comes from the row this table stands on after the dialog returns, so
            // nothing may move the table before the put below.
            WorkArea& table = s.workspace()[c.table];
            WorkArea& v = s.workspace()[tables::items];
            // Without a current item the value is not written, but the lists are still refilled,
            // since the new entry exists either way.
            if (!v.eof()) v.put(itemField, table.trimmed(c.nameField));
            s.itemInfo()->fillLists();
        });
    }
}

} // namespace hl
