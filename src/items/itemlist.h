#pragma once
#include <QDialog>
#include <QList>

class QListWidget;

namespace hl {

class WorkArea;

// The go-to list `itemlist` ("Double click on item to go to"): every item of the item
// table in its present order and filter, as its name and description. Moving in the list
// makes that item current at once; a double click or "Close" closes the list.
class ItemListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ItemListDialog(WorkArea& items, QWidget* parent = nullptr);
    static void run(WorkArea& items, QWidget* parent);
    QListWidget* list() const { return m_list; }

private:
    WorkArea& m_items;
    QListWidget* m_list;
    QList<qint64> m_recnos;
};

} // namespace hl
