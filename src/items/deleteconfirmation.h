#pragma once
#include <QDialog>
#include <functional>

namespace hl {

class ItemRecords;

// `delconfirm`: "Are you sure you want to delete this item?" with "Yes-Delete It" and
// "No" (Esc). Yes deletes the current item through ItemRecords::deleteCurrent.
class DeleteConfirmation : public QDialog {
    Q_OBJECT
public:
    DeleteConfirmation(ItemRecords& records, QWidget* parent = nullptr);
    // The same question over another table: Yes runs `remove` (true when a row was deleted).
    DeleteConfirmation(std::function<bool()> remove, QWidget* parent = nullptr);
    bool deleted() const { return m_deleted; }

private:
    std::function<bool()> m_remove;
    bool m_deleted = false;
};

} // namespace hl
