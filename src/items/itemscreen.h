#pragma once
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include "items/itemscreenkeys.h"
#include "items/itemrecords.h"
#include "items/pictures.h"
#include "items/reportcriteria.h"
#include "platform/forms/autocomplete.h"
#include "platform/forms/binding.h"

class QPushButton;

namespace hl {

class TabFrame;
class ItemPage;
class ItemInfoPage;
class PictureBox;

// The record command bar `Commandgroup1`: First, Last, Next, Previous, Add New Item,
// Save, Edit Item, Delete Item, Browse Items (`Command1`..`Command4`, `Command6`..`Command10`).
class RecordBar : public QWidget {
    Q_OBJECT
public:
    explicit RecordBar(QWidget* parent = nullptr);
    QPushButton* button(const QString& objectName) const;
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    QList<QPushButton*> m_buttons;
};

// The main window `heirloft` (form object `frmHeirloft`): the screen of the open
// collection. Top tabs "Items", "Item & Sale Reports / Item Labels" (`pgReports`) and
// "Setup/Preferences" (`pgPreferences`); inside "Items" the six item tabs and the record
// command bar. It works on the tables of the shared workspace and opens none of its own;
// the current item is the current row of `vaultix`.
//
// Other screens build on it:
// - a tab: derive from ItemPage and call installItemPage(ItemTab::MoreInformation, page) (or Images,
//   AppraisalRestore, UserDefined, Sell), installTopPage(TopPage::Reports, w) /
//   installTopPage(TopPage::Preferences, w) for the top pages; the page replaces the
//   disabled stand-in, keeps its caption, tooltip and hot key, and is enabled; the page's
//   own hooks (ItemPage) tell it when it is entered, left and when the window closes;
// - a tool button of the Item Information tab: setTool(ItemTool::Search, action) enables the
//   button and runs `action` after committing the focused control, then shows the item;
// - the window-wide methods below (refreshPictures, showSoldItemsLink, updateBuyersPremium,
//   configure, resetReportCriteria, showItem, redisplay) and the picture
//   slot commands (addPicture .. rotatePicture, dropOnSlot, showSlot) serve every tab.
class ItemScreen : public QWidget {
    Q_OBJECT
public:
    ItemScreen(Workspace& ws, State& state, Ui& ui, QWidget* parent = nullptr);
    ~ItemScreen() override;

    Workspace& workspace() const { return m_ws; }
    State& state() const { return m_state; }
    Ui& ui() const { return m_ui; }
    FormBinder& binder() const { return *m_binder; }
    ItemRecords& records() const { return *m_records; }
    PictureCache& pictureCache() { return m_cache; }
    ReportCriteria& criteria() { return m_criteria; }
    const AutoCompleteStore& autocomplete() const { return *m_autocomp; }
    TabFrame* topTabs() const { return m_top; }
    TabFrame* itemTabs() const { return m_items; }
    RecordBar* recordBar() const { return m_bar; }
    ItemInfoPage* itemInfo() const { return m_info; }

    // Tabs.
    void installItemPage(ItemTab tab, ItemPage* page);
    // A top page; when it is an ItemPage it is told of its activation and deactivation like
    // the item tabs.
    void installTopPage(TopPage which, QWidget* page);
    // The page of an item tab; the Item Information tab is itemInfo().
    ItemPage* itemPage(ItemTab tab) const;
    void activateItemTab(ItemTab tab);

    // Window-wide methods.
    // Reads the current item's picture paths again and shows them on every page.
    void refreshPictures();
    // Shows the sold-items link when the item has sold rows.
    void showSoldItemsLink();
    // The buyer's premium from the item's supplier, then the pages again.
    void updateBuyersPremium();
    // The window's copy of `config`: settings values, sort orders, sort notes.
    void configure();
    void resetReportCriteria() { m_criteria = ReportCriteria(); }
    // Shows the current item: the sold-items link, the pictures, then the page again.
    void showItem();
    // Shows every page again from the current rows.
    void redisplay();
    // Reads the item list's rows again (after an append, a deletion or a new filter).
    void reloadItemList();

    // Commands. run() commits the focused control first (a refused value stops the
    // command), then runs `command` under the error trap.
    bool commitFocus();
    void run(const QString& name, const std::function<void()>& command);
    // A tool of the Item Information tab connected by its own screen: the button is enabled
    // (subject to the edit state and the current item) and runs `action`, then shows the
    // item (for Search see setSearchTool); a quick-add list takes the focus afterwards.
    void setTool(ItemTool tool, std::function<void()> action, bool showItemAfter = true);
    bool hasTool(ItemTool tool) const { return m_tools.contains(controlName(tool)); }
    // The Search button: `search` answers the serial number of the chosen item, or -1 when
    // nothing was chosen; the window then goes to that item (else to the first).
    void setSearchTool(std::function<qint64()> search);

    // The record commands (the bar's buttons run these).
    void firstItem();
    void lastItem();
    void nextItem();
    void previousItem();
    void addNewItem();
    void saveItem();
    void editItem();   // Command8.Click, also run by Clone
    void deleteItem();
    void cloneItem();
    bool isEditing() const { return m_editing; }

    // Picture slots (1..8) of the current item.
    void addPicture(int slot);
    void editPicture(int slot);
    void deletePicture(int slot);
    void rotatePicture(int slot);
    void dropOnSlot(int slot, const QStringList& files);
    void viewPicture(int slot);
    void dragEnded(int slot);
    // Shows slot `slot` in `box` with its missing-file `notice`: the drop-here picture for
    // an empty slot, the picture when its file exists, else the notice instead.
    void showSlot(int slot, PictureBox* box, QWidget* notice);

    // Platform services that tests can replace (the date picker is `cal` of the shell).
    void setDatePicker(std::function<QDate(const QDate&)> picker) { m_datePicker = std::move(picker); }
    QDate pickDate(const QDate& start);
    void setUrlOpener(pictures::UrlOpener opener) { m_urlOpener = std::move(opener); }
    void setViewerOpener(std::function<void(const QString&)> opener) { m_viewer = std::move(opener); }
    // The right-click edit menu of the text boxes (the editing feature provides it).
    void setEditMenu(std::function<void(QWidget* box, const QPoint& globalPos)> menu);

    // Enables and disables the commands for the state and the current item.
    void updateCommands();

signals:
    void editStateChanged(bool editing);
    void itemShown();
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void load();
    void setEditing(bool editing);
    void itemTabChanged(int index);
    void topTabChanged(int index);
    QList<ItemPage*> pages() const;
    QWidget* placedFrame();
    QPoint placementOrigin() const;

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    std::unique_ptr<FormBinder> m_binder;
    std::unique_ptr<ItemRecords> m_records;
    std::unique_ptr<AutoCompleteStore> m_autocomp;
    PictureCache m_cache;
    ReportCriteria m_criteria;
    TabFrame* m_top = nullptr;
    TabFrame* m_items = nullptr;
    RecordBar* m_bar = nullptr;
    ItemInfoPage* m_info = nullptr;
    QPushButton* m_close = nullptr;
    QHash<QString, std::function<void()>> m_tools;
    qint64 m_searchResult = -1;
    bool m_editing = false;
    bool m_placed = false;
    bool m_movePending = false;
    int m_lastItemTab = 0;
    int m_lastTopTab = 0;
    std::function<QDate(const QDate&)> m_datePicker;
    pictures::UrlOpener m_urlOpener;
    std::function<void(const QString&)> m_viewer;
};

// What other screens add to every opened main window (their tabs and tools), in order.
using ItemScreenExtension = std::function<void(ItemScreen&)>;

// Opens the main window on the open collection, runs the extensions on it, then shows it
// on the first item. With a QMdiArea as parent it opens as a sub-window of it, else as a
// window of its own over `parent`.
ItemScreen* openMainWindow(Workspace& ws, State& state, Ui& ui, QWidget* parent = nullptr,
                           const QList<ItemScreenExtension>& extensions = {});

} // namespace hl
