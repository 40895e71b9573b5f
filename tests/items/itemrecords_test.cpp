/*
 * Runs the item record commands and the picture helpers straight against table and image files in
 * temporary folders, with no window involved. A record test opens the sample collection, builds an
 * ItemRecords on the same workspace, state and scripted user interface, then reads the effect from
 * the current row and the messages from the list of dialogs shown. Where desktops compete, the
 * collection is opened shared and a second handle or two child processes work on the same files.
 * The expected names and counts rest on the sample data: six items, in name order from Brass
 * Student Lamp to Walnut Mantel Clock.
 */
#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include "items/itemrecords.h"
#include "items/pictures.h"
#include "platform/forms/rowlocks.h"
#include "tables/lookups.h"
#include "itemfixture.h"

using namespace hl;
using hl::test::OpenSample;

namespace {

// The values are the next numbers to hand out, not the last ones used: after 205 and 88 the next
// new item gets serial number 205 and online id 88. The table is left on its first row, the one
// the tests read the counters from.
void setConfig(WorkArea& cfg, qint64 serial, qint64 itemno) {
    cfg.goTop();
    cfg.put("serialno", Value(serial));
    cfg.put("itemno", Value(itemno));
}

// Keeps the order in which the notes appeared and drops questions and message boxes, so a test can
// compare the whole sequence with one list. Notes from before the last ui.clear() are not in it.
QStringList notes(const ScriptedUi& ui) {
    QStringList out;
    for (const auto& s : ui.shown())
        if (s.kind == ScriptedUi::Kind::Note) out << s.text;
    return out;
}

} // namespace

// Covers both ways of opening the collection. The row takes the counters as they stand and they
// are raised by one afterwards, so 205 and 88 go to the item and 206 and 89 stay behind for the
// next.
TEST(ItemRecords, AddNewItemTakesBothCountersAndRaisesThem) {
    for (bool multi : {false, true}) {
        // A new collection for each pass: the second must not start from the counters or the extra
        // row of the first.
        OpenSample c(multi);
        ASSERT_TRUE(c.ok);
        setConfig(c.ws["config"], 205, 88);
        ItemRecords r(c.ws, c.st, c.ui);
        const qint64 before = c.v().recCount();
        ASSERT_TRUE(r.addNew());
        EXPECT_EQ(c.v().recCount(), before + 1);
        EXPECT_EQ(c.v().value("serialno").toInt(), 205);
        EXPECT_EQ(c.v().value("onlineid").toInt(), 88);
        EXPECT_EQ(c.v().value("quantity").toInt(), 1);
        EXPECT_EQ(c.v().date("acq_date"), QDate::currentDate());
        WorkArea& cfg = c.ws["config"];
        // Goes back to the counters' row explicitly, so the check does not depend on where addNew
        // left the table.
        cfg.goTop();
        EXPECT_EQ(cfg.value("serialno").toInt(), 206);
        EXPECT_EQ(cfg.value("itemno").toInt(), 89);
    }
}

// A refused add must have no effect at all. The counters have to be won before a row is appended,
// otherwise each failed try would leave a blank item in the table.
TEST(ItemRecords, ALockedConfigLeavesNoBlankRowAndTakesNoNumber) {
    OpenSample c(true);
    ASSERT_TRUE(c.ok);
    setConfig(c.ws["config"], 205, 88);
    // Another desktop holds the counters.
    auto other = WorkArea::open(c.table("config"), OpenMode::Shared);
    // The lock is taken through a handle of its own on the same file, which is how a second
    // desktop looks to the workspace.
    ASSERT_TRUE(other->lockTable());
    ItemRecords r(c.ws, c.st, c.ui);
    const qint64 before = c.v().recCount();
    EXPECT_FALSE(r.addNew());
    EXPECT_EQ(c.v().recCount(), before);
    // One message for one refusal; the assertion also guards the call to last() below it.
    ASSERT_EQ(c.ui.shown().size(), 1);
    EXPECT_EQ(c.ui.last().title, "Add New Item");
    other->unlockAll();
    ASSERT_TRUE(r.addNew());
    // Still 205: the refused try did not use up a number, so no gap appears in the serial numbers.
    EXPECT_EQ(c.v().value("serialno").toInt(), 205);
}

// Reading and raising the counters has to be one step under a lock. If two processes could both
// read 205 before either wrote 206, two items would share a serial number and the sets below would
// come out short.
TEST(ItemRecords, TwoProcessesAddingAtOnceGetDistinctNumbers) {
    OpenSample c(true);
    ASSERT_TRUE(c.ok);
    setConfig(c.ws["config"], 205, 88);
    // This process lets go of its tables first, so the contest is between the two children alone.
    c.ws.closeAll();
    const int perProcess = 15;
    QProcess a, b;
    // Both are started before either is waited for; waiting inside this loop would run them one
    // after the other and test nothing.
    for (QProcess* p : {&a, &b}) p->start(HL_ITEMS_ADDER, {c.st.datafolder, QString::number(perProcess)});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Sets drop duplicates, so their final size tells whether a number was handed out twice: 2 x
    // 15 adds must leave 30 different entries in each.
    QSet<QString> serials, online;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            // Splitting on the line feed leaves an empty piece after the last line.
            if (line.isEmpty()) continue;
            const QList<QByteArray> parts = line.split(' ');
            // Each line a child prints is the serial number and the online id of one added item,
            // with a single blank between them.
            ASSERT_EQ(parts.size(), 2) << line.toStdString();
            serials.insert(QString::fromLatin1(parts[0]));
            online.insert(QString::fromLatin1(parts[1]));
        }
    EXPECT_EQ(serials.size(), 2 * perProcess);
    EXPECT_EQ(online.size(), 2 * perProcess);
    auto cfg = WorkArea::open(c.table("config"), OpenMode::Shared);
    cfg->goTop();
    // With 30 adds the counters end at 205 + 30 = 235 and 88 + 30 = 118. A lower value means a
    // lost update, a higher one a number taken without an item.
    EXPECT_EQ(cfg->value("serialno").toInt(), 205 + 2 * perProcess);
    EXPECT_EQ(cfg->value("itemno").toInt(), 88 + 2 * perProcess);
    // Every new row is whole: its own serial number, none blank.
    auto v = WorkArea::open(c.table("vaultix"), OpenMode::Shared);
    // Read from the file after both children have ended, so what they reported is compared with
    // what was really stored.
    QSet<qint64> inTable;
    for (v->goTop(); !v->eof(); v->skip()) inTable.insert(v->value("serialno").toInt());
    for (const QString& s : serials) EXPECT_TRUE(inTable.contains(s.toLongLong())) << s.toStdString();
}

// At either end the row must stay put and a note appear. The three texts differ in their dots, and
// the comparison is exact.
TEST(ItemRecords, TheNotesAtTheEndsOfTheList) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    r.first();
    const qint64 first = c.v().recno();
    r.previous();
    EXPECT_EQ(c.v().recno(), first);
    r.last();
    const qint64 last = c.v().recno();
    r.next();
    EXPECT_EQ(c.v().recno(), last);
    // No current row (past the end): Next goes to the last row with two dots.
    c.v().goBottom();
    // One step beyond the last row puts the table at its end, where there is no current item.
    c.v().skip(1);
    ASSERT_TRUE(c.v().eof());
    r.next();
    EXPECT_EQ(c.v().recno(), last);
    EXPECT_EQ(notes(c.ui), QStringList({"You are on the first item", "You are on the last item...", "You are on the last item.."}));
    for (const auto& s : c.ui.shown()) EXPECT_EQ(s.timeoutMs, 2000);
}

// After a deletion the next item in name order becomes current; when the last one goes, the one
// before it does. With nothing left there is no current item, and Next still answers with its note
// instead of failing.
TEST(ItemRecords, DeletingMovesOnOrBackAndTheOnlyItemLeavesNone) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    // In name order: Brass Student Lamp, Leaded Glass Table Lamp, Oak Washstand, ...
    r.first();
    ASSERT_EQ(c.v().trimmed("name"), "Brass Student Lamp");
    ASSERT_TRUE(r.deleteCurrent());
    EXPECT_EQ(c.v().trimmed("name"), "Leaded Glass Table Lamp");
    r.last();
    ASSERT_EQ(c.v().trimmed("name"), "Walnut Mantel Clock");
    ASSERT_TRUE(r.deleteCurrent());
    EXPECT_EQ(c.v().trimmed("name"), "Stoneware Crock, 3 Gallon");
    EXPECT_EQ(notes(c.ui), QStringList({"Item Deleted", "Item Deleted"}));
    while (r.hasCurrent()) r.deleteCurrent();
    // count() leaves out deleted rows while recCount() counts the rows in the file, hence 0 here
    // and 6 below.
    EXPECT_EQ(c.v().count(), 0);
    // Drops the deletion notes of the loop, so the list checked next holds just the note from
    // Next.
    c.ui.clear();
    r.next();
    EXPECT_EQ(notes(c.ui), QStringList({"You are on the last item.."}));
    // The rows stay in the file, marked.
    EXPECT_EQ(c.v().recCount(), 6);
}

// Deleting needs the record's lock. While another handle holds it the item stays live and current,
// and the same call succeeds once the lock is given back.
TEST(ItemRecords, DeletingAnItemAnotherDesktopEditsIsRefusedWithAMessage) {
    OpenSample c(true);
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    r.first();
    auto other = WorkArea::open(c.table("vaultix"), OpenMode::Shared);
    ASSERT_TRUE(other->lockRecord(c.v().recno(), 1));
    EXPECT_FALSE(r.deleteCurrent());
    ASSERT_FALSE(c.ui.shown().isEmpty());
    EXPECT_EQ(c.ui.last().text, itemtext::deleteRefused);
    EXPECT_EQ(c.v().count(), 6);
    EXPECT_FALSE(c.v().isDeleted());
    other->unlockAll();
    EXPECT_TRUE(r.deleteCurrent());
    EXPECT_EQ(c.v().count(), 5);
}

TEST(ItemRecords, CloneCopiesEverythingButSerialQuantityAndDate) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    // The clone must take serial number 300, but it keeps the original's online id, so the 50 set
    // here must not show up in it.
    setConfig(c.ws["config"], 300, 50);
    ItemRecords r(c.ws, c.st, c.ui);
    r.first();
    // A quantity other than 1 tells resetting from copying: a plain copy would carry the 3 along.
    c.v().put("quantity", Value(qint64(3)));
    c.v().put("provenance", Value("From the Hale estate"));
    const QString name = c.v().trimmed("name");
    // Read before cloning, since afterwards the current row is the new item.
    const qint64 barcode = c.v().value("barcode").toInt(), online = c.v().value("onlineid").toInt();
    // Declining the question must add no row; the count stays at 6 until the second call is
    // answered with Yes.
    c.ui.answerNo();
    EXPECT_FALSE(r.clone());
    EXPECT_EQ(c.v().recCount(), 6);
    c.ui.answerYes();
    ASSERT_TRUE(r.clone());
    EXPECT_EQ(c.ui.last().title, "Clone Item.....");
    EXPECT_EQ(c.ui.last().text, "This program will clone all the information on this\nitem to a new item.  Are you sure you want to continue?");
    EXPECT_EQ(c.v().recCount(), 7);
    EXPECT_EQ(c.v().trimmed("name"), name);
    EXPECT_EQ(c.v().value("serialno").toInt(), 300);
    EXPECT_EQ(c.v().value("quantity").toInt(), 1);
    EXPECT_EQ(c.v().date("acq_date"), QDate::currentDate());
    EXPECT_EQ(c.v().value("barcode").toInt(), barcode);
    EXPECT_EQ(c.v().value("onlineid").toInt(), online);
    EXPECT_EQ(c.v().trimmed("provenance"), "From the Hale estate");
    EXPECT_EQ(r.soldCount(), 0);
}

TEST(ItemRecords, TheBarcodeProposalIsTheHighestLiveBarcodePlusOne) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    // Puts all rows on the same low barcode, so the result depends on nothing but the values set
    // below.
    c.v().replaceAll("barcode", [](const WorkArea&) { return Value(qint64(100)); });
    r.last();
    // The last item is the clock, whose quantity is 0. The filter set further down hides it, yet
    // its 541 must still decide the proposal, giving 542.
    c.v().put("barcode", Value(qint64(541)));
    r.first();
    c.v().put("barcode", Value(qint64(900)));
    c.v().markDeleted();   // a deleted row does not count
    r.first();
    // Rows hidden by the zero-quantity filter count; the current row counts too.
    r.setHideZero(true);
    ASSERT_TRUE(r.proposeBarcode());
    EXPECT_EQ(c.v().value("barcode").toInt(), 542);
    r.setHideZero(false);
    r.last();
    ASSERT_EQ(c.v().value("barcode").toInt(), 541);
    // One more than 999999 would be 1000000. The proposal is refused, and the barcode must stay as
    // it was.
    c.v().put("barcode", Value(qint64(999999)));
    EXPECT_FALSE(r.proposeBarcode());
    EXPECT_EQ(c.v().value("barcode").toInt(), 999999);
}

// A search hands back a serial number, or -1 for no choice. Zero is a serial number like any
// other, so testing the result for zero or "false" would miss a real item.
TEST(ItemRecords, TheSearchHandOffTellsNothingFromSerialZero) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    r.last();
    c.v().put("serialno", Value(qint64(0)));  // the Sample item of a new collection has serial 0
    const qint64 zero = c.v().recno();
    r.goToSearchResult(-1);
    EXPECT_EQ(c.v().trimmed("name"), "Brass Student Lamp");
    r.goToSearchResult(0);
    EXPECT_EQ(c.v().recno(), zero);
    // No item has this number: the list goes to its first item, just as it does for -1.
    r.goToSearchResult(4242);
    EXPECT_EQ(c.v().trimmed("name"), "Brass Student Lamp");
}

TEST(ItemRecords, TheBuyersPremiumUsesTheSupplierTheItemNames) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    WorkArea& sup = c.ws["suppliers"];
    r.first();
    c.v().put("cost", Value(Money::fromUnits(200)));
    // The supplier list stands on the 15 % supplier: only the item's own supplier counts.
    for (sup.goTop(); !sup.eof() && sup.trimmed("supplname") != "Auction House"; sup.skip()) {}
    // Makes sure the loop stopped on the supplier and did not run off the end, which would make
    // the point of the test void.
    ASSERT_FALSE(sup.eof());
    struct Case { const char* where; qint64 cents; };
    // 15 % of 200.00 is 30.00, or 3000 cents. The cases share one row with the paying supplier
    // first, so the zeros after it also show that an old premium is overwritten when the supplier
    // has no rate or is not found.
    for (const Case& k : {Case{"Auction House", 3000}, Case{"Estate Sale", 0}, Case{"Nobody We Know", 0}, Case{"", 0}}) {
        c.v().put("where_acq", Value(k.where));
        r.updateBuyersPremium();
        EXPECT_EQ(c.v().money("bprem"), Money::fromCents(k.cents)) << k.where;
    }
}

// The rate of a sale's tax code, which the sale's tax is reckoned at.
TEST(ItemRecords, TheSalesTaxUsesTheRateOfTheCodeTheSaleNames) {
    // The amount taxed is 2 x 10.00 = 20.00. At 6 % that gives 1.20, and the 1.45 expected for
    // "LOC" means a rate of 7.25 %.
    OpenSample c;
    ASSERT_TRUE(c.ok);
    WorkArea& codes = c.ws["taxcodes"];
    const Money twoAtTen = Money::fromUnits(10) * 2;
    // The code list stands on "ST" (6 %): only the code the sale names counts.
    for (codes.goTop(); !codes.eof() && codes.trimmed("taxcode") != "ST"; codes.skip()) {}
    ASSERT_FALSE(codes.eof());
    const qint64 current = codes.recno();
    struct Case { const char* code; qint64 cents; };
    // Trailing blanks do not matter, but the code has to match in full: "LO" must not find "LOC".
    // An unknown or empty code means no tax.
    for (const Case& k : {Case{"LOC", 145}, Case{"LOC  ", 145}, Case{"EX", 0}, Case{"ST", 120}, Case{"LO", 0},
                          Case{"Nowhere", 0}, Case{"", 0}}) {
        EXPECT_EQ(twoAtTen.percentOf(taxRate(codes, k.code)), Money::fromCents(k.cents)) << k.code;
        // The lookup must leave the code list on the row it found it on, since other users of the
        // workspace share that position.
        EXPECT_EQ(codes.recno(), current) << k.code;
    }
}

TEST(ItemRecords, HideZeroHidesZeroAndBelow) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    r.first();
    c.v().put("quantity", Value(qint64(-1)));
    r.setHideZero(true);
    EXPECT_TRUE(r.hideZero());
    EXPECT_EQ(c.v().count(), 4);  // the clock has 0, the lamp now -1
    // The current item was hidden by the filter itself, so the list has to move on to one that
    // still shows.
    EXPECT_EQ(c.v().trimmed("name"), "Leaded Glass Table Lamp");
    r.setHideZero(false);
    EXPECT_EQ(c.v().count(), 6);
}

TEST(Pictures, AttachingOpensThePictureFolderAndCancelKeepsThePath) {
    OpenSample c;
    ASSERT_TRUE(c.ok);
    WorkArea& cfg = c.ws["config"];
    cfg.goTop();
    c.v().goTop();
    const QString old = c.v().trimmed("image3");
    // No folder set, then a folder that is gone: the picker opens at the root folder.
    for (const QString& folder : {QString(), c.tmp.path("gone")}) {
        cfg.put("img_loc", Value(folder));
        // An answer of nothing but blanks counts as cancelling the picker.
        c.ui.answer(QString("   "));
        pictures::addPicture(c.ws, c.ui, 3);
        ASSERT_GE(c.ui.shown().size(), 2);
        // The cancel note comes last, so the picker is the entry before it.
        const auto& picker = c.ui.shown()[c.ui.shown().size() - 2];
        EXPECT_EQ(picker.kind, ScriptedUi::Kind::Picture);
        EXPECT_EQ(picker.startDir, QDir::rootPath());
        EXPECT_EQ(picker.buttons, QStringList({"Select Picture to attach:", "Attach"}));
        EXPECT_EQ(c.ui.last().text, "Image Add Cancelled....");
        EXPECT_EQ(c.ui.last().timeoutMs, 1000);
        EXPECT_EQ(c.v().trimmed("image3"), old);
    }
    const QString pics = c.tmp.path("pics");
    QDir().mkpath(pics);
    cfg.put("img_loc", Value(pics));
    c.ui.answer(pics + "/vase.jpg");
    pictures::addPicture(c.ws, c.ui, 3);
    // No note follows a successful choice, so the last entry is the picker itself.
    EXPECT_EQ(c.ui.last().startDir, pics);
    EXPECT_EQ(c.v().trimmed("image3"), pics + "/vase.jpg");
}

// The file is named .jpg but holds PNG data, as it does after a rotation. PNG loses nothing, which
// is why four quarter turns can be compared pixel by pixel.
TEST(Pictures, RotatingFourTimesGivesThePixelsBackAsPng) {
    test::TempFolders tmp;
    const QString path = tmp.path("pics/photo.jpg");
    // Unequal sides make a quarter turn visible in the size: 30 x 20 becomes 20 x 30.
    QImage img(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) img.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) % 256));
    ASSERT_TRUE(img.save(path, "PNG"));
    ASSERT_EQ(pictures::rotate(path), pictures::Rotation::Rotated);
    QImageReader once(path);
    // Without this the reader would go by the .jpg suffix.
    once.setDecideFormatFromContent(true);
    EXPECT_EQ(once.format(), "png");
    const QImage turned = once.read();
    EXPECT_EQ(turned.size(), QSize(20, 30));
    EXPECT_EQ(turned.pixel(19, 0), img.pixel(0, 0));  // clockwise: the top left goes top right
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pictures::rotate(path), pictures::Rotation::Rotated);
    QImageReader back(path);
    back.setDecideFormatFromContent(true);
    // The reader may return another pixel format than the one painted, and images of different
    // formats do not compare as equal.
    EXPECT_EQ(back.read().convertToFormat(QImage::Format_RGB32), img);
    EXPECT_EQ(pictures::rotate(""), pictures::Rotation::NoImage);
    EXPECT_EQ(pictures::rotate(tmp.path("pics/gone.jpg")), pictures::Rotation::NotFound);
}

TEST(Pictures, AFailedRotationLeavesTheFileAsItWas) {
    test::TempFolders tmp;
    const QString path = tmp.path("pics/notes.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a picture");
    // Closed before rotating, so the text is in the file and not in a buffer.
    f.close();
    QString why;
    // The file exists but cannot be read as an image, which is a different result from NotFound,
    // and a reason is handed back.
    EXPECT_EQ(pictures::rotate(path, &why), pictures::Rotation::Failed);
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("this is not a picture"));
}

TEST(Pictures, OnlyAnExistingPictureFileIsOpenedAndAsAFileUrl) {
    test::TempFolders tmp;
    // The blank and the semicolon in the name have to reach the opener unchanged, as part of one
    // file URL.
    const QString pic = tmp.path("pics/a b;rm -rf x.png");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(pic, "PNG"));
    // Has the suffix of a picture but holds a script: the content decides, not the name.
    const QString text = tmp.path("pics/script.png");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("#!/bin/sh\necho hi\n");
    t.close();
    QList<QUrl> opened;
    // Stands for the desktop's opener and reports success each time, so a false result below comes
    // from the check in front of it.
    auto opener = [&opened](const QUrl& u) { opened << u; return true; };
    EXPECT_TRUE(pictures::openInAssociatedProgram(pic, opener));
    EXPECT_FALSE(pictures::openInAssociatedProgram(text, opener));
    EXPECT_FALSE(pictures::openInAssociatedProgram(tmp.path("pics"), opener));
    EXPECT_FALSE(pictures::openInAssociatedProgram(tmp.path("pics/missing.png"), opener));
    // One URL for four calls: the refused paths never got as far as the opener.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), pic);
}

TEST(Pictures, DroppedFilesTakeTheFirstWhenItIsAPicture) {
    struct Case { QStringList files; QString taken; };
    // Only the first file counts. A report in front of a picture means nothing is taken, and the
    // suffix is matched without regard to case.
    const QList<Case> cases{{{"/p/a.jpg"}, "/p/a.jpg"},
                            {{"/p/a.jpg", "/p/b.png", "/p/c.gif"}, "/p/a.jpg"},
                            {{"/p/A.JPG"}, "/p/A.JPG"},
                            {{"/p/report.pdf", "/p/b.png"}, ""},
                            {{"/p/noext"}, ""},
                            {{}, ""}};
    for (const auto& k : cases) EXPECT_EQ(pictures::firstDroppedPicture(k.files), k.taken) << k.files.join(',').toStdString();
}

// Another desktop (a second shared handle on the same file) may not take the item being
// added until it is saved, nor edit an item it finds deleted in the file.
TEST(ItemRecords, AnItemBeingAddedOrDeletedElsewhereIsNoOtherDesktopsToEdit) {
    OpenSample c(true);
    ASSERT_TRUE(c.ok);
    ItemRecords r(c.ws, c.st, c.ui);
    auto other = WorkArea::open(c.table("vaultix"), OpenMode::Shared, "other");
    ASSERT_TRUE(r.addNew());
    const qint64 added = c.v().recno();
    c.v().put("name", Value(QStringLiteral("Walnut clock")));
    // Adding leaves the new row locked until save(), so another desktop can see it but not take it
    // over half filled.
    EXPECT_FALSE(other->lockRecord(added, 1));
    other->go(added);
    // In shared mode a write without the record's lock is an error, not a silent overwrite.
    EXPECT_ANY_THROW(other->put("name", Value(QStringLiteral("Taken over"))));
    ASSERT_TRUE(r.save());
    ASSERT_TRUE(other->lockRecord(added, 1));
    other->put("name", Value(QStringLiteral("Renamed there")));
    other->unlockAll();
    EXPECT_EQ(c.v().trimmed("name"), "Walnut clock");  // until shown again
    ASSERT_TRUE(r.lockForEdit());
    EXPECT_EQ(c.v().trimmed("name"), "Renamed there");  // Edit reads the row as the file holds it
    ASSERT_TRUE(r.save());

    // Deleted there after it was shown here: Edit is refused and a live item shown.
    r.first();
    const qint64 shown = c.v().recno();
    other->go(shown);
    other->markDeleted();
    // Brings the deletion into the file, where lockForEdit has to find it; the row shown here was
    // read before.
    other->flush();
    c.ui.clear();
    EXPECT_FALSE(r.lockForEdit());
    EXPECT_EQ(c.ui.last().text, rowlocks::goneText);
    EXPECT_NE(c.v().recno(), shown);
    EXPECT_FALSE(c.v().isDeleted());
}
