#pragma once
#include <QDialog>
#include <functional>
#include "items/reportcriteria.h"
#include "reports/labels.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace hl {

class ScreenServices;

namespace reports {

class DefaultPrinter;
class ItemLabelsPage;

// The start-position pickers `5160-new`, `5524-new` and `5160-1-new`: the positions of a
// sheet as numbered buttons laid out like the labels. exec() answers the position picked,
// 0 after "Close".
class StartPicker : public QDialog {
    Q_OBJECT
public:
    enum Kind { ItemSheet5160, ItemSheet5524, CustomerSheet5160 };
    StartPicker(Kind kind, QWidget* parent = nullptr);
    int position() const { return m_position; }
    QPushButton* positionButton(int n) const;

private:
    int m_position = 0;
};

// `selectlabel` ("Select Label Form"): the dealer ID and the two Avery sheets for the
// labels of the current item. The dealer ID the main window's Item Labels page shares
// (`sharedDealerId`, when given) is emptied when the dialog opens and when it closes.
class SelectLabelDialog : public QDialog {
    Q_OBJECT
public:
    // `pick` opens a start-position picker and answers the position (0: closed).
    using PositionPicker = std::function<int(StartPicker::Kind, QWidget* parent)>;
    SelectLabelDialog(ScreenServices& services, PositionPicker pick, QWidget* parent = nullptr,
                      QString* sharedDealerId = nullptr);
    QLineEdit* dealerBox() const { return m_dealer; }
    void done(int result) override;

private:
    void sheet(Sheet which);
    ScreenServices& m_services;
    PositionPicker m_pick;
    QLineEdit* m_dealer;
    QString* m_sharedDealerId;
};

// `prt_one1` ("Select type of report for this item").
class PrintOneDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintOneDialog(ScreenServices& services, QWidget* parent = nullptr);
};

// The printer switch of the label dialogs: the box "Current Printer:" and " Select Printer".
class PrinterSwitch : public QObject {
    Q_OBJECT
public:
    PrinterSwitch(QWidget* parent, DefaultPrinter& printer, ScreenServices& services);
    QLineEdit* box() const { return m_box; }
    QPushButton* button() const { return m_button; }
    DefaultPrinter& printer() const { return m_printer; }
    void show();

private:
    DefaultPrinter& m_printer;
    ScreenServices& m_services;
    QLineEdit* m_box;
    QPushButton* m_button;
};

// `dymoselect` ("Select Dymo Label and Quantity"): bar-code labels of the current item, one
// print job per label.
class DymoSelectDialog : public QDialog {
    Q_OBJECT
public:
    DymoSelectDialog(ScreenServices& services, DefaultPrinter& printer, QWidget* parent = nullptr);
    QComboBox* labelList() const { return m_label; }
    QSpinBox* quantityBox() const { return m_quantity; }
    QCheckBox* previewBox() const { return m_preview; }
    PrinterSwitch* printerSwitch() const { return m_switch; }
    void print();

private:
    ScreenServices& m_services;
    QComboBox* m_label;
    QSpinBox* m_quantity;
    QCheckBox* m_preview;
    PrinterSwitch* m_switch;
};

// `labelselect` ("Label Selection "): the Item Labels page on criteria values of its own,
// with the printer switch and Close.
class LabelSelectDialog : public QDialog {
    Q_OBJECT
public:
    LabelSelectDialog(ScreenServices& services, DefaultPrinter& printer, QWidget* parent = nullptr);
    ItemLabelsPage* page() const { return m_page; }
    ReportCriteria& criteria() { return m_criteria; }

private:
    ReportCriteria m_criteria;
    ItemLabelsPage* m_page;
};

// The note when labels are to go straight to a printer and there is none.
inline constexpr const char* kNoPrinter =
    "No printer is set up on this computer. Each label is shown in a preview instead; its printer dialog can "
    "save it as a PDF file.";

// Runs a number of one-label print jobs of the current item with a Dymo layout: each
// previewed, then the printer dialog, with `preview`, else straight to the default printer
// (without a default printer: the note above, then the preview route). Cancel in a
// printer dialog ends the run.
void printDymoLabels(ScreenServices& services, DefaultPrinter& printer, const QString& stock, int howMany,
                     bool preview);

} // namespace reports
} // namespace hl
