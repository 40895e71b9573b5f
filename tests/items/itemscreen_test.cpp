/*
 * Drives the item window with clicks, keys, drops and signals, and compares what its widgets show
 * with the tables below them. A test starts from open(), or builds the collection itself when a
 * table must be changed before the window reads it. Most messages go through the scripted user
 * interface and are read back from there, but the deletion question is a real modal dialog,
 * answered by a timer that is set beforehand. The window works on the workspace, state and user
 * interface of the collection, so the collection has to outlive it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include "items/iteminfopage.h"
#include "items/itemscreen.h"
#include "items/picturebox.h"
#include "items/pictureviewer.h"
#include "itemfixture.h"
#include "platform/forms/browsegrid.h"
#include "platform/forms/focuscolors.h"
#include "platform/forms/stepper.h"
#include "platform/forms/tabframe.h"

using namespace hl;
using hl::test::OpenSample;

namespace {

// In a caption a single ampersand marks the shortcut key and a double one stands for a real
// ampersand. The doubles are parked as \x01 while the singles are removed, so "Item && Sale"
// becomes "Item & Sale" and "&Sell" becomes "Sell".
QString plain(QString caption) { return caption.replace("&&", "\x01").remove('&').replace('\x01', '&'); }

// Presses a button of the next modal dialog once it is shown.
void pressInNextDialog(const QString& buttonName, QString* title = nullptr, QString* text = nullptr) {
    // Must be called before the click that opens the dialog, because that click does not return
    // until the dialog is closed. The timer fires inside the dialog's own event loop. The pointers
    // are copied into the closure, so the strings behind them have to live until then.
    QTimer::singleShot(0, [=] {
        QWidget* dlg = QApplication::activeModalWidget();
        // With no modal dialog up nothing is pressed, and title and text stay empty.
        if (!dlg) return;
        if (title) *title = dlg->windowTitle();
        if (text)
            if (auto* l = dlg->findChild<QLabel*>("lblQuestion")) *text = l->text();
        // Pressed last: the click ends the dialog, so title and question have to be read before
        // it.
        if (auto* b = dlg->findChild<QPushButton*>(buttonName)) b->click();
    });
}

// Sends the enter event and then the drop, the order a real drag has. sendEvent returns after the
// event is handled, so the mime data can live on the stack.
void dropFiles(QWidget* target, const QStringList& files) {
    QMimeData md;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    md.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent ev(QPointF(10, 10), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &ev);
    QVERIFY(ev.isAccepted());
}

// The remainders keep each colour value within 0 to 255 at any size, and the changing colours make
// a turned or shifted picture differ from the original.
QImage patterned(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return img;
}

} // namespace

// Qt Test runs the private slots that return void and take no arguments, and calls cleanup() after
// each one. No state passes between tests: each makes its own collection, and its own window if it
// needs one.
class ItemScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OpenSample> c;
    // A guarded pointer: it turns null if the window is destroyed some other way, for example
    // together with a parent, so deleting it in cleanup() does no harm.
    QPointer<ItemScreen> s;

    // Closing must not delete the window, because tests look at it and at its tables after
    // close(). Messages from the opening are cleared, so that a test finds only those it caused.
    void open(bool multi = false) {
        c = std::make_unique<OpenSample>(multi);
        QVERIFY(c->ok);
        s = new ItemScreen(c->ws, c->st, c->ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QApplication::setActiveWindow(s);
        c->ui.clear();
    }
    // The buttons go by object name: Command1 First, 2 Last, 3 Next, 4 Previous, 6 Add New, 7
    // Save, 8 Edit, 9 Delete and 10 Browse. There is no Command5.
    QPushButton* bar(const char* name) const { return s->recordBar()->button(name); }
    ItemInfoPage* info() const { return s->itemInfo(); }
    QLineEdit* box(const char* name) const { return info()->box(name); }
    WorkArea& v() const { return c->v(); }
    // Captions in the order of the bar, so a state can be checked with a single list.
    QStringList enabledBar() const {
        QStringList out;
        for (auto* b : s->recordBar()->buttons())
            if (b->isEnabled()) out << b->text();
        return out;
    }
    // A widget gets the keyboard focus only in an active window, and activation may need the event
    // loop, so the check waits for it.
    void focus(QWidget* w) {
        QApplication::setActiveWindow(s);
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    // The window goes first because it refers to the workspace, state and user interface inside
    // the collection.
    void cleanup() {
        delete s;
        c.reset();
    }

    void captionsTabsAndTheirStyle() {
        open();
        QCOMPARE(s->objectName(), QString("heirloft"));
        QCOMPARE(s->windowTitle(), QString("Heirloft for Vintari - The current open collection is Sample"));
        TabFrame* top = s->topTabs();
        QStringList caps;
        // The raw text holds the doubled ampersand of "Item & Sale", which plain() turns back into
        // a single one.
        for (int i = 0; i < top->count(); ++i) caps << plain(top->tabText(i));
        QCOMPARE(caps, QStringList({"Items", "Item & Sale Reports / Item Labels", "Setup/Preferences"}));
        QCOMPARE(top->widget(1)->objectName(), QString("pgReports"));
        QCOMPARE(top->widget(2)->objectName(), QString("pgPreferences"));
        // The two pages after Items cannot be chosen until a real page has been installed in their
        // place.
        QVERIFY(!top->isTabEnabled(1) && !top->isTabEnabled(2));
        TabFrame* items = s->itemTabs();
        QStringList names, texts, tips;
        for (int i = 0; i < items->count(); ++i) {
            names << items->widget(i)->objectName();
            texts << items->tabText(i);
            tips << items->tabToolTip(i);
        }
        QCOMPARE(names, QStringList({"pgItems", "pgMore", "pgImages", "pgAppraisalRestore", "pgUserDef", "pgSellItem"}));
        QCOMPARE(texts, QStringList({"&Item Information", "&More Information", "Item Ima&ges", "Appraisal Restore Information",
                                     "&User Defined Fields", "&Sell this Item"}));
        QCOMPARE(tips, QStringList({"", "Click here to add additional object information", "Click here to attach images to objects",
                                    "", "", ""}));
        QCOMPARE(items->toolTip(), QString("Click here to enter object information"));
        for (int i = 1; i < 6; ++i) QVERIFY(!items->isTabEnabled(i));
        for (TabFrame* f : {top, items}) {
            ActiveTabBar* b = f->activeTabBar();
            // The active tab is blue and bold. Further down the same tab turns black and regular
            // when another one is chosen, so the style follows the current page and is not tied to
            // the first.
            QCOMPARE(b->captionColor(0).rgb(), qRgb(0, 0, 255));
            QVERIFY(b->captionFont(0).bold());
            // The pages not built yet are disabled: their captions stay grey.
            QCOMPARE(b->captionColor(1), b->palette().color(QPalette::Disabled, QPalette::WindowText));
            QVERIFY(!b->captionFont(1).bold());
        }
        // An installed page replaces its stand-in, keeps caption and tooltip, and takes the style.
        auto* more = new ItemPage(s);
        s->installItemPage(ItemTab::MoreInformation, more);
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(items->widget(1), static_cast<QWidget*>(more));
        QCOMPARE(items->tabText(1), QString("&More Information"));
        QCOMPARE(items->tabToolTip(1), QString("Click here to add additional object information"));
        QVERIFY(items->isTabEnabled(1));
        items->setCurrentIndex(1);
        QCOMPARE(items->activeTabBar()->captionColor(1).rgb(), qRgb(0, 0, 255));
        QVERIFY(items->activeTabBar()->captionFont(1).bold());
        // An enabled tab that is not current is black, unlike the grey of a disabled one.
        QCOMPARE(items->activeTabBar()->captionColor(0).rgb(), qRgb(0, 0, 0));
        QVERIFY(!items->activeTabBar()->captionFont(0).bold());
        // The bar's captions and tooltips.
        QStringList barCaps;
        for (auto* b : s->recordBar()->buttons()) barCaps << b->objectName() + "=" + b->text();
        QCOMPARE(barCaps, QStringList({"Command1=First Item", "Command2=Last Item", "Command3=Next Item", "Command4=Previous Item",
                                       "Command6=Add New Item", "Command7=Save", "Command8=Edit Item", "Command9=Delete Item",
                                       "Command10=Browse Items"}));
        QCOMPARE(bar("Command9")->toolTip(), QString("Click here to delete this object"));
    }

    // Each row names the step taken from a newly opened window, the bar buttons enabled
    // afterwards, and whether Search may be used.
    void commandStates_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("bar");
        QTest::addColumn<bool>("searchEnabled");
        // The view state offers everything but Save. The edit state is the reverse and leaves Save
        // alone, so the record cannot be changed for another before it is stored.
        const QStringList view{"First Item", "Last Item", "Next Item", "Previous Item", "Add New Item", "Edit Item", "Delete Item",
                               "Browse Items"};
        QTest::newRow("view at opening") << "open" << view << true;
        QTest::newRow("edit after Add New Item") << "add" << QStringList{"Save"} << false;
        QTest::newRow("edit after Edit Item") << "edit" << QStringList{"Save"} << false;
        QTest::newRow("edit after Clone") << "clone" << QStringList{"Save"} << false;
        QTest::newRow("view after Save") << "save" << view << true;
        // With no item left, Edit and Delete drop out, while the moves, Add and Browse stay.
        QTest::newRow("no current item") << "deleteall"
                                         << QStringList{"First Item", "Last Item", "Next Item", "Previous Item", "Add New Item",
                                                        "Browse Items"}
                                         << true;
    }
    void commandStates() {
        QFETCH(QString, step);
        QFETCH(QStringList, bar);
        QFETCH(bool, searchEnabled);
        open();
        // A tool without a function stays disabled in any state. Empty functions are enough to let
        // these two follow the view and edit states.
        s->setTool(ItemTool::Search, [] {});
        s->setTool(ItemTool::BrowseItems, [] {});
        // The column variable bar hides the method of the same name, hence this-> here and below.
        // The step "open" needs no action.
        if (step == "add") this->bar("Command6")->click();
        if (step == "edit") this->bar("Command8")->click();
        if (step == "clone") {
            // Clone asks through the scripted interface, so its answer is queued before the click.
            c->ui.answerYes();
            qobject_cast<QPushButton*>(info()->command("cmdClone"))->click();
        }
        if (step == "save") {
            this->bar("Command6")->click();
            this->bar("Command7")->click();
        }
        if (step == "deleteall") {
            // Each deletion asks again in a dialog of its own, so the timer has to be set anew in
            // every round.
            while (c->v().count() > 0) {
                pressInNextDialog("cmdYes");
                this->bar("Command9")->click();
            }
        }
        QCOMPARE(enabledBar(), bar);
        QCOMPARE(info()->command("cmdSearch")->isEnabled(), searchEnabled);
        // Tools whose screens are not connected stay disabled in both states.
        for (const char* n : {"cmdSpellCheck", "cmdPrintItem", "cmdGoTo", "cmdFindName", "cmdFindId", "cmdFindBarcode",
                              "cmdMultimedia", "cmdPrintLabels", "cmdBarcodeLabels", "cmdCopyItem", "cmdBrowseImages",
                              "cmdSlideshow", "cmdQuickCategory", "cmdQuickLocation"})
            QVERIFY2(!info()->command(n)->isEnabled(), n);
        // Commands that work on the item shown, and its entry boxes, are disabled only when there
        // is no item; editing does not matter to them.
        const bool current = step != "deleteall";
        QCOMPARE(info()->command("cmdClone")->isEnabled(), current);
        QCOMPARE(info()->command("cmdRotatePicture")->isEnabled(), current);
        QCOMPARE(box("txtName")->isEnabled(), current);
        // The window must be possible to leave in every state.
        QVERIFY(s->findChild<QPushButton*>("cmdClose")->isEnabled());
    }

    void notesAtTheEnds() {
        open();
        // Starts at the first item explicitly, so that Previous is sure to meet the end.
        bar("Command1")->click();
        bar("Command4")->click();
        QCOMPARE(c->ui.last().text, QString("You are on the first item"));
        QCOMPARE(c->ui.last().timeoutMs, 2000);
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
        bar("Command2")->click();
        QCOMPARE(box("txtName")->text(), QString("Walnut Mantel Clock"));
        bar("Command3")->click();
        QCOMPARE(c->ui.last().text, QString("You are on the last item..."));
        QCOMPARE(box("txtName")->text(), QString("Walnut Mantel Clock"));
        // The record stepper does the same: up is Previous, down is Next.
        emit info()->recordStepper()->up();
        QCOMPARE(box("txtName")->text(), QString("Stoneware Crock, 3 Gallon"));
        emit info()->recordStepper()->down();
        // The step before returned to the clock; this one goes past the end and brings the note.
        emit info()->recordStepper()->down();
        QCOMPARE(c->ui.last().text, QString("You are on the last item..."));
    }

    // The tab reads as a finished screen down to a 1280 x 800 desktop: the item list takes
    // the height under the entry boxes (no empty band above the tool buttons), the sort
    // note stands on the list's caption row, and the record stepper is a control of its
    // own beside the list, tall enough that a click on either arrow moves the item.
    void theItemListFillsTheTabAndTheStepperIsClickable() {
        open();
        // The window must be able to shrink to 1260 x 690, the smaller of the sizes tried below,
        // which leaves some room for frames on a 1280 x 800 desktop.
        QVERIFY(s->minimumSizeHint().width() <= 1260 && s->minimumSizeHint().height() <= 690);
        for (const QSize size : {QSize(1260, 690), QSize(1580, 900)}) {
            s->resize(size);
            // Layout requests are queued events. Without delivering them the positions read below
            // would be those from before the resize.
            QApplication::sendPostedEvents();  // the layouts settle
            QApplication::processEvents();
            QWidget* page = info();
            // Gives positions relative to the page, so widgets with different parents can be
            // compared.
            auto at = [page](QWidget* w) { return w->mapTo(page, QPoint(0, 0)); };
            BrowseGrid* list = info()->itemList();
            QWidget* search = info()->findChild<QWidget*>("cmdSearch");
            QWidget* note = info()->findChild<QWidget*>("txtSortItems");
            // The distance from the list's lower edge to the top of the Search button. A negative
            // value means they overlap, and 24 pixels or more means an empty band.
            const int gap = at(search).y() - (at(list).y() + list->height());
            QVERIFY2(gap >= 0 && gap < 24, qPrintable(QString("gap %1 at %2").arg(gap).arg(size.height())));
            QVERIFY(at(note).y() < at(list).y() && at(list).y() - at(note).y() < 2 * note->height());
            // Under the entry boxes, not beside the picture.
            QVERIFY(at(list).x() < at(box("txtName")).x() && at(list).y() > at(box("txtCirca")).y());
            // The time of the last spell check shows whole.
            QLineEdit* spell = box("txtLastSpell");
            // Measured with the box's own font on a long date and time, plus 8 pixels for frame
            // and margins.
            QVERIFY(spell->width() >= spell->fontMetrics().horizontalAdvance("26 Dec 2026 11:53:10 PM") + 8);
            Stepper* step = info()->recordStepper();
            QCOMPARE(step->accessibleName(), QString("Previous or next item"));
            // The stepper must not take the focus, or a click on it would pull it out of the entry
            // box in use.
            QCOMPARE(step->focusPolicy(), Qt::NoFocus);
            QVERIFY(step->height() >= 2 * box("txtName")->height() - 4);
            QCOMPARE(at(step).y(), at(list).y());
            QVERIFY(at(step).x() >= at(list).x() + list->width());
        }
        bar("Command1")->click();
        Stepper* step = info()->recordStepper();
        // Six pixels from the lower edge falls on the down arrow, six from the top on the up
        // arrow. Real clicks are used here because the signals alone would work even on a stepper
        // too small to hit.
        QTest::mouseClick(step, Qt::LeftButton, {}, QPoint(step->width() / 2, step->height() - 6));
        QCOMPARE(box("txtName")->text(), QString("Leaded Glass Table Lamp"));
        QTest::mouseClick(step, Qt::LeftButton, {}, QPoint(step->width() / 2, 6));
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
    }

    void addNewItemTakesTheCounters() {
        open();
        WorkArea& cfg = c->ws["config"];
        cfg.goTop();
        // The window is already open, so this also shows that the counters are read when the
        // button is pressed and not when the window is built.
        cfg.put("serialno", Value(qint64(205)));
        cfg.put("itemno", Value(qint64(88)));
        bar("Command6")->click();
        QCOMPARE(v().value("serialno").toInt(), qint64(205));
        QCOMPARE(v().value("onlineid").toInt(), qint64(88));
        QCOMPARE(box("txtQuantity")->text(), QString("1"));
        QCOMPARE(v().date("acq_date"), QDate::currentDate());
        // The box has been refreshed from the new blank row and no longer shows the previous
        // item's name.
        QCOMPARE(box("txtName")->text(), QString());
        cfg.goTop();
        QCOMPARE(cfg.value("serialno").toInt(), qint64(206));
        QCOMPARE(cfg.value("itemno").toInt(), qint64(89));
        QVERIFY(s->isEditing());
        QCOMPARE(s->itemTabs()->currentIndex(), 0);
        // The list shows the new row, highlighted.
        BrowseGrid* grid = info()->itemList();
        // Compares record numbers and not row positions, since the place of the new item in the
        // list depends on the sort order.
        QCOMPARE(grid->gridModel()->recnoAt(grid->currentIndex().row()), v().recno());
        // What is typed reaches the row; Save flushes and shows its note.
        focus(box("txtName"));
        QTest::keyClicks(box("txtName"), "Cranberry Glass Vase");
        bar("Command7")->click();   // the click does not take the focus: the box is written first
        QCOMPARE(v().trimmed("name"), QString("Cranberry Glass Vase"));
        // The saving note is the last thing shown, and it stays for one second.
        QCOMPARE(c->ui.last().text, QString("Item Saved........."));
        QCOMPARE(c->ui.last().timeoutMs, 1000);
        QVERIFY(!s->isEditing());
    }

    // Answers No first, which must change nothing, then deletes the first and the last item to see
    // the window move on and back.
    void deleteConfirmation() {
        open();
        bar("Command1")->click();
        QString title, text;
        // Also collects the title and the question; both strings are filled by the time the click
        // below returns.
        pressInNextDialog("cmdNo", &title, &text);
        bar("Command9")->click();
        QCOMPARE(title, QString("Delete Item Confirmation"));
        QCOMPARE(text, QString("Are you sure you want to delete this item?"));
        QCOMPARE(v().count(), qint64(6));
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
        pressInNextDialog("cmdYes");
        bar("Command9")->click();
        QCOMPARE(v().count(), qint64(5));
        QCOMPARE(box("txtName")->text(), QString("Leaded Glass Table Lamp"));
        QCOMPARE(c->ui.last().text, QString("Item Deleted"));
        bar("Command2")->click();
        pressInNextDialog("cmdYes");
        bar("Command9")->click();
        QCOMPARE(box("txtName")->text(), QString("Stoneware Crock, 3 Gallon"));
        // Two of the six items are gone, and the list has to drop them along with the table.
        QCOMPARE(info()->itemList()->gridModel()->rowCount(), 4);
    }

    // The item list, read from the list itself, holds the items in the table's present order
    // after Add, Save, Clone and Delete, with the current item highlighted.
    QList<qint64> listRows() {
        // The model loads its rows in portions, so the rest is fetched before they are counted.
        // Although it stands among the slots, this helper is not run as a test, because it returns
        // a value.
        BrowseGrid* grid = info()->itemList();
        while (grid->gridModel()->canFetchMore({})) grid->gridModel()->fetchMore({});
        QList<qint64> rows;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r) rows << grid->gridModel()->recnoAt(r);
        return rows;
    }
    QList<qint64> tableRows() {
        // Walking the table moves the row that the window shows too, so the position is kept here
        // and restored at the end. Without that the checks on the highlighted item would compare
        // with the wrong row.
        const qint64 here = v().recno();
        QList<qint64> rows;
        for (v().goTop(); !v().eof(); v().skip()) rows << v().recno();
        v().go(here);
        return rows;
    }
    void itemListFollowsTheOrderAfterEachRecordCommand() {
        open();
        BrowseGrid* grid = info()->itemList();
        // The record number of the highlighted row in the list, to be compared with the table's
        // current record.
        auto highlighted = [&] { return grid->gridModel()->recnoAt(grid->currentIndex().row()); };
        bar("Command6")->click();  // Add New Item: the blank name sorts first
        QCOMPARE(listRows(), tableRows());
        focus(box("txtName"));
        QTest::keyClicks(box("txtName"), "Zinc Garden Urn");
        bar("Command7")->click();  // Save: the named item takes its place in name order
        QCOMPARE(v().trimmed("name"), QString("Zinc Garden Urn"));
        QCOMPARE(listRows(), tableRows());
        // "Zinc" sorts after "Walnut", so the saved item moves from the top of the list to its
        // end.
        QCOMPARE(listRows().last(), v().recno());
        QCOMPARE(highlighted(), v().recno());
        c->ui.answerYes();
        qobject_cast<QPushButton*>(info()->command("cmdClone"))->click();
        // Clone and original now have the same name, and the list must still put them in the order
        // the table has.
        QCOMPARE(listRows(), tableRows());
        QCOMPARE(highlighted(), v().recno());
        // Leaves the edit state first, because Delete is disabled in it.
        bar("Command7")->click();
        pressInNextDialog("cmdYes");
        bar("Command9")->click();  // Delete
        QCOMPARE(listRows(), tableRows());
        QCOMPARE(highlighted(), v().recno());
    }

    void cloneMakesANewItemInTheEditState() {
        open();
        bar("Command1")->click();
        const qint64 barcode = v().value("barcode").toInt();
        c->ui.answerYes();
        qobject_cast<QPushButton*>(info()->command("cmdClone"))->click();
        QCOMPARE(v().recCount(), qint64(7));
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
        // No counters are set in this test, so the clone takes the serial number that the sample
        // data has waiting, which is 7.
        QCOMPARE(v().value("serialno").toInt(), qint64(7));
        QCOMPARE(v().value("barcode").toInt(), barcode);
        QCOMPARE(box("txtQuantity")->text(), QString("1"));
        QVERIFY(s->isEditing());
        QCOMPARE(c->ui.last().text, QString("Copy of item done....."));
        QCOMPARE(c->ui.last().timeoutMs, 1500);
        // The link depends on sales recorded under the item's serial number, and the new one has
        // none.
        QVERIFY(!info()->soldItemsLink()->isVisible());
    }

    void barcodeProposalOnRightClick() {
        open();
        emit box("txtBarcode")->customContextMenuRequested(QPoint(2, 2));
        // The highest live barcode plus one, so the sample's highest is 1006. The proposal must be
        // in the box and in the row at once, without leaving the box.
        QCOMPARE(box("txtBarcode")->text(), QString("1007"));
        QCOMPARE(v().value("barcode").toInt(), qint64(1007));
    }

    // Follows a drop from the picture box to the row and the shared state. Only the first file of
    // a drop counts; the others are not spread over the remaining picture fields.
    void dropOneAndThreeFiles() {
        open();
        // The third name has its suffix in capitals, to be accepted like the others.
        const QString a = c->tmp.path("pics/a.jpg"), b = c->tmp.path("pics/b.png"), d = c->tmp.path("pics/C.JPG");
        for (const QString& f : {a, b, d}) QVERIFY(patterned(64, 48).save(f, "PNG"));
        const QString pdf = c->tmp.path("pics/report.pdf");
        // Opening for writing creates an empty file, and the temporary object closes it at the end
        // of the statement.
        QFile(pdf).open(QIODevice::WriteOnly);
        bar("Command1")->click();
        PictureBox* pic = info()->mainPicture();
        dropFiles(pic, {b});
        QCOMPARE(v().trimmed("image1"), b);
        // The state keeps the current item's picture paths as well, and its first entry has to
        // follow image1.
        QCOMPARE(c->st.itemPictures[0], b);
        QCOMPARE(pic->file(), b);
        QVERIFY(!pic->image().isNull());
        dropFiles(pic, {a, b, d});
        QCOMPARE(v().trimmed("image1"), a);
        // The second and third file must not have ended up in the next field.
        QCOMPARE(v().trimmed("image2"), QString());
        // The drop as such is still accepted, but with a report in front nothing is taken and the
        // earlier picture stays.
        dropFiles(pic, {pdf, b});
        QCOMPARE(v().trimmed("image1"), a);
        dropFiles(pic, {d});
        QCOMPARE(v().trimmed("image1"), d);
    }

    void aMissingPictureShowsTheNotice() {
        open();
        bar("Command1")->click();
        // Written straight to the row, with showItem() called to have the window look at the path
        // again.
        v().put("image1", Value(c->tmp.path("gone/photo.jpg")));
        s->showItem();
        QVERIFY(info()->mainPicture()->isHidden());
        QVERIFY(!info()->missingNotice()->isHidden());
        QCOMPARE(info()->missingNotice()->text(),
                 QString("There is an image linked but the image file cannot be found on your system.  Click on the Add Picture button to correct."));
        bar("Command2")->click();  // the clock has no picture
        // An item without a picture is not the same as one whose file is gone: it shows the empty
        // box with its drop hint, and the notice has to disappear again.
        QVERIFY(!info()->mainPicture()->isHidden());
        QVERIFY(info()->mainPicture()->showsDropHere());
        QVERIFY(info()->missingNotice()->isHidden());
    }

    void rotateFourTimesAndTheNoImageBox() {
        open();
        // The last item has no picture, which gives the first of the two messages; a path to a
        // file that does not exist gives the second.
        bar("Command2")->click();
        qobject_cast<QAbstractButton*>(info()->command("cmdRotatePicture"))->click();
        QCOMPARE(c->ui.last().text, QString("No image file attached to rotate"));
        QCOMPARE(c->ui.last().title, QString("No image"));
        QCOMPARE(c->ui.last().timeoutMs, 3000);
        QCOMPARE(int(c->ui.last().icon), int(Icon::Information));
        v().put("image1", Value(c->tmp.path("gone.jpg")));
        info()->command("cmdRotatePicture")->click();
        QCOMPARE(c->ui.last().text, QString("Image file to rotate not found"));
        const QString f = c->tmp.path("pics/turn.jpg");
        const QImage img = patterned(40, 24);
        // Stored as PNG under a .jpg name, so that no pixel changes and four turns can be compared
        // exactly with the start.
        QVERIFY(img.save(f, "PNG"));
        v().put("image1", Value(f));
        s->showItem();
        c->ui.clear();
        for (int i = 0; i < 4; ++i) info()->command("cmdRotatePicture")->click();
        // A successful rotation says nothing, so any entry here would be a failure message.
        QVERIFY(c->ui.shown().isEmpty());
        QImageReader r(f);
        r.setDecideFormatFromContent(true);
        QCOMPARE(r.format(), QByteArray("png"));
        QCOMPARE(r.read().convertToFormat(QImage::Format_RGB32), img);
        // The window still shows the same file: rotation replaces the content, not the path.
        QCOMPARE(info()->mainPicture()->file(), f);
    }

    // The second handle plays another desktop. It first holds the record, then tries to get it
    // while the window edits, after Save, and after the window is closed in the middle of an edit.
    void editLockBetweenTwoHandles() {
        open(true);
        bar("Command1")->click();
        const qint64 rec = v().recno();
        auto other = WorkArea::open(c->table("vaultix"), OpenMode::Shared);
        QVERIFY(other->lockRecord(rec, 1));
        bar("Command8")->click();
        QCOMPARE(c->ui.last().text, QString("Item is being edited by another user try later...."));
        QCOMPARE(c->ui.last().title, QString("Object in Edit Mode"));
        // After the refusal the window has to be in the view state with the moves enabled, not
        // halfway into editing.
        QVERIFY(!s->isEditing());
        QVERIFY(bar("Command3")->isEnabled());
        other->unlockAll();
        bar("Command8")->click();
        QVERIFY(s->isEditing());
        // The window holds the lock for as long as it edits, not just while it writes.
        QVERIFY(!other->lockRecord(rec, 1));
        bar("Command7")->click();
        QVERIFY(other->lockRecord(rec, 1));
        // Given back so that the next Edit can get the record.
        other->unlockAll();
        // Closing the window in the edit state gives the lock back.
        bar("Command8")->click();
        QVERIFY(s->isEditing());
        s->close();
        // If close() kept the lock, the item would stay barred to others for as long as the tables
        // are open.
        QVERIFY(other->lockRecord(rec, 1));
    }

    void aRefusedEntryKeepsTheTextAndStopsTheCommand() {
        open();
        bar("Command1")->click();
        const qint64 rec = v().recno();
        QLineEdit* name = box("txtName");
        focus(name);
        // The box with the focus has a tinted background, which turns white again when it is left,
        // as the end of the test checks.
        QCOMPARE(FocusColors::background(name), QColor(163, 230, 243));
        // Ends in the character U+8336, which the name field refuses, so writing the box fails.
        name->setText(QString::fromUtf8("Tea bowl \u8336"));
        // A click on the bar does not move the focus, so the command writes the focused box itself
        // first. When that fails the move is called off: the text stays for correction and the row
        // keeps its old name.
        bar("Command3")->click();
        QCOMPARE(c->ui.last().title, QString("Entry not saved"));
        QVERIFY(c->ui.last().text.contains("name"));
        QCOMPARE(name->text(), QString::fromUtf8("Tea bowl \u8336"));
        QCOMPARE(v().recno(), rec);
        QCOMPARE(v().trimmed("name"), QString("Brass Student Lamp"));
        name->setText("Tea bowl");
        bar("Command3")->click();
        // This time Next has moved on, so the test goes back to the edited record to see what was
        // stored.
        v().go(rec);
        QCOMPARE(v().trimmed("name"), QString("Tea bowl"));
        focus(box("txtDesc"));
        QCOMPARE(FocusColors::background(name), QColor(255, 255, 255));
    }

    void everyWindowShowsTheSharedRow() {
        open();
        // A second window on the same workspace, hence on the same current row. It lives on the
        // stack, so Qt must not delete it on closing.
        ItemScreen second(c->ws, c->st, c->ui);
        second.setAttribute(Qt::WA_DeleteOnClose, false);
        bar("Command2")->click();
        QCOMPARE(second.itemInfo()->box("txtName")->text(), QString("Walnut Mantel Clock"));
        second.recordBar()->button("Command1")->click();
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
        // A move made elsewhere (a find dialog) also brings the pictures and the list along.
        v().goBottom();
        QCOMPARE(box("txtName")->text(), QString("Walnut Mantel Clock"));
        // The entry box follows the table at once, but the pictures may come later through the
        // event loop, so this check waits.
        QTRY_VERIFY(info()->mainPicture()->showsDropHere());
        QCOMPARE(info()->itemList()->gridModel()->recnoAt(info()->itemList()->currentIndex().row()), v().recno());
    }

    void hideZeroShowsTheRealFilterState() {
        c = std::make_unique<OpenSample>();
        QVERIFY(c->ok);
        // The filter belongs to the table, not to this temporary object, and so is still in force
        // when the window is built. The check box has to start from that state instead of from a
        // default.
        ItemRecords(c->ws, c->st, c->ui).setHideZero(true);
        s = new ItemScreen(c->ws, c->st, c->ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QVERIFY(info()->hideZero()->isChecked());
        // One of the six sample items has a quantity of zero.
        QCOMPARE(info()->itemList()->gridModel()->rowCount(), 5);
        info()->hideZero()->click();
        QVERIFY(!info()->hideZero()->isChecked());
        QCOMPARE(v().count(), qint64(6));
        QCOMPARE(info()->itemList()->gridModel()->rowCount(), 6);
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
    }

    void soldItemsLinkFollowsLiveSaleRows() {
        open();
        bar("Command1")->click();
        QVERIFY(info()->soldItemsLink()->isHidden());
        WorkArea& d = c->ws["disposed"];
        d.appendBlank();
        // A sale belongs to an item through its serial number; nothing else in the blank row is
        // filled.
        d.put("serialno", v().value("serialno"));
        s->showItem();
        QVERIFY(!info()->soldItemsLink()->isHidden());
        QCOMPARE(info()->soldItemsLink()->text(), QString("Sold Items Exist-Click Here to View"));
        // A sale row marked as deleted no longer counts, although it is still in the file.
        d.markDeleted();
        s->showItem();
        QVERIFY(info()->soldItemsLink()->isHidden());
    }

    void windowTopFromCompany() {
        c = std::make_unique<OpenSample>();
        QVERIFY(c->ok);
        WorkArea& company = c->ws["company"];
        company.goTop();
        // Has to be stored before the window is made, since it is placed from this value when it
        // opens.
        company.put("itemftop", Value(qint64(250)));
        s = new ItemScreen(c->ws, c->st, c->ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        // The window system may place the window a little later, so the position is waited for.
        QTRY_COMPARE(s->y(), 250);
        s->move(s->x(), 120);
        // Closing writes the new top back. The object survives it because deleting on close is
        // switched off above.
        s->close();
        company.goTop();
        QCOMPARE(company.value("itemftop").toInt(), qint64(120));
    }
    void aToolAddsALookupEntryAndTheListShowsIt() {
        open();
        bar("Command1")->click();
        // Disabled until a function is connected; setTool() below must enable it right away.
        QVERIFY(!info()->command("cmdQuickCategory")->isEnabled());
        // What a quick-add screen does: a new row in the lookup table, taken by the item.
        s->setTool(ItemTool::QuickCategory, [this] {
            WorkArea& cat = c->ws["category"];
            cat.appendBlank();
            cat.put("category", Value("Clocks"));
            v().put("category", Value(cat.trimmed("category")));
        });
        QVERIFY(info()->command("cmdQuickCategory")->isEnabled());
        info()->command("cmdQuickCategory")->click();
        QComboBox* list = info()->list("cboCategory");
        // The entry did not exist when the list was filled, so the window has to reload the list
        // after the tool has run, and then select what the item holds.
        QCOMPARE(list->currentText(), QString("Clocks"));
        QVERIFY(list->findText("Clocks") >= 0);
        QCOMPARE(v().trimmed("category"), QString("Clocks"));
        // Choosing an entry writes it and puts the lookup table on its row.
        const int lighting = list->findText("Lighting");
        QVERIFY(lighting >= 0);
        list->setCurrentIndex(lighting);
        // Setting the index by program does not send activated(), which Qt reserves for a choice
        // by the user, so the test sends it itself.
        emit list->activated(lighting);
        QCOMPARE(v().trimmed("category"), QString("Lighting"));
        // The lookup table moves to the chosen row as well, so code that reads it finds the entry
        // the item names.
        QCOMPARE(c->ws["category"].trimmed("category"), QString("Lighting"));
        // A list chosen by typing is written when it is left.
        QComboBox* loc = info()->list("cboLocation");
        focus(loc);
        // The letters select the first entry that begins with them, and the row gets it when the
        // focus moves on.
        QTest::keyClicks(loc, "wa");
        QCOMPARE(loc->currentText(), QString("Warehouse"));
        focus(box("txtDesc"));
        QCOMPARE(v().trimmed("location"), QString("Warehouse"));
    }

    void searchAnswersWithASerialNumber() {
        open();
        bar("Command2")->click();
        // Taken while the clock is current. The test then goes to the first item, so that a
        // working search has to move the window.
        const qint64 wanted = v().value("serialno").toInt();
        bar("Command1")->click();
        s->setSearchTool([wanted] { return wanted; });
        info()->command("cmdSearch")->click();
        QCOMPARE(box("txtName")->text(), QString("Walnut Mantel Clock"));
        s->setSearchTool([] { return qint64(-1); });   // closed without a choice
        info()->command("cmdSearch")->click();
        // No choice leads to the first item and not back to the one shown before the search.
        QCOMPARE(box("txtName")->text(), QString("Brass Student Lamp"));
    }

    void topPagesAreToldWhenTheyAreLeft() {
        open();
        // Counts the calls in both directions. It adds no signals or slots of its own, so it can
        // be declared inside the function.
        struct Prefs : ItemPage {
            using ItemPage::ItemPage;
            int left = 0, shown = 0;
            void activated() override { ++shown; }
            void deactivated() override { ++left; }
        };
        auto* prefs = new Prefs(s);
        s->installTopPage(TopPage::Preferences, prefs);
        QVERIFY(s->topTabs()->isTabEnabled(2));
        QCOMPARE(s->topTabs()->tabText(2), QString("Setup/Preferences"));
        s->topTabs()->setCurrentIndex(2);
        // One call in total, so installing the page did not already count as showing it.
        QCOMPARE(prefs->shown, 1);
        s->topTabs()->setCurrentIndex(0);
        QCOMPARE(prefs->left, 1);
    }

    void openMainWindowRunsTheExtensions() {
        c = std::make_unique<OpenSample>();
        QVERIFY(c->ok);
        QStringList ran;
        // The extensions get the finished window and run in the order given, before the function
        // returns. That is how further pages and tools are added without the window knowing them.
        ItemScreen* w = openMainWindow(c->ws, c->st, c->ui, nullptr,
                                       {[&](ItemScreen& sc) { ran << "tabs"; sc.installItemPage(ItemTab::UserDefined, new ItemPage(&sc)); },
                                        [&](ItemScreen&) { ran << "tools"; }});
        // Handed to the member so that cleanup() deletes it before the collection.
        s = w;
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(ran, QStringList({"tabs", "tools"}));
        QVERIFY(w->isVisible());
        QVERIFY(w->itemTabs()->isTabEnabled(4));
        QCOMPARE(w->itemInfo()->box("txtName")->text(), QString("Brass Student Lamp"));
    }

    void theUsersCaptionsNameTheBoxesAndTheirTips() {
        c = std::make_unique<OpenSample>();
        QVERIFY(c->ok);
        WorkArea& label = c->ws["label"];
        label.goTop();
        // The caption has blanks around it that must not show up in the tooltips. It is set before
        // the window is built, because that is when the captions are read.
        label.put("id", Value("  Stock # "));
        label.put("category", Value("Kind"));
        s = new ItemScreen(c->ws, c->st, c->ui);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(box("txtId")->toolTip(), QString("Enter the item Stock #-Double click to find item"));
        QCOMPARE(box("txtId")->accessibleName(), QString("Stock #"));
        QCOMPARE(info()->list("cboCategory")->toolTip(), QString("Select a Kind from the list"));
        // Captions that were not changed here keep their usual words, beside those the user chose.
        QCOMPARE(info()->list("cboSubcat")->toolTip(), QString("Select a subcategory from the list"));
        QCOMPARE(info()->list("cboLocation")->toolTip(), QString("Select the location from the list"));
        QCOMPARE(box("txtAcqDate")->toolTip(), QString("Enter the date acquired"));
        // The user's word reaches the buttons too, not just the entry boxes.
        QCOMPARE(info()->command("cmdFindId")->toolTip(), QString("Click here to find an item by Stock #"));
    }

    void calendarsAndTheDaySpinner() {
        open();
        bar("Command1")->click();
        QDate offered;
        QDate answer(2023, 7, 14);
        // Takes the place of the calendar and notes the date it is asked to start from, so the
        // test sees both what goes in and what comes out.
        s->setDatePicker([&](const QDate& start) { offered = start; return answer; });
        info()->command("cmdCalIssue")->click();
        QCOMPARE(v().date("issuedate"), QDate(2023, 7, 14));
        answer = QDate();  // Esc
        info()->command("cmdCalIssue")->click();
        // The calendar starts from the date the item already has. An invalid answer means it was
        // left without a choice, and must not clear that date.
        QCOMPARE(offered, QDate(2023, 7, 14));
        QCOMPARE(v().date("issuedate"), QDate(2023, 7, 14));
        const QDate acq = v().date("acq_date");
        emit info()->findChild<Stepper*>("spnDay")->up();
        QCOMPARE(v().date("acq_date"), acq.addDays(1));
        emit info()->findChild<Stepper*>("spnDay")->down();
        emit info()->findChild<Stepper*>("spnDay")->down();
        // One up and two down from the starting date: +1 - 2 = -1 day.
        QCOMPARE(v().date("acq_date"), acq.addDays(-1));
        QCOMPARE(box("txtAcqDate")->text(), FormBinder::display(FormBinder::Kind::Date, Value(acq.addDays(-1))));
        // An empty date stays empty.
        v().put("acq_date", Value(QDate()));
        emit info()->findChild<Stepper*>("spnDay")->up();
        // Without a date there is nothing to add a day to, and the spinner must not make one up.
        QVERIFY(!v().date("acq_date").isValid());
    }

    void overTheApplicationWindowTheTopCountsFromItsClientArea() {
        c = std::make_unique<OpenSample>();
        QVERIFY(c->ok);
        QMainWindow app;
        // The central widget marks the client area, which begins below the frame and any bars.
        app.setCentralWidget(new QLabel("background"));
        app.setGeometry(100, 80, 1200, 900);
        app.show();
        // Until the window is really on the screen its global coordinates cannot be relied on.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        WorkArea& company = c->ws["company"];
        company.goTop();
        company.put("itemftop", Value(qint64(40)));
        ItemScreen* w = openMainWindow(c->ws, c->st, c->ui, &app);
        s = w;
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        const QPoint client = app.centralWidget()->mapToGlobal(QPoint(0, 0));
        // The stored top counts from the client area, not from the screen: with 40 stored, the
        // window stands 40 pixels below the upper edge of the client area and flush with its left
        // side.
        QTRY_COMPARE(w->y(), client.y() + 40);
        QCOMPARE(w->x(), client.x());
        w->move(w->x(), client.y() + 90);
        w->close();
        company.goTop();
        // Closing takes the client area's top off again: client top + 90 is stored as 90, so the
        // place holds when the application window moves.
        QCOMPARE(company.value("itemftop").toInt(), qint64(90));
    }

    void viewersOpenSideBySideAndCloseOnAClick() {
        test::TempFolders tmp;
        const QString f = tmp.path("pics/one.png");
        QVERIFY(patterned(800, 600).save(f, "PNG"));
        // Guarded pointers, because a viewer deletes itself when it is closed and the test needs
        // to see that happen.
        QPointer<PictureViewer> one = PictureViewer::open(f);
        // An empty path opens a viewer as well, just without a picture.
        QPointer<PictureViewer> two = PictureViewer::open(QString());
        QCOMPARE(one->windowTitle(), QString("Show Picture-Click anywhere to close"));
        QVERIFY(one->minimumWidth() >= 500 && one->minimumHeight() >= 350);
        QVERIFY(!one->picture()->image().isNull());
        QVERIFY(two->picture()->image().isNull());
        QTest::mouseClick(one->picture(), Qt::LeftButton);
        // The deletion comes through the event loop, so it is waited for. The other viewer must
        // not go with it.
        QTRY_VERIFY(one.isNull());
        QVERIFY(!two.isNull());
        // Hits the window itself this time, after the click on the picture inside the first one:
        // both places have to close the viewer.
        QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY(two.isNull());
    }
};

// Supplies main() with a QApplication and runs the tests. The class with Q_OBJECT stands in this
// source file and not in a header, so the code moc generates for it has to be included below.
QTEST_MAIN(ItemScreenTest)
#include "itemscreen_test.moc"
