/*
 * Ties each tab, top page and tool of the item screen to the object name of its control, and turns
 * a tab's name back into the tab. The controlName overloads are switches without a default, so a
 * compiler that checks enum switches can point at an enumerator left out. The reverse search goes
 * through the tab overload, so a tab's name is spelled in one place. ItemScreen also looks up its
 * tools by these strings, so two tools must not share one.
 */
#include "items/itemscreenkeys.h"

namespace hl {

QString controlName(ItemTab tab) {
    switch (tab) {
    case ItemTab::Information: return QStringLiteral("pgItems");
    case ItemTab::MoreInformation: return QStringLiteral("pgMore");
    case ItemTab::Images: return QStringLiteral("pgImages");
    case ItemTab::AppraisalRestore: return QStringLiteral("pgAppraisalRestore");
    case ItemTab::UserDefined: return QStringLiteral("pgUserDef");
    case ItemTab::Sell: return QStringLiteral("pgSellItem");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the caller then
    // gets a null string.
    return {};
}

QString controlName(TopPage page) {
    switch (page) {
    case TopPage::Reports: return QStringLiteral("pgReports");
    case TopPage::Preferences: return QStringLiteral("pgPreferences");
    }
    return {};
}

QString controlName(ItemTool tool) {
    switch (tool) {
    case ItemTool::Search: return QStringLiteral("cmdSearch");
    case ItemTool::FindId: return QStringLiteral("cmdFindId");
    case ItemTool::FindName: return QStringLiteral("cmdFindName");
    case ItemTool::FindBarcode: return QStringLiteral("cmdFindBarcode");
    case ItemTool::GoTo: return QStringLiteral("cmdGoTo");
    case ItemTool::BrowseItems: return QStringLiteral("Command10");  // the record bar's Browse Items
    case ItemTool::BrowseImages: return QStringLiteral("cmdBrowseImages");
    case ItemTool::Slideshow: return QStringLiteral("cmdSlideshow");
    case ItemTool::CopyItem: return QStringLiteral("cmdCopyItem");
    case ItemTool::Multimedia: return QStringLiteral("cmdMultimedia");
    case ItemTool::SpellCheck: return QStringLiteral("cmdSpellCheck");
    case ItemTool::PrintItem: return QStringLiteral("cmdPrintItem");
    case ItemTool::PrintLabels: return QStringLiteral("cmdPrintLabels");
    case ItemTool::BarcodeLabels: return QStringLiteral("cmdBarcodeLabels");
    case ItemTool::SoldItemsLink: return QStringLiteral("lblsolditems");
    case ItemTool::QuickCategory: return QStringLiteral("cmdQuickCategory");
    case ItemTool::QuickSubcategory: return QStringLiteral("cmdQuickSubcat");
    case ItemTool::QuickManufacturer: return QStringLiteral("cmdQuickManuf");
    case ItemTool::QuickPattern: return QStringLiteral("cmdQuickPattern");
    case ItemTool::QuickLocation: return QStringLiteral("cmdQuickLocation");
    }
    return {};
}

// The tabs are listed by hand: an enumerator added to ItemTab but not here would have a name and
// still not be found by it. The comparison is exact, so "pgimages" gives no tab.
std::optional<ItemTab> itemTabNamed(const QString& name) {
    for (ItemTab tab : {ItemTab::Information, ItemTab::MoreInformation, ItemTab::Images, ItemTab::AppraisalRestore,
                        ItemTab::UserDefined, ItemTab::Sell})
        if (controlName(tab) == name) return tab;
    return std::nullopt;
}

} // namespace hl
