#pragma once
#include <QString>
#include <optional>

namespace hl {

// The item screen's tabs, top pages and tools as the features name them when they plug in.
// Each stands for one control of the screen, whose object name (what screen readers, tests
// and the help's context numbers know it by) controlName() gives.
enum class ItemTab { Information, MoreInformation, Images, AppraisalRestore, UserDefined, Sell };
enum class TopPage { Reports, Preferences };
enum class ItemTool {
    Search, FindId, FindName, FindBarcode, GoTo, BrowseItems, BrowseImages, Slideshow, CopyItem,
    Multimedia, SpellCheck, PrintItem, PrintLabels, BarcodeLabels, SoldItemsLink,
    QuickCategory, QuickSubcategory, QuickManufacturer, QuickPattern, QuickLocation,
};

QString controlName(ItemTab tab);
QString controlName(TopPage page);
QString controlName(ItemTool tool);
// The tab whose control is called `objectName`; none for any other name.
std::optional<ItemTab> itemTabNamed(const QString& objectName);

} // namespace hl
