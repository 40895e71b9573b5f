// The real desktop opener, played by a script that records its arguments and fails or not.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include "platform/desktop/desktop.h"

class OpeningTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // An opener that writes its one argument to `args` and ends with `code`.
    QString opener(int code) const {
        // The exit code is part of the name, so openers with different codes can lie side by side
        // in the folder.
        const QString path = m_dir.filePath(QStringLiteral("opener%1").arg(code));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The first arg fills %1 with the path of the record, the second fills %2 with the exit
        // code; the shell's own %s is left alone. No newline is written, so the record equals the
        // argument byte for byte.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\nexit %2\n")
                    .arg(m_dir.filePath(QStringLiteral("args")))
                    .arg(code)
                    .toUtf8());
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QByteArray argsSeen() const {
        QFile f(m_dir.filePath(QStringLiteral("args")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Runs before each test row, so a record left by an earlier row cannot pass for this one's.
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("args"))); }

    void anOpenerThatFailsIsTold_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QString>("told");
        const QString folder = QDir::homePath();
        // The opener gets the address still encoded, with %20, while the user is told it with a
        // plain blank.
        QTest::newRow("web search") << QUrl("https://www.google.com/search?q=blue%20vase")
                                    << QByteArray("https://www.google.com/search?q=blue%20vase")
                                    << "The desktop could not open the address https://www.google.com/search?q=blue vase.";
        // A local folder reaches the opener as a plain path, not as a file address.
        QTest::newRow("folder") << QUrl::fromLocalFile(folder) << folder.toUtf8()
                                << "The desktop could not open the folder " + QDir::toNativeSeparators(folder) + ".";
    }
    void anOpenerThatFailsIsTold() {
        QFETCH(QUrl, url);
        QFETCH(QByteArray, argument);
        QFETCH(QString, told);
        hl::QtDesktop desktop(opener(4));
        QList<QUrl> failed;
        desktop.setFailureNotice([&failed](const QUrl& u) { failed << u; });
        QVERIFY(desktop.openUrl(url));  // taken; the failure comes when the opener ends
        // Waits while events are handled, as the notice arrives later.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
        QCOMPARE(failed.first(), url);
        QCOMPARE(argsSeen(), argument);
        QCOMPARE(hl::couldNotOpenText(failed.first()), told);
    }
};

QTEST_GUILESS_MAIN(OpeningTest)
#include "opening_test.moc"
