#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "items/itemtables.h"
#include "items/quickadd.h"
#include "platform/ui/scriptedui.h"

using hl::QuickAddList;
Q_DECLARE_METATYPE(QuickAddList)

class QuickAddTest : public QObject {
    Q_OBJECT
private slots:
    void captions_data() {
        QTest::addColumn<QuickAddList>("list");
        QTest::addColumn<QString>("userCaption");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("category default") << QuickAddList::Category << "" << "Quick Add category" << "frmQuickAddCategory";
        QTest::newRow("category user") << QuickAddList::Category << "Genre  " << "Quick Add Genre" << "frmQuickAddCategory";
        QTest::newRow("subcat default") << QuickAddList::Subcategory << "" << "Quick Add SubCategory" << "frmQuickAddCategory";
        QTest::newRow("subcat user") << QuickAddList::Subcategory << "Style" << "Quick Add Style" << "frmQuickAddCategory";
        QTest::newRow("manuf default") << QuickAddList::Manufacturer << "" << "Quick Add Manufacturer" << "frmQuickAddManuf";
        QTest::newRow("manuf user") << QuickAddList::Manufacturer << "Maker" << "Quick Add Maker" << "frmQuickAddManuf";
        QTest::newRow("pattern default") << QuickAddList::Pattern << "" << "Quick Add Pattern" << "frmQuickAddPattern";
        QTest::newRow("pattern user") << QuickAddList::Pattern << "Design" << "Quick Add Design" << "frmQuickAddPattern";
        QTest::newRow("location default") << QuickAddList::Location << "" << "Quick Add Location" << "frmQuickAddLocation";
        QTest::newRow("location user") << QuickAddList::Location << "Shelf" << "Quick Add Shelf" << "frmQuickAddLocation";
        QTest::newRow("supplier") << QuickAddList::Supplier << "" << "Quick Add Supplier" << "frmQuickAddSupplier";
        QTest::newRow("seller") << QuickAddList::Seller << "" << "Quick Add Seller" << "frmQuickAddSeller";
    }
    void captions() {
        QFETCH(QuickAddList, list);
        QFETCH(QString, userCaption);
        QFETCH(QString, caption);
        QFETCH(QString, form);
        hl::test::ItemToolsTables t;
        const hl::QuickAddCase& c = hl::quickAddCase(list);
        if (!c.labelField.isEmpty()) t["label"].put(c.labelField, userCaption);
        hl::ScriptedUi ui;
        hl::QuickAddDialog d(t.ws, t.state, ui, list);
        QCOMPARE(d.windowTitle(), caption);
        QCOMPARE(d.objectName(), form);
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(d.findChild<QPushButton*>("cmdSave")->isDefault(), true);
        QCOMPARE(d.premiumBox() != nullptr, list == QuickAddList::Supplier || list == QuickAddList::Seller);
    }

    // Save keeps the typed row and leaves the table on it; Cancel marks it deleted and
    // puts the table on its first row.
    void saveAndCancel_data() {
        QTest::addColumn<QuickAddList>("list");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("category") << QuickAddList::Category << "category" << 30;
        QTest::newRow("subcat") << QuickAddList::Subcategory << "scategory" << 30;
        QTest::newRow("manuf") << QuickAddList::Manufacturer << "manufactur" << 30;
        QTest::newRow("pattern") << QuickAddList::Pattern << "pattern" << 30;
        QTest::newRow("location") << QuickAddList::Location << "loc_name" << 30;
        QTest::newRow("supplier") << QuickAddList::Supplier << "supplname" << 20;
        QTest::newRow("seller") << QuickAddList::Seller << "sellername" << 20;
    }
    void saveAndCancel() {
        QFETCH(QuickAddList, list);
        QFETCH(QString, field);
        QFETCH(int, maxLength);
        hl::test::ItemToolsTables t;
        const hl::QuickAddCase& c = hl::quickAddCase(list);
        hl::WorkArea& table = t[c.table.toLatin1().constData()];
        table.appendBlank();
        table.put(field, "Zulu");
        table.appendBlank();
        table.put(field, "Alpha");
        hl::ScriptedUi ui;
        {
            hl::QuickAddDialog d(t.ws, t.state, ui, list);
            d.show();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QCOMPARE(d.nameBox()->maxLength(), maxLength);
            QCOMPARE(QApplication::focusWidget(), d.nameBox());
            QTest::keyClicks(d.nameBox(), QString(35, 'w'));
            QCOMPARE(d.nameBox()->text().size(), maxLength);  // nothing is cut when stored
            d.nameBox()->setText("Mike");
            QTest::keyClick(d.nameBox(), Qt::Key_Return);  // Save is the default button
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(table.trimmed(field), QString("Mike"));
            QCOMPARE(table.recno(), d.newRow());
        }
        QCOMPARE(table.count(), qint64(3));
        {
            hl::QuickAddDialog d(t.ws, t.state, ui, list);
            d.show();
            QTest::keyClicks(d.nameBox(), "Oscar");
            QTest::keyClick(&d, Qt::Key_Escape);  // not a way out
            QVERIFY(d.isVisible());
            QTest::mouseClick(d.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Rejected));
            const qint64 row = d.newRow();
            QCOMPARE(table.count(), qint64(3));
            QCOMPARE(table.trimmed(field), QString("Alpha"));  // first row in its order
            table.go(row);
            QVERIFY(table.isDeleted());
        }
        QVERIFY(ui.shown().isEmpty());
    }

    // In shared use the entry being typed is held for this desktop until Save.
    void theNewEntryIsHeldUntilSaved() {
        hl::test::ItemToolsTables t;
        const QString path = t["category"].path();
        t.ws.close("category");
        t.ws.open(path, hl::OpenMode::Shared, "category");
        auto other = hl::WorkArea::open(path, hl::OpenMode::Shared, "other");
        hl::ScriptedUi ui;
        hl::QuickAddDialog d(t.ws, t.state, ui, QuickAddList::Category);
        d.show();
        QVERIFY(!other->lockRecord(d.newRow(), 1));
        d.nameBox()->setText("Clocks");
        QTest::mouseClick(d.findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(other->lockRecord(d.newRow(), 1));
        other->go(d.newRow());
        QCOMPARE(other->trimmed("category"), QString("Clocks"));
    }

    void premiumThroughItsMask_data() {
        QTest::addColumn<QuickAddList>("list");
        QTest::addColumn<QString>("field");
        QTest::newRow("supplier") << QuickAddList::Supplier << "bpremium";
        QTest::newRow("seller") << QuickAddList::Seller << "spremium";
    }
    void premiumThroughItsMask() {
        QFETCH(QuickAddList, list);
        QFETCH(QString, field);
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::QuickAddDialog d(t.ws, t.state, ui, list);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.nameBox(), "Estate Sales");
        QTest::keyClick(d.nameBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.premiumBox());
        QCOMPARE(d.premiumBox()->palette().color(QPalette::Base), QColor(163, 230, 243));
        QCOMPARE(d.nameBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
        d.premiumBox()->home(false);
        QTest::keyClicks(d.premiumBox(), "1500");
        QCOMPARE(d.premiumBox()->displayText(), QString("15.00%"));
        d.findChild<QPushButton*>("cmdSave")->click();
        hl::WorkArea& table = t[hl::quickAddCase(list).table.toLatin1().constData()];
        QCOMPARE(table.trimmed(hl::quickAddCase(list).nameField), QString("Estate Sales"));
        QCOMPARE(table.number(field), 15.0);
        QVERIFY(table.value(list == QuickAddList::Supplier ? "supplierid" : "sellerid").toInt() > 0);
    }

    // A name the table cannot hold (a character outside the code page) is refused with
    // a message and the dialog stays open on it.
    void refusedNameKeepsTheDialogOpen() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::QuickAddDialog d(t.ws, t.state, ui, QuickAddList::Pattern);
        d.show();
        d.nameBox()->setText(QString::fromUtf8("Willow \u4e2d"));
        d.findChild<QPushButton*>("cmdSave")->click();
        QVERIFY(d.isVisible());
        QCOMPARE(ui.shown().size(), 1);
        QCOMPARE(ui.last().title, QString("Quick Add Pattern"));
        d.findChild<QPushButton*>("cmdCancel")->click();
        QCOMPARE(t["pattern"].count(), qint64(0));
    }
};

QTEST_MAIN(QuickAddTest)
#include "quickadd_test.moc"
