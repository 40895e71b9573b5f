#pragma once
#include <QDialog>
#include <QWidget>
#include <functional>
#include "reports/inventorysets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace hl {

class ScreenServices;

namespace reports {

// `inventory` ("Inventory Capture"): modeless and always on top; one row per scan into the
// active set. A scanner types the digits and Enter into the item box: Enter captures the
// row and the focus stays in the item box; leaving the quantity box captures a row too.
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    CaptureWindow(const InventorySets& store, ScreenServices& services, QWidget* parent = nullptr);
    ~CaptureWindow() override;
    QLineEdit* itemBox() const { return m_item; }
    InventorySets& store() { return m_store; }
    QLineEdit* quantityBox() const { return m_qty; }
    QTableWidget* grid() const { return m_grid; }
    qint64 activeSet() const { return m_set; }
    void capture();
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showRows();

    InventorySets m_store;
    ScreenServices& m_services;
    qint64 m_set = 0;
    QLineEdit* m_item;
    QLineEdit* m_qty;
    QTableWidget* m_grid;
    bool m_capturing = false;
};

// `inventorysets` ("Manage Inventory Sets"): the sets in a grid and the buttons of a count.
class InventorySetsDialog : public QDialog {
    Q_OBJECT
public:
    explicit InventorySetsDialog(ScreenServices& services, QWidget* parent = nullptr);
    ~InventorySetsDialog() override;
    InventorySets& store() { return m_store; }
    QTableWidget* grid() const { return m_grid; }
    // The capture screen opened by "View/Edit Existing Set" (owned by the caller's window).
    std::function<void(CaptureWindow*)> captureOpened;

private:
    void showSets();
    void selectRow(int row);
    void setEntering(bool on);

    ScreenServices& m_services;
    InventorySets m_store;
    QTableWidget* m_grid;
    QLineEdit* m_desc;
    QComboBox* m_barorid;
    QList<QWidget*> m_entry;
    QList<QWidget*> m_commands;
    bool m_handedOver = false;
};

// Starts the set manager (the command window's `inventorysets`).
void inventorysets(ScreenServices& services, QWidget* parent);

} // namespace reports
} // namespace hl
