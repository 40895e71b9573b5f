#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <memory>
#include "items/itempage.h"
#include "platform/forms/binding.h"
#include "sales/salereportprompt.h"
#include "sales/salesession.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QUrl;

namespace hl {

class ItemHeader;
class ItemScreen;
class ScreenServices;
class Workspace;
class Ui;
struct State;

// The "Sell this Item" tab (`pgSellItem`) of the main window's items page: enters the
// sale of the current item and records it. Its boxes write straight into the item's
// pending sale fields or into the sale entry values of the state object; nothing reaches
// `disposed` before Record Sale. While a sale is entered the window's other item tabs and
// top pages are disabled; each gets back the state it had when the sale ends.
class SellTab : public ItemPage {
    Q_OBJECT
public:
    SellTab(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr);
    ~SellTab() override;

    // The tab is being shown (the window has refreshed it): the sale date becomes today
    // unless it is locked, and the date box shows it.
    void enterTab();
    // Shows the current item and the sale entry values again.
    void refresh() override;
    // Entering the tab hides the window's record bar and makes `disposed` the selected
    // table, then sets the sale date; leaving it brings the bar and `vaultix` back.
    void activated() override;
    void deactivated() override;
    // Closing the window ends a sale being entered, the item row keeping its pending sale
    // fields, and forgets the sale entry values.
    void windowClosing() override;

    bool saleInProgress() const { return m_session.active(); }

    // The right-click edit menu of the tab's text boxes and its sale memo (the editing feature
    // provides it): `menu` is shown for the box at a screen position.
    void setEditMenu(std::function<void(QWidget* box, const QPoint& globalPos)> menu);

    static constexpr int kHelpTopic = 1006;
    static constexpr int kHowSellingWorksTopic = 4200;

signals:
    // A sale was recorded: the item's stock changed.
    void stockChanged();
    // A sale was started or ended.
    void saleStateChanged(bool inProgress);

public slots:
    void startSale();
    void recordSale();
    void cancelSale();
    void leaveSale();

private:
    void build();
    void fillSellers();
    void fillTaxCodes();
    void fillCustomers();
    void setEntryEnabled(bool on);
    void endSale();
    // Writes the box with the focus (and the memo); false when a value was refused.
    bool commitFocused();
    void saveMemo();
    void takeCustomer();
    void sellerChosen();
    void quickAddSeller();
    void taxCodeChosen(int index);
    void pickDate();
    void editMemo();
    void memoLinkClicked(const QPoint& at);
    void showSeller();
    void showTaxCode();
    // A box of the tab bound to a value of the item's pending sale or of the sale entry.
    void bind(QLineEdit* w, FormBinder::Kind kind, std::function<Value()> get, std::function<void(const Value&)> set,
              FormBinder::Options o = {});

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    ScreenServices& m_services;
    sales::SaleSession m_session;
    void disableOtherPages();
    void restoreOtherPages();
    QList<QPair<QTabWidget*, int>> m_otherPages;  // with the state they had at Start Sale
    QList<bool> m_pagesWereEnabled;
    std::unique_ptr<FormBinder> m_binder;
    QList<QWidget*> m_boxes;  // the bound boxes
    QList<QWidget*> m_entry;  // enabled only while a sale is being entered
    bool m_loading = false;

    QLineEdit* m_date = nullptr;
    ItemHeader* m_header = nullptr;
    QPushButton *m_calendar = nullptr, *m_quickAdd = nullptr, *m_start = nullptr, *m_record = nullptr,
                *m_cancel = nullptr;
    QCheckBox* m_lockDate = nullptr;
    QComboBox *m_seller = nullptr, *m_taxCode = nullptr;
    QTreeWidget* m_customers = nullptr;
    QLineEdit *m_premium = nullptr, *m_percent = nullptr, *m_qty = nullptr, *m_soldFor = nullptr, *m_tax = nullptr,
              *m_shipping = nullptr;
    QTextEdit* m_memo = nullptr;
};

// Puts the sell tab into the main window in place of its stand-in; the window starts with
// the sale date unlocked and unset. The sale report runs through the services' report
// writer; `services` must outlive the window.
SellTab* installSellTab(ItemScreen& screen, ScreenServices& services);

} // namespace hl
