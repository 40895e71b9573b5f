// Transfer sets between two computers, each with its own data folder: what a set holds,
// what its retrieval brings, and the sets that must be refused. Tables are read back by
// python3-dbf, zips listed by Info-ZIP's unzip and hostile zips written by Python.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include "hl_version.h"
#include "support/fakeservices.h"
#include "computers.h"
#include "transfer/creation.h"
#include "transfer/retrieval.h"
#include "transfer/staging.h"

using namespace hl;
using namespace hl::transfer;
using hl::test::Computer;
using hl::test::readTables;
using hl::test::zipMembers;

namespace {

// googletest builds this anew for every TEST_F, so no test sees another's tables. `here` makes the
// sets and `there` retrieves them; only the zip passes between the two.
struct TwoComputers : ::testing::Test {
    test::TempFolders folders;
    // Pointers, because a Computer can be built only once SetUp() has copied the program files.
    // `folders` is declared earlier and so is destroyed after both.
    std::unique_ptr<Computer> here, there;
    test::FakeDesktop desktop;
    NoProgress progress;
    QString zips, pictures;
    // Numbers the picture files as makeCoins() writes them and ends as their total, which the
    // round trip compares with the files that arrived.
    int pictureCount = 0;

    // A failed ASSERT here makes googletest skip the test body, so the tests can use both pointers
    // without checking them.
    void SetUp() override {
        ASSERT_TRUE(folders.copyProgramFiles());
        here = std::make_unique<Computer>(folders, "here");
        there = std::make_unique<Computer>(folders, "there");
        zips = folders.path("zips/");
        QDir().mkpath(zips);
    }

    // The sender's collection COINS (Sample's items) with a picture folder of its own,
    // every item's pictures in it.
    void makeCoins() {
        // From here on the sender's open collection is COINS, so ws["vaultix"] below is its item
        // table and not Sample's.
        here->addCollection("COINS", "Coins and tokens");
        pictures = folders.path("here/pictures/");
        QDir().mkpath(pictures);
        WorkArea& items = here->ws["vaultix"];
        for (items.goTop(); !items.eof(); items.skip())
            for (int slot = 1; slot <= 3; ++slot) {
                // The count runs on from item to item: the first gets coin1 to coin3, the second
                // coin4 to coin6. No two links share a file name, so a mixed-up picture would
                // show.
                const QString name = QString("coin%1.png").arg(++pictureCount);
                QImage img(8, 8, QImage::Format_RGB32);
                img.fill(Qt::blue);
                img.save(pictures + name);
                // The link names a Windows folder that is not the one the file was saved in. Only
                // the file name ties the two together, as with links written on some other
                // computer.
                items.put(QString("image%1").arg(slot), "C:\\Dealer\\Photos\\" + name);
            }
        items.flush();
        here->ws["config"].goTop();
        // The set's header is expected to carry this folder in its pict field.
        here->ws["config"].put("img_loc", pictures);
        here->ws["config"].flush();
    }

    // Makes a set from whichever collection `here` has open and returns the zip's path, or an
    // empty string if none was made. The fixed default day keeps the file name predictable; a
    // second set in the same test takes another day to get a name of its own.
    QString makeSet(bool images = true, const QDate& day = QDate(2024, 7, 3)) {
        SetMaker maker(here->ws, here->state, here->ui, desktop, progress);
        // Queued before make(), which asks its question while it runs.
        here->ui.answerNo();  // do not open the folder
        return maker.make(zips, images, pictureFolder(here->ws), day);
    }

    // A set without pictures of the sender's Sample with one item more ("Sent only").
    QString setWithOneItemMore() {
        // Without makeCoins() the open collection is still Sample, which the receiver has too. The
        // added item is then the one difference between them.
        WorkArea& items = here->ws["vaultix"];
        items.appendBlank();
        items.put("name", "Sent only");
        items.flush();
        return makeSet(false);
    }

    // Retrieves on the receiving computer. Whether a picker answer is queued depends on null, not
    // on empty: left out, the argument is a null string and nothing is queued, while QString("")
    // is empty but not null and is queued as a cancelled picker.
    Retrieved retrieve(const QString& zip, const QString& pictureFolderAnswer = {}) {
        SetRetriever r(there->ws, there->state, there->ui, progress);
        if (!pictureFolderAnswer.isNull()) there->ui.answer(pictureFolderAnswer);
        last = r.safetyCopy();
        const Retrieved result = r.retrieve(zip);
        // Kept in the fixture because the retriever ends with this function and the tests look
        // into the safety copy afterwards.
        last = r.safetyCopy();
        return result;
    }
    QString last;
};

// A path that readTables() did not return gives an empty array, the same as a table without rows.
// Callers check the size before they rely on the contents.
QJsonArray rowsOf(const QJsonObject& tables, const QString& path) { return tables[path].toArray(); }

// What the staging folder holds but its lock file.
QStringList stagingLeft(const Computer& c) {
    // Hidden and System widen the listing to dot files and, on Unix, broken links, so leftovers of
    // those kinds are noticed too.
    QStringList out =
        QDir(stagingFolder(c.state)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    out.removeAll(kStagingLock);
    return out;
}

} // namespace

TEST(SetFileName, MonthDayYearWithoutLeadingZeros) {
    EXPECT_EQ(setFileName("COINS", QDate(2024, 7, 3)), "COINS-Appraisal-Transfer-Set-7-3-2024.zip");
    // Month and day differ and both have two digits, so a swapped order or a cut digit would show.
    EXPECT_EQ(setFileName("COINS", QDate(2024, 11, 12)), "COINS-Appraisal-Transfer-Set-11-12-2024.zip");
}

TEST_F(TwoComputers, ASetCarriesTheCollectionTheSharedFilesButTheListAndThePictures) {
    makeCoins();
    QFile(here->shared() + "database.bak").open(QIODevice::WriteOnly);  // any file named database
    const QString zip = makeSet();
    ASSERT_EQ(zip, zips + "COINS-Appraisal-Transfer-Set-7-3-2024.zip");
    EXPECT_EQ(here->ui.texts().filter("Transfer Set Zip Created!").size(), 1);
    EXPECT_TRUE(here->ws.isOpen("vaultix")) << "the collection is open again";
    EXPECT_EQ(here->state.global, "COINS");

    const QStringList members = zipMembers(zip);
    // The collection's own tables carry the prefix tr_, the shared ones keep their names below
    // shared/, and the pictures have a folder to themselves. coin9.png is the third item's last
    // picture, so more than the first item's are covered.
    for (const char* m : {"transfer.dbf", "transfer.fpt", "tr_label.dbf", "tr_vaultix.dbf", "tr_vaultix.cdx",
                          "tr_vaultix.fpt", "tr_config.dbf", "tr_config.fpt", "tr_disposed.dbf", "tr_disposed.cdx",
                          "tr_disposed.fpt", "tr_manuf.dbf", "tr_manuf.cdx", "tr_pattern.dbf", "tr_subcat.cdx",
                          "tr_category.dbf", "shared/company.dbf", "shared/customer.fpt", "shared/config.dbf",
                          "transfer_pictures/coin1.png", "transfer_pictures/coin9.png"})
        EXPECT_TRUE(members.contains(m)) << m;
    // The receiver has its own list of collections, which a set must not overwrite, and the lock
    // belongs to the sender's staging folder. Every member is checked because any name beginning
    // with database counts, such as the database.bak made above.
    for (const QString& m : members) {
        EXPECT_FALSE(m.startsWith("shared/database")) << m.toStdString();
        EXPECT_FALSE(m.contains(kStagingLock)) << m.toStdString();
    }
    // The header, in the collection folder and in the set.
    const QJsonObject t = readTables({here->folderOf("COINS") + "transfer.dbf", stagingFolder(here->state) + "transfer.dbf"});
    const QJsonArray header = rowsOf(t, here->folderOf("COINS") + "transfer.dbf");
    // An ASSERT, since header[0] is read next.
    ASSERT_EQ(header.size(), 1);
    const QJsonObject h = header[0].toObject();
    EXPECT_EQ(h["date"].toString(), "2024-07-03");
    EXPECT_EQ(h["appraisal"].toString(), "COINS");
    EXPECT_EQ(h["desc"].toString(), "Coins and tokens");
    EXPECT_EQ(h["pict"].toString(), pictures);
    EXPECT_EQ(h["ver"].toString(), QString(kProgramVersion));
    // The sender's staging folder still holds the set after make() has returned. That is why a
    // later set without pictures could pick up old ones, which the next step rules out.
    EXPECT_EQ(rowsOf(t, stagingFolder(here->state) + "transfer.dbf"), header);

    // Unticked, an earlier run's pictures are not carried again.
    const QString again = makeSet(false, QDate(2024, 11, 12));
    const QStringList second = zipMembers(again);
    EXPECT_TRUE(second.contains("transfer_pictures/"));
    // The folder's own entry stays in the zip. The dot after the slash asks for at least one more
    // character, so that entry does not match and a picture would.
    EXPECT_TRUE(second.filter(QRegularExpression("^transfer_pictures/.")).isEmpty());
}

TEST_F(TwoComputers, ARoundTripBringsTheTablesThePicturesAndTheLinksToThem) {
    makeCoins();
    const QString zip = makeSet();
    ASSERT_FALSE(zip.isEmpty());
    const QString chosen = folders.path("there/my pictures/");  // made by the retrieval
    ASSERT_EQ(retrieve(zip, chosen), Retrieved::Done) << there->ui.texts().join("\n").toStdString();
    EXPECT_EQ(stagingLeft(*there), QStringList());  // the unpacked set went with the retrieval
    EXPECT_EQ(there->state.global, "Sample") << "the collection that was open is open again";
    EXPECT_TRUE(there->ws.isOpen("vaultix"));

    const QString from = here->folderOf("COINS"), to = there->folderOf("COINS");
    // folderOf() is empty for a collection the computer does not have, so this shows that COINS
    // arrived before its path is used.
    ASSERT_FALSE(to.isEmpty());
    // Holds pairs, the sent table and then the received one, with the receiver's list of
    // collections as a single path at the end.
    QStringList dbfs;
    for (const char* table : {"vaultix", "disposed", "config", "label", "category", "subcat", "manuf", "pattern"})
        dbfs << from + table + ".dbf" << to + table + ".dbf";
    for (const char* table : {"company", "customer", "suppliers", "sellers", "expense", "taxcodes", "location"})
        dbfs << here->shared() + table + ".dbf" << there->shared() + table + ".dbf";
    dbfs << there->shared() + "database.dbf";
    const QJsonObject t = readTables(dbfs);
    // The bound leaves out that last path. Eight collection tables and seven shared ones make 30
    // paths, the list is number 31, and i runs from 0 to 28.
    for (int i = 0; i + 1 < dbfs.size() - 1; i += 2) {
        QJsonArray sent = rowsOf(t, dbfs[i]), got = rowsOf(t, dbfs[i + 1]);
        // Two empty tables are fine; a received table without rows fails only if the sender's had
        // some. Stopping here also protects the got[0] below.
        ASSERT_FALSE(got.isEmpty() && !sent.isEmpty()) << dbfs[i + 1].toStdString();
        if (dbfs[i].endsWith("vaultix.dbf")) {
            // Every picture now lies in the chosen folder and every link points there.
            for (int r = 0; r < got.size(); ++r) {
                QJsonObject row = got[r].toObject(), want = sent[r].toObject();
                for (int slot = 1; slot <= 8; ++slot) {
                    const QString f = QString("image%1").arg(slot);
                    const QString path = row[f].toString();
                    if (want[f].toString().isEmpty()) {
                        EXPECT_TRUE(path.isEmpty());
                        continue;
                    }
                    // The sender's link has backslashes, which QFileInfo takes as separators only
                    // on Windows. They are turned first: C:\Dealer\Photos\coin4.png becomes
                    // C:/Dealer/Photos/coin4.png, its file name is coin4.png, and the new link is
                    // the chosen folder plus that name.
                    EXPECT_EQ(path, chosen + QFileInfo(QString(want[f].toString()).replace('\\', '/')).fileName());
                    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
                    // The links are meant to differ, so each is dropped from both rows once
                    // checked. What is left of the row must then be equal field for field.
                    row.remove(f);
                    want.remove(f);
                }
                EXPECT_EQ(row, want) << "item " << r;
            }
        } else if (dbfs[i].endsWith("/config.dbf")) {
            // Not compared whole, because img_loc now names the receiver's folder instead of the
            // sender's.
            EXPECT_EQ(got[0].toObject()["img_loc"].toString(), chosen);
        } else {
            EXPECT_EQ(got, sent) << dbfs[i + 1].toStdString();
        }
    }
    QStringList names;
    for (const auto& r : rowsOf(t, there->shared() + "database.dbf")) names << r.toObject()["database"].toString();
    EXPECT_EQ(names.filter("COINS").size(), 1);
    // Equal counts mean that every picture came and that nothing else was put beside them.
    EXPECT_EQ(QDir(chosen).entryList(QDir::Files).size(), pictureCount);
    // The safety copy names where it went, and holds what was there before.
    EXPECT_TRUE(there->ui.texts().last().contains(QDir::toNativeSeparators(last))) << there->ui.texts().last().toStdString();
    EXPECT_TRUE(QFileInfo(last + "sharedfiles/company.dbf").isFile());
    // The copy lies in the backup folder of the retrieved collection, with the shared files in a
    // folder of their own inside it.
    EXPECT_TRUE(last.startsWith(to + "backup/"));

    // The same set again: the collection now exists and keeps its single row.
    ASSERT_EQ(retrieve(zip, chosen), Retrieved::Done);
    EXPECT_TRUE(there->ui.texts().contains("Collection does exist so now updating it with transfer set information....."));
    EXPECT_TRUE(QFileInfo(to + "transfer.dbf").isFile()) << "an existing collection keeps the header";
    // `names` was read before the second retrieval, so an equal size means no row was added for a
    // collection already listed.
    EXPECT_EQ(readTables({there->shared() + "database.dbf"})[there->shared() + "database.dbf"].toArray().size(),
              names.size());
}

TEST_F(TwoComputers, RetrievingTheOpenCollectionReplacesItsTablesWhole) {
    // The sender's Sample has one item more; the receiver's Sample is open and has a stale index file.
    const QString zip = setWithOneItemMore();
    ASSERT_FALSE(zip.isEmpty());
    // Both computers start with the same Sample, so the receiver's count before the retrieval is
    // the sender's count less the one item added there.
    const qint64 before = there->ws["vaultix"].recCount();
    ASSERT_EQ(retrieve(zip), Retrieved::Done) << there->ui.texts().join("\n").toStdString();
    EXPECT_EQ(there->state.global, "Sample");
    EXPECT_EQ(there->ws["vaultix"].recCount(), before + 1);
    // The lookup goes through the name index. The item never existed on the receiver, so the index
    // left from before could not find it; stored as "Sent only", it is sought in capitals.
    there->ws["vaultix"].setOrder("name");
    EXPECT_TRUE(there->ws["vaultix"].seek(QString("SENT ONLY"))) << "its index is the sender's, current";
    // A set whose pictures folder is named but whose picker is cancelled says so and links nothing.
}

TEST_F(TwoComputers, ARetrievalWhileAnotherDesktopUsesTheTablesChangesNothing) {
    const QString zip = setWithOneItemMore();
    ASSERT_FALSE(zip.isEmpty());
    const QString folder = there->folderOf("Sample");
    // The receiving desktop in multi-user mode, as it is where desktops share a folder.
    there->ws["company"].goTop();
    there->ws["company"].put("multi", true);
    // The collection was opened before the setting was changed, so it is opened again to have its
    // tables under multi-user mode.
    reopenCollection(there->ws, there->state, there->ui);
    struct Case {
        const char* name;
        QString table;
    };
    // One table of the collection and one shared table: either of them in use must stop the whole
    // retrieval.
    const QList<Case> cases{{"the collection's items", folder + "vaultix.dbf"},
                            {"a shared table the set carries", there->state.sharedFolder() + "customer.dbf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew in each pass, since the first one leaves an extra row in the item table.
        const qint64 before = there->ws["vaultix"].recCount();
        // A second desktop on the receiving data folder keeps the table open and writes on.
        auto other = WorkArea::open(c.table, OpenMode::Shared, "other");
        there->ui.clear();
        EXPECT_EQ(retrieve(zip), Retrieved::Refused);
        EXPECT_TRUE(there->ui.texts().join("\n").contains("Another desktop is using the collection Sample"))
            << there->ui.texts().join("\n").toStdString();
        EXPECT_TRUE(there->ui.texts().join("\n").contains("Nothing was changed."));
        // Writing after the refusal shows that the other desktop still holds the real table and
        // not one that was replaced under it.
        other->appendBlank();
        other->flush();
        // Closes the table, so the next pass and the last retrieval meet no leftover user.
        other.reset();
        // The receiver sees the other desktop's row: one item more when the table is vaultix, and
        // no change when the row went to customer.
        EXPECT_EQ(there->ws["vaultix"].recCount(), before + (c.table.endsWith("vaultix.dbf") ? 1 : 0));
    }
    // The same zip goes through once nobody else has the tables open, so it was the other desktop
    // that caused the refusals.
    EXPECT_EQ(retrieve(zip), Retrieved::Done) << there->ui.texts().join("\n").toStdString();
}

TEST_F(TwoComputers, ACancelledPicturePickerSkipsThePicturesAndSaysSo) {
    makeCoins();
    const QString zip = makeSet();
    // A cancelled picker does not fail the retrieval: the tables still come in and the result is
    // Done.
    ASSERT_EQ(retrieve(zip, QString("")), Retrieved::Done);
    EXPECT_FALSE(there->ui.texts().filter("the pictures of the transfer set were not copied").isEmpty());
    // One path was asked for, so the first entry is that table.
    const QJsonArray items = readTables({there->folderOf("COINS") + "vaultix.dbf"}).begin()->toArray();
    ASSERT_FALSE(items.isEmpty());
    // With no folder to point to, the links stay as the sender wrote them.
    EXPECT_TRUE(items[0].toObject()["image1"].toString().startsWith("C:\\Dealer\\Photos\\"));
}

TEST_F(TwoComputers, HostileOrDamagedSetsAreRefusedAndChangeNothing) {
    const QString zip = makeSet(false);
    ASSERT_FALSE(zip.isEmpty());
    const QString absolute = folders.path("outside/absolute-evil.txt");
    // The script is handed a good set, the folder to write into and the path for the absolute
    // member name. The loop below opens its zips by the case's name.
    ASSERT_EQ(test::runPython("make_zips.py", {zip, zips, absolute}), 0);
    // For a refusal, `says` is a part of the message; for the version mismatch it is the entire
    // text.
    struct Case {
        const char* zip;
        Retrieved result;
        QString says;
    } cases[] = {
        {"dotdot", Retrieved::Refused, "its member \"../evil.txt\" names a place outside the transfer set folder"},
        {"backslash", Retrieved::Refused, "names a place outside the transfer set folder"},
        {"absolute", Retrieved::Refused, "names a place outside the transfer set folder"},
        {"symlink", Retrieved::Refused, "its member \"shared/customer.dbf\" is a link"},
        {"outside", Retrieved::Refused, "its member \"notes/readme.txt\" is not part of a transfer set"},
        // A name without the UTF-8 mark, whose 0x07 the zip library shows as a bullet.
        {"control1", Retrieved::Refused, "has a control character in its name"},
        {"control2", Retrieved::Refused, "has a control character in its name"},
        {"control3", Retrieved::Refused, "has a control character in its name"},
        {"badheader", Retrieved::Refused, "its header transfer.dbf cannot be read"},
        {"noheader", Retrieved::Refused, "is not a transfer set: it holds no header transfer.dbf"},
        {"badname", Retrieved::Refused, "the collection it carries is named \"../Evil\""},
        {"truncated", Retrieved::Refused, "cannot be read as a zip file"},
        {"version", Retrieved::VersionMismatch,
         QString("The version of Heirloft which this transfer set was created is version 1.0\n\nThe version of "
                 "Heirloft on this computer is %1\n\nBoth computers must have the same version to retrieve the transfer "
                 "set.\n\nPlease contact Heirloft technical support for assistance")
             .arg(kProgramVersion)},
    };
    const QString data = there->state.datafolder;
    // The transfer folder is left out, as unpacking may touch it. What remains in staging is
    // checked on its own with stagingLeft().
    const auto before = test::fingerprint(data, {"transfer/"});
    for (const Case& c : cases) {
        there->ui.clear();
        EXPECT_EQ(retrieve(zips + c.zip + ".zip"), c.result) << c.zip;
        ASSERT_FALSE(there->ui.shown().isEmpty()) << c.zip;
        const auto& box = there->ui.shown().last();
        EXPECT_TRUE(box.text.contains(c.says)) << c.zip << ": " << box.text.toStdString();
        if (c.result == Retrieved::VersionMismatch) {
            EXPECT_EQ(box.text, c.says);
            EXPECT_EQ(box.title, "Versions of Heirloft do not match");
            EXPECT_EQ(box.icon, Icon::Information);
        } else {
            EXPECT_TRUE(box.text.endsWith("Nothing was changed.")) << c.zip;
        }
        // A refusal must also leave the receiver with its collection open, ready to go on working.
        EXPECT_TRUE(there->ws.isOpen("vaultix")) << c.zip;
        EXPECT_EQ(test::fingerprint(data, {"transfer/"}), before) << c.zip;
        // These are the places where the absolute name or a ../ name would end up if it were
        // followed, seen from the folders around the data folder.
        for (const QString& evil : {absolute, folders.root() + "/there/evil.txt", data + "evil.txt",
                                    QFileInfo(data).path() + "/evil.txt"})
            EXPECT_FALSE(QFileInfo::exists(evil)) << c.zip << " wrote " << evil.toStdString();
        EXPECT_FALSE(QFileInfo::exists(stagingFolder(there->state) + "notes")) << c.zip;
        EXPECT_EQ(stagingLeft(*there), QStringList()) << c.zip;  // the refused set is not kept
    }
    // A set that would unpack to more than a set may hold is refused before anything is written.
    SetRetriever r(there->ws, there->state, there->ui, progress);
    // A limit of 1000 bytes lets the ordinary set serve as one that is too large, without a huge
    // zip. The fixture's retrieve() makes its own retriever, so this one is built by hand.
    r.setMaxBytes(1000);
    EXPECT_EQ(r.retrieve(zip), Retrieved::Refused);
    EXPECT_TRUE(there->ui.texts().last().contains("more than a transfer set may hold")) << there->ui.texts().last().toStdString();
    EXPECT_EQ(test::fingerprint(data, {"transfer/"}), before);
}

TEST_F(TwoComputers, AFileThatCannotBeReplacedLeavesEveryTableWholeAndTheSafetyCopy) {
    makeCoins();
    const QString zip = makeSet();
    ASSERT_EQ(retrieve(zip, folders.path("there/pics/")), Retrieved::Done);
    // The collection exists now; the second retrieval fails on a shared file after the
    // collection's tables were moved into place.
    const QString data = there->state.datafolder;
    // COINS/backup/ is left out because the second retrieval adds its safety copy there, which is
    // meant to stay.
    const auto before = test::fingerprint(data, {"transfer/", "COINS/backup/"});
    SetRetriever r(there->ws, there->state, there->ui, progress);
    // The new memo file of `customer` cannot be moved in (once: putting the old one back works).
    bool failed = false;
    // The hook is set on the class, not on one object, and refers to the local `failed`. It has to
    // be taken off again below, or later moves would call it after that variable is gone.
    FileSwap::setMoveHook([&failed](const QString&, const QString& to) {
        if (!failed && to.endsWith("sharedfiles/customer.fpt")) {
            failed = true;
            throw Error("The file customer.fpt cannot be replaced.");
        }
    });
    there->ui.clear();
    there->ui.answer(folders.path("there/pics/"));
    EXPECT_EQ(r.retrieve(zip), Retrieved::Failed);
    FileSwap::setMoveHook({});
    const QString said = there->ui.shown().last().text;
    EXPECT_TRUE(said.contains("Every table was left as it was.")) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(r.safetyCopy()))) << said.toStdString();
    // The collection's tables had already been replaced when the move failed, so an equal
    // fingerprint means they were put back along with the shared ones.
    EXPECT_EQ(test::fingerprint(data, {"transfer/", "COINS/backup/"}), before);
    // The safety copy outlives the failure, and the message has just told the user where it is.
    EXPECT_TRUE(QFileInfo(r.safetyCopy() + "vaultix.dbf").isFile());
    EXPECT_TRUE(QFileInfo(r.safetyCopy() + "sharedfiles/customer.fpt").isFile());
    EXPECT_TRUE(there->ws.isOpen("vaultix"));
}

TEST_F(TwoComputers, ASecondCopyMakingASetIsRefusedAndAFailedZipLeavesNothing) {
    {
        // Stands in for a second running copy by holding the staging lock. The inner block
        // releases it before the next part, which needs the lock itself.
        StagingLock other(makeStagingFolder(here->state));
        SetMaker maker(here->ws, here->state, here->ui, desktop, progress);
        // An empty path is how make() reports that no set was made; the reason goes to the ui.
        EXPECT_TRUE(maker.make(zips, false, {}).isEmpty());
        EXPECT_TRUE(here->ui.texts().last().contains("Another copy of Heirloft")) << here->ui.texts().last().toStdString();
        EXPECT_TRUE(here->ws.isOpen("vaultix"));
    }
    here->ui.clear();
    SetMaker maker(here->ws, here->state, here->ui, desktop, progress);
    // This folder is never created, so the zip cannot be written. The check further down sees that
    // make() did not create it either.
    const QString nowhere = folders.root() + "/no such folder/";
    EXPECT_TRUE(maker.make(nowhere, false, {}).isEmpty());
    EXPECT_FALSE(here->ui.texts().last().isEmpty());
    EXPECT_EQ(here->ui.shown().last().title, "") << "the zip library's text, as it is";
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(here->ws.isOpen("vaultix")) << "the collection is open again";
    EXPECT_TRUE(here->ui.texts().filter("Transfer Set Zip Created!").isEmpty());
}

TEST_F(TwoComputers, DataFoldersGivenAsRelativePathsMakeAndRetrieveASet) {
    makeCoins();
    // Both data folders named relative to the working folder.
    const QString workingFolder = QDir::currentPath();
    // The working folder belongs to the whole process. The guard puts it back even when an ASSERT
    // leaves the test early, so the tests that follow are not affected.
    const auto back = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    QDir::setCurrent(folders.path(""));
    here->state.datafolder = "here/data/";
    // Spelled with a leading ./ so that both forms of relative path are tried, one on each
    // computer.
    there->state.datafolder = "./there/data/";
    const QString zip = makeSet();
    ASSERT_FALSE(zip.isEmpty()) << here->ui.texts().join("\n").toStdString();
    // The member names must come out the same as with absolute folders.
    EXPECT_TRUE(zipMembers(zip).contains("tr_vaultix.dbf"));
    ASSERT_EQ(retrieve(zip, folders.path("there/pictures/")), Retrieved::Done) << there->ui.texts().join("\n").toStdString();
    // Either spelling of the collection's folder will do, which makes a difference where the file
    // system tells capitals apart.
    EXPECT_TRUE(QFileInfo::exists(folders.path("there/data/COINS/vaultix.dbf")) ||
                QFileInfo::exists(folders.path("there/data/coins/vaultix.dbf")));
}

namespace {
// Records whether a piece of work is under way whenever the user is told something.
struct WatchedProgress : Progress {
    // Pieces of work begun and not yet ended. It returns to 0 only when every begin() has had its
    // end().
    int open = 0;
    void begin(const QString&, qint64) override { ++open; }
    void advance(qint64) override {}
    void end() override { --open; }
};
struct WatchingUi : ScriptedUi {
    // Must be set before the first message, since message() reads through it without a check.
    const WatchedProgress* progress = nullptr;
    // Starts at -1 so that the 0 expected later cannot come from a run in which no message was
    // shown.
    int openAtMessage = -1;
    // Notes the count first and then hands the message on, so it is still recorded as usual. Each
    // message overwrites the note, leaving the state at the last one.
    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override {
        openAtMessage = progress->open;
        ScriptedUi::message(text, title, icon, timeoutMs);
    }
};
} // namespace

TEST_F(TwoComputers, APictureCopyCutShortTakesBackWhatItCopiedAndEndsItsProgressFirst) {
    makeCoins();
    const QString zip = makeSet();
    ASSERT_FALSE(zip.isEmpty());
    // The fifth picture cannot be written: a folder of its name stands in the way.
    const QString chosen = folders.path("there/full/");
    // mkpath() makes coin5.png itself a folder, so no file of that name can be written there.
    QDir().mkpath(chosen + "coin5.png");
    {
        // A file that was in the folder beforehand, to show that the undoing removes only what the
        // retrieval copied. The inner block closes it, so its text is on disk before the retrieval
        // starts.
        QFile own(chosen + "mine.jpg");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the dealer's own");
    }
    WatchedProgress watched;
    WatchingUi ui;
    ui.progress = &watched;
    // Built by hand because the fixture's retrieve() would use the computer's own ui and a
    // progress that records nothing.
    SetRetriever r(there->ws, there->state, ui, watched);
    ui.answer(chosen);
    EXPECT_EQ(r.retrieve(zip), Retrieved::Failed);
    EXPECT_TRUE(ui.last().text.contains("coin5.png")) << ui.last().text.toStdString();
    // The work was ended before the message appeared, so no progress was still open while the user
    // read it.
    EXPECT_EQ(ui.openAtMessage, 0);
    QStringList left = QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    // Pictures copied before the fifth are gone again, while the blocking folder and the dealer's
    // file are still there.
    EXPECT_EQ(left, (QStringList{"coin5.png", "mine.jpg"}));
    QFile own(chosen + "mine.jpg");
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the dealer's own");
    // Two outcomes are accepted: COINS is not known to the receiver at all, or its folder has no
    // item table.
    EXPECT_TRUE(there->folderOf("COINS").isEmpty() || !QFileInfo::exists(there->folderOf("COINS") + "vaultix.dbf"));
}
