// The "Copy item to another collection" button on the main window of the Sample
// collection, driven offscreen.
#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include "items/toolscreen.h"
#include "transfer/install.h"

using namespace hl;

namespace {
struct Screen : test::ToolsOnScreen {
    // Passes the installer to the base, so that the window of each test has the transfer tools on
    // it.
    Screen() : ToolsOnScreen(installTransferOn) {}
};
using test::onModal;
} // namespace

class CopyItemDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theToolIsEnabled() {
        Screen t;
        QVERIFY(t.c.ok);
        QVERIFY(t.tool("cmdCopyItem")->isEnabled());
    }

    void copyDialogWaitsForAChoice() {
        Screen t;
        QVERIFY(t.c.ok);
        QStringList names;
        bool continueAtFirst = true;
        // Registered before the click that opens the dialog. What it sees goes into locals
        // captured by reference, which are checked once the click has returned.
        onModal([&](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Select collection to copy this item to"));
            auto* list = d->findChild<QComboBox*>("cboCollection");
            for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
            auto* go = d->findChild<QPushButton*>("cmdContinue");
            continueAtFirst = go->isEnabled();
            // MatchFixedString ignores case, so the open collection is found however the list
            // spells it; choosing it leads to the refusal checked at the end.
            list->setCurrentIndex(list->findText("SAMPLE", Qt::MatchFixedString));
            go->click();
        });
        t.tool("cmdCopyItem")->click();
        QVERIFY(!continueAtFirst);
        QVERIFY(!names.isEmpty());
        QCOMPARE(t.c.ui.texts().value(0), QString("Cannot copy item to the same collection, Press any key..."));
    }
};

QTEST_MAIN(CopyItemDialogTest)
#include "copyitemdialog_test.moc"
