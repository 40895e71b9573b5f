// Quick backups, their list and their restore, and the removable-disk backup, on the
// program's own Sample collection.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include "fixture.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/table/workarea.h"
#include "support/fulldisk.h"
#include "upkeep/diskbackup.h"
#include "platform/core/files.h"
#include "upkeep/quickbackup.h"
#include "tables/collection.h"

using namespace hl;
using namespace hl::upkeep;

namespace {
// The time part, 00:01:05, is 65 seconds after midnight, so folders made at this moment end in
// 00065; times added to it below shift that number.
const QDateTime kAt(QDate(2024, 5, 6), QTime(0, 1, 5));

// Opens the collection, reads and closes it again, so call it only while the collection is closed
// and take no WorkArea reference across the call.
QStringList itemNames(test::UpkeepData& d) {
    d.open();
    QStringList out;
    WorkArea& v = d.ws["vaultix"];
    // With no index order set, the names come in table order, so two lists compare equal only if
    // the rows also stand in the same places.
    v.setOrder({});
    for (v.goTop(); !v.eof(); v.skip()) out << v.trimmed("name");
    closeCollection(d.ws);
    return out;
}
} // namespace

TEST(QuickBackup, FolderNamesCarryTheDateAndTheSecondsSinceMidnight) {
    EXPECT_EQ(quickbackup::folderName(kAt), "Backup Created 20240506-00065");
    // 23*3600 + 59*60 + 59 = 86399; the 900 milliseconds are dropped, since rounding up would give
    // 86400, a second the day does not have.
    EXPECT_EQ(quickbackup::folderName(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 900))), "Backup Created 20231231-86399");
    EXPECT_EQ(quickbackup::folderName(QDateTime(QDate(2023, 1, 2), QTime(0, 0, 0))), "Backup Created 20230102-00000");
}

TEST(QuickBackup, CopiesTheFilesFlatAndTwoInOneSecondGetTwoFolders) {
    test::TempFolders t;
    const QString c = t.path("coll");
    QDir().mkpath(c + "/sub");
    ASSERT_TRUE(test::writeAll(c + "/vaultix.dbf", "one"));
    // A file in a subfolder, which the backup must leave out; the listing of the first backup
    // below would show "sub" if it were copied.
    ASSERT_TRUE(test::writeAll(c + "/sub/skip.txt", "x"));
    const QString first = quickbackup::make(c, kAt);
    ASSERT_TRUE(test::writeAll(c + "/vaultix.dbf", "two"));
    // The same moment again: the name is taken, so the second backup gets "-2", and the content
    // checks show that the first one was not overwritten.
    const QString second = quickbackup::make(c, kAt);
    EXPECT_EQ(QFileInfo(first).fileName(), "Backup Created 20240506-00065");
    EXPECT_EQ(QFileInfo(second).fileName(), "Backup Created 20240506-00065-2");
    EXPECT_EQ(test::readAll(first + "/vaultix.dbf"), "one");
    EXPECT_EQ(test::readAll(second + "/vaultix.dbf"), "two");
    // AllEntries lists folders as well as files, so a copied subfolder would fail here too.
    EXPECT_EQ(QDir(first).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"vaultix.dbf"});

    // Both are listed, with the date and time read back from the name; a stray file too.
    ASSERT_TRUE(test::writeAll(c + "/backup/notes.txt", "stray"));
    const QList<quickbackup::Entry> rows = quickbackup::list(c);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (quickbackup::Entry{"Backup Created 20240506-00065", "05/06/2024", "00:01:05"}));
    // The "-2" takes no part in the time: 00065 still reads back as 00:01:05.
    EXPECT_EQ(rows[1], (quickbackup::Entry{"Backup Created 20240506-00065-2", "05/06/2024", "00:01:05"}));
    EXPECT_EQ(rows[2], (quickbackup::Entry{"notes.txt", "", ""}));
    // The stray file is listed but is no backup, and a name that steps out with ".." is not
    // accepted either. Both calls answer found = false, and the table still reading "two" shows
    // that neither touched the collection.
    EXPECT_FALSE(quickbackup::restore(c, "notes.txt", kAt).found);
    EXPECT_FALSE(quickbackup::restore(c, "../coll", kAt).found);
    EXPECT_EQ(test::readAll(c + "/vaultix.dbf"), "two");
}

TEST(QuickBackup, RestoreBringsBackTheItemsAndKeepsTheChangedStateAsASafetyBackup) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    const QStringList before = itemNames(d);
    ASSERT_FALSE(before.isEmpty());
    const QString made = quickbackup::make(d.sample(), kAt);

    // Items changed after the backup, a transfer header written later, and an index file
    // the backup does not hold.
    d.open();
    WorkArea& v = d.ws["vaultix"];
    v.goTop();
    v.put("name", Value(QStringLiteral("Changed after the backup")));
    v.appendBlank();
    v.put("name", Value(QStringLiteral("Added after the backup")));
    closeCollection(d.ws);
    const QStringList changed = itemNames(d);
    ASSERT_TRUE(test::writeAll(d.sample() + "transfer.dbf", "later"));
    QFile::remove(made + "/category.cdx");

    const quickbackup::RestoreResult r = quickbackup::restore(d.sample(), QFileInfo(made).fileName(), kAt.addSecs(60));
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(QFileInfo::exists(d.sample() + "transfer.dbf"));   // files the backup lacks stay
    EXPECT_FALSE(QFileInfo::exists(d.sample() + "category.cdx"));  // but no index beside a restored table
    EXPECT_TRUE(QFileInfo::exists(d.sample() + "category.dbf"));
    EXPECT_FALSE(QFileInfo::exists(d.sample() + ".swap-restore"));
    EXPECT_EQ(itemNames(d), before);

    // The safety backup holds the changed state: restoring it undoes the restore.
    ASSERT_FALSE(r.safetyBackup.isEmpty());
    EXPECT_EQ(QFileInfo(r.safetyBackup).fileName(), "Backup Created 20240506-00125");
    ASSERT_TRUE(quickbackup::restore(d.sample(), QFileInfo(r.safetyBackup).fileName(), kAt.addSecs(120)).found);
    EXPECT_EQ(itemNames(d), changed);
}

TEST(QuickBackup, ARestoreWhileAnotherDesktopHasTheCollectionOpenChangesNothing) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    const QString made = quickbackup::make(d.sample(), kAt);
    const qsizetype backups = quickbackup::list(d.sample()).size();
    // Another desktop has the items open and goes on writing after the refusal.
    auto other = WorkArea::open(d.sample() + "vaultix.dbf", OpenMode::Shared, "other");
    const qint64 rows = other->recCount();
    try {
        quickbackup::restore(d.sample(), QFileInfo(made).fileName(), kAt.addSecs(60));
        ADD_FAILURE() << "the restore went on";
    } catch (const CollectionInUse& e) {
        EXPECT_EQ(e.message(), "Another desktop is using the collection sample (vaultix.dbf open there). Close the "
                               "collection on the other desktops, then try again.");
    }
    EXPECT_EQ(quickbackup::list(d.sample()).size(), backups);  // not even a safety backup
    other->appendBlank();
    other->put("name", Value(QStringLiteral("Written by the other desktop")));
    other->flush();
    other.reset();
    EXPECT_EQ(WorkArea::open(d.sample() + "vaultix.dbf", OpenMode::Shared)->recCount(), rows + 1);
    EXPECT_TRUE(itemNames(d).contains("Written by the other desktop"));
    EXPECT_TRUE(quickbackup::restore(d.sample(), QFileInfo(made).fileName(), kAt.addSecs(60)).found);
    EXPECT_FALSE(itemNames(d).contains("Written by the other desktop"));
}

TEST(QuickBackup, ARestoreThatRunsOutOfDiskLeavesTheCollectionAsItWas) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    const QString made = quickbackup::make(d.sample(), kAt);
    d.open();
    d.ws["vaultix"].goTop();
    d.ws["vaultix"].put("name", Value(QStringLiteral("Kept")));
    closeCollection(d.ws);
    const auto before = test::snapshot(d.sample());
    const int told = test::onFullDisk(16384, [&] {
        try {
            quickbackup::restore(d.sample(), QFileInfo(made).fileName(), kAt.addSecs(5));
        } catch (const Error& e) {
            return e.message().contains("could not be copied") ? 0 : 3;
        }
        return 2;
    });
    EXPECT_EQ(told, 0);  // the copy failed and said so
    EXPECT_EQ(test::snapshot(d.sample()), before);
    EXPECT_FALSE(QFileInfo::exists(d.sample() + ".swap-restore"));
}

TEST(CopyFile, AFullDiskIsNamedAsTheCauseAndTheHalfWrittenFileGoes) {
    test::TempFolders t;
    const QString from = t.path("from.dbf");
    ASSERT_TRUE(test::writeAll(from, QByteArray(70000, 'x')));
    const QString to = t.path("usb/to.dbf");
    QDir().mkpath(t.path("usb"));
    // Files may not grow past 16 KiB, as on a disk that fills up part way through the copy.
    const int told = test::onFullDisk(16384, [&] {
        try {
            copyFile(from, to);
        } catch (const Error& e) {
            return e.message().endsWith(": the file is too large for the disk") ? 0 : 3;
        }
        return 2;
    });
    EXPECT_EQ(told, 0);  // the cause is named
    EXPECT_EQ(QDir(t.path("usb")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(DiskBackup, ABackupThatRunsOutOfDiskLeavesNothingOfItselfAndKeepsTheEarlierOne) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    const QString usb = d.folders.path("usb");
    QDir().mkpath(usb);
    // An earlier backup on the disk, and a backup cut short by a crash before it.
    backupToDisk(d.sample(), d.shared(), usb, {false, true});
    QDir().mkpath(usb + "/.heirloft-backup");
    ASSERT_TRUE(test::writeAll(usb + "/.heirloft-backup/vaultix.dbf", "half"));
    const auto earlier = test::snapshot(usb);
    ASSERT_TRUE(earlier.contains("vaultix.dbf"));
    const int told = test::onFullDisk(16384, [&] {
        try {
            backupToDisk(d.sample(), d.shared(), usb, {false, true});
        } catch (const Error& e) {
            return e.message().contains("could not be copied") ? 0 : 3;
        }
        return 2;
    });
    EXPECT_EQ(told, 0);  // the copy failed and said so
    EXPECT_EQ(test::snapshot(usb), earlier);
    EXPECT_FALSE(QFileInfo::exists(usb + "/.heirloft-backup"));
}

// A file of the target that cannot be replaced (here a folder of a table file's name)
// stops the putting in place part way: that is said as such, never as an earlier backup
// kept as it was, and the work folder goes.
TEST(DiskBackup, ABackupPutInPlacePartWaySaysSo) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    const QString usb = d.folders.path("usb");
    QDir().mkpath(usb);
    backupToDisk(d.sample(), d.shared(), usb, {false, false});
    const QStringList files = QDir(usb).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 2);
    const QString blocked = usb + "/" + files.last();
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_THROW(backupToDisk(d.sample(), d.shared(), usb, {false, false}), BackupPartlyPlaced);
    EXPECT_FALSE(QFileInfo::exists(usb + "/.heirloft-backup"));
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
}

TEST(DiskBackup, RefusesATargetInsideTheDataFolder) {
    test::TempFolders t;
    const QString data = t.path("data") + "/";
    QDir().mkpath(data + "sample/sub");
    QDir().mkpath(t.path("usb"));
    // The answer is the reason for refusing, and an empty text means that the target is accepted.
    EXPECT_FALSE(refuseDiskBackupTarget(data, data).isEmpty());
    EXPECT_FALSE(refuseDiskBackupTarget(data + "sample/sub/", data).isEmpty());
    EXPECT_TRUE(refuseDiskBackupTarget(t.path("usb") + "/", data).isEmpty());
    // "data2" begins with the same letters as "data" but is a folder beside it, so comparing the
    // names without the closing slash would refuse it wrongly. It is also never created here, and
    // is accepted all the same.
    EXPECT_TRUE(refuseDiskBackupTarget(t.path("data2") + "/", data).isEmpty());
}

// Another desktop holding the item table (multi-user mode): the picture pass cannot open
// it exclusively, which goes to the error trap, and the backup goes on without pictures.
TEST(DiskBackup, GoesOnWithoutPicturesWhenTheItemTableIsHeldElsewhere) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    auto other = WorkArea::open(d.sample() + "vaultix.dbf", OpenMode::Shared, "othersdesk");
    QStringList trapped;
    const ErrorHandler before = ErrorTrap::handler();
    ErrorTrap::setHandler([&trapped](const TrappedError& e) { trapped << e.message; });
    const QString usb = d.folders.path("usb");
    QDir().mkpath(usb);
    DiskBackupResult r;
    EXPECT_NO_THROW(r = backupToDisk(d.sample(), d.shared(), usb, {true, true}));
    ErrorTrap::setHandler(before);
    EXPECT_EQ(trapped.size(), 1);
    EXPECT_TRUE(r.picturesNotCopied.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(usb + "/vaultix.dbf"));
    for (const QString& table : diskBackupSharedTables()) EXPECT_TRUE(QFileInfo::exists(usb + "/" + table + ".dbf")) << table.toStdString();
    EXPECT_FALSE(QFileInfo::exists(usb + "/transfer_pictures"));
}

TEST(DiskBackup, CopiesTheCollectionItsPicturesAndTheSharedTables) {
    test::UpkeepData d;
    ASSERT_TRUE(d.ok);
    // Two items link pictures of one file name in two folders: the one met last (ID order) stays.
    QDir().mkpath(d.folders.path("pics/a"));
    QDir().mkpath(d.folders.path("pics/b"));
    ASSERT_TRUE(test::writeAll(d.folders.path("pics/a/lamp.jpg"), "first"));
    ASSERT_TRUE(test::writeAll(d.folders.path("pics/b/lamp.jpg"), "last"));
    d.open();
    WorkArea& v = d.ws["vaultix"];
    v.setOrder("id");
    v.goTop();
    v.put("image1", Value(d.folders.path("pics/a/lamp.jpg")));
    // A link to a file that does not exist is not reported in picturesNotCopied, which has to be
    // empty below.
    v.put("image2", Value(d.folders.path("pics/missing.jpg")));
    v.goBottom();
    v.put("image8", Value(d.folders.path("pics/b/lamp.jpg")));
    // The Sample items link pictures of their own besides these two.
    int linked = 0;
    // Counts links, not different file names: both lamp.jpg files count, while missing.jpg fails
    // isFile() and does not.
    for (v.goTop(); !v.eof(); v.skip())
        for (int slot = 1; slot <= 8; ++slot)
            if (QFileInfo(v.trimmed(QString("image%1").arg(slot))).isFile()) ++linked;
    ASSERT_GE(linked, 2);
    closeCollection(d.ws);

    const QString usb = d.folders.path("usb");
    QDir().mkpath(usb + "/transfer_pictures");
    ASSERT_TRUE(test::writeAll(usb + "/transfer_pictures/old.jpg", "old"));
    QList<std::pair<int, int>> steps;
    const FileProgress record = [&steps](int done, int total) { steps.append({done, total}); };
    const DiskBackupResult r = backupToDisk(d.sample(), d.shared(), usb, {true, true}, record);
    EXPECT_TRUE(r.picturesNotCopied.isEmpty());
    for (const QString& f : test::snapshot(d.sample()).keys()) EXPECT_TRUE(QFileInfo::exists(usb + "/" + f)) << f.toStdString();
    for (const QString& table : diskBackupSharedTables()) EXPECT_TRUE(QFileInfo::exists(usb + "/" + table + ".dbf")) << table.toStdString();
    const QStringList pictures = QDir(usb + "/transfer_pictures").entryList(QDir::Files);
    EXPECT_TRUE(pictures.contains("lamp.jpg"));
    EXPECT_FALSE(pictures.contains("old.jpg"));
    EXPECT_EQ(test::readAll(usb + "/transfer_pictures/lamp.jpg"), "last");

    // The progress moves one step a file, each linked picture found among them.
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().first, steps.last().second);
    // One call for each file and no opening call: five files would give five steps ending in {5,
    // 5}, and an extra {0, 5} would break the count.
    EXPECT_EQ(steps.size(), steps.last().second);
    const int withPictures = steps.last().second;

    // Again without pictures: the old picture folder goes and none is made.
    steps.clear();
    backupToDisk(d.sample(), d.shared(), usb, {false, true}, record);
    EXPECT_FALSE(QFileInfo::exists(usb + "/transfer_pictures"));
    ASSERT_FALSE(steps.isEmpty());
    // The two runs differ only in the pictures flag, so the totals differ by the number of links.
    // Both lamp.jpg links are steps, although one file remains.
    EXPECT_EQ(withPictures - steps.last().second, linked);
    backupToDisk(d.sample(), d.shared(), usb, {false, false});
    EXPECT_FALSE(QFileInfo::exists(usb + "/transfer_pictures"));
}
