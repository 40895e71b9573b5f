/*
 * Checks the dialog that lists an item's eight picture paths and tells whether each linked file is
 * there. The paths are put into the item table before the dialog is built on the services that
 * share it. A click on a red status button emits repairRequested with the slot number; the test's
 * handler plays the item screen and writes the new path to the table, and the dialog then shows
 * the slot's state afresh.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "items/itemtables.h"
#include "items/imagelinks.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"

class ImageLinksTest : public QObject {
    Q_OBJECT
private slots:
    void itemWithoutPictures() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::ImageLinksDialog d(services);
        // Has to come before the visibility checks: the children of a hidden dialog are never
        // visible, so without it the status buttons would pass unseen.
        d.show();
        QCOMPARE(d.windowTitle(), QString("Image Links"));
        for (int s = 1; s <= 8; ++s) {
            QVERIFY(d.pathBox(s)->text().isEmpty());
            QVERIFY(d.pathBox(s)->isReadOnly());
            QVERIFY(!d.statusButton(s)->isVisible());
        }
    }

    // "Help me with this screen" sets the dialog's topic and opens the help at it.
    void helpLabelOpensTheHelp() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::ImageLinksDialog d(services);
        auto* help = d.findChild<QLabel*>("lblHelp");
        QVERIFY(help);
        QCOMPARE(help->accessibleName(), QString("Help me with this screen"));
        // Emits the label's own signal, so the test need not find where the link text is drawn.
        emit help->linkActivated("#");
        QCOMPARE(services.helpTopic, 5900);
        QCOMPARE(services.helpOpened, QList<int>{5900});
    }

    // A broken link is repaired through the slot's picker; a cancelled picker leaves it
    // red; a green button does nothing; the other slots stay as they were.
    void repairingLinks() {
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        const QString ok = t.picture("one.png");
        const QString fresh = t.picture("six-new.png");
        v.put("image1", ok);
        v.put("image6", t.missing("six.png"));
        v.put("image7", t.missing("seven.png"));
        QList<int> picked;
        int stored = 0;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::ImageLinksDialog d(services);
        // The item screen runs the slot's picker, then stores the picture paths again.
        QObject::connect(&d, &hl::ImageLinksDialog::repairRequested, [&](int slot) {
            // Runs directly inside the click, so the table and `picked` have changed by the time
            // mouseClick returns.
            picked << slot;
            if (slot == 6) v.put("image6", fresh);  // slot 7's picker is cancelled
            ++stored;
        });
        d.show();
        QCOMPARE(d.statusButton(1)->text(), QString("File OK"));
        QCOMPARE(d.statusButton(1)->styleSheet(), QString("color: rgb(0, 255, 0);"));
        QCOMPARE(d.statusButton(6)->text(), QString("File not found"));
        QCOMPARE(d.statusButton(6)->styleSheet(), QString("color: rgb(255, 0, 0);"));

        // A slot whose file exists must not ask for a repair, so the handler is not reached.
        QTest::mouseClick(d.statusButton(1), Qt::LeftButton);
        QVERIFY(picked.isEmpty());

        QTest::mouseClick(d.statusButton(6), Qt::LeftButton);
        QCOMPARE(picked, QList<int>{6});
        QCOMPARE(stored, 1);
        QCOMPARE(d.status(6), hl::LinkStatus::FileOk);
        QCOMPARE(d.statusButton(6)->text(), QString("File OK"));
        QCOMPARE(d.pathBox(6)->text(), fresh);
        QCOMPARE(d.status(7), hl::LinkStatus::FileNotFound);
        QCOMPARE(d.status(1), hl::LinkStatus::FileOk);

        // The handler leaves image7 alone, as a cancelled picker would. The request is still
        // recorded, but the slot keeps its missing path and stays red.
        QTest::mouseClick(d.statusButton(7), Qt::LeftButton);
        QCOMPARE(picked, QList<int>({6, 7}));
        QCOMPARE(d.statusButton(7)->text(), QString("File not found"));
        QCOMPARE(d.pathBox(7)->text(), t.missing("seven.png"));

        QTest::keyClick(&d, Qt::Key_Escape);  // Esc is Close
        QVERIFY(!d.isVisible());
    }
};

QTEST_MAIN(ImageLinksTest)
#include "imagelinks_test.moc"
