/*
 * Installs four tab pages on the item screen and ties five quick-add buttons to item fields. One
 * table drives the buttons: each row names the button, the list its dialog adds to and the item
 * field that takes the new name.
 */
#include "itemtools/itemscreentools.h"
#include "itemtools/appraisaltab.h"
#include "items/imagestab.h"
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "itemtools/moreinfotab.h"
#include "itemtools/userdeftab.h"
#include "items/quickadd.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

void installItemTools(ItemScreen& s, ScreenServices& services) {
    s.installItemPage(QStringLiteral("pgMore"), new MoreInfoTab(&s, services));
    s.installItemPage(QStringLiteral("pgImages"), new ImagesTab(&s, services));
    s.installItemPage(QStringLiteral("pgAppraisalRestore"), new AppraisalTab(&s, services));
    s.installItemPage(QStringLiteral("pgUserDef"), new UserDefTab(&s, services));

    // The quick-add buttons of the Item Information tab and the item field each one fills.
    const QList<std::tuple<QString, QuickAddList, QString>> quick = {
        {"cmdQuickCategory", QuickAddList::Category, "category"},
        {"cmdQuickSubcat", QuickAddList::Subcategory, "scategory"},
        {"cmdQuickManuf", QuickAddList::Manufacturer, "manuf"},
        {"cmdQuickPattern", QuickAddList::Pattern, "pattern"},
        {"cmdQuickLocation", QuickAddList::Location, "location"}};
    for (const auto& [button, list, itemField] : quick) {
        // The init-captures copy the row's values into the handler, which runs long after the
        // local table is gone.
        s.setTool(button, [&s, list = list, itemField = itemField] {
            const QuickAddCase& c = quickAddCase(list);
            if (!QuickAddDialog::run(s.workspace(), s.state(), s.ui(), list, &s)) return;
            // The new name is read from the list table's current row, so this relies on the dialog
            // leaving that table on the saved entry.
            WorkArea& table = s.workspace()[c.table];
            WorkArea& v = s.workspace()[tables::items];
            // With no current item nothing is written, but the lists are still refilled so that
            // they offer the new entry.
            if (!v.eof()) v.put(itemField, table.trimmed(c.nameField));
            s.itemInfo()->fillLists();
        });
    }
}

} // namespace hl
