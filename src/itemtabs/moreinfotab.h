#pragma once
#include "items/pagehelpers.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class ItemHeader;
class MailService;
struct PriceQuote;

// "More Information" (`pgMore`): the current item's acquisition, supplier, costs per piece
// with the buyer's premium and the extended total, value and prices, the three long texts
// and the 5524 label text, and the e-mail price quote.
class MoreInfoTab : public ToolPage {
    Q_OBJECT
public:
    MoreInfoTab(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr);

    void refresh() override;
    // The supplier list is read again, so suppliers changed elsewhere show.
    void activated() override { fillSuppliers(); }

    QComboBox* supplierList() const { return m_suppliers; }
    ItemHeader* header() const { return m_header; }

    // Fills the supplier list from `suppliers` (in its order) and shows the item's supplier.
    void fillSuppliers();
    // The price quote of the current item, handed to the mail program.
    void emailPriceQuote();

private:
    void build();
    void chooseSupplier(int index);
    void quickAddSupplier();
    void shiftAcqDate(int days);
    void openEditor(const QString& program);
    void showTotal();

    MailService* m_mail;
    ItemHeader* m_header = nullptr;
    QComboBox* m_suppliers = nullptr;
};

} // namespace hl
