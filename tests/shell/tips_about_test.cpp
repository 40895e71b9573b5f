/*
 * Drives the tips window and the about box through clicks and key presses, and checks their
 * captions, texts and visibility. Widgets are looked up by object name, so a name changed in a
 * window makes findChild answer null and the test crash on it. The tips window takes its texts and
 * a callback from the test, while the about box shows texts that AboutTexts::make puts together
 * from the maker settings and the owner's data. Those maker settings are tested last, read from an
 * ini file in a temporary program folder.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include "hl_version.h"
#include "shell/about.h"
#include "shell/makerinfo.h"
#include "shell/tips.h"
#include "support/tempfolders.h"

using namespace hl;

class TipsAboutTest : public QObject {
    Q_OBJECT
private slots:
    void tipsRing() {
        QStringList tips;
        for (int i = 1; i <= 10; ++i) tips << QStringLiteral("tip %1").arg(i);
        QList<bool> stored;
        // Made with new because the window deletes itself when it closes; as a local object it
        // would be destroyed twice. The callback writes into `stored`, which therefore has to live
        // as long as the window.
        auto* w = new TipsWindow(tips, true, [&](bool on) { stored << on; }, QString());
        w->show();
        // The opening caption has no position in it; "10 of 10" and the like appear once a button
        // has been used.
        QCOMPARE(w->windowTitle(), QStringLiteral("Tipsmith"));
        auto* text = w->findChild<QTextEdit*>("Edit1");
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), QStringLiteral("tip 1"));
        // The tips form a ring: going back from tip 1 of 10 leads to tip 10, and going on from tip
        // 10 leads to tip 1.
        w->findChild<QPushButton*>("cmdPrevious")->click();
        QCOMPARE(w->windowTitle(), QStringLiteral("Tipsmith 10 of 10"));
        // The caption also stands inside the window, for a desktop that draws no frames.
        QCOMPARE(w->findChild<QLabel*>("lblCaption")->text(), QStringLiteral("Tipsmith 10 of 10"));
        QCOMPARE(text->toPlainText(), QStringLiteral("tip 10"));
        w->findChild<QPushButton*>("cmdNext")->click();
        QCOMPARE(w->windowTitle(), QStringLiteral("Tipsmith 1 of 10"));
        w->findChild<QPushButton*>("cmdNext")->click();
        QCOMPARE(w->windowTitle(), QStringLiteral("Tipsmith 2 of 10"));
        QCOMPARE(text->toPlainText(), QStringLiteral("tip 2"));

        auto* check = w->findChild<QCheckBox*>("Check1");
        QCOMPARE(check->text(), QStringLiteral("Show this window at startup"));
        QVERIFY(check->isChecked());
        check->click();
        // One click gives exactly one call, made at once and carrying the new state of the box.
        QCOMPARE(stored, QList<bool>{false});

        // The pointer turns null when the window is destroyed. The check after Escape waits for
        // that, because the deletion may come only once the event loop runs.
        QPointer<TipsWindow> guard(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
    }

    void aboutBox() {
        // The blanks around the names are trimmed before they are joined, so " Ann " and "Smith "
        // give "Ann Smith". The last argument decides whether the multi-user label shows.
        const AboutTexts t = AboutTexts::make(MakerInfo::defaults(), " Ann ", "Smith ", " Smith Antiques", true);
        QCOMPARE(t.app_version, QString::fromLatin1(kProgramVersion));
        QCOMPARE(t.gcregname, QStringLiteral("Ann Smith"));
        AboutBox box(t, QString());
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("About Heirloft"));
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(box.findChild<QLineEdit*>("txtAuthor")->text(), QStringLiteral("Heirloft Software Inc."));
        QCOMPARE(box.findChild<QLineEdit*>("txtName")->text(), QStringLiteral("Heirloft Software for Vintari"));
        QCOMPARE(box.findChild<QLineEdit*>("txtVersion")->text(), QString::fromLatin1(kProgramVersion));
        QCOMPARE(box.findChild<QLineEdit*>("txtRegComp")->text(), QStringLiteral("Smith Antiques"));
        // A child counts as visible only while its window is shown, so show() has to come before
        // this check.
        QVERIFY(box.findChild<QLabel*>("lblMulti")->isVisible());
        // Escape only hides this box. It lives on the stack, so unlike the tips window it must not
        // delete itself.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());

        AboutBox single(AboutTexts::make(MakerInfo::defaults(), "A", "B", "", false), QString());
        single.show();
        QVERIFY(!single.findChild<QLabel*>("lblMulti")->isVisible());
    }

    void makerSettingsOverrideDefaults() {
        test::TempFolders t;
        QFile ini(t.programDir() + "heirloft.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[maker]\nweb=https://shop.example.org\nsupportmail=help@example.org\n");
        // Closing the file writes out the buffered text before load reads it.
        ini.close();
        const MakerInfo m = MakerInfo::load(t.programDir());
        QCOMPARE(m.web, QStringLiteral("https://shop.example.org"));
        QCOMPARE(m.supportMail, QStringLiteral("help@example.org"));
        // A key that the ini file leaves out keeps its default value.
        QCOMPARE(m.infoMail, MakerInfo::defaults().infoMail);
    }
};

QTEST_MAIN(TipsAboutTest)
#include "tips_about_test.moc"
