// The small browser window in a real window (its own display): its title and controls,
// navigate on a local file, the address box, Back, and its help topic.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>
#include "pictures/webviewer.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"
#include "support/tempfolders.h"
#include "tables/state.h"

using namespace hl;

namespace {
// The title is also the body text, so a later check of the browser's title tells which page is
// showing. The file is closed when f goes out of scope, so its text is written out before the path
// is used.
QString page(const test::TempFolders& folders, const QString& name, const QString& title) {
    const QString path = folders.path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("<html><head><title>%1</title></head><body><p>%1</p></body></html>").arg(title).toUtf8());
    return path;
}
// go() has only to start the load. wait() then runs the event loop until loadFinished arrives, for
// 60 seconds at most, and the signal's bool argument tells a page that loaded from one that
// failed.
bool loaded(QWebEngineView* view, const std::function<void()>& go) {
    QSignalSpy done(view, &QWebEngineView::loadFinished);
    go();
    return done.wait(60000) && done.last().value(0).toBool();
}
} // namespace

class WebViewerTest : public QObject {
    Q_OBJECT
private slots:
    void navigateOpensALocalFileInTheWindow() {
        test::TempFolders folders;
        Workspace ws;
        State state;
        ScriptedUi ui;
        test::FakeScreenServices services(ws, state, ui);
        auto* viewer = new WebViewer(services);
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCOMPARE(viewer->objectName(), QStringLiteral("webviewer"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Heirloft Web Browser"));
        QVERIFY(!(viewer->windowFlags() & Qt::WindowCloseButtonHint));
        QStringList buttons;
        for (const char* name : {"cmdBack", "cmdForward", "cmdHome", "cmdClose"})
            buttons << viewer->findChild<QPushButton*>(QString::fromLatin1(name))->text();
        QCOMPARE(buttons, (QStringList{"&Back", "&Forward", "&Home", "Close"}));
        QCOMPARE(viewer->addressBox()->accessibleName(), QStringLiteral("Address"));
        auto* what = viewer->findChild<QLabel*>(QStringLiteral("lblWhat"));
        QCOMPARE(what->accessibleName(), QStringLiteral("What is the Web Browser?"));
        QCOMPARE(what->cursor().shape(), Qt::PointingHandCursor);
        // The topic is set while the window is open and must be back at 0 once it has closed, as
        // the last check shows.
        QCOMPARE(services.helpTopic, 6600);

        const QString first = page(folders, "first.html", "Blue vase");
        QVERIFY(loaded(viewer->browser(), [&] { viewer->navigate(QUrl::fromLocalFile(first).toString()); }));
        QCOMPARE(viewer->browser()->title(), QStringLiteral("Blue vase"));
        QCOMPARE(viewer->browser()->url(), QUrl::fromLocalFile(first));

        // An address typed and entered opens through navigate; Back goes to the page before.
        const QString second = page(folders, "second.html", "Oak table");
        // The text is a plain path, not a file address as in the first load, so the viewer has to
        // turn it into one.
        QVERIFY(loaded(viewer->browser(), [&] {
            viewer->addressBox()->setFocus();
            viewer->addressBox()->setText(second);
            QTest::keyClick(viewer->addressBox(), Qt::Key_Return);
        }));
        QCOMPARE(viewer->browser()->title(), QStringLiteral("Oak table"));
        QVERIFY(loaded(viewer->browser(), [&] { viewer->findChild<QPushButton*>("cmdBack")->click(); }));
        QCOMPARE(viewer->browser()->title(), QStringLiteral("Blue vase"));

        // Emitting the label's signal stands in for a click on its link. The list must then hold
        // this one topic.
        emit what->linkActivated("#");
        QCOMPARE(services.helpOpened, QList<int>{6600});
        // A QPointer turns null when its object is destroyed. The window may be deleted from the
        // event loop after the click, so the check is repeated while events run.
        QPointer<WebViewer> gone = viewer;
        viewer->findChild<QPushButton*>("cmdClose")->click();
        QTRY_VERIFY(!gone);
        QCOMPARE(services.helpTopic, 0);
    }
};

int main(int argc, char** argv) {
    // This comes before the QApplication, because Qt WebEngine needs settings such as shared
    // OpenGL contexts in place before the application object is built.
    prepareWebBrowser();
    QApplication app(argc, argv);
    WebViewerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webviewer_test.moc"
