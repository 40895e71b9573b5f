#pragma once
#include <QDialog>

namespace hl {

class ItemRecords;

// `delconfirm`: "Are you sure you want to delete this item?" with "Yes-Delete It" and
// "No" (Esc). Yes deletes the current item through ItemRecords::deleteCurrent.
class DelConfirm : public QDialog {
    Q_OBJECT
public:
    DelConfirm(ItemRecords& records, QWidget* parent = nullptr);
    bool deleted() const { return m_deleted; }

private:
    ItemRecords& m_records;
    bool m_deleted = false;
};

} // namespace hl
