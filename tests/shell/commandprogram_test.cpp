// The command window in the whole program: the Utilities entry opens it, the programs
// that only it reaches are in the registry, and typing `receipt` writes a receipt.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include "sales/receiptscreen.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/commandwindow.h"
#include "support/program.h"

using namespace hl;

namespace {
// The program without the quick-backup offer at its end.
void noBackup(Shell::Options& o) { o.backupOffer = [](const QString&) { return false; }; }
} // namespace

// Each test starts a whole program under its own run name and calls shutdown() itself as its last
// step. A failing check returns from the test function at once, so the steps below it, shutdown()
// included, are then skipped.
class CommandProgramTest : public QObject {
    Q_OBJECT
private slots:
    void theRegistryHoldsTheProgramsOnlyTheWindowReaches() {
        test::ProgramRun p(QStringLiteral("commandnames"), noBackup);
        QVERIFY(p.ok);
        // Only the registration is checked and no handler is run, so names such as shutdown2 and
        // clearresources have no effect here. The second argument of QVERIFY2 prints the name that
        // has no handler.
        for (const char* name : {"receipt", "command", "verifycatbeforereport", "verifypatbeforereport",
                                 "verifylocbeforereport", "verifymanbeforereport", "exportvitrinet",
                                 "appendvitrinetcategories", "copydata", "whichver", "label1", "setup_preferences",
                                 "expcat", "exptype", "shutdown2", "logview", "readreg", "splash", "clearresources",
                                 "upto809", "upto917"})
            QVERIFY2(p.shell->commands().hasHandler(QString::fromLatin1(name)), name);
        p.shell->shutdown();
    }

    void typingReceiptOpensTheReceiptScreenAndAReceiptLowersTheStock() {
        test::ProgramRun p(QStringLiteral("commandreceipt"), noBackup);
        QVERIFY(p.ok);
        // The menu entry and the window are both looked up by the object name "command"; the type
        // given to findChild keeps them apart.
        auto* entry = p.shell->window()->menuBar()->findChild<QAction*>(QStringLiteral("command"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        auto* window = p.shell->window()->findChild<CommandWindow*>(QStringLiteral("command"));
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Command"));
        window->type(QStringLiteral("receipt"));
        auto* receipt = p.shell->window()->findChild<sales::ReceiptScreen*>(QStringLiteral("receipt"));
        QVERIFY(receipt && receipt->isVisible());
        QCOMPARE(window->commandBuffer(), QStringLiteral("receipt\n"));

        WorkArea& items = p.ws[QStringLiteral("vaultix")];
        const QList<qint64> hit = items.query([](const WorkArea& t) { return t.trimmed(QStringLiteral("id")) == QStringLiteral("CLK-001"); });
        // This check must stay ahead of stock(), which calls hit.first() and needs a list that is
        // not empty.
        QCOMPARE(hit.size(), 1);
        // The quantity is read from the work area again at each call, so the same lambda serves
        // before and after the sale.
        const auto stock = [&] { return items.valueAt(hit.first(), items.fields().indexOf(*items.field(QStringLiteral("quantity")))).toInt(); };
        const qint64 before = stock();
        // The order matters: the id is entered before findItem() looks it up, and the item joins
        // the receipt before save(). One added item must lower the stock by exactly one, for
        // example from 5 to 4.
        receipt->newReceipt();
        receipt->txtItemId->setText(QStringLiteral("CLK-001"));
        receipt->findItem();
        receipt->addToReceipt();
        receipt->save();
        QCOMPARE(stock(), before - 1);
        receipt->close();
        window->type(QStringLiteral("QUIT"));
        // The check polls while events are processed, because the window may be destroyed only
        // after type() has returned.
        QTRY_VERIFY(!p.shell->window()->findChild<CommandWindow*>(QStringLiteral("command")));
        p.shell->shutdown();
    }
};

QTEST_MAIN(CommandProgramTest)
#include "commandprogram_test.moc"
