// The setup pages offscreen on both hosts, the Company Information screen, the caption
// form and the menu entries that follow the captions.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QPointer>
#include <QtTest>
#include "shell/network.h"
#include <memory>
#include "../items/itemfixture.h"
#include "items/iteminfopage.h"
#include "items/itempage.h"
#include "items/itemscreen.h"
#include "platform/forms/tabframe.h"
#include "setup/install.h"
#include "setup/setupdialogs.h"
#include "setup/setuppages.h"
#include "shell/commands.h"
#include "shell/menubar.h"
#include "support/fakeservices.h"

using namespace hl;

namespace {
QStringList tabTexts(const QTabWidget* t) {
    QStringList out;
    for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
    return out;
}
// The inner frame bears the same object name as the outer one, "Pageframe1", so the search has to
// start at the page that holds it. `page` must name an existing page, since the result of the
// first lookup is used unchecked.
QTabWidget* innerFrame(QTabWidget* outer, const char* page) {
    return outer->findChild<QWidget*>(page)->findChild<QTabWidget*>("Pageframe1");
}
// Moves the focus into `w`, types `text` over what it holds and leaves it.
void typeInto(QLineEdit* w, const QString& text) {
    // A box takes the focus only in an active window, so the window is activated first. Typing by
    // key events passes through the box's own length limit and input handling, which setText would
    // skip, and losing the focus makes QLineEdit emit editingFinished.
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    w->selectAll();
    QTest::keyClicks(w, text);
    w->clearFocus();
}
} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it, and once more
// for every data row. Each test therefore has a collection of its own and may change tables and
// settings freely.
class SetupPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::OpenSample> c;
    // Built on the work areas, state and ui that belong to `c`, so dialogs opened through it take
    // the answers queued on `c->ui` and are recorded there. It must not outlive `c`.
    std::unique_ptr<test::FakeScreenServices> fake;

private slots:
    void init() {
        c = std::make_unique<test::OpenSample>();
        QVERIFY(c->ok);
        fake = std::make_unique<test::FakeScreenServices>(c->ws, c->st, c->ui);
    }
    void cleanup() {
        // The services go first because they were built on members of the collection released on
        // the next line.
        fake.reset();
        c.reset();
    }

    // Both hosts are built on one collection at the same time, so every difference found below
    // comes from the host and not from the data.
    void framesOnBothHosts() {
        SetupPages main(*fake, SetupHost::MainWindow);
        SetupPages dialog(*fake, SetupHost::Dialog);
        const QStringList tabs{"Your Info", "Drop Down Lists", "Set Field Labels"};
        for (SetupPages* p : {&main, &dialog}) {
            QCOMPARE(tabTexts(p->frame()), QStringList({"Your Info", "Preferences", "Drop Down Lists", "Set Field Labels",
                                                       "Expense Setup", "Sales Tax Codes", "Suppliers", "Sellers"}));
            QCOMPARE(p->frame()->objectName(), QString("Pageframe1"));
            QCOMPARE(p->frame()->currentIndex(), 0);
            QCOMPARE(tabTexts(innerFrame(p->frame(), "pgDropDown")),
                     QStringList({"Categories", "SubCategories", "Patterns", "Manufacturers", "Locations"}));
            QCOMPARE(tabTexts(innerFrame(p->frame(), "pgExpense")), QStringList({"Expense Categories", "Expense Types"}));
        }
        // Only the main window highlights its tabs.
        QVERIFY(qobject_cast<TabFrame*>(main.frame()));
        QVERIFY(qobject_cast<TabFrame*>(innerFrame(main.frame(), "pgDropDown")));
        QVERIFY(!qobject_cast<TabFrame*>(dialog.frame()));
        // The dialog's preferences stand on three sub-tabs, with its own caption and a Browse button.
        auto* sub = dialog.findChild<QTabWidget*>("Pageframe2");
        QVERIFY(sub);
        QCOMPARE(tabTexts(sub), QStringList({"Preferences 1 of 2", "Preferences 2 of 2", "Label Setup"}));
        // Finds a caption through the box it belongs to, by the label's buddy, so the check does
        // not depend on the label's own name or place. A box that no label points to gives an
        // empty string, which then fails the comparison.
        auto captionOf = [](QWidget* w, const char* box) {
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->buddy() && l->buddy()->objectName() == box) return l->text();
            return QString();
        };
        QCOMPARE(captionOf(&main, "cbosort_ditem"), QString("Sort Order for Sold Items on Screens"));
        // The double space before "Disposed" belongs to the expected text; closing it up would
        // break the comparison.
        QCOMPARE(captionOf(&dialog, "cbosort_ditem"), QString("Sort Order for  Disposed Items on Screens"));
        QCOMPARE(main.findChildren<QLabel*>("imgPreview").size(), 1);
        QCOMPARE(dialog.findChildren<QLabel*>("imgPreview").size(), 2);
        // Object names such as "Command10" are used again on other pages, so the search is
        // confined to the supplier page. On a list page the same name belongs to the Save button.
        QCOMPARE(main.findChild<QWidget*>("pgSuppliers")->findChildren<QPushButton*>("Command10").size(), 0);
        QCOMPARE(dialog.findChild<QWidget*>("pgSuppliers")->findChildren<QPushButton*>("Command10").size(), 1);
        QVERIFY(main.findChild<QWidget*>("pgSellers")->findChild<QTableWidget*>("Grid1"));
        QVERIFY(!dialog.findChild<QWidget*>("pgSellers")->findChild<QTableWidget*>("Grid1"));
        QCOMPARE(qobject_cast<QComboBox*>(main.findChild<QWidget*>("cbosort_items"))->count(), 15);
        QCOMPARE(qobject_cast<QComboBox*>(main.findChild<QWidget*>("cbosort_ditem"))->count(), 17);
    }

    void labelImageShowsInEveryPreview() {
        // The dialog shows the label picture twice: picking or removing it on one group
        // changes both.
        const QString pic = c->tmp.path("label.png");
        // The picker only hands over a path, so a real picture has to lie at that path for the
        // previews to have something to load.
        QImage image(175, 35, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(pic));
        SetupPages dialog(*fake, SetupHost::Dialog);
        const QList<QLabel*> previews = dialog.findChildren<QLabel*>("imgPreview");
        QCOMPARE(previews.size(), 2);
        c->ui.answer(pic);
        // The pick uses the first button found and the removal further down uses the last. A
        // change made in one group must therefore reach the preview in the other, in both
        // directions.
        dialog.findChildren<QPushButton*>("cmdPickImage").first()->click();
        for (QLabel* p : previews) QVERIFY(!p->pixmap().isNull());
        dialog.findChildren<QPushButton*>("cmdRemoveImage").last()->click();
        for (QLabel* p : previews) QVERIFY(p->pixmap().isNull());
    }

    void captionsNameTheListPagesAndBoxesTakeTheirLimits() {
        // The caption is stored before the pages are built, because the tab, the buttons and the
        // grid headers are expected to carry it from the start. The spaces round the word show
        // which places trim it.
        c->ws["label"].put("category", QString(" Genre "));
        SetupPages p(*fake, SetupHost::MainWindow);
        QTabWidget* drop = innerFrame(p.frame(), "pgDropDown");
        QCOMPARE(drop->tabText(0), QString("Genre"));
        auto* cat = p.findChild<QWidget*>("pgcategory");
        QCOMPARE(cat->findChild<QPushButton*>("Command2")->text(), QString("Add New Genre"));
        QCOMPARE(cat->findChild<QPushButton*>("Command5")->text(), QString("Delete Genre"));
        auto* grid = cat->findChild<QTableWidget*>("Grid1");
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Item Genre"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Item Genre Description"));
        QCOMPARE(p.findChild<QLineEdit*>("CATEGORY1")->maxLength(), 15);
        QCOMPARE(p.findChild<QLineEdit*>("subcat1")->maxLength(), 15);
        QCOMPARE(p.findChild<QLineEdit*>("acqdate1")->maxLength(), 15);
        QCOMPARE(p.findChild<QLineEdit*>("USERDEF011")->maxLength(), 10);
        QCOMPARE(p.findChild<QLineEdit*>("USERDEF101")->maxLength(), 10);
        // The box for editing keeps the leading space and drops only the trailing one, unlike the
        // tab and the buttons above, which show the word trimmed at both ends.
        QCOMPARE(p.findChild<QLineEdit*>("CATEGORY1")->text(), QString(" Genre"));
        // The multi-line boxes stop where their fields do: the label text at 250, the
        // supplier and seller notes at 80.
        const std::pair<const char*, int> boxes[] = {{"txtLabelText", 250}};
        for (const auto& [name, max] : boxes) {
            auto* box = p.findChild<QPlainTextEdit*>(name);
            QVERIFY2(box, name);
            // QPlainTextEdit has no length limit of its own, so the page has to cut the text
            // itself. Here 262 characters go in and 250 must remain. The text is set from code, so
            // a limit that watched only key presses would not pass.
            box->setPlainText(QString(max + 12, u'x'));
            QCOMPARE(box->toPlainText().size(), max);
        }
        for (const char* page : {"pgSuppliers", "pgSellers"}) {
            // The notes box is called "Edit1" on both pages, so it is looked up page by page. It
            // is given 95 characters and must keep 80.
            auto* notes = p.findChild<QWidget*>(page)->findChild<QPlainTextEdit*>("Edit1");
            QVERIFY2(notes, page);
            notes->setPlainText(QString(95, u'n'));
            QCOMPARE(notes->toPlainText().size(), 80);
        }
    }

    // On the main window: a new item order takes effect when "Preferences" is left; a
    // renamed category does not change the open window's Item Information when "Set Field
    // Labels" is left, only the main window opened again shows it.
    void mainWindowAppliesOrderAndCaptions() {
        auto* screen = new ItemScreen(c->ws, c->st, c->ui);
        screen->installTopPage(TopPage::Preferences, makeSetupTopPage(*screen, *fake));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        screen->topTabs()->setCurrentIndex(2);
        auto* frame = screen->findChild<QTabWidget*>("Pageframe1");
        frame->setCurrentIndex(1);
        auto* order = screen->findChild<QComboBox*>("cbosort_items");
        order->setCurrentText("Item ID");
        // Setting the text from code does not emit `activated`; Qt sends that signal only for a
        // choice by the user. The test emits it by hand so that the page stores the new order.
        emit order->activated(order->currentIndex());
        QCOMPARE(c->ws["config"].trimmed("sort_items"), QString("Item ID"));
        // Storing and applying are two steps: the choice is already in the config row, but the
        // item table takes the new order, and the note its new wording, once this tab is left.
        frame->setCurrentIndex(2);  // "Preferences" left
        QCOMPARE(c->ws["vaultix"].order(), QString("id"));
        QCOMPARE(c->st.settings.itemSortNote, QString("Sort order is Item ID change on preferences tab..."));
        c->ws["vaultix"].goTop();
        const QString firstId = c->ws["vaultix"].trimmed("id");
        // Item Information has to follow the reordering too: its id box must show the item that
        // comes first in the new order, not the one that stood there before.
        QCOMPARE(screen->itemInfo()->box("txtId")->text(), firstId);

        frame->setCurrentIndex(3);
        typeInto(screen->findChild<QLineEdit*>("CATEGORY1"), "Genre");
        QCOMPARE(c->ws["label"].trimmed("category"), QString("Genre"));
        frame->setCurrentIndex(0);  // "Set Field Labels" left
        // Returns the label and the tooltip of the category list together, since both are made
        // from the caption. A pair of empty strings means that no label has the list as its buddy.
        const auto categoryCaption = [](ItemScreen* s) {
            QWidget* list = s->itemInfo()->list("cboCategory");
            for (QLabel* l : s->itemInfo()->findChildren<QLabel*>())
                if (l->buddy() == list) return std::pair{l->text(), list->toolTip()};
            return std::pair{QString(), QString()};
        };
        // The label table already holds "Genre" at this point, yet the open window keeps the words
        // it was built with.
        QCOMPARE(categoryCaption(screen), (std::pair{QString("Category"), QString("Select a category from the list")}));
        // close() may itself delete the window, depending on its attributes. The QPointer turns
        // null in that case, and deleting a null pointer does nothing, so the window is deleted
        // exactly once either way.
        const QPointer<ItemScreen> first = screen;
        screen->close();
        delete first.data();
        // The main window opened again.
        auto* again = new ItemScreen(c->ws, c->st, c->ui);
        // The built-in tooltip has "category" in lower case, while a caption goes in as it was
        // typed, with its capital letter.
        QCOMPARE(categoryCaption(again), (std::pair{QString("Genre"), QString("Select a Genre from the list")}));
        delete again;
    }

    void addedCategoryShowsInTheItemList() {
        SetupPages p(*fake, SetupHost::MainWindow);
        auto* page = p.findChild<ListPage*>("pgcategory");
        auto* add = page->findChild<QPushButton*>("Command2");
        auto* save = page->findChild<QPushButton*>("Command10");
        auto* del = page->findChild<QPushButton*>("Command5");
        p.show();
        add->click();
        // isHidden tells whether the button itself was hidden. isVisible would be false for every
        // button here, because the page stands on a tab that is not in front. While a row is being
        // added, Save takes the place of Add New, and Delete is disabled.
        QVERIFY(add->isHidden() && !save->isHidden() && !del->isEnabled());
        QTableWidget* grid = page->grid();
        QCOMPARE(grid->currentRow(), 0);  // the blank row sorts first, the cursor in its name cell
        // Changing the item's text makes the table widget report a changed cell, as it does when a
        // user ends an edit, so the name is handed on without opening an editor.
        grid->item(0, 0)->setText("Jewelry");
        save->click();
        QVERIFY(!add->isHidden() && save->isHidden() && del->isEnabled());
        bool found = false;
        for (qint64 r : c->ws["category"].query([](const WorkArea& t) { return t.trimmed("category") == "Jewelry"; }))
            found |= r > 0;
        QVERIFY(found);
        // The item window is made only after the new entry was saved, so its category list is
        // filled from a table that already contains it.
        auto* screen = new ItemScreen(c->ws, c->st, c->ui);
        QVERIFY(screen->itemInfo()->list("cboCategory")->findText("Jewelry") >= 0);
        delete screen;
    }

    void dialogCloseAppliesTheSoldOrder() {
        SetupDialog dlg(*fake);
        QCOMPARE(dlg.windowTitle(), QString("Setup Heirloft"));
        QCOMPARE(dlg.objectName(), QString("setup_preferences"));
        dlg.show();
        auto* sold = dlg.findChild<QComboBox*>("cbosort_ditem");
        sold->setCurrentText("Sale Date");
        emit sold->activated(sold->currentIndex());
        // The dialog holds the change back: the choice alone leaves the sold items in their old
        // order, and it is Close that applies it together with the note.
        QCOMPARE(c->ws["disposed"].order(), QString("name"));  // not yet
        dlg.findChild<QPushButton*>("cmdClose")->click();
        QCOMPARE(c->ws["disposed"].order(), QString("dispdate"));
        QCOMPARE(c->st.settings.soldSortNote, QString("Sort order is Sale Date click here to change..."));
        QVERIFY(!dlg.isVisible());
    }

    // The two rows run the same test with the flag off and on, so the name and telephone boxes are
    // exercised in both states.
    void companyScreenMultiUserStateAndOwnerCaption_data() {
        QTest::addColumn<bool>("multi");
        QTest::newRow("single-user") << false;
        QTest::newRow("multi-user") << true;
    }
    void companyScreenMultiUserStateAndOwnerCaption() {
        QFETCH(bool, multi);
        // The flag is set before the screen is built, so that the button and the label reflect it
        // from the start.
        c->ws["company"].put("multi", Value(multi));
        int captions = 0;
        CompanyScreen screen(*fake, {[&captions] { ++captions; }, {}});
        QCOMPARE(screen.windowTitle(), QString("Company Information"));
        screen.show();
        // The switch goes one way. Once the flag is on, the button is disabled and the label takes
        // over to say so. isVisible can be used for the label because the screen has been shown.
        QCOMPARE(screen.findChild<QPushButton*>("cmdMultiUser")->isEnabled(), !multi);
        QCOMPARE(screen.findChild<QLabel*>("lblMultiUser")->isVisible(), multi);
        QVERIFY(screen.findChild<QLineEdit*>("txttaxrate"));
        typeInto(screen.findChild<QLineEdit*>("txtfirstname"), "Ann");
        typeInto(screen.findChild<QLineEdit*>("txtlastname"), "Smith");
        typeInto(screen.findChild<QLineEdit*>("txtworkphone"), "5551234567");
        // Ten digits typed in a row are stored with their punctuation, so the field holds the
        // formatted number and not the keys pressed.
        QCOMPARE(c->ws["company"].trimmed("workphone"), QString("(555) 123-4567"));
        screen.findChild<QPushButton*>("cmdSaveClose")->click();
        // Save and Close rebuilds the owner's name from the two boxes and reports it through the
        // first callback, exactly once. The window caption is put together from that name and the
        // name of the active collection.
        QCOMPARE(c->st.ownername, QString("Ann Smith"));
        QCOMPARE(captions, 1);
        QCOMPARE(c->st.caption(), QString("Welcome Ann Smith to Heirloft for Vintari-The current active collection is ") +
                                      c->st.global);
    }

    void enableMultiUserAsksForTheFolderAndShutsDown() {
        int shutdowns = 0;
        CompanyScreen screen(*fake, {{}, [&shutdowns] { ++shutdowns; }});
        screen.show();
        c->ui.clear();
        // The location dialog: cancel the picker once, then pick, then Close.
        QTimer::singleShot(0, [this] {
            auto* dlg = qobject_cast<NetworkLocationDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Setup Location of Appraisals"));
            // Nothing is queued yet, so this first press counts as a cancelled picker and leads to
            // the message that the location cannot be empty. The dialog stays open for a second
            // try.
            dlg->findChild<QPushButton*>("cmdSetLocation")->click();
            c->ui.answer(c->tmp.root() + "/shared");
            dlg->findChild<QPushButton*>("cmdSetLocation")->click();
            // The box shows the path with the separators of the platform and with the slash added
            // at its end, so the expected text is converted in the same way.
            QCOMPARE(dlg->locationBox()->text(), QDir::toNativeSeparators(c->tmp.root() + "/shared/"));
            dlg->findChild<QPushButton*>("cmdClose")->click();
        });
        screen.findChild<QPushButton*>("cmdMultiUser")->click();
        // The shutdown is asked for through the second callback, once, after the location dialog
        // was closed. The screen does not end the program itself, which is what lets the test go
        // on.
        QCOMPARE(shutdowns, 1);
        QVERIFY(c->ws["company"].logical("multi"));
        QStringList texts = c->ui.texts();
        QVERIFY(texts.contains("Location cannot be empty...."));
        QVERIFY(texts.contains("Heirloft will now shutdown, click OK and please restart Heirloft"));
    }

    // label1: its Close rebuilds the caption values; the menu bar keeps its entries and
    // gives them the new prompts in place.
    void captionFormRelabelsTheMenuInPlace() {
        Commands commands;
        QMenuBar bar;
        buildMenuBar(&bar, menuDefinition(c->st), commands);
        // The pointer is kept to be compared after the captions change: finding the same QAction
        // shows that the entry was given new text and not replaced, so whatever is connected to it
        // stays connected.
        QAction* before = bar.findChild<QAction*>("categorylist");
        QCOMPARE(before->text(), QString("Category List"));
        int closed = 0;
        ChangeLabelsDialog dlg(*fake, [&] {
            ++closed;
            // The menu texts are made from the captions in the state, so the dialog must have
            // rebuilt those before it calls back. Called any earlier, this would put the old words
            // on the menu again.
            relabelMenuBar(&bar, menuDefinition(c->st));
        });
        QCOMPARE(dlg.windowTitle(), QString("Change Field Labels"));
        dlg.show();
        typeInto(dlg.findChild<QLineEdit*>("CATEGORY1"), "Genre");
        typeInto(dlg.findChild<QLineEdit*>("acqdate1"), "Bought");
        dlg.findChild<QPushButton*>("cmdClose")->click();
        QCOMPARE(closed, 1);
        QCOMPARE(c->st.captions.category, QString("Genre"));
        QCOMPARE(bar.findChild<QAction*>("categorylist"), before);
        QCOMPARE(before->text(), QString("Genre List"));
        // The ampersand marks the menu's access key and has to survive the new caption; only the
        // words at the end of the prompt change.
        QCOMPARE(bar.findChild<QAction*>("selectslowsellingbydate")->text(), QString("&Slow Selling Items by Bought"));
    }

    void supplierDeletePastTheEndSaysNothingWasDeleted() {
        SetupPages p(*fake, SetupHost::Dialog);
        auto* page = p.findChild<QWidget*>("pgSuppliers");
        page->findChild<QPushButton*>("Command2")->click();  // Last
        page->findChild<QPushButton*>("Command3")->click();  // Next: past the end
        QCOMPARE(page->findChild<QLineEdit*>("txtSupName")->text(), QString());
        // Yes is queued, so it is the empty position that prevents the deletion and not the
        // answer.
        c->ui.answer(0);
        page->findChild<QPushButton*>("Command9")->click();
        QCOMPARE(c->ui.last().text, QString("No supplier is shown: nothing was deleted."));
        QVERIFY(!page->findChild<QLineEdit*>("txtSupName")->text().isEmpty());  // the last row again
        page->findChild<QPushButton*>("Command6")->click();  // Add New
        // While a new row is open, Save is enabled and Command1 is disabled, so the form cannot
        // move off the row by that button. Saving turns both round again.
        QVERIFY(page->findChild<QPushButton*>("Command7")->isEnabled());
        QVERIFY(!page->findChild<QPushButton*>("Command1")->isEnabled());
        page->findChild<QPushButton*>("Command7")->click();
        QCOMPARE(c->ui.last().text, QString("Supplier Saved........."));
        QVERIFY(page->findChild<QPushButton*>("Command1")->isEnabled());
    }

    void listGridRefusedTypingOpensAgainHoldingIt() {
        SetupPages p(*fake, SetupHost::MainWindow);
        auto* page = p.findChild<QWidget*>("pgTaxCodes");
        QVERIFY(page);
        auto* grid = page->findChild<QTableWidget*>("Grid1");
        p.show();
        // Walks from the page up to the outer frame and, at each stacked widget on the way, brings
        // the branch holding the page to the front. A cell editor on a page behind another tab
        // would never be visible, and the search below accepts only visible ones.
        for (QWidget* w = page; w && w != &p; w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
        QVERIFY(grid->isVisible());
        page->findChild<QPushButton*>("Command2")->click();  // Add New
        const int row = grid->currentRow();
        QVERIFY(row >= 0);
        // Kept so that the cell can be compared after the refusal, when it must show the stored
        // rate again and not the rejected text.
        const QString stored = grid->item(row, 1)->text();
        // The box of the cell being edited; the Rate cell's once the cursor is there.
        const auto openEditor = [grid]() -> QLineEdit* {
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible() && grid->visualItemRect(grid->item(grid->currentRow(), 1)).contains(e->geometry().center()))
                    return e;
            return nullptr;
        };
        grid->setCurrentCell(row, 1);
        // The editor opens through the event loop, so the check is repeated while events are
        // processed instead of being made once.
        QTRY_VERIFY(openEditor());
        openEditor()->setText("6.2x");
        QTest::keyClick(openEditor(), Qt::Key_Return);
        QTRY_VERIFY(!c->ui.shown().isEmpty());  // the box hands its text over once the key is done
        QCOMPARE(c->ui.last().text, QString("Please enter a number for the rate.\n\nThe entry was not saved."));
        QCOMPARE(grid->item(row, 1)->text(), stored);
        // The cell opens again with what was typed, for the dealer to mend.
        QTRY_VERIFY(openEditor() && openEditor()->text() == QLatin1String("6.2x"));
        // The cursor must still be on the refused cell, although Return was pressed, so that the
        // text in the open editor belongs to the row it came from.
        QCOMPARE(grid->currentRow(), row);
        QCOMPARE(grid->currentColumn(), 1);
    }

    // Past the end the table has no current row, but the grid's cursor still stands on the last
    // one. Clicking there changes no current cell, so the grid sends no such signal; the page has
    // to react to the click itself to bring the seller back.
    void sellerGridPastTheEndTakesAClickOnTheRowItLeft() {
        SetupPages p(*fake, SetupHost::MainWindow);
        auto* page = p.findChild<QWidget*>("pgSellers");
        auto* grid = page->findChild<QTableWidget*>("Grid1");
        auto* name = page->findChild<QLineEdit*>("txtSelName");
        p.show();
        page->findChild<QPushButton*>("Command2")->click();  // Last
        const QString last = name->text();
        QVERIFY(!last.isEmpty());
        page->findChild<QPushButton*>("Command3")->click();  // Next: past the end
        QCOMPARE(name->text(), QString());
        // A click on the row the grid stood on before brings that row back.
        const int row = grid->rowCount() - 1;
        // visualItemRect gives its rectangle in viewport coordinates, which is why the click goes
        // to the viewport and not to the grid.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
        QCOMPARE(name->text(), last);
    }
};

// Creates the application object that widgets need and runs the slots. As the class with Q_OBJECT
// stands in a .cpp file, the moc output has to be included after it, otherwise its meta-object
// code would be missing at link time.
QTEST_MAIN(SetupPagesTest)
#include "setuppages_test.moc"
