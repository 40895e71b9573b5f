#pragma once
#include <QDialog>
#include <QWidget>
#include <functional>
#include "sales/receiptbook.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace hl {

class DateBox;
class ScreenServices;
struct FeatureHost;
}

namespace hl::sales {

// `findreceipt` ("Find Receipt"): a receipt number typed and looked up; Find rests the
// receipt table on it and closes, a miss says so and stays open.
class FindReceiptDialog : public QDialog {
    Q_OBJECT
public:
    FindReceiptDialog(ReceiptBook& book, Ui& ui, QWidget* parent = nullptr);
    QLineEdit* box() const { return m_box; }
    void find();

private:
    ReceiptBook& m_book;
    Ui& m_ui;
    QLineEdit* m_box = nullptr;
};

// `receipt` ("Create Receipts"): writes numbered receipts of the open collection's items,
// and shows, finds, voids, un-voids and prints them.
class ReceiptScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Idle, New, Editing };

    ReceiptScreen(ScreenServices& services, QWidget* parent = nullptr);
    ~ReceiptScreen() override;

    ReceiptBook& book() { return m_book; }
    Mode mode() const { return m_mode; }
    // What opens the customer screen (the add-customer button).
    void setCustomerScreen(std::function<void()> open) { m_openCustomers = std::move(open); }

    // The buttons' work, for the buttons and for tests.
    void newReceipt();
    void editReceipt();
    void save();
    void cancel();
    void voidReceipt();
    void unvoid();
    void addToReceipt();
    void clearEntry();
    void deleteSelectedLine();
    void print();
    void stepTo(int step);  // -2 first, -1 previous, 1 next, 2 last
    void findReceipt();
    void findItem();
    void entryChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setMode(Mode m);
    void showReceipt();
    void showLines(qint64 current = 0);
    void showTotals();
    void recalc(bool withCost = false);
    void fillCustomers();
    void customerChosen();
    void walkinToggled(bool on);
    void paymentChosen();
    void preview(const QString& path);
    // The entry area as typed; a box whose text is no figure reads as 0.
    LineEntry entry() const;
    // The entry area into `e`; false when a box holds no figure the line takes (the user
    // was told which, the box has the focus and keeps its text).
    bool readFigures(LineEntry& e);
    void openItemList();
    void closeItemList();

    ScreenServices& m_services;
    ReceiptBook m_book;
    Mode m_mode = Mode::Idle;
    TaxRate m_rate;
    qint64 m_lineShown = 0;
    std::function<void()> m_openCustomers;
    bool m_showing = false;
    bool m_atStartMarked = false;  // a Prev at the first receipt stayed there
    bool m_opening = true;         // shown as opened: no move, new receipt or edit yet
    bool m_closed = false;         // closed: the tables are closed and commands do nothing
    bool m_choosing = false;       // a customer is being applied (its own focus move)
    bool m_leftWhileChoosing = false;

public:
    // The controls, by their object names.
    QLabel* lblInvoiceid = nullptr;
    DateBox* txtInvdate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QCheckBox* chkWalkin = nullptr;
    QComboBox* cboCustomer = nullptr;
    QToolButton* cmdAddCustomer = nullptr;
    QPlainTextEdit* edtSoldto = nullptr;
    QComboBox* cboPmttype = nullptr;
    QLabel* lblCheckno = nullptr;
    QLineEdit* txtCheckno = nullptr;
    QLabel* lblVoid = nullptr;
    QLineEdit* txtItemId = nullptr;
    QToolButton* cmdFindItem = nullptr;
    QLineEdit* txtItemName = nullptr;
    QLineEdit* txtQty = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLabel* lblDiscamt = nullptr;
    QLabel* lblNetprice = nullptr;
    QLabel* lblExtprice = nullptr;
    QCheckBox* chkTaxable = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClear = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* imgPreview = nullptr;
    QListWidget* lstItems = nullptr;
    QLabel* lblListHint = nullptr;
    QPushButton* cmdCloseList = nullptr;
    QTableWidget* grdLines = nullptr;
    QLineEdit* txtTaxrate = nullptr;
    QLabel* lblTotsub = nullptr;
    QLabel* lblTottax = nullptr;
    QLabel* lblTotdisc = nullptr;
    QLineEdit* txtTotgrand = nullptr;
    QPlainTextEdit* edtNote = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdVoid = nullptr;
    QPushButton* cmdDeleteLine = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QToolButton* cmdFind = nullptr;
    QPushButton* cmdClose = nullptr;
};

// Gives the shell the command `receipt`, which only the command window runs.
void installReceipts(FeatureHost& host);

} // namespace hl::sales
