// What a screen reader is told of plain-widget windows and combo boxes.
#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>
#include "platform/forms/accessibility.h"

using namespace hl;

namespace {

class PlainScreen : public QWidget {
    Q_OBJECT
public:
    PlainScreen() : QWidget(nullptr, Qt::Window) { setWindowTitle("Heirloft Item  Image Slideshow"); }
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installAccessibility(); }

    // A window built on a plain widget is a window named by its caption; a child stays a
    // client area, and a dialog keeps its own role.
    void plainWindowsAreWindowsNamedByTheirCaption() {
        PlainScreen screen;
        auto* inner = new QWidget(&screen);
        QDialog dialog;
        dialog.setWindowTitle("Company Information");
        QAccessibleInterface* w = QAccessible::queryAccessibleInterface(&screen);
        QVERIFY(w);
        QCOMPARE(w->role(), QAccessible::Window);
        QCOMPARE(w->text(QAccessible::Name), QString("Heirloft Item  Image Slideshow"));
        QCOMPARE(QAccessible::queryAccessibleInterface(inner)->role(), QAccessible::Client);
        QAccessibleInterface* d = QAccessible::queryAccessibleInterface(&dialog);
        QCOMPARE(d->role(), QAccessible::Dialog);
        QCOMPARE(d->text(QAccessible::Name), QString("Company Information"));
    }

    // A combo box is named by its caption label, its entry is its value.
    void comboBoxesAreNamedByTheirCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("name");
        QTest::newRow("buddy label") << "Select &Label" << "" << "Select Label";
        QTest::newRow("accessible name") << "" << "Report Format" << "Report Format";
        QTest::newRow("no caption: the entry") << "" << "" << "Dymo 30330";
    }
    void comboBoxesAreNamedByTheirCaption() {
        QFETCH(QString, caption);
        QFETCH(QString, accessibleName);
        QFETCH(QString, name);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* label = new QLabel(caption, &form);
        auto* combo = new QComboBox(&form);
        combo->addItems({"Dymo 30332", "Dymo 30330"});
        combo->setCurrentIndex(1);
        if (!caption.isEmpty()) label->setBuddy(combo);
        combo->setAccessibleName(accessibleName);
        lay->addWidget(label);
        lay->addWidget(combo);
        QAccessibleInterface* c = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(c);
        QCOMPARE(c->role(), QAccessible::ComboBox);
        QCOMPARE(c->text(QAccessible::Name), name);
        QCOMPARE(c->text(QAccessible::Value), QString("Dymo 30330"));
        QCOMPARE(c->childCount(), 1);
        QCOMPARE(c->child(0)->object(), static_cast<QObject*>(combo->view()));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
