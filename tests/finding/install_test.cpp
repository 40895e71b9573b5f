// The finding tools on the main window of the Sample collection, driven through their
// buttons and boxes offscreen.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "finding/install.h"
#include "items/toolscreen.h"

using namespace hl;

namespace {

// Passes installFindingOn to the base, so that `Screen t;` is all a test needs to get the window
// with the finding tools on it. Each run of a test function, one per data row, builds its own, so
// no find carries over.
struct Screen : test::ToolsOnScreen {
    Screen() : ToolsOnScreen(installFindingOn) {}
};
using test::onModal;

} // namespace

class FindingTest : public QObject {
    Q_OBJECT
private slots:
    void theToolsAreEnabled() {
        Screen t;
        QVERIFY(t.c.ok);
        for (const char* b : {"cmdSearch", "cmdGoTo", "cmdFindName", "cmdFindId", "cmdFindBarcode"})
            QVERIFY2(t.tool(b)->isEnabled(), b);
        // Command10 sits on the record bar, so it is fetched from there and not through tool().
        QVERIFY(t.s->recordBar()->button("Command10")->isEnabled());
    }

    // The search, the item list and the browse window open from their buttons.
    void theButtonsOpenTheirWindows_data() {
        // The test function runs once per row. QFETCH looks a column up by this name and type, so
        // both must match there.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("search") << "cmdSearch" << "Search  for Items";
        QTest::newRow("item list") << "cmdGoTo" << "Double click on item to go to";
        QTest::newRow("browse") << "Command10" << "Browse Items";
    }
    void theButtonsOpenTheirWindows() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        Screen t;
        QVERIFY(t.c.ok);
        QString opened;
        // Set up before the click, because a click that opens a modal dialog does not return until
        // the dialog closes. The callback therefore has to close whatever opened, by its cmdClose
        // button if it has one.
        onModal([&](QWidget* d) {
            opened = d->windowTitle();
            if (auto* close = d->findChild<QPushButton*>("cmdClose"))
                close->click();
            else
                d->close();
        });
        if (button == "Command10")
            t.s->recordBar()->button("Command10")->click();
        else
            t.tool(button.toLatin1())->click();
        QCOMPARE(opened, title);
    }

    void findByIdNameAndBarcode_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("id") << "cmdFindId" << "gls-001" << "Pressed Glass Cake Stand" << "";
        QTest::newRow("name") << "cmdFindName" << "oak washstand" << "Oak Washstand" << "";
        QTest::newRow("barcode") << "cmdFindBarcode" << "1005" << "Stoneware Crock, 3 Gallon" << "Item Found!";
        // "Oak Washstand" is in the collection, but a name is matched whole, so "oak" alone finds
        // nothing.
        QTest::newRow("name not found") << "cmdFindName" << "oak" << "Brass Student Lamp" << "Item not found with name of oak try again...";
    }
    void findByIdNameAndBarcode() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        Screen t;
        QVERIFY(t.c.ok);
        onModal([&](QWidget* d) {
            auto* box = d->findChild<QLineEdit*>("txtFind");
            box->setFocus();
            QTest::keyClicks(box, typed);
            d->findChild<QPushButton*>("cmdFind")->click();
            // Not found: the dialog stays open with an empty box.
            if (d->isVisible()) {
                QCOMPARE(box->text(), QString());
                // A successful find closes the dialog by itself. After a miss it has to be closed
                // here, or the click that opened it would not return.
                d->findChild<QPushButton*>("cmdClose")->click();
            }
        });
        t.tool(button.toLatin1())->click();
        // value(0) is an empty string when no message was shown, which is what the rows with an
        // empty note expect.
        QCOMPARE(t.c.ui.texts().value(0), note);
        QCOMPARE(t.shownName(), shown);  // not found: the first row in name order
    }
};

QTEST_MAIN(FindingTest)
#include "install_test.moc"
