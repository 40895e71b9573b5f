#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include "customers/customerfile.h"
#include "items/recordbar.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class EditGrid;
class ScreenServices;

// The customer screen `customer` ("Customer Information"): one customer of the shared
// customer file at a time, its boxes showing the buffered values (see CustomerFile), the
// record bar, the tax code list, and the buttons "Visit Web Site", "Email Customer",
// "Print Label", "Sales History" and "Browse Customers". Boxes are named `txt` + their
// field (`txtcustomerid`, ...), the notes box `edtnote`, the tax code list `cbotaxcode`.
class CustomerScreen : public QWidget {
    Q_OBJECT
public:
    CustomerScreen(ScreenServices& services, QWidget* parent = nullptr);
    ~CustomerScreen() override;

    CustomerFile& file() { return m_file; }
    RecordButtonBar* recordBar() const { return m_bar; }
    // The address label of the customer shown (the label start-position picker), given the
    // address as the screen shows it, saved or not; until it is given, "Print Label" stays
    // disabled.
    using LabelPrinter = std::function<void(QWidget* parent, const CustomerAddress& shown)>;
    void setLabelPrinter(LabelPrinter print);

    // Shows the current customer again.
    void showCustomer();
    // Writes the box with the focus into the buffer; false when it was refused.
    bool commitFocus();

    // The buttons' commands (also run by tests).
    void visitWebSite();
    void emailCustomer();
    void printLabel();
    void salesHistory();
    void browseCustomers();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Box {
        QWidget* w;
        QString field;
        QString caption;
    };
    void build();
    void run(RecordButtonBar::Role role);
    bool commit(const Box& b);
    QString boxText(const Box& b) const;
    void setBoxText(const Box& b, const QString& t);
    void updateCommands();
    const Box* boxOf(const QWidget* w) const;

    ScreenServices& m_s;
    CustomerFile m_file;
    RecordButtonBar* m_bar = nullptr;
    QList<Box> m_boxes;
    QComboBox* m_tax = nullptr;
    QPushButton* m_label = nullptr;
    LabelPrinter m_printLabel;
    QPointer<QWidget> m_refused;
    bool m_showing = false;
    bool m_closing = false;
};

// `gridform2` ("Browse Customers-Click on Red Column Header to sort by that column"): every
// customer in one grid, editable in place through the customer screen's buffer; the red
// headers "Customer Id", "Last Name" and "Company" order the customer table by their tags.
class CustomerGrid : public QDialog {
    Q_OBJECT
public:
    CustomerGrid(ScreenServices& services, CustomerFile& file, QWidget* parent = nullptr);
    EditGrid* grid() const { return m_grid; }

    // "Close" and Esc: the open tables' written rows go to disk; the buffer stays.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ScreenServices& m_s;
    CustomerFile& m_file;
    EditGrid* m_grid = nullptr;
};

} // namespace hl
