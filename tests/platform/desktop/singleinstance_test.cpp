/*
 * Checks that one copy of the program runs per installation and desktop, by starting a small probe
 * program as real processes. The probe prints "first" or "second" after its claim and "raised"
 * when asked to come forward, and the tests read these words and its exit codes. A test waits for
 * the word "first" before it starts the next copy, since only then is the key known to be held.
 */
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>
#include "platform/desktop/singleinstance.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString probe() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/hl_instance_probe"); }
    // Twelve digits of a random id keep a run apart from other runs on the same machine, whose
    // copies could otherwise hold the key.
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
        // The probe ends with 3 when its claim is refused, which tells this case from a crash or a
        // missing argument.
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("second"));

        // The probe quits with 0 when it is raised. If the request were lost it would wait out its
        // 20 seconds and end with 4, so the 10 second limit here fails first.
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("raised"));
    }

    void keyIsPerDesktop() {
        const QString dir = QStringLiteral("/opt/heirloft");
        QCOMPARE(hl::SingleInstance::keyFor(dir, ":13"), hl::SingleInstance::keyFor(dir, ":13"));
        QVERIFY(hl::SingleInstance::keyFor(dir, ":13") != hl::SingleInstance::keyFor(dir, ":14"));
        QVERIFY(hl::SingleInstance::keyFor(dir, ":13") != hl::SingleInstance::keyFor(dir, "wayland-0"));
    }

    void desktopName_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("desktop");
        QTest::newRow("display") << ":13" << "" << ":13";
        // The screen number after the display is cut off, as the screens of one display are one
        // desktop: ":13.1" becomes ":13". In the remote name the dot before the colon belongs to
        // the host and stays.
        QTest::newRow("screen of a display") << ":13.1" << "" << ":13";
        QTest::newRow("remote display") << "host.example:10.0" << "" << "host.example:10";
        // An empty DISPLAY counts as no display, so the Wayland name is used; where both are
        // given, DISPLAY wins.
        QTest::newRow("wayland") << "" << "wayland-1" << "wayland-1";
        QTest::newRow("display before wayland") << ":2" << "wayland-1" << ":2";
        QTest::newRow("none") << "" << "" << "";
    }
    void desktopName() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, desktop);
        const QByteArray oldDisplay = qgetenv("DISPLAY"), oldWayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", display.toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", wayland.toLocal8Bit());
        const QString got = hl::SingleInstance::desktopName();
        // The environment is put back before the comparison, because a failing QCOMPARE leaves the
        // function at once and later tests would inherit the changed values.
        qputenv("DISPLAY", oldDisplay);
        qputenv("WAYLAND_DISPLAY", oldWayland);
        QCOMPARE(got, desktop);
    }

    // Real processes of one installation: a start on another desktop runs beside the first;
    // a start on the first one's desktop brings it forward and ends.
    void oneCopyPerDesktop() {
        // The test creates nothing at this path; it serves as the text from which the probes
        // derive their key.
        const QString program = QDir::temp().filePath(QStringLiteral("hltest-program-") +
                                                      QUuid::createUuid().toString(QUuid::Id128).left(12));
        const auto onDisplay = [](QProcess& p, const char* display) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
            // With the Wayland name gone, DISPLAY alone decides the desktop, whatever session the
            // tests run in. The displays need not exist, as the probe opens no window.
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            p.setProcessEnvironment(env);
        };
        QProcess first, other, again;
        onDisplay(first, ":71");
        first.start(probe(), {QStringLiteral("--program"), program});
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("first"));

        onDisplay(other, ":72");
        other.start(probe(), {QStringLiteral("--program"), program});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("first"));  // runs: a desktop of its own

        // Screen 0 of display :71 is the same desktop as :71, so this start must meet the first
        // copy although the text differs.
        onDisplay(again, ":71.0");
        again.start(probe(), {QStringLiteral("--program"), program});
        QVERIFY(again.waitForFinished(10000));
        QCOMPARE(again.exitCode(), 3);
        QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("second"));
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("raised"));

        QCOMPARE(other.state(), QProcess::Running);  // not asked to come forward
        // Nobody raises this copy, so it would otherwise run on until its own time limit.
        other.kill();
        other.waitForFinished(5000);
    }

    // A copy that died leaves its lock and socket behind; the next start is first again.
    void deadCopyDoesNotBlock() {
        const QString key = uniqueKey();
        QProcess first;
        first.start(probe(), {key});
        QVERIFY(first.waitForReadyRead(10000));
        // On Unix this is SIGKILL, which gives the probe no chance to clean up after itself.
        first.kill();
        QVERIFY(first.waitForFinished(30000));
        // The new claim is made in the test's own process, after the wait above has made sure that
        // the old one is gone.
        hl::SingleInstance again(key);
        QVERIFY(again.claim());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
