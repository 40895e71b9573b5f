/*
 * Builds the item window and turns its buttons, tabs and picture slots into record commands
 * followed by a redisplay. A click on a record button goes through run, which commits the focused
 * control, executes the command under ErrorTrap::guard and works out again which buttons are
 * enabled. The command changes or moves the current row through ItemRecords, and showItem or
 * redisplay then carries that row to the pages and bound controls. The parts share the position of
 * the item table, the picture paths in State and the m_editing flag. Apart from the information
 * page, tabs start as disabled placeholders that installItemPage and installTopPage replace,
 * finding them by object name.
 */
#include "items/itemscreen.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include "items/deleteconfirmation.h"
#include "items/iteminfopage.h"
#include "items/itempage.h"
#include "items/picturebox.h"
#include "items/pictureviewer.h"
#include "platform/core/guard.h"
#include "platform/forms/browsegrid.h"
#include "platform/forms/tabframe.h"
#include "shell/calendar.h"
#include "tables/collection.h"
#include "tables/layouts.h"
#include "tables/names.h"

namespace hl {

namespace {

// The name becomes the button's object name, by which build connects it and updateCommands decides
// its state. Renaming an entry means changing those places as well.
struct BarButton {
    const char* name;
    const char* caption;
    const char* tip;
};
const BarButton kBar[] = {
    {"Command1", "First Item", "Click here to display the first object"},
    {"Command2", "Last Item", "Click here to display the last object"},
    {"Command3", "Next Item", "Click here to display the next object"},
    {"Command4", "Previous Item", "Click here to display the previous object"},
    {"Command6", "Add New Item", "Click here to add a new object"},
    {"Command7", "Save", "Click here to save changes or a new object"},
    {"Command8", "Edit Item", "Click here to edit this object"},
    {"Command9", "Delete Item", "Click here to delete this object"},
    {"Command10", "Browse Items", "Click here to browse objects"},
};

// The name must equal what controlName gives for the tab, or installItemPage will not find the
// placeholder to replace.
struct TabInfo {
    const char* name;
    const char* caption;
    const char* tip;
};
// Entry 0 supplies only its caption, since build creates that page directly. An empty tip means no
// tooltip is set for the tab.
const TabInfo kItemTabs[] = {
    {"pgItems", "&Item Information", ""},
    {"pgMore", "&More Information", "Click here to add additional object information"},
    {"pgImages", "Item Ima&ges", "Click here to attach images to objects"},
    {"pgAppraisalRestore", "Appraisal Restore Information", ""},
    {"pgUserDef", "&User Defined Fields", ""},
    {"pgSellItem", "&Sell this Item", ""},
};

} // namespace

RecordBar::RecordBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Commandgroup1"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(6);
    for (const auto& b : kBar) {
        auto* btn = new QPushButton(QString::fromLatin1(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setToolTip(QString::fromLatin1(b.tip));
        btn->setMinimumHeight(34);
        btn->setMinimumWidth(120);
        lay->addWidget(btn);
        m_buttons << btn;
        // The gaps split the bar into movement, then add and save, then the commands on an
        // existing item.
        if (QLatin1String(b.name) == QLatin1String("Command4") || QLatin1String(b.name) == QLatin1String("Command7"))
            lay->addSpacing(12);
    }
    lay->addStretch();
}

// Gives null for an unknown name. The connections in build use the result untested, so the names
// there must be entries of kBar.
QPushButton* RecordBar::button(const QString& objectName) const {
    for (auto* b : m_buttons)
        if (b->objectName() == objectName) return b;
    return nullptr;
}

ItemScreen::ItemScreen(Workspace& ws, State& state, Ui& ui, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_state(state), m_ui(ui), m_binder(std::make_unique<FormBinder>(ws, ui)),
      m_records(std::make_unique<ItemRecords>(ws, state, ui)) {
    setObjectName(QStringLiteral("heirloft"));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_binder->setFocusColors(state.bcget, state.bclost);
    const std::optional<TableLayout> acLayout = hl::layout(tables::autocomp);
    // A path set in the state wins; otherwise the table is looked for in the shared folder.
    const QString acPath = state.autocomptablename.isEmpty() ? state.sharedFolder() + tables::autocomp + QStringLiteral(".dbf")
                                                             : state.autocomptablename;
    m_autocomp = std::make_unique<AutoCompleteStore>(acPath, acLayout);
    const QString drop = state.programdir + QStringLiteral("pictures/dropimagehere.jpg");
    if (QFileInfo(drop).isFile()) PictureBox::setDropHereFile(drop);
    // Runs before build, so the controls are made over a positioned table and loaded settings. It
    // also runs before the connection below, so its goTop does not queue a second display.
    load();
    build();
    // Another window that moves the item table (a find dialog, the sold-items screen) makes
    // this window show the new item: its pictures, sold-items link and pages follow once
    // the event that moved it is done. The window's own commands show the item at once.
    connect(&m_ws[tables::items], &WorkArea::moved, this, [this] {
        // Moves within one event are gathered: a scan that passes 200 rows queues one showItem,
        // not 200. A command that calls showItem itself clears the flag, and the queued timer then
        // finds nothing to do.
        if (m_movePending) return;
        m_movePending = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_movePending) return;
            ErrorTrap::guard(QStringLiteral("heirloft.follow"), [this] { showItem(); });
        });
    });
    showItem();
}

ItemScreen::~ItemScreen() = default;

void ItemScreen::load() {
    // Before the controls exist: the first item, the picture paths, the collection
    // settings and the report criteria.
    m_ws.select(tables::items);
    m_ws[tables::items].goTop();
    m_records->storePicturePaths();
    configure();
    resetReportCriteria();
}

void ItemScreen::configure() {
    hl::config(m_ws, m_state);
    // Makes the item table the selected area again after the settings were read through the same
    // workspace.
    m_ws.select(tables::items);
}

void ItemScreen::build() {
    setWindowTitle(QStringLiteral("Heirloft for Vintari - The current open collection is ") + m_state.global);
    m_top = new TabFrame(this);
    m_top->setObjectName(QStringLiteral("pgfMain"));
    auto* itemsTab = new QWidget(m_top);
    itemsTab->setObjectName(QStringLiteral("pgItems"));
    m_top->addTab(itemsTab, QStringLiteral("Items"));
    // A doubled ampersand is shown as one; a single one, as in kItemTabs, marks the shortcut
    // letter.
    m_top->addTab(new PlaceholderPage(this, QStringLiteral("pgReports")), QStringLiteral("Item && Sale Reports / Item Labels"));
    m_top->addTab(new PlaceholderPage(this, QStringLiteral("pgPreferences")), QStringLiteral("Setup/Preferences"));
    m_top->setTabEnabled(1, false);
    m_top->setTabEnabled(2, false);

    m_items = new TabFrame(itemsTab);
    m_items->setObjectName(QStringLiteral("pgfItems"));
    m_items->setToolTip(QStringLiteral("Click here to enter object information"));
    m_info = new ItemInfoPage(this);
    m_items->addTab(m_info, QString::fromLatin1(kItemTabs[0].caption));
    // The bound is the length of kItemTabs, so a tab added there needs this number raised too.
    for (int i = 1; i < 6; ++i) {
        const int at = m_items->addTab(new PlaceholderPage(this, QString::fromLatin1(kItemTabs[i].name)),
                                       QString::fromLatin1(kItemTabs[i].caption));
        if (*kItemTabs[i].tip) m_items->setTabToolTip(at, QString::fromLatin1(kItemTabs[i].tip));
        m_items->setTabEnabled(at, false);
    }
    m_bar = new RecordBar(itemsTab);
    auto* itemsLay = new QHBoxLayout(itemsTab);
    itemsLay->setContentsMargins(4, 4, 4, 4);
    itemsLay->addWidget(m_items, 1);
    itemsLay->addWidget(m_bar);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setMinimumWidth(100);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_top, 1);
    lay->addLayout(bottom);

    // The click handler keeps the raw program pointer, so pass only string literals, which live as
    // long as the program.
    auto bar = [this](const char* name, const char* program, void (ItemScreen::*cmd)()) {
        connect(m_bar->button(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, program, cmd] { run(QString::fromLatin1(program), [this, cmd] { (this->*cmd)(); }); });
    };
    bar("Command1", "Command1.Click", &ItemScreen::firstItem);
    bar("Command2", "Command2.Click", &ItemScreen::lastItem);
    bar("Command3", "Command3.Click", &ItemScreen::nextItem);
    bar("Command4", "Command4.Click", &ItemScreen::previousItem);
    bar("Command6", "Command6.Click", &ItemScreen::addNewItem);
    bar("Command7", "Command7.Click", &ItemScreen::saveItem);
    bar("Command8", "Command8.Click", &ItemScreen::editItem);
    bar("Command9", "Command9.Click", &ItemScreen::deleteItem);
    connect(m_bar->button(QStringLiteral("Command10")), &QPushButton::clicked, this, [this] {
        run(QStringLiteral("Command10.Click"), [this] {
            // A tool that was not set comes back as an empty function, which tests false and is
            // skipped.
            if (auto f = m_tools.value(controlName(ItemTool::BrowseItems))) f();
            reloadItemList();  // the browse window may have changed rows
            showItem();
        });
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the frame around the screen has to be closed; elsewhere the screen is
        // the window itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Connected after the tabs are in place: a QTabWidget already reports a change of the current
    // tab when its first tab is added, and the handlers must not run on a half-built window.
    connect(m_items, &QTabWidget::currentChanged, this, &ItemScreen::itemTabChanged);
    connect(m_top, &QTabWidget::currentChanged, this, &ItemScreen::topTabChanged);
    resize(1180, 760);
}

// Collects the pages of the item tabs first, then those of the top tabs. Widgets that are not an
// ItemPage, such as the plain container holding the item tabs, are left out.
QList<ItemPage*> ItemScreen::pages() const {
    QList<ItemPage*> out;
    for (auto* f : {m_items, m_top})
        for (int i = 0; i < f->count(); ++i)
            if (auto* p = qobject_cast<ItemPage*>(f->widget(i))) out << p;
    return out;
}

void ItemScreen::installItemPage(ItemTab tab, ItemPage* page) {
    const int i = m_items->indexOfPage(controlName(tab));
    if (i < 0) return;
    // The page takes over the name of the place it fills, so itemPage, activateItemTab and a later
    // replacement still find it.
    page->setObjectName(controlName(tab));
    const int at = m_items->replacePage(i, page);
    m_items->setTabEnabled(at, true);
    // The page missed the earlier calls, so it gets the current row and the edit state at once.
    page->refresh();
    page->editStateChanged(m_editing);
}

void ItemScreen::installTopPage(TopPage which, QWidget* page) {
    const int i = m_top->indexOfPage(controlName(which));
    // Index 0 holds the item tabs and must not be replaced, so it is refused together with a page
    // that was not found.
    if (i <= 0) return;
    page->setObjectName(controlName(which));
    const int at = m_top->replacePage(i, page);
    m_top->setTabEnabled(at, true);
}

// Null means either that the tab was not found or that the widget there is not an ItemPage.
ItemPage* ItemScreen::itemPage(ItemTab tab) const {
    const int i = m_items->indexOfPage(controlName(tab));
    return i < 0 ? nullptr : qobject_cast<ItemPage*>(m_items->widget(i));
}

void ItemScreen::activateItemTab(ItemTab tab) {
    // The item tabs lie inside the first top tab, which has to be in front for the chosen one to
    // be seen.
    m_top->setCurrentIndex(0);
    const int i = m_items->indexOfPage(controlName(tab));
    if (i >= 0) m_items->setCurrentIndex(i);
}

void ItemScreen::itemTabChanged(int index) {
    auto* old = qobject_cast<ItemPage*>(m_items->widget(m_lastItemTab));
    if (old && m_lastItemTab != index) old->deactivated();
    // Recorded even when the new tab holds no ItemPage; otherwise the next change would deactivate
    // the wrong page.
    m_lastItemTab = index;
    auto* page = qobject_cast<ItemPage*>(m_items->widget(index));
    if (!page) return;
    page->refresh();
    page->activated();
}

void ItemScreen::topTabChanged(int index) {
    if (auto* old = qobject_cast<ItemPage*>(m_top->widget(m_lastTopTab)); old && m_lastTopTab != index)
        old->deactivated();  // the preferences page runs `configure` when it is left
    m_lastTopTab = index;
    if (auto* page = qobject_cast<ItemPage*>(m_top->widget(index))) {
        // Refreshed before it is activated, so the page's own start-up code already meets the
        // current row.
        page->refresh();
        page->activated();
    }
}

void ItemScreen::refreshPictures() {
    // Cleared before the pages draw, so a picture file changed under the same path, as by a
    // rotation, is not shown from the cache.
    m_cache.clear();
    // Reads the paths from the row again, so a change made only in m_state.itemPictures does not
    // outlive this call.
    m_records->storePicturePaths();
    for (auto* p : pages()) p->refreshImages();
}

void ItemScreen::showSoldItemsLink() {
    m_info->soldItemsLink()->setVisible(m_records->soldCount() > 0);
    // The count looked at the sale table; the item table is selected again for whatever runs next.
    m_ws.select(tables::items);
}

void ItemScreen::updateBuyersPremium() {
    m_records->updateBuyersPremium();
    redisplay();
}

void ItemScreen::showItem() {
    // Cancels a follow-up already queued by a move, since this call does its work. Cleared first,
    // so a move during the display can still queue a new one.
    m_movePending = false;
    showSoldItemsLink();
    refreshPictures();
    redisplay();
    emit itemShown();
}

// Shows the row's fields and the button states only. The sold-items link, the pictures and the
// itemShown signal belong to showItem.
void ItemScreen::redisplay() {
    // The pages first: the item tab fills its lists again, then every control shows its field.
    for (auto* p : pages()) p->refresh();
    m_binder->refresh(true);
    updateCommands();
}

void ItemScreen::reloadItemList() { m_info->itemList()->reload(); }

bool ItemScreen::commitFocus() { return m_binder->commitFocus(); }

void ItemScreen::run(const QString& name, const std::function<void()>& command) {
    // When the focused control cannot commit its value, the command is dropped and the row stays
    // where it is, so the user can correct the entry.
    if (!commitFocus()) return;
    ErrorTrap::guard(name, command);
    updateCommands();
}

void ItemScreen::setSearchTool(std::function<qint64()> search) {
    setTool(ItemTool::Search, [this, search = std::move(search)] {
        // The search answers with a serial number, not by moving the table.
        const qint64 chosen = search();
        // Left for the click handler made in setTool, which goes to this row once the action has
        // returned.
        m_searchResult = chosen;
    });
}

void ItemScreen::setTool(ItemTool tool, std::function<void()> action, bool showItemAfter) {
    const QString name = controlName(tool);
    m_tools.insert(name, action);
    // The browse button sits on the record bar and is connected in build, where it looks its
    // action up in m_tools. Only its enabled state has to follow here.
    if (tool == ItemTool::BrowseItems) {
        updateCommands();
        return;
    }
    if (auto* b = m_info->command(name)) {
        // Removes the handler of an earlier tool on the same button; without this, setting a tool
        // twice would run both actions on one click.
        disconnect(b, &QAbstractButton::clicked, this, nullptr);
        connect(b, &QAbstractButton::clicked, this, [this, tool, name, action, showItemAfter] {
            run(name, [this, tool, action, showItemAfter] {
                action();
                // A search that chose nothing leaves the window on the first item.
                if (tool == ItemTool::Search) {
                    // Positions the table before showItem below, so the chosen row is what gets
                    // shown. The result then returns to -1, so an old choice is not used again.
                    m_records->goToSearchResult(m_searchResult);
                    m_searchResult = -1;
                }
                if (showItemAfter) {
                    reloadItemList();  // a tool may have added, changed or hidden rows
                    showItem();
                }
                // A quick-add list is shown again and takes the focus.
                static const QHash<ItemTool, QString> quickList{{ItemTool::QuickCategory, "cboCategory"},
                                                                {ItemTool::QuickSubcategory, "cboSubcat"},
                                                                {ItemTool::QuickManufacturer, "cboManuf"},
                                                                {ItemTool::QuickPattern, "cboPattern"},
                                                                {ItemTool::QuickLocation, "cboLocation"}};
                // Comes after showItem, so refilling the lists cannot take the focus away again.
                if (quickList.contains(tool)) m_info->list(quickList[tool])->setFocus();
            });
        });
    }
    updateCommands();
}

void ItemScreen::setEditMenu(std::function<void(QWidget*, const QPoint&)> menu) {
    for (const char* n : {"txtName", "txtId", "txtDesc", "txtColor", "txtDimension", "txtMaterial", "txtWeight", "txtCondition"}) {
        QLineEdit* box = m_info->box(QString::fromLatin1(n));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        // As in setTool, an earlier menu is detached first, so a right click opens one menu.
        disconnect(box, &QWidget::customContextMenuRequested, this, nullptr);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box, menu](const QPoint& at) {
            // The signal gives a position within the box, while the menu gets one on the screen.
            // Capturing by reference relies on run calling the command before it returns.
            run(QStringLiteral("edtshort"), [&] { menu(box, box->mapToGlobal(at)); });
            redisplay();
        });
    }
}

// Sets every button from three facts: whether an item is current, whether it is being edited and
// whether a tool was installed. Call it after any of them changes.
void ItemScreen::updateCommands() {
    const bool current = m_records->hasCurrent();
    for (auto* b : m_bar->buttons()) {
        const QString n = b->objectName();
        bool on;
        // The order of the tests matters: Save is settled first, and the next test then switches
        // off the whole rest of the bar during an edit. Browsing an empty table, Edit and Delete
        // are off while First and Add New stay on.
        if (n == QLatin1String("Command7"))
            on = m_editing;
        else if (m_editing)
            on = false;
        else if (n == QLatin1String("Command8") || n == QLatin1String("Command9"))
            on = current;
        else if (n == QLatin1String("Command10"))
            on = m_tools.contains(n);
        else
            on = true;
        b->setEnabled(on);
    }
    for (const QString& n : ItemInfoPage::toolButtons()) {
        if (auto* b = m_info->command(n)) {
            bool on = m_tools.contains(n);
            if (m_editing && ItemInfoPage::editDisabledButtons().contains(n)) on = false;
            // The tools named here search or browse the collection and stay usable without a
            // current item, for instance in an empty collection. Any other tool needs a row to
            // work on.
            if (n != QLatin1String("cmdFindName") && n != QLatin1String("cmdFindId") && n != QLatin1String("cmdFindBarcode") &&
                n != QLatin1String("cmdSearch") && n != QLatin1String("cmdGoTo") && n != QLatin1String("cmdBrowseImages") &&
                n != QLatin1String("cmdSlideshow") && !current)
                on = false;
            b->setEnabled(on);
        }
    }
    // Without a current item there is no row that typed values could go to.
    for (QWidget* w : m_info->currentItemControls()) w->setEnabled(current);
}

void ItemScreen::setEditing(bool editing) {
    // Set before the calls below, because updateCommands reads the flag, and pages may ask for it
    // when told.
    m_editing = editing;
    updateCommands();
    for (auto* p : pages()) p->editStateChanged(editing);
    emit editStateChanged(editing);
}

void ItemScreen::firstItem() {
    m_records->first();
    showItem();
}

void ItemScreen::lastItem() {
    m_records->last();
    showItem();
}

void ItemScreen::nextItem() {
    m_records->next();
    showItem();
}

void ItemScreen::previousItem() {
    m_records->previous();
    showItem();
}

void ItemScreen::addNewItem() {
    // On refusal the message has already been shown, and the item that was current is displayed
    // again.
    if (!m_records->addNew()) {
        showItem();
        return;
    }
    // The new row is current and held for this desktop, so the window enters the edit state before
    // showing it. From here until the save, Save is the only enabled button on the bar.
    setEditing(true);
    reloadItemList();
    activateItemTab(ItemTab::Information);
    showItem();
    // Focus is set last, since the tab change and the redisplay can both move it.
    m_info->box(QStringLiteral("txtName"))->setFocus();
}

void ItemScreen::saveItem() {
    // The result is not needed: save gives the record lock back in either case, so the edit state
    // ends both ways. What is shown below is the row that save left current.
    m_records->save();
    setEditing(false);
    reloadItemList();  // a new or renamed item takes its place in the list's order
    activateItemTab(ItemTab::Information);
    redisplay();
    refreshPictures();
    // Save has just been disabled, so the focus moves on to a button that can take it.
    m_bar->button(QStringLiteral("Command6"))->setFocus();
}

void ItemScreen::editItem() {
    if (m_records->hasCurrent() && m_records->lockForEdit()) {
        setEditing(true);
        activateItemTab(ItemTab::Information);
        m_info->box(QStringLiteral("txtName"))->setFocus();
    }
    // Done after a refused lock too, so the window shows the row as the table has it now.
    redisplay();
}

void ItemScreen::deleteItem() {
    if (!m_records->hasCurrent()) return;
    DeleteConfirmation dlg(*m_records, this);
    dlg.exec();
    // The list is filled again only when a row really went; the displays below are refreshed even
    // after a No.
    if (dlg.deleted()) reloadItemList();
    showSoldItemsLink();
    redisplay();
    refreshPictures();
}

void ItemScreen::cloneItem() {
    if (!m_records->clone()) return;
    reloadItemList();
    m_info->box(QStringLiteral("txtName"))->setFocus();
    // Editing starts on the copy, which is the current row after the append, not on the source
    // item. If its lock is refused, the copy still stays in the table.
    editItem();
    showItem();
    m_ui.note(itemtext::cloneDone, 1500);
}

// Slots count from 1 like the fields, while itemPictures counts from 0: slot 3 is image3 and
// itemPictures[2]. This holds for all the picture methods below.
void ItemScreen::addPicture(int slot) {
    pictures::addPicture(m_ws, m_ui, slot);
    m_records->storePicturePaths();
    refreshPictures();
}

void ItemScreen::editPicture(int slot) {
    if (!m_records->hasCurrent()) return;
    const QString path = m_records->items().trimmed(QStringLiteral("image%1").arg(slot));
    // Only an empty field stops here; a path whose file is missing still goes on to the opener.
    if (path.isEmpty()) {
        m_ui.note(QStringLiteral("No image to edit....."), 2000);
        return;
    }
    pictures::openInAssociatedProgram(path, m_urlOpener);
    m_records->storePicturePaths();
    refreshPictures();
}

void ItemScreen::deletePicture(int slot) {
    if (!m_records->hasCurrent()) return;
    // Empties the path in the row only; the picture file itself stays on disk.
    m_records->items().put(QStringLiteral("image%1").arg(slot), Value(QString()));
    m_state.itemPictures[slot - 1].clear();
    refreshPictures();
}

void ItemScreen::rotatePicture(int slot) {
    m_state.itemPictures[slot - 1].clear();
    // Read from the row because the entry in the state was just cleared; refreshPictures fills
    // that entry again. Without an item the path is empty.
    const QString path = m_records->hasCurrent() ? m_records->items().trimmed(QStringLiteral("image%1").arg(slot)) : QString();
    QString why;
    switch (pictures::rotate(path, &why)) {
    case pictures::Rotation::NoImage:
        m_ui.message(QStringLiteral("No image file attached to rotate"), QStringLiteral("No image"), Icon::Information, 3000);
        break;
    case pictures::Rotation::NotFound:
        m_ui.message(QStringLiteral("Image file to rotate not found"), QStringLiteral("No image"), Icon::Information, 3000);
        break;
    case pictures::Rotation::Failed:
        m_ui.message(QStringLiteral("The picture could not be rotated (") + why +
                         QStringLiteral(").\nThe picture file was left as it was."),
                     QStringLiteral("No image"), Icon::Warning);
        break;
    case pictures::Rotation::Rotated: break;
    }
    m_cache.clear();
    refreshPictures();
    redisplay();
}

void ItemScreen::dropOnSlot(int slot, const QStringList& files) {
    const QString path = pictures::firstDroppedPicture(files);
    // One picture goes into the one slot, however many files were dropped. Without a picture among
    // them, or without an item, the row is left alone and the boxes are merely drawn again.
    if (!path.isEmpty() && m_records->hasCurrent())
        m_records->items().put(QStringLiteral("image%1").arg(slot), Value(path));
    m_records->storePicturePaths();
    refreshPictures();
}

void ItemScreen::viewPicture(int slot) {
    // value gives an empty path when the slot has no entry, where indexing would not be allowed.
    const QString path = m_state.itemPictures.value(slot - 1);
    if (m_viewer)
        m_viewer(path);
    else
        PictureViewer::open(path, this);
}

// The slot number is not used: all paths are read from the row again, whichever of them the drag
// changed.
void ItemScreen::dragEnded(int) {
    m_records->storePicturePaths();
    refreshPictures();
}

// Tells three cases apart: no path shows the drop invitation, an existing file shows the picture,
// and a path without a file hides the box in favour of the notice. The notice may be null, and
// then a missing file just leaves the place blank.
void ItemScreen::showSlot(int slot, PictureBox* box, QWidget* notice) {
    const QString path = m_state.itemPictures.value(slot - 1);
    if (path.isEmpty()) {
        box->setVisible(true);
        box->showDropHere();
        if (notice) notice->setVisible(false);
    } else if (QFileInfo(path).isFile()) {
        box->setVisible(true);
        box->showFile(path);
        if (notice) notice->setVisible(false);
    } else {
        box->clear();
        box->setVisible(false);
        if (notice) notice->setVisible(true);
    }
}

QDate ItemScreen::pickDate(const QDate& start) {
    return m_datePicker ? m_datePicker(start) : DatePicker::pick(this, start);
}

void ItemScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again, for instance after the window was hidden; placing it only once keeps
    // the position the user gave it.
    if (m_placed) return;
    m_placed = true;
    int top = 1;
    if (WorkArea* company = m_ws.find(tables::company); company && !company->eof() &&
                                                                  company->fieldIndex(QStringLiteral("itemftop")) >= 0)
        top = int(company->value(QStringLiteral("itemftop")).toInt());
    // A stored 0 or negative value becomes 1, while 240 stays 240.
    if (top <= 1) top = 1;
    // Placed once the events pending now are done: an application window that was just
    // given its menu bar and toolbar lays them out first.
    QTimer::singleShot(0, this, [this, top] {
        QWidget* frame = placedFrame();
        const QPoint origin = placementOrigin();
        // Only a free window over a parent takes the origin's x; otherwise x is kept. With an
        // origin y of 85 and a top of 240 the frame goes to 325.
        frame->move(frame == this && parentWidget() ? origin.x() : frame->x(), origin.y() + top);
    });
}

QWidget* ItemScreen::placedFrame() {
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

QPoint ItemScreen::placementOrigin() const {
    // Over the application window the top counts from its client area; inside a
    // sub-window area (or alone) from the top of that area (or of the screen).
    if (isWindow() && parentWidget()) {
        const QWidget* host = parentWidget()->window();
        // Measuring from the central widget leaves the menu bar and toolbars out of the distance.
        // closeEvent subtracts the same origin, so a stored top leads back to the same place.
        if (auto* mw = qobject_cast<const QMainWindow*>(host); mw && mw->centralWidget())
            return mw->centralWidget()->mapToGlobal(QPoint(0, 0));
        return host->mapToGlobal(QPoint(0, 0));
    }
    return QPoint(0, 0);
}

void ItemScreen::closeEvent(QCloseEvent* e) {
    // The answer is ignored: a value that cannot be committed does not keep the window open.
    commitFocus();
    // Each page ends what it holds open first, each on its own so one page's failure never
    // keeps the window's record lock.
    for (ItemPage* page : pages()) ErrorTrap::guard(QStringLiteral("heirloft.Unload"), [page] { page->windowClosing(); });
    ErrorTrap::guard(QStringLiteral("heirloft.Unload"), [this] {
        // A window closed while an item is edited gives its record lock back.
        if (m_editing) m_records->releaseEditLock();
        m_editing = false;
        m_cache.clear();
        if (WorkArea* company = m_ws.find(tables::company); company && !company->eof() &&
                                                                      company->fieldIndex(QStringLiteral("itemftop")) >= 0) {
            // The reverse of showEvent: a frame at y 325 over an origin of 85 stores 240. One
            // above the origin stores 0, which is read back as 1.
            const int top = placedFrame()->y() - placementOrigin().y();
            company->put(QStringLiteral("itemftop"), Value(qint64(qMax(0, top))));
            company->flush();
        }
    });
    // Sent while the screen still exists, so receivers can use it; its deletion follows once the
    // close is accepted.
    emit closed();
    e->accept();
}

// The returned pointer is valid until the window is closed, since the screen then deletes itself.
ItemScreen* openMainWindow(Workspace& ws, State& state, Ui& ui, QWidget* parent,
                           const QList<ItemScreenExtension>& extensions) {
    auto* mdi = qobject_cast<QMdiArea*>(parent);
    // In an MDI area the screen starts without a parent, because addSubWindow wraps it in a frame
    // that becomes its parent.
    auto* screen = new ItemScreen(ws, state, ui, mdi ? nullptr : parent);
    // Extensions install their pages and tools before the window appears. The showItem that
    // follows then gives them the row and pictures, which the one in the constructor could not.
    for (const auto& extend : extensions) extend(*screen);
    screen->showItem();
    if (mdi) {
        QMdiSubWindow* sub = mdi->addSubWindow(screen);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return screen;
    }
    // A widget with a parent would otherwise be drawn inside it; the flag makes it a window of its
    // own that still belongs to the parent.
    if (parent) screen->setWindowFlag(Qt::Window, true);
    screen->show();
    return screen;
}

} // namespace hl
