/*
 * Builds the dialogs that choose how labels and single-item reports are printed, and hands the
 * choices to the printing functions. A sheet label needs two answers, the form and then the first
 * free position, and nothing is printed unless a position above 0 comes back. Dymo labels skip the
 * position and run as separate one-row jobs instead. The print commands of these dialogs run under
 * the error trap, and a dialog that prints one choice closes itself afterwards. The printer name
 * is kept in one DefaultPrinter object, which the switch shows and changes and the Dymo run reads.
 */
#include "reports/labeldialogs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "reports/customerlabel.h"
#include "reports/printers.h"
#include "reports/reportrun.h"
#include "reports/reportspage.h"
#include "platform/forms/dialogparts.h"
#include "items/screenparts.h"

namespace hl::reports {

namespace {

// Runs a dialog's command under the error trap.
void guarded(const QString& name, const std::function<void()>& command) {
    ErrorTrap::guard(name, command);
}

} // namespace

// ---- start-position pickers ----

StartPicker::StartPicker(Kind kind, QWidget* parent) : QDialog(parent, kNoWindowControls) {
    // Only the 5524 sheet has its own shape; the item and customer 5160 pickers share one grid and
    // differ in object name and title.
    const bool small = kind == ItemSheet5524;
    setObjectName(kind == ItemSheet5160 ? QStringLiteral("5160-new")
                  : small               ? QStringLiteral("5524-new")
                                        : QStringLiteral("5160-1-new"));
    setWindowTitle(kind == ItemSheet5160 ? QStringLiteral("Three up label format")
                   : small               ? QStringLiteral("Select starting label")
                                         : QStringLiteral("Pick starting label"));
    auto* text = new QLabel(QStringLiteral("Below is a representation of the Avery %1 label form.  You can start printing "
                                           "on any label on the form by clicking on that label location below.")
                                .arg(small ? 5524 : 5160),
                            this);
    text->setWordWrap(true);
    auto* sheet = new QWidget(this);
    sheet->setStyleSheet(QStringLiteral("background: white;"));
    auto* grid = new QGridLayout(sheet);
    // The 5524 form shows 2 by 3, so positions 1 to 6, and the 5160 form 3 by 10, so 1 to 30. The
    // row builders bound a position by sheetPositions, so the grid has to agree with it or a click
    // would start on another label.
    const int columns = small ? 2 : 3, rows = small ? 3 : 10;
    for (int n = 1; n <= columns * rows; ++n) {
        auto* b = new QPushButton(QString::number(n), sheet);
        b->setObjectName(QStringLiteral("Command%1").arg(n));
        b->setAccessibleName(QStringLiteral("Label position %1").arg(n));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then pick a
        // position nobody clicked.
        b->setAutoDefault(false);
        b->setMinimumSize(small ? QSize(170, 90) : QSize(120, 26));
        // Positions run across each row before going down: on three columns, position 5 gives row
        // 4 / 3 = 1 and column 4 % 3 = 1, the middle of the second row.
        grid->addWidget(b, (n - 1) / columns, (n - 1) % columns);
        connect(b, &QPushButton::clicked, this, [this, n] {
            // Stored before accept() ends exec(), so the caller can read it at once. Closing the
            // dialog leaves the initial 0.
            m_position = n;
            accept();
        });
    }
    auto* close = closeButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(sheet);
    layout->addWidget(close, 0, Qt::AlignRight);
}

QPushButton* StartPicker::positionButton(int n) const {
    // Finds the button by the object name given in the constructor, so the two name patterns must
    // stay alike. A number outside the sheet gives a null pointer.
    return findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
}

// ---- selectlabel ----

SelectLabelDialog::SelectLabelDialog(ScreenServices& services, PositionPicker pick, QWidget* parent,
                                     QString* sharedDealerId)
    : QDialog(parent, kNoWindowControls), m_services(services), m_pick(std::move(pick)), m_sharedDealerId(sharedDealerId) {
    // The pointer is optional; when given, the string it points to must outlive the dialog,
    // because typing and done() write to it as well.
    if (m_sharedDealerId) m_sharedDealerId->clear();
    setObjectName(QStringLiteral("selectlabel"));
    setWindowTitle(QStringLiteral("Select Label Form"));
    auto* next = new QLabel(QStringLiteral("Next-Select Label Form to Use"), this);
    auto* dealerCaption = new QLabel(QStringLiteral("Enter your dealer ID (optional):"), this);
    m_dealer = new QLineEdit(this);
    m_dealer->setObjectName(QStringLiteral("txtDealerId"));
    // The same length to which labelVars cuts the ID, so what is typed here is printed whole.
    m_dealer->setMaxLength(10);
    dealerCaption->setBuddy(m_dealer);
    auto* b5160 = dialogButton(this, QStringLiteral("cmdAvery5160"), QStringLiteral("Avery 5160"));
    auto* b5524 = dialogButton(this, QStringLiteral("cmdAvery5524"), QStringLiteral("Avery 5524"));
    auto* close = closeButton(this);
    auto* layout = new QVBoxLayout(this);
    auto* dealer = new QHBoxLayout;
    dealer->addWidget(dealerCaption);
    dealer->addWidget(m_dealer);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {b5160, b5524, close}) buttons->addWidget(b);
    layout->addWidget(next);
    layout->addLayout(dealer);
    layout->addLayout(buttons);
    layout->addWidget(helpLink(services, 4400, this));
    connect(b5160, &QPushButton::clicked, this, [this] { sheet(Sheet::Avery5160); });
    connect(b5524, &QPushButton::clicked, this, [this] { sheet(Sheet::Avery5524); });
    // textEdited fires for typing but not for setText(), so text set by code stays out of the
    // shared ID.
    connect(m_dealer, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_sharedDealerId) *m_sharedDealerId = t;
    });
}

// accept(), reject() and closing the window all end in done(), so this one override empties the
// shared ID whichever way the dialog is left.
void SelectLabelDialog::done(int result) {
    if (m_sharedDealerId) m_sharedDealerId->clear();
    QDialog::done(result);
}

void SelectLabelDialog::sheet(Sheet which) {
    const int position =
        m_pick(which == Sheet::Avery5160 ? StartPicker::ItemSheet5160 : StartPicker::ItemSheet5524, this);
    // A picker that was closed answers 0, which skips the printing; the form dialog still closes
    // through the accept() below.
    if (position > 0)
        guarded(QStringLiteral("selectlabel"), [&] {
            // The dealer ID comes from the box rather than the shared string, so it is there even
            // when no string was given.
            printItemLabels(m_services.workspace(), m_services.state(), m_services.ui(),
                            writerRunner(m_services.reports()), which, position, m_dealer->text());
        });
    accept();
}

// ---- prt_one1 ----

PrintOneDialog::PrintOneDialog(ScreenServices& services, QWidget* parent) : QDialog(parent, kNoWindowControls) {
    setObjectName(QStringLiteral("prt_one1"));
    setWindowTitle(QStringLiteral("Select type of report for this item"));
    auto* layout = new QHBoxLayout(this);
    struct Spec {
        const char* name;
        const char* caption;
        const char* tip;
        OneItem kind;
    };
    const Spec specs[] = {{"cmdDetail", "Detail", "Print a detail report for this item", OneItem::Detail},
                          {"cmdSummary", "Summary", "Print a summary report for this item", OneItem::Summary},
                          {"cmdImage", "With Images", "Print a report for this item with the first image",
                           OneItem::WithImages}};
    for (const Spec& s : specs) {
        auto* b = dialogButton(this, QString::fromLatin1(s.name), QString::fromLatin1(s.caption), QString::fromLatin1(s.tip));
        layout->addWidget(b);
        // The loop variable refers to an array that is gone once the constructor returns, so the
        // click handler keeps its own copy of the kind. `services` is held by reference and must
        // outlive the dialog.
        const OneItem kind = s.kind;
        connect(b, &QPushButton::clicked, this, [this, &services, kind] {
            guarded(QStringLiteral("prt_one1"), [&] {
                printCurrentItem(services.workspace(), services.state(), writerRunner(services.reports()), kind);
            });
            accept();
        });
    }
    auto* close = closeButton(this, QStringLiteral("Close this window"));
    layout->addWidget(close);
}

// ---- the printer switch ----

PrinterSwitch::PrinterSwitch(QWidget* parent, DefaultPrinter& printer, ScreenServices& services)
    : QObject(parent), m_printer(printer), m_services(services) {
    // The box and the button become children of the dialog, not of the switch, and the dialog has
    // to place them in its own layout through box() and button().
    m_box = new QLineEdit(parent);
    m_box->setObjectName(QStringLiteral("txtPrinter"));
    m_box->setAccessibleName(QStringLiteral("Current Printer:"));
    m_button = dialogButton(parent, QStringLiteral("cmdSelectPrinter"), QStringLiteral(" Select Printer"));
    connect(m_button, &QPushButton::clicked, this, [this] {
        const QString picked = m_services.ui().pickPrinter(m_printer.name());
        // An empty answer means no printer was picked and keeps the present one. show() then reads
        // the name back from the printer object, so the box displays what is really set.
        if (!picked.isEmpty()) m_printer.setName(picked);
        show();
    });
    show();
}

void PrinterSwitch::show() {
    m_box->setText(m_printer.name());
}

// ---- dymoselect ----

void printDymoLabels(ScreenServices& services, DefaultPrinter& printer, const QString& stock, int howMany,
                     bool preview) {
    Workspace& ws = services.workspace();
    WorkArea& vaultix = ws[pageTable(ReportPage::ItemLabels)];
    // The quantity box allows 0 and negative numbers, so this check is what turns them into no
    // labels at all.
    if (vaultix.eof() || howMany <= 0) return;
    if (!preview && printer.name().isEmpty()) {
        // Nowhere to send a label straight: the preview, whose printer dialog can write a PDF.
        services.ui().message(QString::fromLatin1(kNoPrinter), QStringLiteral("No Printer"), Icon::Warning);
        preview = true;
    }
    // Any stock name other than "Dymo 30332" falls to the 30330 layout. The comparison ignores
    // outer spaces but, unlike labelFormatLayout, not case.
    const QString layout =
        stock.trimmed() == QLatin1String("Dymo 30332") ? QStringLiteral("dymo30332") : QStringLiteral("dymo30330");
    // Built once, since the values are the same for all the jobs; Dymo labels carry an empty
    // dealer ID.
    const report::ReportVars vars = labelVars(ws, services.state(), QString());
    // One job per label; Cancel in a printer dialog ends the whole run.
    for (int left = howMany; left > 0; --left) {
        // The row is copied anew for each job, so no job depends on where the one before left its
        // cursor.
        MemTable one = report::ReportWriter::currentRow(vaultix);
        const report::RunResult done = services.reports().run(
            layout, one, preview ? report::PrintMode::PreviewThenPrintDialog : report::PrintMode::PrintStraight, vars);
        // Cancelling the second of five labels means the remaining three are never started.
        if (done.cancelled) return;
    }
}

DymoSelectDialog::DymoSelectDialog(ScreenServices& services, DefaultPrinter& printer, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("dymoselect"));
    setWindowTitle(QStringLiteral("Select Dymo Label and Quantity"));
    WorkArea& vaultix = services.workspace()[pageTable(ReportPage::ItemLabels)];
    // Makes the item table the workspace's current area, and it is left selected when the dialog
    // closes.
    services.workspace().select(pageTable(ReportPage::ItemLabels));
    auto* grid = new QGridLayout(this);
    auto* labelCaption = new QLabel(QStringLiteral("Select Label"), this);
    m_label = new QComboBox(this);
    m_label->setObjectName(QStringLiteral("cboLabel"));
    m_label->addItems({QStringLiteral("Dymo 30332"), QStringLiteral("Dymo 30330")});
    labelCaption->setBuddy(m_label);
    auto* quantityCaption = new QLabel(QStringLiteral("Quantity"), this);
    m_quantity = new QSpinBox(this);
    m_quantity->setObjectName(QStringLiteral("txtQuantity"));
    // Negative values are allowed so that a negative stock shows as it is; a spin box would
    // otherwise pull it up to its minimum. A stock of -3 shows -3 and prints nothing.
    m_quantity->setRange(-99999, 99999);
    // Proposes one label per piece in stock, or 0 when there is no current item.
    m_quantity->setValue(vaultix.eof() ? 0 : int(vaultix.value(QStringLiteral("quantity")).toInt()));
    quantityCaption->setBuddy(m_quantity);
    auto* printerCaption = new QLabel(QStringLiteral("Current Printer:"), this);
    m_switch = new PrinterSwitch(this, printer, services);
    printerCaption->setBuddy(m_switch->box());
    m_preview = new QCheckBox(QStringLiteral("Preview Labels Before Printing"), this);
    m_preview->setObjectName(QStringLiteral("chkPreview"));
    auto* print = dialogButton(this, QStringLiteral("cmdPrint"), QStringLiteral("Print"));
    auto* close = closeButton(this);
    grid->addWidget(labelCaption, 0, 0);
    grid->addWidget(m_label, 0, 1);
    grid->addWidget(quantityCaption, 1, 0);
    grid->addWidget(m_quantity, 1, 1);
    grid->addWidget(printerCaption, 2, 0);
    grid->addWidget(m_switch->box(), 2, 1);
    grid->addWidget(m_switch->button(), 2, 2);
    grid->addWidget(m_preview, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(close);
    grid->addLayout(buttons, 4, 0, 1, 3);
    connect(print, &QPushButton::clicked, this, [this] {
        guarded(QStringLiteral("dymoselect"), [this] { this->print(); });
        accept();
    });
}

// Reads the controls at the moment of the call, so a printer picked in the switch just before is
// the one used. It leaves the dialog open; closing belongs to the Print button's handler.
void DymoSelectDialog::print() {
    printDymoLabels(m_services, m_switch->printer(), m_label->currentText(), m_quantity->value(),
                    m_preview->isChecked());
}

// ---- labelselect ----

LabelSelectDialog::LabelSelectDialog(ScreenServices& services, DefaultPrinter& printer, QWidget* parent)
    : QDialog(parent, kNoWindowControls) {
    setObjectName(QStringLiteral("labelselect"));
    setWindowTitle(QStringLiteral("Label Selection "));
    // The page is given this dialog's own criteria, the same object criteria() hands out, so
    // choices made here stay apart from those of other report screens.
    m_page = new ItemLabelsPage(m_criteria, services, guarded, QStringLiteral("Preview Labels"), this);
    auto* printerCaption = new QLabel(QStringLiteral("Current Printer:"), this);
    auto* printerSwitch = new PrinterSwitch(this, printer, services);
    printerCaption->setBuddy(printerSwitch->box());
    auto* close = closeButton(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printerCaption);
    bottom->addWidget(printerSwitch->box(), 1);
    bottom->addWidget(printerSwitch->button());
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addLayout(bottom);
    resize(1000, 620);
}

} // namespace hl::reports

namespace hl {

// Asks for the start position first and prints after the picker has closed. Both the dialog result
// and the position are checked, so leaving without a pick prints nothing.
void printCustomerLabel(const reports::CustomerAddress& who, ScreenServices& services, QWidget* parent) {
    reports::StartPicker picker(reports::StartPicker::CustomerSheet5160, parent);
    if (picker.exec() != QDialog::Accepted || picker.position() <= 0) return;
    ErrorTrap::guard(QStringLiteral("tmplab1"), [&] {
        reports::printCustomerLabelRows(reports::writerRunner(services.reports()), who, picker.position());
    });
}

} // namespace hl
