#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "items/itemtables.h"
#include "itemtabs/longtexteditor.h"
#include "items/picturebox.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"

class LongTextEditorTest : public QObject {
    Q_OBJECT
    const QString kNotice = "There is an image linked but the image file cannot be found on your system.  "
                            "Click on the Add Picture button below to correct";

    // Looks through the top-level windows because run does not hand the editor out. Hidden editors
    // are passed over, so null means that none is open on screen.
    static hl::LongTextEditor* openEditor() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<hl::LongTextEditor*>(w); e && e->isVisible()) return e;
        return nullptr;
    }
    // Runs `inside` on the editor once it is open modally; the editor is closed
    // afterwards whatever `inside` did, so a failed check cannot hang the test.
    static void whenOpen(std::function<void(hl::LongTextEditor*)> inside) {
        // The timer fires inside the editor's own event loop. It keeps a copy of `inside`, since
        // whenOpen has returned by then.
        QTimer::singleShot(0, [inside] {
            hl::LongTextEditor* e = openEditor();
            QVERIFY(e);
            // Key presses and the focus check depend on the window being active, so the checks
            // wait for that.
            QVERIFY(QTest::qWaitForWindowActive(e));
            inside(e);
            if (e->isVisible()) e->done(QDialog::Rejected);
        });
    }

private slots:
    void theFamily_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::newRow("editmemo1") << "editmemo1" << "memo1" << "Item Long Description";
        // The program name and the field are not always alike: editcondmemo edits conditmemo.
        QTest::newRow("editcondmemo") << "editcondmemo" << "conditmemo" << "Item Condition";
        QTest::newRow("editprovmemo") << "editprovmemo" << "provenance" << "Item Provenance";
    }
    // Each editor edits its field, heads itself with its title, and Esc keeps what was
    // typed (a line break stored as a lone carriage return, a Tab as a tab character).
    void theFamily() {
        QFETCH(QString, program);
        QFETCH(QString, field);
        QFETCH(QString, title);
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        // The stored lone carriage return must appear as a line break in the box, where Qt reports
        // it as "\n".
        v.put(field, "old\rtext");
        hl::ScriptedUi ui;
        QString seenTitle, seenHeading, seenText;
        whenOpen([&](hl::LongTextEditor* e) {
            seenTitle = e->windowTitle();
            seenHeading = e->findChild<QLabel*>("lblHeading")->text();
            seenText = e->editBox()->toPlainText();
            QVERIFY(!(e->windowFlags() & Qt::WindowCloseButtonHint));
            // Drawn "Save & Close": the ampersand is escaped, no hot key is made of it.
            const QString saveText = e->findChild<QPushButton*>("cmdSaveClose")->text();
            QCOMPARE(saveText, QString("Save && Close"));
            QVERIFY(QKeySequence::mnemonic(saveText).isEmpty());
            QCOMPARE(e->findChild<QPushButton*>("cmdSaveClose")->toolTip(),
                     QString("Click here to save and close this screen"));
            QCOMPARE(e->findChild<QPushButton*>("cmdSpellCheck")->toolTip(),
                     QString("Click here to spell check this description"));
            // The cursor goes to the end first, so that the new text follows the stored text.
            // Return, "more" and Tab then turn "old\rtext" into "old\rtext\rmore\t".
            e->editBox()->moveCursor(QTextCursor::End);
            QTest::keyClick(e->editBox(), Qt::Key_Return);
            QTest::keyClicks(e->editBox(), "more");
            QTest::keyClick(e->editBox(), Qt::Key_Tab);
            // Tab has to type a character here and not move on to the next widget, so the focus
            // must still be in the box.
            QCOMPARE(QApplication::focusWidget(), e->editBox());
            QTest::keyClick(e->editBox(), Qt::Key_Escape);
        });
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::LongTextEditor::run(services, program);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenHeading, title);
        QCOMPARE(seenText, QString("old\ntext"));
        // Read straight from the table after Esc: both line breaks are lone carriage returns
        // again, and the Tab was kept.
        QCOMPARE(v.text(field), QString("old\rtext\rmore\t"));
        QVERIFY(!openEditor());
    }

    // edituserdef edits the field it is named, and its spell check checks that field;
    // the corrected text shows at once.
    void userDefinedFieldSeven() {
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        v.put("userdef07", "teh box");
        // A neighbouring field with known text shows whether the editor writes outside the field
        // it was given.
        v.put("userdef01", "untouched");
        hl::ScriptedUi ui;
        QStringList spelled;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        // This spell check changes the table, not the box, so the corrected text can appear in the
        // editor only if the editor reads the field again afterwards.
        services.spellCheck = [&](const QString& f) {
            spelled << f;
            v.put(f, QString("the box, corrected"));
        };
        QString shown, title;
        bool heading = true;
        whenOpen([&](hl::LongTextEditor* e) {
            title = e->windowTitle();
            heading = e->findChild<QLabel*>("lblHeading") != nullptr;
            // The replacement overwrites the whole field, so this letter must be gone from the box
            // and must not return when the editor saves.
            QTest::keyClicks(e->editBox(), "x");
            e->findChild<QPushButton*>("cmdSpellCheck")->click();
            shown = e->editBox()->toPlainText();
            e->findChild<QPushButton*>("cmdSaveClose")->click();
        });
        hl::LongTextEditor::runUserDef(services, "vaultix.userdef07");
        QCOMPARE(title, QString("Edit User Defined Field"));
        QVERIFY(!heading);
        // The table name is stripped from "vaultix.userdef07" before the field reaches the spell
        // check.
        QCOMPARE(spelled, QStringList{"userdef07"});
        QCOMPARE(shown, QString("the box, corrected"));
        QCOMPARE(v.text("userdef07"), QString("the box, corrected"));
        QCOMPARE(v.text("userdef01"), QString("untouched"));
    }

    void userDefinedFieldNameIsChecked() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        // Three ways to be wrong: a number outside the accepted fields, a field of another kind,
        // and an accepted name with something added to it.
        for (const char* bad : {"vaultix.userdef11", "vaultix.memo1", "vaultix.userdef01+1"}) {
            bool refused = false;
            // The exception is caught inside the loop so that the remaining names are tried too,
            // and a failure reports the name that got through.
            try {
                hl::LongTextEditor::runUserDef(services, bad);
            } catch (const hl::Error&) {
                refused = true;
            }
            QVERIFY2(refused, bad);
        }
    }

    // Slot 1 empty: blank picture, no notice; slot 2 present: picture; slot 3 missing:
    // the notice in place of the picture. A click opens the viewer with the trimmed path.
    void thumbnailsAndNotices() {
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        const QString pic = t.picture("two.png");
        // The spaces around the path test the trimming; a file name with them left in would not
        // match `pic` below.
        v.put("image2", "  " + pic + "  ");
        v.put("image3", t.missing("three.png"));
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::LongTextEditor e(services, hl::longTextCase("editmemo1"), "memo1");
        e.show();
        // The visibility checks below mean something only once the window is on screen, because
        // children of a hidden window count as not visible.
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto* thumb1 = e.findChild<hl::PictureBox*>("imgPicture1");
        auto* thumb2 = e.findChild<hl::PictureBox*>("imgPicture2");
        auto* thumb3 = e.findChild<hl::PictureBox*>("imgPicture3");
        auto* notice1 = e.findChild<QPlainTextEdit*>("txtNotice1");
        auto* notice2 = e.findChild<QPlainTextEdit*>("txtNotice2");
        auto* notice3 = e.findChild<QPlainTextEdit*>("txtNotice3");
        // Picture and notice exclude each other. An empty slot keeps its blank picture, since
        // nothing is linked that could be missing.
        QVERIFY(thumb1->isVisible() && thumb1->image().isNull() && !notice1->isVisible());
        QVERIFY(thumb2->isVisible() && !thumb2->image().isNull() && !notice2->isVisible());
        QVERIFY(!thumb3->isVisible() && notice3->isVisible());
        QCOMPARE(notice3->toPlainText(), kNotice);
        QCOMPARE(notice3->toolTip(), QString("Click on image to view in larger screen"));
        QCOMPARE(e.findChild<QLabel*>("lblClickPicture")->text(), QString("Click on picture to view larger image"));
        // The shared state holds the trimmed paths by slot, and a missing file keeps its path
        // there although its picture is not shown.
        QCOMPARE(t.state.itemPictures.mid(0, 3), QStringList({"", pic, t.missing("three.png")}));
        QTest::mouseClick(thumb2, Qt::LeftButton);
        QCOMPARE(services.picturesShown, QStringList{pic});
        e.saveAndClose();
    }
};

QTEST_MAIN(LongTextEditorTest)
#include "longtexteditor_test.moc"
