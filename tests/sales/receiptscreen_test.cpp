// The receipt screen driven offscreen: a receipt written for one item through the entry
// area, its line and totals as shown, its printout read back from the PDF, cancel and
// void with their questions, the find dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include "platform/core/dates.h"
#include "platform/forms/datebox.h"
#include "platform/report/document.h"
#include "platform/report/reportwriter.h"
#include "platform/report/pdfcheck.h"
#include "sales/receiptscreen.h"
#include "salefixture.h"
#include "support/fakeservices.h"

using namespace hl;
using namespace hl::sales;

// Qt Test runs each test slot below on this one object, with init() before it and cleanup() after
// it. A test works the widgets through the screen's members, reads messages and questions from
// w->ui and reads the stored result from the tables of the same world, so what is shown can be
// compared with what was written. The amounts rest on init(): ten pieces in stock at 19.99 and a
// tax rate of 7.125 %.
class ReceiptScreenTest : public QObject {
    Q_OBJECT

    struct PdfPreview : report::PrintHost {
        // Set by init() for each new world, so it has to be in place before a test clicks Print.
        QString path;
        // Not set back between tests: the count of 1 in the printing test holds only while no
        // other test prints.
        int previews = 0;
        // Takes the place of a preview window: the document goes to a PDF whose text the test can
        // read back.
        void preview(const report::Document& doc) override {
            ++previews;
            doc.writePdf(path);
        }
        // False stands for a cancelled printer dialog, so no test reaches a real printer.
        bool printerDialog(QPrinter&) override { return false; }
        bool print(const report::Document&, QPrinter&) override { return false; }
    } printer;
    // The services and the screen work on this world's tables, state and ui, so it is made first
    // and dropped last.
    std::unique_ptr<test::SaleWorld> w;
    std::unique_ptr<test::FakeScreenServices> services;
    // Created without a parent, so cleanup() has to delete it.
    ReceiptScreen* screen = nullptr;

    // Selecting the old text first makes the typing replace it instead of adding to it. Return
    // ends the entry as a user would, which is when the lookups and checks that the tests look for
    // have to happen.
    void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Sends real mouse events, so a disabled button does not react, as for a user.
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Reads the quantity by the item's record number, so the answer does not depend on the row the
    // screen has left current. The field has to exist, since the result of the lookup is
    // dereferenced unchecked.
    qint64 stock() {
        WorkArea& v = w->items();
        return v.valueAt(w->itemRec, v.fields().indexOf(*v.field("quantity"))).toInt();
    }

private slots:
    // The company row and the item are filled in before the screen is built, and the print host is
    // set before a test can print. The order matters: the services are built from the world, and
    // the screen from the services.
    void init() {
        w = std::make_unique<test::SaleWorld>();
        QString why;
        QVERIFY2(w->build(&why), qPrintable(why));
        w->ws["company"].goTop();
        // New receipts start with this rate. Its three decimals show that the rate is not cut to
        // two places.
        w->ws["company"].put("taxrate", 7.125);
        w->ws["company"].put("orgname", QStringLiteral("Attic Finds"));
        w->addItem(10, Money::parse("19.99"));
        // addItem() has left the new item current. Its name is "Mantel Clock", so a test that sees
        // "Walnut mantel clock" knows that the description was used and not the name.
        w->items().put("desc", QStringLiteral("Walnut mantel clock"));
        services = std::make_unique<test::FakeScreenServices>(w->ws, w->state, w->ui);
        services->layoutFolder = w->state.programdir + QStringLiteral("layouts");
        printer.path = w->folders.path("receipt.pdf");
        services->printHost = &printer;
        screen = new ReceiptScreen(*services);
        screen->show();
        // Visibility checks and mouse clicks need a window that is really up.
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }
    // Goes in the reverse order of init(): the screen uses the services, and both use the world.
    void cleanup() {
        delete screen;
        screen = nullptr;
        // One world at a time: each points HOME into its own folder.
        services.reset();
        w.reset();
    }

    void aReceiptForOneItemLowersItsStockAndPrints() {
        QCOMPARE(screen->windowTitle(), QStringLiteral("Create Receipts"));
        // The calendar, add-customer, find-item and find-receipt buttons show pictures.
        for (QToolButton* b : {screen->cmdCalendar, screen->cmdAddCustomer, screen->cmdFindItem, screen->cmdFind})
            QVERIFY2(b->text().isEmpty() && !b->icon().isNull(), qPrintable(b->objectName()));
        // Idle state: a receipt can be started, but there is nothing to save and no item can be
        // entered yet.
        QVERIFY(screen->cmdNew->isEnabled() && !screen->cmdSave->isEnabled() && !screen->txtItemId->isEnabled());
        click(screen->cmdNew);
        // The count starts at 1 because the world is new for this test.
        QCOMPARE(screen->lblInvoiceid->text(), QStringLiteral("1"));
        QCOMPARE(screen->edtSoldto->toPlainText(), QStringLiteral("Cash Sale"));
        QCOMPARE(screen->txtTaxrate->text(), QStringLiteral("7.125%"));
        // An open receipt has to end through Save or Cancel, so Close is off meanwhile.
        QVERIFY(!screen->cmdClose->isEnabled() && screen->cmdCancel->isEnabled());
        // Only the start of the id "CLK-900" is typed; the line added further down shows the full
        // id.
        type(screen->txtItemId, QStringLiteral("CLK-9"));
        QCOMPARE(screen->txtItemName->text(), QStringLiteral("Walnut mantel clock"));
        QCOMPARE(screen->txtQty->text(), QStringLiteral("1"));
        QCOMPARE(screen->txtPrice->text(), QStringLiteral("19.99"));
        // Worked through: 10 % of 19.99 is 1.999, rounded to 2.00, which leaves a net price of
        // 17.99 and 35.98 for two. The rounding is done per piece, before the quantity is applied.
        type(screen->txtQty, QStringLiteral("2"));
        type(screen->txtDiscount, QStringLiteral("10"));
        QCOMPARE(screen->lblDiscamt->text(), QStringLiteral("$2.00"));
        QCOMPARE(screen->lblNetprice->text(), QStringLiteral("$17.99"));
        QCOMPARE(screen->lblExtprice->text(), QStringLiteral("$35.98"));
        click(screen->cmdAdd);
        // Stock falls from 10 to 8 when the line is added, not when the receipt is saved, which is
        // why cancelling has to give it back.
        QCOMPARE(stock(), 8);
        QCOMPARE(screen->grdLines->rowCount(), 1);
        QStringList cells;
        for (int c = 0; c < screen->grdLines->columnCount(); ++c) cells << screen->grdLines->item(0, c)->text();
        // The $4.00 is the discount of the whole line, 2 x 2.00, while the entry area showed the
        // $2.00 for one piece.
        QCOMPARE(cells, (QStringList{"CLK-900", "2", "Walnut mantel clock", "$19.99", "10.00%", "$4.00", "$17.99", "$35.98",
                                     "Yes"}));
        QCOMPARE(screen->lblTotsub->text(), QStringLiteral("$35.98"));
        // 7.125 % of 35.98 is 2.5636, rounded to 2.56; with the subtotal that makes 38.54. The
        // discount total is for information and is not taken off again.
        QCOMPARE(screen->lblTottax->text(), QStringLiteral("$2.56"));
        QCOMPARE(screen->lblTotdisc->text(), QStringLiteral("$4.00"));
        QCOMPARE(screen->txtTotgrand->text(), QStringLiteral("$38.54"));
        // Adding a line empties the entry area for the next item.
        QCOMPARE(screen->txtItemId->text(), QString());
        click(screen->cmdSave);
        QCOMPARE(w->ui.texts().last(), QStringLiteral("Receipt Saved..."));
        QCOMPARE(screen->mode(), ReceiptScreen::Mode::Idle);

        click(screen->cmdPrint);
        QCOMPARE(printer.previews, 1);
        // simplified() turns runs of spaces and line breaks into one space, so a search text can
        // span several printed columns.
        const QString text = test::pdfText(printer.path).simplified();
        // The printed line goes from the discount straight to the extended price: the net price of
        // $17.99 is on the screen but not in this row. The last column is "Y" where the grid says
        // "Yes".
        for (const char* s : {"Attic Finds", "SALES RECEIPT", "Receipt No.: 1", "Cash Sale", "CLK-900",
                              "Walnut mantel clock", "$19.99 10.00% $4.00 $35.98 Y", "Sub Total $35.98",
                              "Tax (7.125%) $2.56", "Total Discount $4.00", "Receipt Total $38.54"})
            QVERIFY2(text.contains(QString::fromLatin1(s)), qPrintable(QStringLiteral("%1 not in: %2").arg(s, text)));
    }

    // Cancelling does not delete the receipt: it stays as a void one under its number, and the
    // piece taken by its line goes back, 10 to 9 to 10.
    void cancelVoidsTheNewReceiptAndGivesTheStockBack() {
        click(screen->cmdNew);
        type(screen->txtItemId, QStringLiteral("CLK-900"));
        click(screen->cmdAdd);
        QCOMPARE(stock(), 9);
        // Cleared so that texts() holds just the question asked by the click, and answered
        // beforehand because the question comes up inside the click.
        w->ui.clear();
        w->ui.answerYes();
        click(screen->cmdCancel);
        QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Are you sure you want to cancel receipt 1")});
        QCOMPARE(stock(), 10);
        QVERIFY(screen->lblVoid->isVisible());
        QVERIFY(!screen->cmdVoid->isEnabled());
        // The next receipt takes the next number.
        click(screen->cmdNew);
        QCOMPARE(screen->lblInvoiceid->text(), QStringLiteral("2"));
    }

    // Three pieces are sold, so the stock tells the state: 7 after the sale and after a refused
    // void, 10 after the void, and 7 again when un-voiding takes the pieces out once more.
    void voidAndUnvoidAskFirst() {
        click(screen->cmdNew);
        type(screen->txtItemId, QStringLiteral("CLK-900"));
        type(screen->txtQty, QStringLiteral("3"));
        click(screen->cmdAdd);
        click(screen->cmdSave);
        w->ui.clear();
        w->ui.answerNo();
        click(screen->cmdVoid);
        QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Are you sure you want to void the receipt 1?")});
        QCOMPARE(stock(), 7);
        w->ui.answerYes();
        click(screen->cmdVoid);
        QCOMPARE(stock(), 10);
        QVERIFY(screen->lblVoid->isVisible());
        w->ui.clear();
        w->ui.answerYes();
        // The VOID mark is itself the control for un-voiding. The click() helper takes push
        // buttons only, so the mouse event is sent directly.
        QTest::mouseClick(screen->lblVoid, Qt::LeftButton);
        QCOMPARE(w->ui.shown().first().title, QStringLiteral("Un-void Receipt Confirmation"));
        QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Are you sure you wish to un-void this receipt?")});
        QVERIFY(!screen->lblVoid->isVisible());
        QVERIFY(screen->cmdVoid->isEnabled());
        QCOMPARE(stock(), 7);
    }

    void aCustomerGivesTheSoldToTextAndTheRateOfTheirCode() {
        // The customer is added after init() has built the screen, so finding the name in the list
        // below shows that the list is not just the one from the start.
        WorkArea& c = w->ws["customer"];
        c.appendBlank();
        c.put("customerid", QStringLiteral("C-77"));
        c.put("firstname", QStringLiteral("Pat"));
        c.put("lastname", QStringLiteral("Doe"));
        c.put("address1", QStringLiteral("1 Main St"));
        c.put("city", QStringLiteral("Albany"));
        c.put("state", QStringLiteral("NY"));
        c.put("zip", QStringLiteral("12207"));
        // Names the code that the world sets up with a rate of 8.25, in place of the company's
        // 7.125.
        c.put("ctaxcode", QStringLiteral("NY"));
        click(screen->cmdNew);
        QVERIFY(!screen->cboCustomer->isEnabled());
        // A new receipt starts as a walk-in sale; one click takes the mark off and opens the
        // customer list.
        screen->chkWalkin->click();
        QVERIFY(screen->cboCustomer->isEnabled() && screen->cmdAddCustomer->isEnabled());
        QCOMPARE(screen->edtSoldto->toPlainText(), QString());
        const int row = screen->cboCustomer->findText(QStringLiteral("C-77 - Pat Doe"));
        QVERIFY(row >= 0);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the test sends it itself.
        screen->cboCustomer->setCurrentIndex(row);
        emit screen->cboCustomer->activated(row);
        QCOMPARE(screen->edtSoldto->toPlainText(), QStringLiteral("Pat Doe\n1 Main St\n\nAlbany NY 12207"));
        QCOMPARE(screen->txtTaxrate->text(), QStringLiteral("8.25%"));
        // Paid by check: the number shows, and shows again with the receipt.
        screen->cboPmttype->setCurrentIndex(1);
        emit screen->cboPmttype->activated(1);
        QVERIFY(screen->txtCheckno->isVisible());
        type(screen->txtCheckno, QStringLiteral("1042"));
        type(screen->txtItemId, QStringLiteral("CLK-900"));
        click(screen->cmdAdd);
        // 8.25 % of 19.99 is 1.6492, rounded to 1.65.
        QCOMPARE(screen->lblTottax->text(), QStringLiteral("$1.65"));
        click(screen->cmdSave);
        // A second receipt without a check hides the number, so what Prev shows afterwards must
        // come from the stored receipt and not from text left in the boxes.
        click(screen->cmdNew);
        QVERIFY(!screen->txtCheckno->isVisible());
        click(screen->cmdSave);
        click(screen->cmdPrev);
        QCOMPARE(screen->lblInvoiceid->text(), QStringLiteral("1"));
        QVERIFY(screen->txtCheckno->isVisible());
        QCOMPARE(screen->txtCheckno->text(), QStringLiteral("1042"));
        QCOMPARE(screen->edtSoldto->toPlainText(), QStringLiteral("Pat Doe\n1 Main St\n\nAlbany NY 12207"));
        QCOMPARE(screen->txtTaxrate->text(), QStringLiteral("8.25%"));
    }

    void aQuantityOfZeroAddsNothing() {
        click(screen->cmdNew);
        w->ui.clear();
        click(screen->cmdAdd);
        QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Quantity is zero")});
        QCOMPARE(screen->grdLines->rowCount(), 0);
        QCOMPARE(stock(), 10);
    }

    // Each figure is refused twice, once as the box is left and again by Add, with one message
    // each time. The typed text stays in the box, and neither the grid nor the stock changes.
    void aFigureNoLineTakesIsRefusedAndKeptInItsBox() {
        struct Case {
            QLineEdit* box;
            const char* typed;
            QString said;
            const char* corrected;
        };
        click(screen->cmdNew);
        // The item fills in quantity and price, so the box spoilt by a case is the only thing
        // wrong with the line.
        type(screen->txtItemId, QStringLiteral("CLK-900"));
        const QList<Case> cases{{screen->txtDiscount, "150", receipttext::badDiscount, "0"},
                                {screen->txtDiscount, "nan", receipttext::badDiscount, "0"},  // reads as a number
                                {screen->txtPrice, "12.x", receipttext::badPrice, "19.99"},
                                {screen->txtPrice, "12,50", receipttext::badPrice, "19.99"},  // never 1,250.00
                                {screen->txtPrice, "1.200,50", receipttext::badPrice, "19.99"},
                                {screen->txtQty, "1.5", QStringLiteral("Quantity: please enter a whole number."), "1"}};
        for (const Case& c : cases) {
            w->ui.clear();
            type(c.box, QString::fromLatin1(c.typed));
            QCOMPARE(w->ui.texts(), QStringList{c.said});
            w->ui.clear();
            click(screen->cmdAdd);
            QCOMPARE(w->ui.texts(), QStringList{c.said});
            QCOMPARE(c.box->text(), QString::fromLatin1(c.typed));
            QCOMPARE(screen->grdLines->rowCount(), 0);
            QCOMPARE(stock(), 10);
            // Put right without key events, so that the next case starts from valid figures and is
            // not refused for this one.
            c.box->setText(QString::fromLatin1(c.corrected));
        }
        // A tax rate that is no rate leaves the rate in force.
        for (const QString typed : {QStringLiteral("abc"), QStringLiteral("nan"), QStringLiteral("-inf")}) {
            w->ui.clear();
            type(screen->txtTaxrate, typed);
            QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Tax Rate: please enter a percentage from 0 to 99.99.")});
            QCOMPARE(screen->txtTaxrate->text(), typed);
        }
        // The last refused text is still in the box and has to be replaced before the line is
        // added.
        screen->txtTaxrate->setText(QStringLiteral("7.125%"));
        click(screen->cmdAdd);
        QCOMPARE(screen->grdLines->rowCount(), 1);
        QCOMPARE(stock(), 9);
        // 7.125 % of 19.99 is 1.4243, rounded to 1.42, so the refused rates left nothing behind.
        QCOMPARE(screen->lblTottax->text(), QStringLiteral("$1.42"));
    }

    // The receipt date is the program's date box: shown as every date box shows a date,
    // typed in any form a date box takes; a date that does not exist is said, kept, and
    // neither stored nor saved.
    void theReceiptDateTakesATypedDate() {
        click(screen->cmdNew);
        // Stands on the new receipt's row, so each accepted date can be read from the table at
        // once.
        WorkArea& receipts = w->ws["invoices"];
        QCOMPARE(screen->txtInvdate->text(), dates::format(QDate::currentDate()));
        struct Case {
            QString typed;
            QDate date;
        };
        for (const Case& c : {Case{dates::format(QDate(2027, 1, 3)), QDate(2027, 1, 3)},
                              Case{QStringLiteral("2026-12-24"), QDate(2026, 12, 24)},
                              Case{QStringLiteral("5 Jan 2026"), QDate(2026, 1, 5)}}) {
            type(screen->txtInvdate, c.typed);
            QCOMPARE(receipts.date("invdate"), c.date);
            QCOMPARE(screen->txtInvdate->text(), dates::format(c.date));
        }
        w->ui.clear();
        type(screen->txtInvdate, QStringLiteral("31/02/2026"));
        const QString hint = QStringLiteral("Please enter a date, such as ") + dates::format(QDate::currentDate()) + u'.';
        QCOMPARE(w->ui.texts(), QStringList{hint});
        QCOMPARE(screen->txtInvdate->text(), QStringLiteral("31/02/2026"));
        // Still the last of the three accepted dates, 5 January.
        QCOMPARE(receipts.date("invdate"), QDate(2026, 1, 5));
        click(screen->cmdSave);
        // Save is refused while the date box holds a date that does not exist, so the receipt
        // stays open until it is corrected.
        QCOMPARE(screen->mode(), ReceiptScreen::Mode::New);
        type(screen->txtInvdate, dates::format(QDate(2026, 2, 28)));
        click(screen->cmdSave);
        QCOMPARE(screen->mode(), ReceiptScreen::Mode::Idle);
        QCOMPARE(receipts.date("invdate"), QDate(2026, 2, 28));
    }

    void theWalkGoesInNumberOrderAndStopsAtTheEnds() {
        for (int i = 0; i < 3; ++i) {
            click(screen->cmdNew);
            click(screen->cmdSave);
        }
        struct Step {
            QPushButton* button;
            const char* shown;
            QStringList notes;
        };
        const QString first = receipttext::firstReceipt, last = receipttext::lastReceipt;
        // Each step starts where the one before it ended, so the rows cannot be reordered. At
        // receipt 3 Next stays there and says nothing. At receipt 1, reached with First, one Prev
        // is silent and the second gives the note. First and Last give their note on the jump
        // itself.
        const QList<Step> walk{{screen->cmdFirst, "1", {first}}, {screen->cmdNext, "2", {}},
                               {screen->cmdNext, "3", {}},       {screen->cmdNext, "3", {}},
                               {screen->cmdPrev, "2", {}},       {screen->cmdLast, "3", {last}},
                               {screen->cmdFirst, "1", {first}}, {screen->cmdPrev, "1", {}},
                               {screen->cmdPrev, "1", {first}},  {screen->cmdNext, "2", {}}};
        for (const Step& s : walk) {
            w->ui.clear();
            click(s.button);
            QCOMPARE(screen->lblInvoiceid->text(), QString::fromLatin1(s.shown));
            QCOMPARE(w->ui.texts(), s.notes);
        }
    }

    void aCommandAfterTheScreenClosedDoesNothing() {
        click(screen->cmdNew);
        click(screen->cmdSave);
        screen->close();
        w->ui.clear();
        // Closing has closed the receipts table, so a handler that still ran would have no table
        // to read. click() is called on the buttons directly because the window is no longer there
        // for a mouse.
        screen->cmdLast->click();
        screen->cmdFirst->click();
        QCOMPARE(w->ui.texts(), QStringList{});
        QVERIFY(!w->ws.isOpen(QStringLiteral("invoices")));
    }

    // Nothing has been started here: the total box takes typing even in the idle state.
    void receiptTotalTakesTypingWhenTheScreenOpens() {
        QVERIFY(screen->txtTotgrand->isEnabled());
        QVERIFY(!screen->txtTotgrand->isReadOnly());
        screen->txtTotgrand->setFocus();
        screen->txtTotgrand->selectAll();
        QTest::keyClicks(screen->txtTotgrand, QStringLiteral("12.00"));
        QCOMPARE(screen->txtTotgrand->text(), QStringLiteral("12.00"));
    }

    void aChosenCustomerIsAppliedAgainWhenTheListIsLeft() {
        // No tax code is given, so applying this customer produces a note. The number of notes
        // then tells how often the customer was applied.
        WorkArea& c = w->ws["customer"];
        c.appendBlank();
        c.put("customerid", QStringLiteral("C-78"));
        c.put("firstname", QStringLiteral("Lee"));
        c.put("lastname", QStringLiteral("Roe"));
        click(screen->cmdNew);
        screen->chkWalkin->click();
        const int row = screen->cboCustomer->findText(QStringLiteral("C-78 - Lee Roe"));
        QVERIFY(row >= 0);
        screen->cboCustomer->setFocus();
        QTRY_VERIFY(screen->cboCustomer->hasFocus());
        w->ui.clear();
        screen->cboCustomer->setCurrentIndex(row);
        emit screen->cboCustomer->activated(row);
        // Chosen, then applied again as the choice moves the focus on to Payment Type.
        QCOMPARE(w->ui.texts(), QStringList(2, receipttext::noTaxCode));
        QVERIFY(screen->cboPmttype->hasFocus());
        // Changes the row behind the screen's back, so that entering and leaving the list without
        // a choice has something visible to put right.
        screen->book().receipts().put("soldto", QStringLiteral("typed over"));
        w->ui.clear();
        screen->cboCustomer->setFocus();
        screen->txtItemId->setFocus();
        QCOMPARE(w->ui.texts(), QStringList{receipttext::noTaxCode});
        // The text has four lines: the name, two empty address lines, and city, state and zip.
        // With those three empty, only the two spaces between them are left.
        QCOMPARE(screen->book().receipts().text("soldto"), QStringLiteral("Lee Roe\n\n\n  "));
    }

    void findReceiptSaysWhenNoneHasTheNumber() {
        click(screen->cmdNew);
        click(screen->cmdSave);
        FindReceiptDialog d(screen->book(), w->ui);
        d.box()->setText(QStringLiteral("7"));
        w->ui.clear();
        // Called directly, without opening the dialog, so the test does not have to wait on a
        // modal window. A miss empties the box for another try; a hit ends the dialog as accepted.
        d.find();
        QCOMPARE(w->ui.texts(), QStringList{QStringLiteral("Receipt not found with receipt number 7")});
        QCOMPARE(d.box()->text(), QString());
        d.box()->setText(QStringLiteral("1"));
        d.find();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(ReceiptScreenTest)
#include "receiptscreen_test.moc"
