// The image browser and the slideshow on the main window of the Sample collection, with the
// tools the pictures' install puts in, driven offscreen.
#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include "items/toolscreen.h"
#include "pictures/imagebrowser.h"
#include "pictures/imageframe.h"
#include "pictures/install.h"
#include "pictures/slideshow.h"

using namespace hl;

namespace {
// Passes the pictures' installer to the base class, so a test has the tools in place as soon as it
// constructs this.
struct Screen : test::ToolsOnScreen {
    Screen() : ToolsOnScreen(installPicturesOn) {}
};
} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void theToolsAreEnabled() {
        Screen t;
        QVERIFY(t.c.ok);
        for (const char* b : {"cmdBrowseImages", "cmdSlideshow"}) QVERIFY2(t.tool(b)->isEnabled(), b);
    }

    void imageBrowserShowsEachSlot() {
        Screen t;
        QVERIFY(t.c.ok);
        const QString lamp = t.c.st.datafolder + "sample/lamp1.jpg";
        QVERIFY(QFileInfo(lamp).isFile());
        // Standing on the last item makes "Next Item" run out of rows below, and lets the lamp
        // path in slot 6 identify this item later.
        t.v().goBottom();
        t.v().put("image6", lamp);
        t.v().put("image8", "/nowhere/gone.jpg");
        // Collects the paths that the browser hands to its view callback. Declared before the
        // browser, since the lambda holds it by reference.
        QStringList viewed;
        ImageBrowser b(t.services, [&](const QString& p) { viewed << p; }, t.s);
        b.show();
        QCOMPARE(b.windowTitle(), QString("Browse Items with Images"));
        QCOMPARE(b.frame(6)->path(), lamp);
        // The path is there at once but the picture arrives later from the loader, so this check
        // polls.
        QTRY_VERIFY(!b.frame(6)->image().isNull());
        QCOMPARE(b.frame(7)->path(), QString());
        QVERIFY(b.frame(8)->isMissing());
        QTest::mouseClick(b.frame(6), Qt::LeftButton);
        QCOMPARE(viewed, QStringList{lamp});
        // On the last item "Next Item" stays there and says so.
        b.findChild<QPushButton*>("cmdNext")->click();
        // value(0) yields an empty string when no message was shown, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(t.c.ui.texts().value(0), QString("You are on the last item..."));
        QCOMPARE(b.frame(6)->path(), lamp);
        // First: at the first item one "Previous Item" stays, the second goes to the last.
        b.findChild<QPushButton*>("cmdFirst")->click();
        const QString first = t.v().trimmed("name");
        b.findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(t.v().trimmed("name"), first);
        // Frame 6 showing the lamp again proves that the step wrapped round to the last item.
        b.findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(b.frame(6)->path(), lamp);
        // Lets pending loads finish before the browser and the screen go out of scope.
        b.loader()->wait();
    }

    void slideshowSteps() {
        Screen t;
        QVERIFY(t.c.ok);
        t.v().goTop();
        t.v().put("image7", t.c.st.datafolder + "sample/lamp2.jpg");
        // Slot 8 is emptied so that the last step has no picture to show.
        t.v().put("image8", "");
        auto* show = new Slideshow(t.services);
        show->show();
        QCOMPARE(show->windowTitle(), QString("Heirloft Item  Image Slideshow"));
        QCOMPARE(show->numberBox()->text(), QString("1"));
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        // From image 1, six clicks reach 7. click() does nothing on a disabled button, so the
        // count also proves that Next stayed enabled on the way.
        for (int i = 0; i < 6; ++i) show->button("Next Image of this Item")->click();
        QCOMPARE(show->imageNumber(), 7);
        QVERIFY(show->pictureArea()->isVisible());
        QCOMPARE(show->pathBox()->text(), t.c.st.datafolder + "sample/lamp2.jpg");
        show->button("Next Image of this Item")->click();
        QVERIFY(show->noImageLabel()->isVisible());
        QCOMPARE(show->noImageLabel()->text(), QString("No Image Available"));
        QVERIFY(!show->button("Next Image of this Item")->isEnabled());
        // Changing the item starts again at image 1. The name is compared with the table's current
        // row, which the slideshow moves along.
        show->button("Next Item")->click();
        QCOMPARE(show->numberBox()->text(), QString("1"));
        QCOMPARE(show->findChild<QLineEdit*>("txtName")->text(), t.v().trimmed("name"));
        QVERIFY(!show->button("Previous Image of this Item")->isEnabled());
        // The wait comes before the close, because the slideshow is not touched after that click.
        show->loader()->wait();
        show->button("Close Slideshow")->click();
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
