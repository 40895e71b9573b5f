// Copying the current item into another collection, read back by a reader we did not write.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include "items/itemfixture.h"
#include "support/fakeservices.h"
#include "tables/datafolder.h"
#include "transfer/copytocollection.h"

using namespace hl;

namespace {

// Needs the data to be on disk, since another process reads the file. A failed or late script is
// recorded as a test failure and gives an empty array, so the caller carries on.
QJsonArray readItems(const QString& dbf) {
    QProcess p;
    p.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/transfer/read_items.py", dbf});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The Sample collection open, and a second collection made from the template tables.
struct TwoCollections {
    test::OpenSample c;
    QString other;
    explicit TwoCollections(const QString& name = "OTHER", bool withConfig = true) {
        // Leaves `other` empty when the sample did not open, which is why the tests assert c.ok
        // before they use the folder.
        if (!c.ok) return;
        other = c.st.datafolder + name.toLower() + "/";
        QDir().mkpath(other);
        // Without "config" the target has an item table but no serial counter, the case that the
        // refusal test needs.
        QStringList tables{"vaultix"};
        if (withConfig) tables << "config";
        for (const QString& t : tables)
            for (const QString& f : tableFilesIn(c.st.templateFolder(), t))
                QFile::copy(c.st.templateFolder() + f, other + f);
        if (withConfig) {
            // Sets a known next serial number of 120. The work area is opened exclusively and
            // closes at the end of this block, before the code under test needs the same table.
            auto cfg = WorkArea::open(other + "config.dbf", OpenMode::Exclusive);
            cfg->goTop();
            cfg->put("serialno", Value(qint64(120)));
        }
    }
};

} // namespace

TEST(CopyToCollection, TheCopyTakesTheTargetsNextSerial) {
    TwoCollections w;
    ASSERT_TRUE(w.c.ok);
    WorkArea& v = w.c.v();
    v.goTop();
    // Memo text lives in the .fpt file and not in the row itself, so this shows that the copy
    // takes the text along and not just the row.
    v.put("memo1", Value("A long text that goes along"));
    const qint64 serial = v.value("serialno").toInt();
    const QString name = v.trimmed("name");
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    const QJsonArray sourceBefore = readItems(w.c.table("vaultix"));
    const qint64 sourceSerial = w.c.ws["config"].value("serialno").toInt();

    // Mixed case and a trailing blank on purpose: the name must still lead to the folder "other",
    // and the note shows it trimmed.
    ASSERT_TRUE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Other "));
    EXPECT_EQ(w.c.ui.last().text, "Item copied to Other");
    EXPECT_EQ(w.c.ui.last().timeoutMs, 3000);

    const QJsonArray after = readItems(w.other + "vaultix.dbf");
    ASSERT_EQ(after.size(), before.size() + 1);
    const QJsonObject copy = after.last().toObject();
    // The counter holds the next number to give out: the copy gets 120 and the target's "config"
    // then stands at 121.
    EXPECT_EQ(copy["serialno"].toInt(), 120);
    EXPECT_EQ(copy["name"].toString(), name);
    EXPECT_EQ(copy["memo1"].toString(), "A long text that goes along");
    EXPECT_EQ(copy["image1"].toString(), v.trimmed("image1"));  // the picture stays where it is
    auto cfg = WorkArea::open(w.other + "config.dbf", OpenMode::Shared);
    cfg->goTop();
    EXPECT_EQ(cfg->value("serialno").toInt(), 121);
    // The source is as it was, counters included.
    v.flush();
    // The flush above comes first because the reader sees the file and not the open work area.
    EXPECT_EQ(readItems(w.c.table("vaultix")).size(), sourceBefore.size());
    EXPECT_EQ(v.value("serialno").toInt(), serial);
    // A copy that took its number from the open collection's counter would show up here.
    EXPECT_EQ(w.c.ws["config"].value("serialno").toInt(), sourceSerial);
}

// `trans`: the open collection is refused with its own note and the screen stays; another
// collection receives the copy in its own item table, with its next serial number, and
// nothing is written into the program's current folder.
TEST(CopyToCollection, TheOlderScreenCopiesIntoTheTargetsOwnItemTable) {
    TwoCollections w;
    ASSERT_TRUE(w.c.ok);
    // The row in the collections list is what lets "OTHER" be picked on the screen, so it is added
    // before the screen is built.
    WorkArea& db = w.c.ws["database"];
    db.appendBlank();
    db.put("database", Value("OTHER"));
    test::FakeScreenServices services(w.c.ws, w.c.st, w.c.ui);
    CopyItemDialog screen(services, nullptr, CopyItemDialog::Kind::Trans);
    EXPECT_EQ(screen.objectName(), "trans");
    EXPECT_EQ(screen.windowTitle(), "Select collection to copy this item to");
    EXPECT_FALSE(screen.windowFlags() & Qt::WindowCloseButtonHint);
    screen.collections()->setCurrentIndex(screen.collections()->findText("sample", Qt::MatchFixedString));
    // findText gives -1 for a missing entry; without this stop the test would press Continue with
    // nothing chosen.
    ASSERT_GE(screen.collections()->currentIndex(), 0);
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    screen.continueButton()->click();
    EXPECT_EQ(w.c.ui.last().text, "Cannot transfer to the same database you are in, Press any key...");
    EXPECT_TRUE(w.c.ui.last().waitForKey);
    // Still 0 because the refusal did not accept the dialog, so the same screen can be used for
    // the second choice below.
    EXPECT_EQ(screen.result(), 0);
    EXPECT_TRUE(screen.continueButton()->isEnabled());

    screen.collections()->setCurrentIndex(screen.collections()->findText("OTHER"));
    screen.continueButton()->click();
    EXPECT_EQ(w.c.ui.last().text, "Record copied to OTHER,");
    EXPECT_EQ(w.c.ui.last().timeoutMs, 3000);
    EXPECT_EQ(screen.result(), int(QDialog::Accepted));
    const QJsonArray after = readItems(w.other + "vaultix.dbf");
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last().toObject()["serialno"].toInt(), 120);
    EXPECT_EQ(after.last().toObject()["name"].toString(), w.c.v().trimmed("name"));
    // Relative paths would resolve against the current folder, so both places are checked for
    // stray tables.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("data/tempdb.dbf")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("OTHER/vaultix.dbf")));
}

TEST(CopyToCollection, RefusesTheSameCollectionAndOneWithoutItsTables) {
    // "SAMPLEX" starts with the name of the open collection, which would expose a comparison by
    // prefix.
    TwoCollections w("SAMPLEX", false);
    ASSERT_TRUE(w.c.ok);
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "SAMPLE"));
    EXPECT_EQ(w.c.ui.last().text, "Cannot copy item to the same collection, Press any key...");
    EXPECT_TRUE(w.c.ui.last().waitForKey);

    // A name that only begins with the open collection's is another collection: here one
    // without its preferences table, refused with a clear message.
    const QJsonArray before = readItems(w.other + "vaultix.dbf");
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Samplex"));
    EXPECT_TRUE(w.c.ui.last().text.startsWith("The collection Samplex cannot be found or is missing its item table"))
        << w.c.ui.last().text.toStdString();
    // The row count shows that the missing preferences table is noticed before anything is
    // appended.
    EXPECT_EQ(readItems(w.other + "vaultix.dbf").size(), before.size());
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "Nowhere"));
    // A name with path parts is refused just like an unknown one.
    EXPECT_FALSE(copyItemToCollection(w.c.ws, w.c.st, w.c.ui, "../sample"));
}
