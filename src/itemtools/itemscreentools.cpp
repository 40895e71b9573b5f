#include "itemtools/itemscreentools.h"
#include "items/appraisaltab.h"
#include "items/imagestab.h"
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "items/moreinfotab.h"
#include "items/pictures.h"
#include "items/showpict.h"
#include "items/userdeftab.h"
#include "itemtools/quickadd.h"
#include "platform/table/workspace.h"

namespace hl {

ToolHooks screenHooks(ItemScreen& s) {
    ToolHooks h;
    h.showPicture = [&s](const QString& path) { ShowPict::open(path, &s); };
    h.attachPicture = [&s](int slot) { pictures::addPicture(s.workspace(), s.ui(), slot); };
    h.storeImages = [&s] { s.records().stoimage(); };
    h.clearPictureCache = [&s] { s.pictureCache().clear(); };
    return h;
}

void installItemTools(ItemScreen& s, MailService* mail, ToolHooks hooks) {
    const ToolHooks d = screenHooks(s);
    if (!hooks.showPicture) hooks.showPicture = d.showPicture;
    if (!hooks.attachPicture) hooks.attachPicture = d.attachPicture;
    if (!hooks.storeImages) hooks.storeImages = d.storeImages;
    if (!hooks.clearPictureCache) hooks.clearPictureCache = d.clearPictureCache;

    s.installItemPage(QStringLiteral("pgMore"), new MoreInfoTab(&s, mail, hooks));
    s.installItemPage(QStringLiteral("pgImages"), new ImagesTab(&s, hooks));
    s.installItemPage(QStringLiteral("pgAppraisalRestore"), new AppraisalTab(&s, hooks));
    s.installItemPage(QStringLiteral("pgUserDef"), new UserDefTab(&s, hooks));

    // The quick-add buttons of the Item Information tab and the item field each one fills.
    const QList<std::tuple<QString, QuickAddList, QString>> quick = {
        {"cmdQuickCategory", QuickAddList::Category, "category"},
        {"cmdQuickSubcat", QuickAddList::Subcategory, "scategory"},
        {"cmdQuickManuf", QuickAddList::Manufacturer, "manuf"},
        {"cmdQuickPattern", QuickAddList::Pattern, "pattern"},
        {"cmdQuickLocation", QuickAddList::Location, "location"}};
    for (const auto& [button, list, itemField] : quick) {
        s.setTool(button, [&s, list = list, itemField = itemField] {
            const QuickAddCase& c = quickAddCase(list);
            if (!QuickAddDialog::run(s.workspace(), s.state(), s.ui(), list, &s)) return;
            WorkArea& table = s.workspace()[c.table];
            WorkArea& v = s.workspace()[QStringLiteral("vaultix")];
            if (!v.eof()) v.put(itemField, table.trimmed(c.nameField));
            s.itemInfo()->fillLists();
        });
    }
}

} // namespace hl
