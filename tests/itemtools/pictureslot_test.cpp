/*
 * Checks the picture slot widget and the functions that pick a dropped file and rotate a picture
 * on disk. A data table pins the object names and captions of the eight slots, while the other
 * tests switch the path a slot shows, hand it drop data or turn real image files. Tests that need
 * files make their own temporary folders. The test pictures have one red corner, so their
 * orientation can be read back after turning.
 */
#include <QImageReader>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include "itemtools/picturebox.h"
#include "itemtools/pictureslot.h"
#include "support/tempfolders.h"

class PictureSlotTest : public QObject {
    Q_OBJECT
    static QString makePicture(const hl::test::TempFolders& f, const QString& name, int w, int h) {
        const QString p = f.path(name);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < 8; ++y)  // marks the top left corner
            for (int x = 0; x < 8; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
        // The suffix decides the format, in either case: photo.jpg is written as a real JPEG and
        // other names as PNG. The rotation test needs that JPEG start to see the format change.
        img.save(p, "JPG" == QFileInfo(name).suffix().toUpper() ? "JPG" : "PNG");
        return p;
    }

private slots:
    // Each names list holds the picture, the notice and then the add, edit, delete and rotate
    // buttons; captions holds just the four buttons in that order. The names follow no single
    // pattern, for instance Command22 deletes in slot 3 but cmdDelete4 in slot 4, so they are
    // written out in full.
    void namesCaptionsAndNotices_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        // Slots 1 to 7 have buttons without text, which leaves the tooltips to tell them apart.
        const QStringList none = {"", "", "", ""};
        QTest::newRow("1") << 1 << QStringList{"Image1", "Text1", "Command8", "Command4", "Command20", "Command23"} << none;
        QTest::newRow("2") << 2 << QStringList{"Image2", "Text2", "Command9", "Command5", "Command21", "Command24"} << none;
        QTest::newRow("3") << 3 << QStringList{"Image3", "Text3", "Command14", "Command6", "Command22", "Command25"} << none;
        QTest::newRow("4") << 4 << QStringList{"Image4", "Text4", "Command15", "Command1", "cmdDelete4", "Command26"} << none;
        QTest::newRow("5") << 5 << QStringList{"Image5", "Text5", "Command16", "Command2", "cmdDelete5", "Command27"} << none;
        QTest::newRow("6") << 6 << QStringList{"Image6", "Text6", "Command17", "Command3", "cmdDelete6", "Command28"} << none;
        QTest::newRow("7") << 7 << QStringList{"Image7", "Text7", "Command18", "Command11", "cmdDelete7", "Command29"} << none;
        QTest::newRow("8") << 8 << QStringList{"Image8", "Text8", "Command19", "Command12", "cmdDelete8", "Command30"}
                           << QStringList{"Add Picture 8", "Edit", "Delete Picture 8", ""};
    }
    void namesCaptionsAndNotices() {
        QFETCH(int, slot);
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        hl::PictureSlot s(slot);
        QCOMPARE(s.picture()->objectName(), names[0]);
        QCOMPARE(s.notice()->objectName(), names[1]);
        const QList<QPushButton*> buttons = {s.addButton(), s.editButton(), s.deleteButton(), s.rotateButton()};
        const QStringList tips = {"Add an image", "Click here to edit this image", "Delete this image", "Rotate Image"};
        for (int i = 0; i < 4; ++i) {
            // The first two names belong to the picture and the notice, so button 0 is compared
            // with names[2].
            QCOMPARE(buttons[i]->objectName(), names[i + 2]);
            QCOMPARE(buttons[i]->text(), captions[i]);
            QCOMPARE(buttons[i]->toolTip(), tips[i]);
        }
        const QString first = "There is an image linked but the image file cannot be found on your system.  ";
        // Slot 1 sends the user to the View Links button, the other slots to their Add Picture
        // button.
        QCOMPARE(s.notice()->toPlainText(),
                 slot == 1 ? first + "Click on the View Links button to correct."
                           : first + "Click on the Add Picture button below to correct");
        QCOMPARE(s.notice()->toolTip(), QString("Click on picture to view in a larger screen"));
        QVERIFY(s.notice()->isReadOnly());
    }

    void showingASlot() {
        hl::test::TempFolders f;
        const QString pic = makePicture(f, "a.png", 30, 20);
        hl::PictureSlot s(2);
        // isVisible is true only when the parent is shown as well, so without this every
        // visibility check below would see false.
        s.show();
        // An empty path means an empty slot, not a missing file, so the picture area stays and no
        // notice appears.
        s.showPath("");
        QVERIFY(s.picture()->isVisible() && !s.notice()->isVisible());
        s.showPath(pic);
        QVERIFY(s.picture()->isVisible() && s.picture()->hasPicture() && !s.notice()->isVisible());
        s.showPath(f.root() + "/moved-away.png");
        QVERIFY(!s.picture()->isVisible() && s.notice()->isVisible());
        // Going back to a good path must hide the notice again, so the missing state does not
        // stick.
        s.showPath(pic);
        QVERIFY(s.picture()->isVisible() && !s.notice()->isVisible());
    }

    void droppedFiles() {
        hl::test::TempFolders f;
        // The files behind these addresses are never created, so the checks that use them depend
        // on the names alone.
        const auto url = [&](const QString& n) { return QUrl::fromLocalFile(f.root() + "/" + n); };
        QCOMPARE(hl::droppedPicture({url("one.png"), url("two.png"), url("three.png")}), f.root() + "/one.png");
        QCOMPARE(hl::droppedPicture({url("PHOTO.JPG")}), f.root() + "/PHOTO.JPG");
        // Only the first file counts: two.png is not used in place of the text file before it.
        QCOMPARE(hl::droppedPicture({url("notes.txt"), url("two.png")}), QString());
        // A picture suffix is not enough, as the address must also be that of a local file.
        QCOMPARE(hl::droppedPicture({QUrl("http://example.com/a.png")}), QString());
        QCOMPARE(hl::droppedPicture({}), QString());
        for (const char* ok : {"a.gif", "a.tif", "a.tiff", "a.jpeg", "a.jfif", "a.dib", "a.exif", "a.jpe", "a.emf", "a.bmp"})
            QVERIFY2(hl::isPictureFileName(ok), ok);

        // A drop on the picture hands over the first file only.
        hl::PictureSlot s(4);
        // The spy has to be connected before the drop, as it records only signals sent after that.
        QSignalSpy dropped(&s, &hl::PictureSlot::filesDropped);
        QMimeData data;
        data.setUrls({url("first.jpg"), url("second.jpg"), url("third.jpg")});
        QVERIFY(s.dropData(&data));
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first().first().toString(), f.root() + "/first.jpg");
        QMimeData text;
        text.setText("not files");
        // Data without file addresses is refused and sends no signal, so the count stays at one.
        QVERIFY(!s.dropData(&text));
        QCOMPARE(dropped.size(), 1);
    }

    // Four turns give the first orientation again, stored as PNG data under the old name.
    void rotating() {
        hl::test::TempFolders f;
        const QString p = makePicture(f, "photo.jpg", 30, 20);
        QCOMPARE(hl::rotatePictureFile(p), hl::RotateResult::Rotated);
        QImage once(p);
        // A quarter turn swaps the sides, from 30 x 20 to 20 x 30.
        QCOMPARE(once.size(), QSize(20, 30));
        // The reader finds PNG data although the name still ends in .jpg.
        QCOMPARE(QImageReader(p).format(), QByteArray("png"));
        for (int i = 0; i < 3; ++i) QCOMPARE(hl::rotatePictureFile(p), hl::RotateResult::Rotated);
        QImage back(p);
        // Two turns would give this size too, so the pixel checks below are needed to prove a full
        // circle.
        QCOMPARE(back.size(), QSize(30, 20));
        // Pixel (2, 2) lies in the red corner. White is also high in red, so the low green value
        // is what tells them apart, and the wide limits allow for JPEG loss.
        QVERIFY(qRed(back.pixel(2, 2)) > 200 && qGreen(back.pixel(2, 2)) < 80);
        QVERIFY(qGreen(back.pixel(25, 15)) > 200);

        // A path of blanks counts as no picture at all, which is a different result from a file
        // that is not there.
        QCOMPARE(hl::rotatePictureFile("  "), hl::RotateResult::NoImage);
        QCOMPARE(hl::rotatePictureFile(f.root() + "/gone.png"), hl::RotateResult::NotFound);
        QFile junk(f.path("junk.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        // Closing writes the buffered bytes to disk before the file is read by name.
        junk.close();
        QCOMPARE(hl::rotatePictureFile(junk.fileName()), hl::RotateResult::Unreadable);
        QFile check(junk.fileName());
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("not a picture"));  // left as it was
    }
};

QTEST_MAIN(PictureSlotTest)
#include "pictureslot_test.moc"
