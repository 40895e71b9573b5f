// The screen `export`, driven offscreen: its texts and buttons, Esc, the help topic, and
// Export writing the workbook and closing the screen.
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QtTest>
#include "exports/excelexport.h"
#include "exports/exportscreen.h"
#include "exportsfixture.h"
#include "platform/table/memtable.h"

using namespace hl;
using namespace hl::exports;

class ExportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsTextsAndClosesWithoutExporting() {
        test::ExportWorld w;
        test::FakeScreenServices services(w.ws, w.state, w.ui);
        ExportScreen screen(services);
        QCOMPARE(screen.objectName(), QStringLiteral("export"));
        QCOMPARE(screen.windowTitle(), QStringLiteral("Export Heirloft Data"));
        QVERIFY(screen.isModal());
        QVERIFY(!(screen.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(screen.windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(screen.findChild<QLabel*>("lblText")->text(),
                 QStringLiteral("This program will export all the Heirloft item data  to Excel.  Excel must be "
                                "installed on this computer.  Click the Export button to continue."));
        QCOMPARE(screen.findChild<QPushButton*>("cmdExport")->text(), QStringLiteral("Export"));
        QCOMPARE(screen.findChild<QPushButton*>("cmdClose")->text(), QStringLiteral("Close"));

        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.activateWindow();
        QTRY_COMPARE(services.helpTopic, ExportScreen::kHelpTopic);
        QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Rejected));
        QCOMPARE(services.helpTopic, 0);
        QVERIFY(w.ui.shown().isEmpty());

        ExportScreen again(services);
        again.show();
        QTest::mouseClick(again.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        QVERIFY(!again.isVisible());
        QVERIFY(services.desk.opened.isEmpty());
    }

    void exportWritesTheWorkbookAndCloses() {
        test::ExportWorld w;
        w.addItem("A-1", "Vase");
        w.addItem("A-2", "Clock");
        test::FakeScreenServices services(w.ws, w.state, w.ui);
        ExportScreen screen(services);
        screen.setExportFolder(w.folders.path("exports/"));
        screen.show();
        QTest::mouseClick(screen.findChild<QPushButton*>("cmdExport"), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo(screen.written()).isFile());
        QVERIFY(screen.written().startsWith(w.folders.path("exports/") + "Sample "));
        QCOMPARE(w.ui.texts(), QStringList{exceltext::complete});
        QCOMPARE(services.desk.opened.size(), 1);
        QCOMPARE(services.desk.opened[0].toLocalFile(), screen.written());
    }

    // A large collection shows the progress bar while its rows are written.
    void aLargeExportShowsItsProgress() {
        test::ExportWorld w;
        const int items = 30000;
        MemTable row(w.items().fields());
        row.appendBlank();
        for (int i = 1; i <= items; ++i) {
            row.set("id", QStringLiteral("ID-%1").arg(i));
            row.set("memo1", QStringLiteral("A long description of item %1").arg(i));
            w.items().appendFrom(row);
        }
        test::FakeScreenServices services(w.ws, w.state, w.ui);
        ExportScreen screen(services);
        screen.setExportFolder(w.folders.path("exports/"));
        screen.show();
        // What the progress bar was told by the time the writing was over and it closed;
        // whether it came up on the screen before then depends on how fast the machine is.
        struct ProgressWatch : QObject {
            int seenMaximum = 0;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Close && o->objectName() == QLatin1String("exportProgress"))
                    if (auto* p = qobject_cast<QProgressDialog*>(o)) seenMaximum = p->maximum();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QTest::mouseClick(screen.findChild<QPushButton*>("cmdExport"), Qt::LeftButton);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.seenMaximum, items);
        QCOMPARE(w.ui.texts(), QStringList{exceltext::complete});
    }
};

QTEST_MAIN(ExportScreenTest)
#include "exportscreen_test.moc"
