#pragma once
#include <QList>
#include <QString>

namespace hl {

class Ui;
class WorkArea;
class Workspace;

namespace setup {

// One box of a supplier or seller page: the box names on the two pages, its caption on
// the two pages, the field and how many characters it takes.
struct PartnerBox {
    QString supplierBox, sellerBox;
    QString supplierCaption, sellerCaption;
    QString supplierField, sellerField;
    int maxLength;  // 0: the field's width
};
const QList<PartnerBox>& partnerBoxes();

// Suppliers or sellers: the table, its key and name fields, and the page's words.
struct PartnerSpec {
    QString page;        // pgSuppliers / pgSellers
    QString table;
    QString idField, nameField, premiumField;
    bool supplier;
    QString noun;        // "Supplier" / "Seller"
    QString intro;       // the text at the top of the page
    QString deleteForm, deleteTitle, deleteQuestion;
    QString browseTitle;
};
const PartnerSpec& supplierSpec();
const PartnerSpec& sellerSpec();

// The record navigator of a supplier or seller page over its open table, in the table's
// order. Moves leave the table where the page shows it; past the end it shows empty
// values.
class PartnerNavigator {
public:
    PartnerNavigator(Workspace& ws, const PartnerSpec& spec) : m_ws(ws), m_spec(spec) {}
    const PartnerSpec& spec() const { return m_spec; }
    WorkArea& table() const;

    void first();
    void last();
    // From the last row past the end; from past the end to the first row.
    void next();
    // On the first row a press marks the start; a second press goes to the last row.
    void previous();
    // Add New: a blank row appended (the table gives it the next key), the page editing.
    // In shared use the new row is held for this desktop until Save.
    void addNew();
    // Edit: the page editing, nothing appended. In shared use the row's record lock is held
    // until Save; false with a message when another desktop holds the row or deleted it (a
    // live row is then shown).
    bool edit(Ui& ui);
    // Save: every open table flushed, the lock given back, the page browsing again showing
    // the row as the file holds it; the status note. A row another desktop deleted meanwhile
    // is refused with a message and a live row shown (false).
    bool save(Ui& ui);
    // Gives back the lock of Add New or Edit.
    void release();
    bool editing() const { return m_editing; }

    // Delete after the confirmation "Yes-Delete It": false (and said so) when the page is
    // past the end, where there is no row to delete; "No" changes nothing.
    bool confirmAndDelete(Ui& ui);

private:
    Workspace& m_ws;
    const PartnerSpec& m_spec;
    bool m_editing = false;
    bool m_startMarked = false;
    qint64 m_held = 0;
};

} // namespace setup
} // namespace hl
