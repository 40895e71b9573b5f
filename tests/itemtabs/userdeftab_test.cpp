/*
 * Checks the user-defined fields page: the captions over its boxes and the large editor that a
 * double click opens. Captions come from the "label" table when the window is built, so the first
 * case fills that table before it makes the screen. The second case edits the record through the
 * modal editor and checks the field and the box afterwards.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "itemtabs/userdeftab.h"
#include "itemtabs/longtexteditor.h"
#include "itemtabs/tabfixture.h"

using namespace hl;

class UserDefTabTest : public QObject {
    Q_OBJECT

private slots:
    // The user's captions where set ("Userdef03" where empty), read when the window opens.
    void captions() {
        // The parts are built one by one here, not with ToolScreen, because the labels must be
        // written before the ItemScreen exists.
        test::OpenSample c;
        QVERIFY(c.ok);
        c.ws["label"].put("userdef01", "Maker mark");
        c.ws["label"].put("userdef03", "");
        ItemScreen s(c.ws, c.st, c.ui);
        // The screen lives on the stack, so Qt must not delete it when it closes.
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        test::FakeScreenServices services(c.ws, c.st, c.ui);
        installItemTabsOn(s, services);
        auto* tab = qobject_cast<UserDefTab*>(s.itemPage(ItemTab::UserDefined));
        QVERIFY(tab);
        QCOMPARE(tab->caption(1)->text(), QString("Maker mark"));
        QCOMPARE(tab->caption(3)->text(), QString("Userdef03"));
        QCOMPARE(tab->caption(10)->text(), QString("Userdef10"));
        QCOMPARE(tab->edit(7)->objectName(), QString("Edit7"));
        QCOMPARE(tab->edit(7)->toolTip(), QString("Double click edit in larger screen"));
        // Written after the window is open; redisplay() refreshes the record but must leave the
        // caption alone.
        c.ws["label"].put("userdef03", "Later");
        s.redisplay();
        QCOMPARE(tab->caption(3)->text(), QString("Userdef03"));
    }

    // A double click on box 7 opens the large editor on userdef07; the box shows the
    // edited text when it closes.
    void doubleClickOpensTheEditorOnItsField() {
        test::ToolScreen t;
        QVERIFY(t.c.ok);
        auto* tab = t.page<UserDefTab>("pgUserDef");
        t.v().put("userdef07", "seven");
        // put() above goes straight to the record, so the boxes have to be refreshed before the
        // double click.
        t.s->redisplay();
        QString field, shown;
        // Queued first, since the double click stays inside the modal editor until saveAndClose()
        // ends it.
        QTimer::singleShot(0, [&] {
            auto* e = qobject_cast<LongTextEditor*>(QApplication::activeModalWidget());
            QVERIFY(e);
            field = e->field();
            shown = e->editBox()->toPlainText();
            e->editBox()->setPlainText("seven, edited");
            e->saveAndClose();
        });
        // A QPlainTextEdit receives its mouse events on the viewport, not on the widget itself.
        QTest::mouseDClick(tab->edit(7)->viewport(), Qt::LeftButton);
        QCOMPARE(field, QString("userdef07"));
        QCOMPARE(shown, QString("seven"));
        QCOMPARE(t.v().text("userdef07"), QString("seven, edited"));
        QCOMPARE(tab->edit(7)->toPlainText(), QString("seven, edited"));
    }
};

QTEST_MAIN(UserDefTabTest)
#include "userdeftab_test.moc"
