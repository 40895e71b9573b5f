/*
 * Checks how a topic number becomes a help page, and that opening help shows the page of the
 * current topic in a visible window.
 */
#include <QFile>
#include <QTest>
#include <QWidget>
#include "platform/desktop/help.h"
#include "support/tempfolders.h"

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheTopicPageOrTheIndex() {
        hl::test::TempFolders t;
        // Only these two pages exist, so topic 1234, which has no page, and topic 0 both fall back
        // to the index.
        for (const char* name : {"index.html", "4700.html"}) {
            QFile f(t.path(QStringLiteral("help/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body><h1>page</h1></body></html>");
        }
        hl::Help help(t.path("help"));
        QCOMPARE(help.pageFor(4700), t.path("help/4700.html"));
        QCOMPARE(help.pageFor(1234), t.path("help/index.html"));
        QCOMPARE(help.pageFor(0), t.path("help/index.html"));
        help.setTopic(4700);
        help.openCurrent();
        QVERIFY(help.window() && help.window()->isVisible());
        QCOMPARE(help.shownPage(), t.path("help/4700.html"));
        help.clearTopic();
        // The window is already open here; the same call must move it to the index.
        help.openCurrent();
        QCOMPARE(help.shownPage(), t.path("help/index.html"));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
