#include <QProcess>
#include <QTest>
#include <QUuid>
#include "platform/desktop/singleinstance.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString probe() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/hl_instance_probe"); }
    static QString uniqueKey() { return QStringLiteral("hltest-") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

private slots:
    void keyIsPerInstallation() {
        const QString a = hl::SingleInstance::keyFor(QStringLiteral("/opt/heirloft"));
        QCOMPARE(a, hl::SingleInstance::keyFor(QStringLiteral("/opt/heirloft")));
        QVERIFY(a != hl::SingleInstance::keyFor(QStringLiteral("/opt/heirloft2")));
        QVERIFY(a.size() < 80);
    }

    // Two real processes: the second asks the first to come forward and ends at once.
    void secondCopyRaisesFirstAndEnds() {
        const QString key = uniqueKey();
        QProcess first;
        first.start(probe(), {key});
        QVERIFY(first.waitForStarted());
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("first"));

        QProcess second;
        second.start(probe(), {key});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("second"));

        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("raised"));
    }

    // A copy that died leaves its lock and socket behind; the next start is first again.
    void deadCopyDoesNotBlock() {
        const QString key = uniqueKey();
        QProcess first;
        first.start(probe(), {key});
        QVERIFY(first.waitForReadyRead(10000));
        first.kill();
        QVERIFY(first.waitForFinished(30000));
        hl::SingleInstance again(key);
        QVERIFY(again.claim());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
