/*
 * Tests the Images page inside a real item screen, with its eight picture slots, the image folder,
 * the link check and the viewer. Before each test init() builds a screen with the page installed,
 * and cleanup() destroys it. The tests put picture paths straight into the current item's image1
 * to image8 fields, call refreshPictures() where the page has to show them, and then look at the
 * slots' widgets or at the table.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "items/imagestab.h"
#include "items/picturebox.h"
#include "items/imagelinks.h"
#include "items/tabscreen.h"

using namespace hl;

class ImagesTabTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TabScreen> t;
    // Borrowed from the screen that `t` holds: valid from init() until cleanup(), and not to be
    // deleted here.
    ImagesTab* tab = nullptr;

    // Writes a small blue PNG into the test's temporary folder and returns its path. It reads `t`,
    // so it can be called only after init().
    QString picture(const QString& name) {
        const QString p = t->c.tmp.path("pics/" + name);
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(p, "PNG");
        return p;
    }

private slots:
    // Qt Test calls this before each test function, and a failed check here keeps that function
    // from running.
    void init() {
        t = std::make_unique<test::TabScreen>([](ItemScreen& s, ScreenServices& services) {
            s.installItemPage(ItemTab::Images, new ImagesTab(&s, services));
        });
        QVERIFY(t->c.ok);
        tab = t->page<ImagesTab>("pgImages");
        QVERIFY(tab);
    }
    // Destroys the old screen before the next init(). Without this, make_unique would build the
    // new screen while the old one still existed.
    void cleanup() { t.reset(); }

    // Every slot is the same control, carrying its own names and captions.
    void slotNamesAndCaptions() {
        const QStringList adds = {"Command8", "Command9", "Command14", "Command15", "Command16", "Command17", "Command18", "Command19"};
        const QStringList edits = {"Command4", "Command5", "Command6", "Command1", "Command2", "Command3", "Command11", "Command12"};
        const QStringList dels = {"Command20", "Command21", "Command22", "cmdDelete4", "cmdDelete5", "cmdDelete6", "cmdDelete7", "cmdDelete8"};
        // Slots count from 1 and the lists from 0, hence n - 1: slot 4 has Command15, Command1 and
        // cmdDelete4. The rotate buttons follow a plain sequence, Command23 for slot 1 to
        // Command30 for slot 8.
        for (int n = 1; n <= 8; ++n) {
            PictureSlot* s = tab->pictureSlot(n);
            QCOMPARE(s->picture()->objectName(), QString("Image%1").arg(n));
            QCOMPARE(s->notice()->objectName(), QString("Text%1").arg(n));
            QCOMPARE(s->addButton()->objectName(), adds[n - 1]);
            QCOMPARE(s->editButton()->objectName(), edits[n - 1]);
            QCOMPARE(s->deleteButton()->objectName(), dels[n - 1]);
            QCOMPARE(s->rotateButton()->objectName(), QString("Command%1").arg(22 + n));
            QCOMPARE(s->addButton()->text(), n == 8 ? QString("Add Picture 8") : QString());
            QCOMPARE(s->editButton()->text(), n == 8 ? QString("Edit") : QString());
            QCOMPARE(s->deleteButton()->text(), n == 8 ? QString("Delete Picture 8") : QString());
            QCOMPARE(s->addButton()->toolTip(), QString("Add an image"));
            QCOMPARE(s->rotateButton()->toolTip(), QString("Rotate Image"));
        }
    }

    // The drop-here picture of the empty slots is read once, not once per slot and refresh.
    void dropHerePictureIsReadOnce() {
        PictureBox::setDropHereFile(picture("drophere.png"));
        PictureCache cache;
        PictureBox a(&cache), b(&cache);
        a.resize(120, 90);
        b.resize(120, 90);
        a.showDropHere();
        b.showDropHere();
        a.showDropHere();
        // The file is set for the whole class, not for one box, so it is put back before the
        // checks: a failing QCOMPARE returns at once and would leave it set for later tests.
        PictureBox::setDropHereFile(QString());
        QCOMPARE(cache.size(), 1);
        QVERIFY(a.showsDropHere() && b.showsDropHere());
    }

    // A moved picture file: slot 1 points to View Links, slots 2 to 8 to the add button.
    void missingPictureNotices() {
        WorkArea& v = t->v();
        const QString gone = t->c.tmp.root() + "/gone.png";
        const QString there = picture("there.png");
        // No file is ever made at `gone`, so all eight links are broken until slot 5 gets a real
        // picture. That slot shows that each one is judged by its own file.
        for (int n = 1; n <= 8; ++n) v.put(QString("image%1").arg(n), gone);
        v.put("image5", there);
        t->s->refreshPictures();
        const QString first = "There is an image linked but the image file cannot be found on your system.  ";
        for (int n = 1; n <= 8; ++n) {
            PictureSlot* s = tab->pictureSlot(n);
            if (n == 5) {
                QVERIFY(s->picture()->isVisible() && !s->notice()->isVisible());
                continue;
            }
            QVERIFY(!s->picture()->isVisible());
            QVERIFY(s->notice()->isVisible());
            QCOMPARE(s->notice()->toPlainText(), n == 1 ? first + "Click on the View Links button to correct."
                                                        : first + "Click on the Add Picture button below to correct");
            QCOMPARE(s->notice()->toolTip(), QString("Click on picture to view in a larger screen"));
        }
        // Once the link is good again, a refresh must bring the picture back and hide the notice.
        v.put("image2", there);
        t->s->refreshPictures();
        QVERIFY(tab->pictureSlot(2)->picture()->isVisible() && !tab->pictureSlot(2)->notice()->isVisible());
    }

    void setFolderAndCancel() {
        WorkArea& cfg = t->c.ws["config"];
        const QString folder = t->c.tmp.path("pics/");
        // The scripted answer is given before the click, since the folder question is asked and
        // answered inside it.
        t->c.ui.answer(folder);
        tab->findChild<QPushButton*>("Command13")->click();
        QCOMPARE(t->c.ui.last().title, QString("Select Image Folder"));
        QCOMPARE(cfg.trimmed("img_loc"), folder);
        QCOMPARE(tab->folderBox()->text(), folder);
        // No answer is waiting this time. Cancelling does not keep the old folder: the stored
        // setting and the box are both emptied.
        tab->findChild<QPushButton*>("Command13")->click();  // cancelled
        QCOMPARE(cfg.trimmed("img_loc"), QString());
        QCOMPARE(tab->folderBox()->text(), QString());
    }

    void viewLinksOpensTheCheckOnTheItem() {
        const QString there = picture("one.png");
        t->v().put("image1", there);
        QString title, path;
        // Queued before the click and run by the dialog's own event loop while the click is still
        // waiting. accept() ends that loop. The values are copied out and compared afterwards,
        // because a failed check in the lambda leaves only the lambda.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<ImageLinksDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            title = d->windowTitle();
            path = d->pathBox(1)->text();
            d->accept();
        });
        tab->findChild<QPushButton*>("Command10")->click();
        QCOMPARE(title, QString("Image Links"));
        QCOMPARE(path, there);
        // The item table must still be the selected work area after the dialog has closed.
        QCOMPARE(t->c.ws.selected(), QString("vaultix"));
    }

    void clickOpensTheViewerAndDeleteEmptiesTheSlot() {
        const QString there = picture("three.png");
        t->v().put("image3", there);
        t->s->refreshPictures();
        QTest::mouseClick(tab->pictureSlot(3)->picture(), Qt::LeftButton);
        QCOMPARE(t->viewed, QStringList{there});
        tab->pictureSlot(3)->deleteButton()->click();
        QCOMPARE(t->v().trimmed("image3"), QString());
        // Deleting a picture empties the item's link only; the file itself stays on disk.
        QVERIFY(QFileInfo::exists(there));
    }
};

QTEST_MAIN(ImagesTabTest)
#include "imagestab_test.moc"
