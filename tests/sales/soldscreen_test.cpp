/*
 * Drives the sold-items screen, its sale history, the delete-by-date dialog and the search dialog
 * through real key and mouse events, then compares what they show with the rows in the sold table.
 * Each test begins with world(), which builds a fresh collection without sold rows and the fake
 * services that every window is constructed from. Tests add sales through recordSale(), which runs
 * the real disposal, or otherSale(), which writes a bare row. Messages and prompts go through the
 * scripted w->ui, so a reply has to be queued before the click that asks for it.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTableView>
#include "items/picturebox.h"
#include <QtTest>
#include "items/imagelinks.h"
#include "items/imagestab.h"
#include "platform/core/dates.h"
#include "platform/forms/tabframe.h"
#include "sales/disposal.h"
#include "sales/solddialogs.h"
#include "sales/soldscreen.h"
#include "sales/salefixture.h"
#include "support/fakeservices.h"

using namespace hl;

// The sold-items screen and its sale history driven offscreen on a collection with sales.
class SoldScreenTest : public QObject {
    Q_OBJECT

private:
    // Declared before services, which is built from this world's ws, state and ui: members are
    // destroyed in reverse order, so at the end the services go first.
    std::unique_ptr<test::SaleWorld> w;
    std::unique_ptr<test::FakeScreenServices> services;

    void world() {
        w = std::make_unique<test::SaleWorld>();
        QString why;
        QVERIFY2(w->build(&why), qPrintable(why));
        WorkArea& d = w->sold();
        // Marked rows no longer count, so the counts in the tests cover only the sales they add
        // themselves.
        for (d.goTop(); !d.eof(); d.skip(1)) d.markDeleted();
        services = std::make_unique<test::FakeScreenServices>(w->ws, w->state, w->ui);
    }
    // Records a sale of the fixture's item through the sell tab's logic.
    void recordSale(qint64 qty, Money each) {
        // The disposal works from the item row, so the table is first put on the fixture's item;
        // the quantity and the price for one piece are written there as its input.
        w->items().go(w->itemRec);
        w->items().put("qty_sold", qty);
        w->items().put("soldfor", each);
        QVERIFY(sales::Disposal(w->ws, w->state, w->ui).run());
    }
    // Writes the row without a disposal and leaves it current, so a caller's next put() on the
    // sold table lands in this same row. The tests rely on this to add a date, a video or a
    // picture path.
    void otherSale(qint64 serial, const QString& name) {
        w->sold().appendBlank();
        w->sold().put("serialno", serial);
        w->sold().put("name", name);
    }
    // Selecting everything first makes the typed text replace the old value. The closing Tab
    // matters: the screen takes the text over when the box is left, not at each key.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // A missing button ends the whole run with its name, rather than handing a null widget to the
    // mouse click.
    static void click(SoldItemsScreen& s, const char* name) {
        QPushButton* b = s.command(QString::fromLatin1(name));
        if (!b) qFatal("no button %s", name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void correctingThePriceOnTheSalePageMovesTheTotalsAndTheSoldRow() {
        world();
        w->addItem(3, Money::fromUnits(60));
        recordSale(2, Money::fromUnits(60));
        SoldItemsScreen s(*services);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCOMPARE(s.windowTitle(), QStringLiteral("Sold Item Information for collection - Sample"));
        QCOMPARE(s.box("txtname")->text(), QStringLiteral("Mantel Clock"));
        // The description box spans the page's row, wide enough for its 60 characters.
        QVERIFY(s.box("txtdesc")->width() > 2 * s.box("txtcategory")->width());
        QCOMPARE(s.sortNote()->text(), w->state.settings.soldSortNote);
        s.pages()->setCurrentIndex(4);
        QCOMPARE(s.pages()->tabText(4), QStringLiteral("Sale Information"));
        // Two pieces at 60.00 make 120.00; the fixture's item costs 40.00 a piece, so the cost is
        // 80.00.
        QCOMPARE(s.box("txtTotSell")->text(), QStringLiteral("$120.00"));
        QCOMPARE(s.box("txtTotCost")->text(), QStringLiteral("$80.00"));

        // During an edit Save is on while Close and Search are off, and the page in view stays the
        // same.
        click(s, "cmdEdit");
        QVERIFY(s.isEditing());
        QVERIFY(!s.command("cmdClose")->isEnabled());
        QVERIFY(s.command("cmdSave")->isEnabled());
        QVERIFY(!s.command("cmdSearch")->isEnabled());
        QCOMPARE(s.pages()->currentIndex(), 4);
        // A decimal comma or a comma after the point is no amount: said, kept, not written.
        const Money before = w->sold().money("soldfor");
        // Were the commas simply dropped, 12,50 would turn into 1250, a hundred times the amount
        // meant. So the slip has to leave the row's old price in place.
        for (const QString& slip : {QStringLiteral("12,50"), QStringLiteral("1.200,50")}) {
            type(s.box("txtsoldfor"), slip);
            QCOMPARE(w->ui.last().text, QStringLiteral("Please enter an amount, such as 12.50."));
            QCOMPARE(s.box("txtsoldfor")->text(), slip);
            QCOMPARE(w->sold().money("soldfor"), before);
        }
        // The totals follow as soon as the box is left, before Save: 2 x 45.50 = 91.00, less the
        // unchanged cost of 80.00, leaves 11.00.
        type(s.box("txtsoldfor"), QStringLiteral("45.50"));
        QCOMPARE(s.box("txtTotSell")->text(), QStringLiteral("$91.00"));
        QCOMPARE(s.box("txtTotProfit")->text(), QStringLiteral("$11.00"));
        // Leaving the tax box changes no total.
        type(s.box("txttax_collec"), QStringLiteral("9.99"));
        QCOMPARE(s.box("txtTotCost")->text(), QStringLiteral("$80.00"));
        // The cost on page 2 moves the totals too.
        s.pages()->setCurrentIndex(1);
        // The box holds the cost of one piece, so two pieces make 2 x 41.00 = 82.00.
        type(s.box("txtcost2"), QStringLiteral("41.00"));
        QCOMPARE(s.totals().cost, Money::fromUnits(82));
        click(s, "cmdSave");
        QVERIFY(!s.isEditing());
        QCOMPARE(w->ui.last().text, QStringLiteral("Disposed Item Saved........."));
        QCOMPARE(w->ui.last().timeoutMs, 1000);

        // The sold row holds the new price; the item keeps its own.
        QCOMPARE(w->sold().money("soldfor"), Money::parse("45.50"));
        // The 41.00 went into the sold row only; the item table still has 40.00 for the same
        // piece.
        w->items().go(w->itemRec);
        QCOMPARE(w->items().money("cost"), Money::fromUnits(40));
        // A separate process reads the table from disk, so this proves that Save reached the file
        // and not just the open work area. Rows marked deleted are still in the file, hence the
        // filter; the one live sale is left, with its price printed to four decimals.
        QProcess p;
        p.start("/usr/bin/python3", {"-c",
                                     "import dbf, sys\nt = dbf.Table(sys.argv[1]); t.open()\n"
                                     "print([str(r.soldfor) for r in t if not dbf.is_deleted(r)])",
                                     w->sold().path()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("['45.5000']"));
    }

    void nextPastTheLastRowShowsEmptyBoxesThenTheFirst() {
        world();
        otherSale(1, QStringLiteral("First sale"));
        otherSale(2, QStringLiteral("Second sale"));
        // Goes into "Second sale", the row otherSale() left current.
        w->sold().put("image1", QStringLiteral("/no/such/picture.jpg"));
        SoldItemsScreen s(*services);
        // The table stood on the second sale, yet a new screen opens on the first one.
        QCOMPARE(s.box("txtname")->text(), QStringLiteral("First sale"));
        QVERIFY(s.mainPicture()->isHidden());
        click(s, "cmdLast");
        QCOMPARE(s.box("txtname")->text(), QStringLiteral("Second sale"));
        // The path is held in the state even though no such file exists; moving past the last row
        // has to clear it again, or the previous sale's picture would linger beside empty boxes.
        QCOMPARE(w->state.soldPictures[0], QStringLiteral("/no/such/picture.jpg"));
        click(s, "cmdNext");
        QCOMPARE(s.box("txtname")->text(), QString());
        QCOMPARE(w->state.soldPictures[0], QString());
        // No row to keep what is typed: the boxes take no typing there.
        s.show();
        QTest::keyClicks(s.box("txtname"), "Lost");
        QCOMPARE(s.box("txtname")->text(), QString());
        QVERIFY(s.box("txtname")->isReadOnly());
        // Past the end is a stop of its own: one Next leaves the last row, and another wraps round
        // to the first, where typing is possible again.
        click(s, "cmdNext");
        QCOMPARE(s.box("txtname")->text(), QStringLiteral("First sale"));
        QVERIFY(!s.box("txtname")->isReadOnly());
        QVERIFY(s.box("txtsaledate")->isReadOnly());  // read-only on every row
    }

    void theSaleHistoryKeepsToTheItemAndItsAddedRow() {
        world();
        w->addItem(5, Money::fromUnits(10));
        recordSale(1, Money::fromUnits(10));
        // Another item's sale between the item's own, so the count of 3 below shows the limit at
        // work on four rows.
        otherSale(777, QStringLiteral("Other item"));
        recordSale(1, Money::fromUnits(11));
        recordSale(1, Money::fromUnits(12));
        {
            // Giving a serial number opens the screen as that item's history, which has no sort
            // note.
            SoldItemsScreen s(*services, 900);
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QVERIFY(s.isHistory());
            QVERIFY(!s.sortNote());
            QCOMPARE(w->sold().count(), 3);
            click(s, "cmdAdd");
            QCOMPARE(QApplication::focusWidget(), s.box("txtname"));
            type(s.box("txtname"), QStringLiteral("By hand"));
            click(s, "cmdSave");
            click(s, "cmdLast");
            // "By hand" sorts before "Mantel Clock", so the row added last comes up first.
            click(s, "cmdFirst");  // in the sold-items order, by name
            QCOMPARE(s.box("txtname")->text(), QStringLiteral("By hand"));
            QCOMPARE(w->sold().value("serialno").toInt(), 900);
            QCOMPARE(w->sold().count(), 4);
            s.close();  // the close box: the limit goes
        }
        // The item's three sales, the one added by hand and the sale of item 777.
        QCOMPARE(w->sold().count(), 5);
    }

    void multimediaReachesTheSoldRowsOwnFile() {
        world();
        w->addItem(5, Money::fromUnits(10));
        // The item and its sold row share serial 900 but have different videos, so the path played
        // tells which table it came from.
        w->items().put("video", QStringLiteral("/media/item.mp4"));
        otherSale(900, QStringLiteral("Mantel Clock"));
        w->sold().put("video", QStringLiteral("/media/sold.mp4"));
        SoldItemsScreen s(*services);
        QString played, caption;
        s.setMediaPlayer([&](const QString& path, const QString& name, QWidget*) {
            played = path;
            caption = name;
        });
        click(s, "cmdMultimedia");
        QCOMPARE(played, QStringLiteral("/media/sold.mp4"));
        QCOMPARE(caption, QStringLiteral("Mantel Clock"));
        // Without the player: a missing file is said, nothing is opened.
        s.setMediaPlayer({});
        // With an empty player the screen goes its normal way and looks for the file itself.
        click(s, "cmdMultimedia");
        QCOMPARE(w->ui.last().text, QStringLiteral("Media file /media/sold.mp4 not found"));
        QVERIFY(services->desk.opened.isEmpty());
    }

    void picturesGoIntoTheSoldRowOnly() {
        world();
        w->addItem(5, Money::fromUnits(10), QStringLiteral("/pictures/item1.jpg"));
        otherSale(900, QStringLiteral("Mantel Clock"));
        SoldItemsScreen s(*services);
        s.pages()->setCurrentIndex(2);
        QCOMPARE(s.pictureSlot(5)->addButton()->text(), QStringLiteral("Add Picture 5"));
        QVERIFY(s.pictureSlot(5)->rotateButton()->isHidden());
        // Queued ahead of the click, since the picker takes its reply while the click is being
        // handled.
        w->ui.answer(QStringLiteral("/pictures/sold5.jpg"));
        QTest::mouseClick(s.pictureSlot(5)->addButton(), Qt::LeftButton);
        QCOMPARE(w->sold().trimmed("image5"), QStringLiteral("/pictures/sold5.jpg"));
        // Slots and image fields count from 1, the picture values from 0: slot 5 is image5 and
        // soldPictures[4].
        QCOMPARE(w->state.soldPictures[4], QStringLiteral("/pictures/sold5.jpg"));
        w->items().go(w->itemRec);
        QCOMPARE(w->items().trimmed("image5"), QString());
        // Slot 3 has no path, so Edit only gives a message.
        QTest::mouseClick(s.pictureSlot(3)->editButton(), Qt::LeftButton);
        QCOMPARE(w->ui.last().text, QStringLiteral("No image to edit....."));
        QTest::mouseClick(s.pictureSlot(5)->deleteButton(), Qt::LeftButton);
        QCOMPARE(w->sold().trimmed("image5"), QString());
        // Cancel in the picker keeps the path.
        w->ui.answer(QString());
        // An empty reply stands for Cancel.
        QTest::mouseClick(s.pictureSlot(1)->addButton(), Qt::LeftButton);
        QCOMPARE(w->ui.last().text, QStringLiteral("Image Add Cancelled...."));
        QCOMPARE(w->items().trimmed("image1"), QStringLiteral("/pictures/item1.jpg"));

        // The picture-link check over the sold row: its paths and their states.
        w->sold().put("image5", QStringLiteral("/pictures/gone5.jpg"));
        // The alias points the dialog at the sold table. Slot 5 has a path without a file there;
        // slot 1 has no path and is hidden, although the item itself has an image1.
        ImageLinksDialog links(*services, nullptr, QStringLiteral("disposed"));
        QCOMPARE(links.pathBox(5)->text(), QStringLiteral("/pictures/gone5.jpg"));
        QCOMPARE(links.status(5), LinkStatus::FileNotFound);
        QCOMPARE(links.status(1), LinkStatus::Hidden);
        // `disp_stoimage`: the sold row's paths into the item picture values.
        s.records().copyPicturesToItemValues();
        QCOMPARE(w->state.itemPictures[4], QStringLiteral("/pictures/gone5.jpg"));
    }

    void deleteByDateRefusesEmptyDatesAndTakesTheRange() {
        world();
        const QDate day(2026, 4, 2);
        otherSale(1, QStringLiteral("that day"));
        w->sold().put("dispdate", day);
        otherSale(2, QStringLiteral("next day"));
        w->sold().put("dispdate", day.addDays(1));
        DeleteRangeDialog dlg(*services);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Delete Disposed Items"));
        services->datePicker = [day](const QDate&) { return day; };
        QTest::mouseClick(dlg.findChild<QPushButton*>("cmdCalBegin"), Qt::LeftButton);
        QCOMPARE(dlg.beginBox()->text(), dates::format(day));
        QCOMPARE(dlg.endBox()->text(), QString());
        // The end box is still empty, so Continue refuses and both sales stay.
        QTest::mouseClick(dlg.findChild<QPushButton*>("cmdContinue"), Qt::LeftButton);
        QCOMPARE(w->ui.last().text, soldtext::emptyDate);
        QCOMPARE(w->ui.last().title, QStringLiteral("Delete Disposed Items"));
        QCOMPARE(w->sold().count(), 2);
        // Esc in the picker keeps the date.
        services->datePicker = [](const QDate&) { return QDate(); };
        QTest::mouseClick(dlg.findChild<QPushButton*>("cmdCalBegin"), Qt::LeftButton);
        QCOMPARE(dlg.beginBox()->text(), dates::format(day));
        dlg.endBox()->setText(dates::format(day));
        // Begin and end are the same day and both edges belong to the range, so that day's sale
        // goes and the next day's stays.
        QTest::mouseClick(dlg.findChild<QPushButton*>("cmdContinue"), Qt::LeftButton);
        QCOMPARE(w->ui.last().text, QStringLiteral("Items sold between dates selected deleted..please wait"));
        QCOMPARE(w->ui.last().timeoutMs, 3000);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(w->sold().count(), 1);
    }

    // A date box that holds no date says so when it is left and when Continue is pressed,
    // keeps the typed text, and deletes nothing; the window carries its caption.
    void deleteByDateSaysWhichBoxHoldsNoDate() {
        world();
        const QDate day(2026, 2, 27);
        otherSale(1, QStringLiteral("that day"));
        w->sold().put("dispdate", day);
        DeleteRangeDialog dlg(*services);
        dlg.show();
        QCOMPARE(dlg.accessibleName(), QString());  // the title is what a reader says
        const QString hint = QStringLiteral("Please enter a date, such as ") + dates::format(QDate::currentDate()) + u'.';
        // Two dates February does not have, in different notations, and a plain word. The begin
        // box holds a valid date, so the message can only concern the end box.
        for (const QString& typed : {QStringLiteral("31/02/2026"), QStringLiteral("2026-02-30"), QStringLiteral("soon")}) {
            w->ui.clear();
            dlg.beginBox()->setText(dates::format(day));
            dlg.endBox()->setFocus();
            dlg.endBox()->selectAll();
            QTest::keyClicks(dlg.endBox(), typed);
            QTest::keyClick(dlg.endBox(), Qt::Key_Return);
            // The list was cleared at the top of the loop, so this also proves that Return gives
            // the message once and not twice.
            QCOMPARE(w->ui.texts(), QStringList{hint});
            QCOMPARE(dlg.endBox()->text(), typed);
            QTest::mouseClick(dlg.findChild<QPushButton*>("cmdContinue"), Qt::LeftButton);
            QCOMPARE(w->ui.last().text, hint);
            QCOMPARE(dlg.endBox()->text(), typed);
            QCOMPARE(w->sold().count(), 1);
        }
        // The refusals leave the dialog usable: with a real date in the box the same Continue
        // deletes the sale.
        dlg.endBox()->setText(dates::format(day));
        QTest::mouseClick(dlg.findChild<QPushButton*>("cmdContinue"), Qt::LeftButton);
        QCOMPARE(w->sold().count(), 0);
    }

    void theSearchFindsSalesAndClosesOnTheChosenSerial() {
        world();
        otherSale(11, QStringLiteral("Blue vase"));
        otherSale(12, QStringLiteral("Green bowl"));
        SoldSearchDialog dlg(*services);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Search"));
        QVERIFY(dlg.grid()->isHidden());
        dlg.searchBox()->setText(QStringLiteral("purple"));
        dlg.search();
        QCOMPARE(w->ui.last().text, QStringLiteral("No Items Found that Match........"));
        // A serial of 0 means that nothing was chosen.
        QCOMPARE(dlg.chosenSerial(), 0);
        dlg.searchBox()->setText(QStringLiteral("BOWL"));
        dlg.search();
        QCOMPARE(dlg.hitCount(), 1);
        QVERIFY(!dlg.grid()->isHidden());
        // The hit is already the chosen one, with no click in the grid; the capitals in the search
        // text do not matter.
        QCOMPARE(dlg.chosenSerial(), 12);
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SoldScreenTest)
#include "soldscreen_test.moc"
