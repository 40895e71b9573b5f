/*
 * Presses the quick-add buttons of the item page and follows a new word into two places, the list
 * table and the current item. Each button is tried twice in one window, first cancelled and then
 * saved, so the count taken at the start serves both checks. The answer to the dialog is queued
 * before the click, because the click does not return until the dialog has closed.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "items/iteminfopage.h"
#include "itemtabs/tabfixture.h"

using namespace hl;

// The Quick Add buttons of the Item Information tab: a saved entry becomes the item's
// value, a cancelled one leaves the item as it was and no trace in the list.
class ItemScreenToolsTest : public QObject {
    Q_OBJECT

    // Answers the next quick-add dialog: types `name`, then Save or Cancel.
    static void answerQuickAdd(QString* caption, const QString& name, bool save) {
        // The captures are copies, as this function has returned by the time the timer fires;
        // `caption` must point to a string that outlives the click.
        QTimer::singleShot(0, [=] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            *caption = d->windowTitle();
            QTest::keyClicks(d->findChild<QLineEdit*>("txtName"), name);
            d->findChild<QPushButton*>(save ? "cmdSave" : "cmdCancel")->click();
        });
    }

private slots:
    void quickAddButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("labelField");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("itemField");
        QTest::newRow("category") << "cmdQuickCategory" << "category" << "category" << "category";
        // The list table and the item's field can differ in name: entries of subcat are stored in
        // the item's scategory.
        QTest::newRow("subcat") << "cmdQuickSubcat" << "subcat" << "subcat" << "scategory";
        QTest::newRow("manuf") << "cmdQuickManuf" << "manufactur" << "manuf" << "manuf";
        QTest::newRow("pattern") << "cmdQuickPattern" << "pattern" << "pattern" << "pattern";
        QTest::newRow("location") << "cmdQuickLocation" << "location" << "location" << "location";
    }
    void quickAddButtons() {
        QFETCH(QString, button);
        QFETCH(QString, labelField);
        QFETCH(QString, table);
        QFETCH(QString, itemField);
        test::ToolScreen t;
        QVERIFY(t.c.ok);
        // The dialog's caption is built from the label table, so a changed label must show up in
        // it.
        t.c.ws["label"].put(labelField, "My Words");
        WorkArea& list = t.c.ws[table];
        const qint64 before = list.count();
        const QString was = t.v().trimmed(itemField);
        QAbstractButton* b = t.s->itemInfo()->command(button);
        QVERIFY(b->isEnabled());

        QString caption;
        answerQuickAdd(&caption, "Never Kept", false);
        b->click();
        QCOMPARE(caption, QString("Quick Add My Words"));
        QCOMPARE(t.v().trimmed(itemField), was);
        QCOMPARE(list.count(), before);

        answerQuickAdd(&caption, "Art Deco", true);
        b->click();
        QCOMPARE(t.v().trimmed(itemField), QString("Art Deco"));
        // One more than at the start also confirms that the cancelled entry added nothing.
        QCOMPARE(list.count(), before + 1);
        QVERIFY(t.c.ui.shown().isEmpty());
    }
};

QTEST_MAIN(ItemScreenToolsTest)
#include "install_test.moc"
