// The shell's reads and writes on real table files, read back by dbfread.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include "platform/table/workarea.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "platform/desktop/desktop.h"
#include "shell/appwindow.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "shell/shelltables.h"
#include "support/tempfolders.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"
#include "tables/state.h"

using namespace hl;

namespace {
// Runs read_table.py on one table file and parses the JSON array it prints, one object per row. A
// timeout or a non-zero exit code also gives an empty array, so an empty result means either no
// rows or a failed read; the warning in the test output tells them apart.
QJsonArray readBack(const QString& dbf) {
    QProcess p;
    p.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/shell/read_table.py", dbf});
    // The wait comes first because an exit code has a meaning only once the process has ended. A
    // script that hangs is given up after 20 seconds.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
} // namespace

// QtTest runs each private slot as its own test. Each slot builds its own temporary folders, state
// and workspace, so the slots depend on no order and leave no tables behind for one another.
class ShellTablesTest : public QObject {
    Q_OBJECT
private slots:
    void errorRowWrittenWithItsExactFields() {
        test::TempFolders t;
        State s;
        s.datafolder = t.path("data") + "/";
        Workspace ws;
        auto log = makeErrorLogTable(ws, s);
        QVERIFY(!log->available());  // no shared folder yet: no row can be written
        QDir().mkpath(s.sharedFolder());
        QVERIFY(log->available());

        // A fixed time instead of the current one lets the stored datetime be compared to the
        // second.
        const QDateTime when(QDate(2024, 5, 6), QTime(14, 30, 15));
        log->append(makeErrorRow({1429, "Record is out of range.", "heirloft.cmdSave", "go to the next item"}, when));
        // The text goes into the row just appended, so setWhat has to follow its append. The first
        // row ends up with "saving the lamp" and the second with an empty text.
        log->setWhat("saving the lamp");
        log->close();
        QVERIFY(QFile::exists(s.sharedFolder() + "errorlog.dbf"));
        // The log was closed above, so this append also proves that it opens its table again by
        // itself. The time is one minute later, which gives the two rows a clear order for the
        // viewer.
        log->append(makeErrorRow({7, "second", "p2", ""}, when.addSecs(60)));
        log->setWhat("");
        log->close();

        const QJsonArray rows = readBack(s.sharedFolder() + "errorlog.dbf");
        QCOMPARE(rows.size(), 2);
        const QJsonObject r = rows[0].toObject();
        QCOMPARE(r["datetime"].toString(), QStringLiteral("2024-05-06T14:30:15"));
        // The error number 1429 went in as a number and is stored as text.
        QCOMPARE(r["error"].toString(), QStringLiteral("1429"));
        QCOMPARE(r["message"].toString(), QStringLiteral("Record is out of range."));
        QCOMPARE(r["message1"].toString(), QStringLiteral("go to the next item"));
        QCOMPARE(r["program"].toString(), QStringLiteral("heirloft.cmdSave"));
        // No line number was handed to makeErrorRow, and the column then holds "0".
        QCOMPARE(r["lineno"].toString(), QStringLiteral("0"));
        QCOMPARE(r["what"].toString(), QStringLiteral("saving the lamp"));
        QCOMPARE(rows[1].toObject()["what"].toString(), QString());

        // The viewer: newest first, or as written; Clear Log marks the rows deleted.
        QList<ErrorRow> shown = log->rows(true);
        // Row 7 was written last, at 14:31:15, so it leads when the newest come first; with false,
        // row 1429 leads.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].error, QStringLiteral("7"));
        QCOMPARE(log->rows(false)[0].error, QStringLiteral("1429"));
        log->clear();
        QVERIFY(log->rows(true).isEmpty());
        log->close();
        // The outside reader leaves out rows marked deleted, so a cleared log reads as zero rows
        // although the file is still there.
        QCOMPARE(readBack(s.sharedFolder() + "errorlog.dbf").size(), 0);
        QVERIFY(log->files().contains(s.sharedFolder() + "errorlog.dbf"));
        QVERIFY(log->files().contains(s.sharedFolder() + "errorlog.fpt"));
    }

    // Asking for the rows is enough to create the table, without any error having been written.
    // The check that the file exists carries the proof, since readBack would answer an empty array
    // for a missing file too.
    void viewerFirstCreatesAnEmptyLog() {
        test::TempFolders t;
        State s;
        s.datafolder = t.path("data") + "/";
        QDir().mkpath(s.sharedFolder());
        Workspace ws;
        auto log = makeErrorLogTable(ws, s);
        QVERIFY(log->rows(true).isEmpty());
        log->close();
        QVERIFY(QFile::exists(s.sharedFolder() + "errorlog.dbf"));
        QVERIFY(readBack(s.sharedFolder() + "errorlog.dbf").isEmpty());
    }

    void companyGeometryAndNetwork() {
        test::TempFolders t;
        QVERIFY(t.copyProgramFiles());
        State s;
        s.programdir = t.programDir();
        s.datafolder = t.path("data") + "/";
        // Fills the data folder from the program folder's templates, so both folders must be set
        // in the state before this call. The company row used below comes from there.
        copydata(s);
        Workspace ws;
        auto tables = makeWorkspaceTables(ws);
        QVERIFY(tables->companyExists(s));
        // The values stand in the order state, left, top, width, height, as the checks on the
        // columns wstate to wheight show.
        tables->storeGeometry(s, {0, 12, 34, 1100, 720});
        // The tables are closed before another process reads the file; company() further down
        // opens what it needs again.
        tables->closeAll();
        const QJsonObject c = readBack(s.sharedFolder() + "company.dbf")[0].toObject();
        QCOMPARE(c["wstate"].toInt(), 0);
        QCOMPARE(c["wleft"].toInt(), 12);
        QCOMPARE(c["wtop"].toInt(), 34);
        QCOMPARE(c["wwidth"].toInt(), 1100);
        QCOMPARE(c["wheight"].toInt(), 720);
        const CompanyRow row = tables->company(s);
        QCOMPARE(row.geometry, (WindowGeometry{0, 12, 34, 1100, 720}));
        QVERIFY(!row.multi);
        tables->closeAll();

        // A start value that is not empty makes the later comparison with an empty string prove
        // that readNetwork overwrote it.
        QString location = "unchanged";
        QVERIFY(!tables->readNetwork(s.programdir, &location));
        // A table without rows already makes readNetwork answer true. The table's presence decides
        // the answer, and its row decides the location.
        WorkArea::create(s.programdir + "network.dbf", layout("network"));
        QVERIFY(tables->readNetwork(s.programdir, &location));
        QCOMPARE(location, QString());  // no row: no location
        {
            // The block ends this exclusive work area before readNetwork opens the same file.
            auto n = WorkArea::open(s.programdir + "network.dbf", OpenMode::Exclusive);
            n->appendBlank();
            // The blanks at both ends must be gone from the location that is read back.
            n->put("location", "  /srv/heirloft/data/  ");
        }
        QVERIFY(tables->readNetwork(s.programdir, &location));
        QCOMPARE(location, QStringLiteral("/srv/heirloft/data/"));
    }

    // The whole run on real tables: a first start builds the data folder, the exit
    // stores the window geometry into the company row.
    void firstStartAndExit() {
        // The data folder is left unset here, because startUp has to find it and build it. The
        // shell keeps working with the objects declared before it, so they must outlive it.
        test::TempFolders t;
        QVERIFY(t.copyProgramFiles());
        State s;
        s.programdir = t.programDir();
        Workspace ws;
        auto tables = makeWorkspaceTables(ws);
        auto log = makeErrorLogTable(ws, s);
        ScriptedUi ui;
        struct : Desktop { bool openUrl(const QUrl&) override { return true; } } desktop;
        XdgMail mail("false");
        QList<int> ended;
        QStringList offers;
        Shell::Options o;
        o.splashMs = 0;
        o.singleInstance = false;
        // The exit code is collected instead of ending the process, which would end the test
        // program with it.
        o.endProcess = [&](int code) { ended << code; };
        // Records each backup offer and declines it, so that the shutdown goes on without a
        // backup.
        o.backupOffer = [&](const QString& c) { offers << c; return false; };
        Shell shell(s, {ui, *tables, *log, desktop, mail}, o);
        QVERIFY(shell.startUp());
        QCOMPARE(s.datafolder, t.dataDir());
        QVERIFY(QFile::exists(t.dataDir() + "sample/vaultix.dbf"));
        QCOMPARE(shell.window()->windowTitle(), s.caption());
        QVERIFY(shell.window()->windowTitle().endsWith("-The current active collection is Sample"));

        // The window is brought to its normal state before it gets its size, so that the exit
        // stores state 0 and exactly the numbers set here.
        shell.window()->showNormal();
        shell.window()->setGeometry(50, 60, 1100, 700);
        shell.shutdown();
        // One entry of 0 proves both that the program ended without an error code and that it was
        // ended just once.
        QCOMPARE(ended, QList<int>{0});
        QCOMPARE(offers.size(), 1);
        // No table may stay open after the shutdown; only then is the company file read from
        // outside.
        QVERIFY(ws.aliases().isEmpty());
        const QJsonObject c = readBack(t.dataDir() + "sharedfiles/company.dbf")[0].toObject();
        QCOMPARE(c["wstate"].toInt(), 0);
        QCOMPARE(c["wleft"].toInt(), 50);
        QCOMPARE(c["wtop"].toInt(), 60);
        QCOMPARE(c["wwidth"].toInt(), 1100);
        QCOMPARE(c["wheight"].toInt(), 700);
    }

    // An old company table without `multi` counts as single-user.
    void oldCompanyLayoutIsSingleUser() {
        test::TempFolders t;
        State s;
        s.datafolder = t.path("data") + "/";
        QDir().mkpath(s.sharedFolder());
        // This layout lacks the window columns as well as `multi`, so reading it also shows that a
        // missing column gives a default value instead of an error.
        TableLayout old{"company", {FieldDef::C("orgname", 40), FieldDef::C("firstname", 15), FieldDef::C("lastname", 20),
                                    FieldDef::C("lastdb", 30)}, {}, true};
        WorkArea::create(s.sharedFolder() + "company.dbf", old);
        {
            // The block closes the exclusive work area before the workspace opens the same table.
            auto c = WorkArea::open(s.sharedFolder() + "company.dbf", OpenMode::Exclusive);
            c->appendBlank();
            c->put("firstname", "Ann");
        }
        Workspace ws;
        auto tables = makeWorkspaceTables(ws);
        const CompanyRow row = tables->company(s);
        QVERIFY(!row.multi);
        QCOMPARE(row.firstname, QStringLiteral("Ann"));
        // Without any window columns the geometry equals a default-made WindowGeometry.
        QCOMPARE(row.geometry, WindowGeometry{});
    }
};

QTEST_MAIN(ShellTablesTest)
#include "tables_test.moc"
