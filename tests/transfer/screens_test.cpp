// The transfer screens driven offscreen: their texts, which buttons are open when, and
// what a click runs.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "computers.h"
#include "support/fakeservices.h"
#include "transfer/copyfolders.h"
#include "transfer/createtransferset.h"
#include "transfer/creation.h"
#include "transfer/relinkimages.h"
#include "transfer/retrievetransferset.h"
#include "transfer/transfersets.h"

using namespace hl;
using namespace hl::transfer;

namespace {
// findChild() gives null when no child has this name and type, and the tests use the result at
// once. A renamed widget therefore ends the run instead of failing a check, so object names in the
// screens and here must change together.
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }
QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
// Searches the whole widget tree and takes in hidden labels too. A match proves that the screen
// holds the sentence, not that the user can see it at that moment.
QStringList labels(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, except init() and cleanup(), which it runs around
// every one of them. The dialogs ask and tell through the scripted ui of `pc`, so a test queues
// its answers with answer() or answerNo() and reads back what was shown.
class TransferScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempFolders> folders;
    // Lives in `folders`, while `services` is made from its ws, state and ui. Declared in that
    // order, the members would also be destroyed users first.
    std::unique_ptr<test::Computer> pc;
    std::unique_ptr<test::FakeScreenServices> services;

private slots:
    // Gives every test a fresh folder tree with the collection Sample open. If the program files
    // cannot be copied, QVERIFY leaves init() and Qt Test skips the test itself.
    void init() {
        folders = std::make_unique<test::TempFolders>();
        QVERIFY(folders->copyProgramFiles());
        pc = std::make_unique<test::Computer>(*folders, "pc");
        services = std::make_unique<test::FakeScreenServices>(pc->ws, pc->state, pc->ui);
    }
    // Runs after a failed test as well. The order is the reverse of init(), so nothing outlives
    // what it was built on.
    void cleanup() {
        services.reset();
        pc.reset();
        folders.reset();
    }

    void chooserOffersCreateAndRetrieve() {
        TransferSetsDialog d(*services);
        QCOMPARE(d.objectName(), QString("transferset"));
        QCOMPARE(d.windowTitle(), QString("Transfer Sets"));
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(labels(&d).contains("Creating a transfer set allows you to easily transfer collections from one computer "
                                    "to another.  Use the Create a Transfer Set button below to create a set or the "
                                    "Retrieve a Transfer set button to retrieve a set."));
        QCOMPARE(button(&d, "cmdCreate")->text(), QString("Create a Transfer Set"));
        QCOMPARE(button(&d, "cmdRetrieve")->text(), QString("Retrieve a Transfer Set"));
        d.show();
        // QDialog turns Escape into reject(). That matters here because the window flags above
        // offer no close button.
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void createScreenWaitsForAFolderThenMakesTheSet() {
        CreateTransferSetDialog d(*services);
        d.setNoteScale(0);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Create Collection Transfer Set"));
        QCOMPARE(box(&d, "txtZipFolder")->text(), kNoZipFolder);
        QCOMPARE(box(&d, "txtZipFolder")->toolTip(), QString("This is the folder you have selected"));
        QPushButton* create = button(&d, "cmdCreate");
        QVERIFY(!create->isEnabled());
        QCOMPARE(create->toolTip(), QString("Click here to create the transfer set files"));
        QCOMPARE(button(&d, "cmdLocation")->toolTip(),
                 QString("Click here to select the folder to save the transfer set files to"));
        auto* images = d.findChild<QCheckBox*>("chkImages");
        QCOMPARE(images->text(), QString("Include item images"));
        QVERIFY(!images->isChecked());
        // isHidden() asks about the label's own state. It stays true after d.show() only because
        // the label itself was hidden, not because its window was closed.
        QVERIFY(d.findChild<QLabel*>("lblCreating")->isHidden());
        QVERIFY(pc->ui.texts().isEmpty());

        // Answers go in before the click: the slot runs inside mouseClick(), so its question has
        // been asked and answered by the time the call returns.
        pc->ui.answer(QString());  // cancelled
        QTest::mouseClick(button(&d, "cmdLocation"), Qt::LeftButton);
        QCOMPARE(pc->ui.shown().last().title, QString("Select folder to copy appraisal to"));
        QCOMPARE(pc->ui.shown().last().text, QString("Locate the folder where you wish to create the appraisal transfer set"));
        QVERIFY(!create->isEnabled());
        const QString zips = folders->path("zips/");
        QDir().mkpath(zips);
        pc->ui.answer(zips);
        QTest::mouseClick(button(&d, "cmdLocation"), Qt::LeftButton);
        QCOMPARE(box(&d, "txtZipFolder")->text(), zips);
        QVERIFY(create->isEnabled());

        pc->ui.answerNo();  // do not open the folder
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // The screen uses today's date, so the expected name is worked out with the same function.
        // On 3 July 2024 it would be Sample-Appraisal-Transfer-Set-7-3-2024.zip.
        const QString zip = zips + setFileName("Sample", QDate::currentDate());
        // On failure this prints everything the user was told, which usually names the reason no
        // zip was made.
        QVERIFY2(QFileInfo(zip).isFile(), qPrintable(pc->ui.texts().join('\n')));
        QVERIFY(pc->ui.texts().contains("Transfer Set Zip Created!"));
        QVERIFY(pc->ws.isOpen("vaultix"));
        QCOMPARE(services->helpTopic, 0);  // offscreen windows are never active
    }

    void retrieveScreenNeedsAZip() {
        RetrieveTransferSetDialog d(*services);
        d.setNoteScale(0);
        d.show();
        QCOMPARE(d.objectName(), QString("retreivetransferset"));
        QCOMPARE(d.windowTitle(), QString("Retreive Collection Transfer Set"));
        QVERIFY(labels(&d).contains("<---Click here to locate the transfer set zip file"));
        QPushButton* retrieve = button(&d, "cmdRetrieve");
        QVERIFY(!retrieve->isEnabled());
        pc->ui.answer(QString());
        QTest::mouseClick(button(&d, "cmdLocate"), Qt::LeftButton);
        QCOMPARE(pc->ui.texts().last(), QString("No Transfer Set Zip File Selected.... try again"));
        QVERIFY(!retrieve->isEnabled());
        // No such file is made by this test. The screen takes the name and opens Retrieve all the
        // same, as the file is first looked at when Retrieve is clicked.
        pc->ui.answer(QString("/somewhere/set.zip"));
        QTest::mouseClick(button(&d, "cmdLocate"), Qt::LeftButton);
        QCOMPARE(pc->ui.shown().last().title, QString("Locate the folder containing the zip file"));
        QCOMPARE(pc->ui.shown().last().buttons.last(), QString("Select"));  // the picker's open button
        QCOMPARE(box(&d, "txtZipFile")->text(), QString("/somewhere/set.zip"));
        QVERIFY(retrieve->isEnabled());
        // A file that is no zip: refused, and the screen closes with the collection open.
        QTest::mouseClick(retrieve, Qt::LeftButton);
        QVERIFY(pc->ui.texts().last().contains("cannot be read as a zip file"));
        QVERIFY(!d.isVisible());
        QVERIFY(pc->ws.isOpen("vaultix"));
    }

    void relinkScreenGoesOnceAFolderIsChosen() {
        RelinkImagesDialog d(*services);
        d.setNoteScale(0);
        d.show();
        QCOMPARE(d.objectName(), QString("changeimagespath"));
        QCOMPARE(d.windowTitle(), QString("Relink Images"));
        QVERIFY(labels(&d).contains("It is strongly suggested to make a quick backup before running this program!"));
        QVERIFY(labels(&d).contains("New Folder Selected"));
        QPushButton* go = button(&d, "cmdGo");
        QVERIFY(!go->isEnabled());
        pc->ui.answer(QString());
        QTest::mouseClick(button(&d, "cmdSelect"), Qt::LeftButton);
        QCOMPARE(pc->ui.shown().last().title, QString("Select Folder where images for this collection are stored"));
        QVERIFY(!go->isEnabled());
        const QString sample = pc->folderOf("Sample");
        pc->ui.answer(sample);
        QTest::mouseClick(button(&d, "cmdSelect"), Qt::LeftButton);
        QCOMPARE(box(&d, "txtNewFolder")->text(), sample);
        QVERIFY(go->isEnabled());
        pc->ui.answerNo();  // no report
        QTest::mouseClick(go, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // filter() keeps the messages that contain the text, so a size of 1 means the run was
        // started once.
        QCOMPARE(pc->ui.texts().filter("Starting item images.....").size(), 1);
        QCOMPARE(pc->ui.texts().last(), QString("Relinking of all images complete....."));
    }

    void copyScreenNeedsBothFoldersAndRefusesACopyIntoItself() {
        CopyFoldersDialog d(*services);
        d.setNoteScale(0);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Copy folders "));
        QVERIFY(labels(&d).contains("This feature will copy all the files in the source folder to the target folder."));
        QPushButton* copy = button(&d, "cmdCopy");
        QVERIFY(!copy->isEnabled());
        const QString src = folders->path("src/"), dst = folders->path("dst/");
        QDir().mkpath(src);
        // The unnamed QFile creates an empty a.jpg and closes it at the end of the statement,
        // leaving one file to copy.
        QFile(src + "a.jpg").open(QIODevice::WriteOnly);
        pc->ui.answer(src);
        QTest::mouseClick(button(&d, "cmdSource"), Qt::LeftButton);
        QCOMPARE(pc->ui.shown().last().title, QString("Select Source Folder"));
        // The picker's answer ends in a slash and the screen keeps it without one, hence
        // chopped(1).
        QCOMPARE(d.sourceFolder(), src.chopped(1));
        QVERIFY(!copy->isEnabled());
        // A folder below the source is accepted as a choice and opens Copy. The refusal comes on
        // the click.
        pc->ui.answer(src + "inner/");
        QTest::mouseClick(button(&d, "cmdTarget"), Qt::LeftButton);
        QCOMPARE(pc->ui.shown().last().title, QString("Select Target Image Folder"));
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QVERIFY(pc->ui.texts().last().contains("lies inside the source folder"));
        // After this refusal the screen stays open so that another target can be chosen, unlike
        // the retrieve screen, which closes.
        QVERIFY(d.isVisible());
        // Cancelling the picker drops the target chosen before, so Copy closes again.
        pc->ui.answer(QString());
        QTest::mouseClick(button(&d, "cmdTarget"), Qt::LeftButton);
        QVERIFY(!copy->isEnabled());
        // The test names dst but never creates it, so the copy has to work without finding the
        // folder there.
        pc->ui.answer(dst);
        QTest::mouseClick(button(&d, "cmdTarget"), Qt::LeftButton);
        QTest::mouseClick(copy, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(QFileInfo(dst + "a.jpg").isFile());
        // mid() from size - 2 takes the last two messages, which also shows that nothing was said
        // after them. The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(pc->ui.texts().mid(pc->ui.texts().size() - 2),
                 (QStringList{"Starting copying...this may take a some time....", "Copying completed....."}));
    }
};

// Supplies main() with an application object. The .moc include after it is needed because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TransferScreens)
#include "screens_test.moc"
