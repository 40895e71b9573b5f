// The program itself, twice: the second start brings the first forward and ends at once.
#include <QFile>
#include <QProcess>
#include <QTest>
#include "support/tempfolders.h"

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAtOnce() {
        hl::test::TempFolders t;
        QVERIFY(t.copyProgramFiles());
        // A program folder of its own, so that no other copy on this desktop counts.
        const QString program = t.programDir() + "vaultix9";
        QVERIFY(QFile::copy(hl::test::TempFolders::builtProgramDir() + "/vaultix9", program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", t.home());
        env.insert("QT_QPA_PLATFORM", "offscreen");

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The first copy has built its data folder once the Sample collection is there.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(t.dataDir() + "sample/vaultix.dbf"), 15000);
        QTest::qWait(300);
        const QByteArray companyBefore = [&] {
            QFile f(t.dataDir() + "sharedfiles/company.dbf");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QFile f(t.dataDir() + "sharedfiles/company.dbf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), companyBefore);  // the second copy stored nothing

        first.kill();
        first.waitForFinished(30000);
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
