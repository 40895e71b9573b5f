// The screen `export`, driven offscreen: its texts and buttons, Esc, the help topic, and
// Export writing the workbook and closing the screen.
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include "exports/excelexport.h"
#include "exports/exportscreen.h"
#include "exportsfixture.h"
#include "support/recordingprogress.h"
#include "platform/table/memtable.h"

using namespace hl;
using namespace hl::exports;

// Each test builds its own ExportWorld and services and declares the screen after them. Locals are
// destroyed in reverse order, so the screen goes before the services it was built from.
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
        // With neither hint set, the title bar offers no close button, so the test leaves by Esc
        // here and by cmdClose further down.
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
        // The topic is set once the window is active, and activation arrives through the event
        // loop, so this check is retried instead of made once. Closing puts the topic back to 0.
        QTRY_COMPARE(services.helpTopic, ExportScreen::kHelpTopic);
        QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Rejected));
        QCOMPARE(services.helpTopic, 0);
        QVERIFY(w.ui.shown().isEmpty());

        // The Close button gets a fresh screen. It shares the services with the first one, so the
        // empty desk.opened below speaks for both ways out.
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
        // Set before the click, so that the workbook lands in the test's temporary folders.
        screen.setExportFolder(w.folders.path("exports/"));
        screen.show();
        QTest::mouseClick(screen.findChild<QPushButton*>("cmdExport"), Qt::LeftButton);
        // There is no waiting here: the export has to run inside the click, with the file, the
        // message and the result all in place when mouseClick returns.
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo(screen.written()).isFile());
        QVERIFY(screen.written().startsWith(w.folders.path("exports/") + "Sample "));
        // Comparing the whole list also proves that no second message was shown.
        QCOMPARE(w.ui.texts(), QStringList{exceltext::complete});
        QCOMPARE(services.desk.opened.size(), 1);
        QCOMPARE(services.desk.opened[0].toLocalFile(), screen.written());
    }

    // A large collection tells its progress while its rows are written: one piece of work
    // as long as the collection, moved on to the last row, ended before the outcome shows.
    void aLargeExportShowsItsProgress() {
        test::ExportWorld w;
        const int items = 3000;
        // One record is refilled on each pass and appended to the item table. appendBlank gives
        // set() a row to write to, and fields other than id and memo1 stay blank.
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
        test::RecordingProgress progress;
        screen.setProgress(&progress);
        screen.show();
        QTest::mouseClick(screen.findChild<QPushButton*>("cmdExport"), Qt::LeftButton);
        QCOMPARE(progress.pieces.size(), 1);
        const auto& piece = progress.pieces[0];
        QCOMPARE(piece.caption, QStringLiteral("Writing the items to the workbook..."));
        const int sample = int(piece.total) - items;  // the collection's own items come first
        QVERIFY(sample >= 0);
        QCOMPARE(piece.steps.first(), qint64(0));
        QCOMPARE(piece.steps.last(), piece.total);
        // One step for the opening 0 and one per row: a total of 3000 would give 3001 steps. The
        // count alone would accept steps that run backwards, which the next check rules out.
        QCOMPARE(piece.steps.size(), int(piece.total) + 1);
        QVERIFY(std::is_sorted(piece.steps.begin(), piece.steps.end()));
        QVERIFY(piece.ended);
        QCOMPARE(w.ui.texts(), QStringList{exceltext::complete});
    }
};

QTEST_MAIN(ExportScreenTest)
#include "exportscreen_test.moc"
