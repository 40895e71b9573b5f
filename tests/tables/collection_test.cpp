// The template folder, the first run and the opening of a collection, on real table
// files; the files are read back by python3-dbf, which nobody here wrote.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/core/files.h"
#include "platform/table/workarea.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/layouts.h"

using namespace hl;

namespace {

// Reads tables back with the independent reader; fails the test on any difference
// between a file and its layout. Answers per path {count, records}.
QJsonObject readBack(const QStringList& paths) {
    // Maps a table name to its fields as [name, type letter, width, decimals], the form
    // check_tables.py compares the files against.
    QJsonObject layouts;
    for (const auto* list : {&collectionTables(), &sharedTables(), &sharedStarterTables()})
        for (const auto& l : *list) {
            QJsonArray fields;
            for (const auto& f : l.fields)
                fields.append(QJsonArray{f.name, QString(QChar(f.type)), f.width, f.dec});
            layouts[l.name] = fields;
        }
    test::TempFolders tmp;
    const QString specPath = tmp.path("spec.json");
    QFile spec(specPath);
    spec.open(QIODevice::WriteOnly);
    spec.write(QJsonDocument(QJsonObject{{"layouts", layouts}, {"tables", QJsonArray::fromStringList(paths)}}).toJson());
    // Closed before the script starts, so the buffered text is on disk when the other process
    // reads it.
    spec.close();
    QProcess p;
    p.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/tables/check_tables.py", specPath});
    p.waitForFinished(60000);
    // Output that is not JSON parses to an empty object, so the exit code and the script's error
    // text are checked next to tell such a failure from an empty table.
    const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // ADD_FAILURE does not end the test, so one run lists the full set of differences the script
    // found.
    for (const auto& e : out["errors"].toArray()) ADD_FAILURE() << e.toString().toStdString();
    return out["tables"].toObject();
}

// The folder must end in a slash, since it is joined straight to the name. The paths made here are
// also the keys of readBack()'s answer, so look-ups must build them the same way.
QStringList dbfFiles(const QString& folder, const QList<TableLayout>& tables) {
    QStringList out;
    for (const auto& l : tables) out << folder + l.name + ".dbf";
    return out;
}

// Walks the rows in the order now set on the work area, so one list shows both the sort and which
// rows are visible. It leaves the area at its end.
QStringList names(WorkArea& t, const QString& field = "name") {
    QStringList out;
    for (t.goTop(); !t.eof(); t.skip()) out << t.trimmed(field);
    return out;
}

// A test's own program folder (copied from the build) and a data folder after the first run.
struct FirstRun {
    test::TempFolders tmp;
    State st;
    QStringList copied;
    // The order matters: the program folder is set first because copydata() takes the templates
    // from there, and the data folder is worked out before anything is copied into it. EXPECT_TRUE
    // is used because GoogleTest's fatal assertions cannot stand in a constructor.
    FirstRun() {
        EXPECT_TRUE(tmp.copyProgramFiles());
        st.programdir = tmp.programDir();
        getcommonappdatafolder(st);
        copied = copydata(st);
    }
    // Writes the two sort settings the next opening of Sample will read. It opens config.dbf
    // exclusively, so call it while no Workspace holds the collection; the handle ends with the
    // function.
    void setConfig(const QString& items, const QString& sold) {
        auto cfg = WorkArea::open(st.datafolder + "sample/config.dbf", OpenMode::Exclusive);
        cfg->goTop();
        cfg->put("sort_items", items);
        cfg->put("sort_ditem", sold);
    }
};

} // namespace

TEST(TemplateFolder, EveryTableMatchesItsLayoutAndHoldsItsStartingRows) {
    const QString dir = test::TempFolders::builtProgramDir() + "/default/";
    const QJsonObject t = readBack(dbfFiles(dir, collectionTables()) + dbfFiles(dir, sharedTables()));
    // Looks a table up by its full path. A table missing from the answer gives an empty array,
    // which the size checks then report.
    auto rows = [&](const char* table) { return t[dir + table + ".dbf"].toObject()["records"].toArray(); };
    for (const char* one : {"config", "label", "company", "tipsm"}) EXPECT_EQ(rows(one).size(), 1) << one;

    EXPECT_EQ(rows("database")[0].toObject()["database"].toString(), "Sample");
    // The last collection recorded in a new company table. A first start opens Sample because of
    // this value.
    EXPECT_EQ(rows("company")[0].toObject()["lastdb"].toString(), "Sample");
    QStringList reports;
    for (const auto& r : rows("reports")) reports << r.toObject()["reportname"].toString();
    // The full list is compared, so an extra report or a changed row order fails as well as a
    // missing one.
    EXPECT_EQ(reports, (QStringList{"ITEM DETAIL REPORT", "ITEM DETAIL REPORT WITH 4 IMAGES",
                                    "ITEM DETAIL REPORT WITH ALL IMAGES", "ITEM SUMMARY REPORT",
                                    "ITEM SUMMARY REPORT WITH 4 IMAGES", "ITEM SUMMARY REPORT WITH ALL IMAGES",
                                    "ITEM BY LOCATION REPORT", "ITEM INVENTORY COUNT REPORT", "INVENTORY ANALYSIS",
                                    "INVENTORY AGING"}));
    const QJsonObject tips = rows("tipsm")[0].toObject();
    for (const char* s : {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"})
        EXPECT_FALSE(tips[s].toString().isEmpty()) << s;
    for (const char* list : {"location", "taxcodes", "expcat", "exptype", "category", "subcat", "manuf", "pattern"})
        EXPECT_GE(rows(list).size(), 2) << list;

    // The counters lie above every Sample item's numbers, so the next item never repeats one.
    const QJsonObject cfg = rows("config")[0].toObject();
    // Fatal on purpose: with no items the loop below would pass without checking anything.
    ASSERT_GE(rows("vaultix").size(), 3);
    for (const auto& r : rows("vaultix")) {
        // The counters must be strictly greater: with 7 as the highest serial number, a counter of
        // 7 fails and 8 passes. Note the pairing: an item's onlineid is held against the counter
        // itemno, not against one of its own name.
        EXPECT_LT(r.toObject()["serialno"].toString().toInt(), cfg["serialno"].toString().toInt());
        EXPECT_LT(r.toObject()["onlineid"].toString().toInt(), cfg["itemno"].toString().toInt());
    }
    for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) EXPECT_TRUE(QFile::exists(dir + pic)) << pic;
}

TEST(FirstRunTest, BuildsTheTreeRelinksThePicturesAndCopiesNothingTheSecondTime) {
    FirstRun run;
    // Both paths follow from HOME, which TempFolders has pointed into the temporary directory.
    // They end in a slash because file names are appended directly.
    EXPECT_EQ(run.st.datafolder, run.tmp.dataDir());
    EXPECT_EQ(run.st.datatop, run.tmp.documents() + "/");
    // The three folder functions fill separate pairs of fields in the state, so these later calls
    // must leave datafolder and datatop as they were.
    getcommonappdatafolderNew(run.st);
    EXPECT_EQ(run.st.newdatafolder, run.st.datafolder);
    EXPECT_EQ(run.st.newdatatop, run.st.datatop);
    getcommonappdatafolderOld(run.st);
    EXPECT_TRUE(run.st.olddatafolder.endsWith("/Heirloft Software Group/vintari/")) << run.st.olddatafolder.toStdString();
    EXPECT_EQ(QDir(run.st.datafolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"default", "export", "sample", "sharedfiles"}));
    EXPECT_TRUE(QDir(run.st.datafolder + "export").isEmpty());
    // Every table with all its files, as the template folder holds them.
    const QString tpl = run.tmp.programDir() + "default/";
    for (const auto& l : collectionTables()) {
        EXPECT_TRUE(QFile::exists(run.st.datafolder + "sample/" + l.name + ".dbf")) << l.name.toStdString();
        EXPECT_EQ(tableFilesIn(run.st.datafolder + "sample/", l.name), tableFilesIn(tpl, l.name));
    }
    for (const auto& l : sharedTables())
        EXPECT_EQ(tableFilesIn(run.st.datafolder + "sharedfiles/", l.name), tableFilesIn(tpl, l.name));
    // The shared folder gets a config table too, beside the ones in the sample and default
    // folders.
    EXPECT_EQ(tableFilesIn(run.st.datafolder + "sharedfiles/", "config"), tableFilesIn(tpl, "config"));
    // The spell checker's word tables and the scratch tables come along, with their index files.
    for (const auto& l : sharedStarterTables()) {
        // Here the expected files come from the layout instead of the template folder. They are
        // sorted because the lists are compared position by position.
        QStringList want = tableFiles(l);
        want.sort();
        EXPECT_EQ(tableFilesIn(run.st.datafolder + "sharedfiles/", l.name), want) << l.name.toStdString();
    }

    const QString sample = run.st.datafolder + "sample/";
    const QString shared = run.st.datafolder + "sharedfiles/";
    // One run of the reader covers the copied tables of the three folders, so a copy that damaged
    // a table's structure shows up here even if its file names are right.
    const QJsonObject t = readBack(dbfFiles(sample, collectionTables()) + dbfFiles(shared, sharedTables()) +
                                   dbfFiles(shared, sharedStarterTables()) +
                                   dbfFiles(run.st.datafolder + "default/", collectionTables()));
    const QJsonArray items = t[sample + "vaultix.dbf"].toObject()["records"].toArray();
    ASSERT_GE(items.size(), 2);
    // A path of another machine (Windows or Linux) keeps its file name; an empty slot stays empty.
    EXPECT_EQ(items[0].toObject()["image1"].toString(), sample + "lamp1.jpg");
    EXPECT_EQ(items[0].toObject()["image3"].toString(), sample + "lamp3.jpg");
    // The slots keep their places: the second item has pictures in slots 1 and 3, and the empty
    // slot 2 between them is not closed up.
    EXPECT_EQ(items[1].toObject()["image1"].toString(), sample + "lamp2.jpg");
    EXPECT_EQ(items[1].toObject()["image2"].toString(), "");
    EXPECT_EQ(items[1].toObject()["image3"].toString(), sample + "lamp3.jpg");
    for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) EXPECT_TRUE(QFile::exists(sample + pic)) << pic;

    // copydata() answers the files it copied, so an empty list means that nothing in a complete
    // tree was written again.
    EXPECT_EQ(copydata(run.st), QStringList());

    // Case is ignored in both the collection and the table name, and the path comes back in the
    // spelling on disk. The next lines show the other places a table can live: the shared folder
    // and the program folder. A collection that does not exist gives an empty path.
    run.st.global = "SAMPLE";
    EXPECT_EQ(tablePath(run.st, "Vaultix"), sample + "vaultix.dbf");
    EXPECT_EQ(tablePath(run.st, "errorlog"), shared + "errorlog.dbf");
    EXPECT_EQ(tablePath(run.st, "network"), run.tmp.programDir() + "network.dbf");
    run.st.global = "NOPE";
    EXPECT_EQ(tablePath(run.st, "config"), QString());
}

TEST(FirstRunTest, APartialTreeIsCompletedWithoutTouchingTheUsersTables) {
    FirstRun run;
    const QString shared = run.st.datafolder + "sharedfiles/";
    {
        // Both edits mark tables the user may have changed: one shared table and one in the
        // default collection. The exclusive handles end with this block, before copydata() looks
        // at the folders.
        auto company = WorkArea::open(shared + "company.dbf", OpenMode::Exclusive);
        company->goTop();
        company->put("orgname", QString("Owner's Own Shop"));
        auto tpl = WorkArea::open(run.st.datafolder + "default/config.dbf", OpenMode::Exclusive);
        tpl->goTop();
        tpl->put("sort_items", QString("Cost"));
    }
    // One table goes from a collection and one from the shared folder, so both branches of the
    // tree have a gap to fill. Only the .dbf files are removed.
    QFile::remove(run.st.datafolder + "sample/vaultix.dbf");
    QFile::remove(shared + "customer.dbf");
    ASSERT_TRUE(needsFirstRun(run.st));

    const QStringList again = copydata(run.st);
    // The answers are paths relative to the data folder, such as sample/vaultix.dbf.
    EXPECT_TRUE(again.contains("sample/vaultix.dbf"));
    EXPECT_TRUE(again.contains("sharedfiles/customer.dbf"));
    EXPECT_FALSE(again.contains("sharedfiles/company.dbf"));
    EXPECT_FALSE(again.contains("default/config.dbf"));
    // The tables are read again because the list of copied files alone would not show that their
    // contents survived.
    auto company = WorkArea::open(shared + "company.dbf", OpenMode::Shared);
    company->goTop();
    EXPECT_EQ(company->trimmed("orgname"), "Owner's Own Shop");
    auto tpl = WorkArea::open(run.st.datafolder + "default/config.dbf", OpenMode::Shared);
    tpl->goTop();
    EXPECT_EQ(tpl->trimmed("sort_items"), "Cost");
    EXPECT_FALSE(needsFirstRun(run.st));
}

TEST(FirstRunTest, ASampleFolderSpelledOtherwiseIsTheSampleCollection) {
    FirstRun run;
    // On a file system that tells case apart, Sample and sample are two different folders, so a
    // plain look-up of the lower-case name would take the collection for missing.
    ASSERT_TRUE(QDir(run.st.datafolder).rename("sample", "Sample"));
    EXPECT_FALSE(needsFirstRun(run.st));
    QFile::remove(run.st.datafolder + "Sample/vaultix.dbf");
    EXPECT_TRUE(needsFirstRun(run.st));
    const QStringList again = copydata(run.st);
    // The missing table must go into the folder under its existing spelling. A second folder named
    // sample would split the collection in two.
    EXPECT_TRUE(again.contains("Sample/vaultix.dbf")) << again.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(run.st.datafolder + "sample"));
    EXPECT_FALSE(needsFirstRun(run.st));
}

TEST(FirstRunTest, AMissingTemplateIsAClearError) {
    test::TempFolders tmp;
    State st;
    // This program folder is still empty, because copyProgramFiles() has not been called yet.
    st.programdir = tmp.programDir();
    getcommonappdatafolder(st);
    // FAIL() returns from the test instead of throwing, so the catch below sees just what
    // copydata() throws.
    try {
        copydata(st);
        FAIL() << "copydata went on without templates";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot find the template folder")) << e.message().toStdString();
    }
    // Now the template folder exists and lacks a single file, so the error has to name that file
    // instead of the folder.
    ASSERT_TRUE(tmp.copyProgramFiles());
    QFile::remove(tmp.programDir() + "default/label.dbf");
    try {
        copydata(st);
        FAIL() << "copydata went on without label.dbf";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("label.dbf")) << e.message().toStdString();
    }
}

TEST(OpenCollectionTest, AMissingOrRefusedCollectionFallsBackToSample) {
    FirstRun run;
    // A name that does not exist, one that would lead out of the data folder, one that merely
    // starts like Sample, and one with a space.
    for (const char* name : {"NOPE", "../sample", "Sample2", "My Shop"}) {
        ScriptedUi ui;
        Workspace ws;
        // Set again in each round, because the fallback replaces the name in the state with
        // sample.
        run.st.global = name;
        use(ws, run.st, ui);
        ASSERT_EQ(ui.shown().size(), 1) << name;
        EXPECT_EQ(ui.last().kind, ScriptedUi::Kind::Message);
        EXPECT_EQ(ui.last().title, QString("Cannot find ") + name + " collection");
        EXPECT_EQ(ui.last().text, "Oops, cannot find the last collection you opened\nLoading sample collection.");
        EXPECT_EQ(ui.last().icon, Icon::Information);
        EXPECT_EQ(run.st.global, "sample");
        // The fallback is a complete opening and not just a changed name: the work areas are
        // there, and disposed is left selected as after an ordinary opening.
        EXPECT_EQ(ws.aliases().size(), 20);
        EXPECT_EQ(ws.selected(), "disposed");
    }
}

TEST(OpenCollectionTest, OpensTheSetInOrderWithEachModesOrders) {
    FirstRun run;
    for (bool multi : {false, true}) {
        ScriptedUi ui;
        Workspace ws;
        QStringList opened;
        // Connected before the opening, so the list holds the signals from the first table on.
        QObject::connect(&ws, &Workspace::opened, [&](const QString& a) { opened << a; });
        run.st.global = "SAMPLE";
        run.st.multi = multi;
        openCollection(ws, run.st, ui);
        EXPECT_TRUE(ui.shown().isEmpty());
        // A collection that is found keeps the name as it was given, unlike the fallback, which
        // writes its own.
        EXPECT_EQ(run.st.global, "SAMPLE");
        QStringList expected;
        for (const auto& e : tableSet()) {
            expected << e.table;
            WorkArea& t = ws[e.table];
            EXPECT_EQ(t.mode(), multi ? OpenMode::Shared : OpenMode::Exclusive) << e.table.toStdString();
            // These two take their order from the sort settings in config, which the tests below
            // cover, and not from the fixed set.
            if (e.table != "vaultix" && e.table != "disposed") {
                EXPECT_EQ(t.order(), multi ? e.orderMulti : e.orderUse) << e.table.toStdString();
            }
        }
        EXPECT_EQ(opened, expected);
        // The loop compares with tableSet() itself, so a wrong entry there would go unnoticed.
        // These two lines pin real tags: by number in multi-user mode, by name in single-user
        // mode.
        EXPECT_EQ(ws["suppliers"].order(), multi ? "supplierid" : "supplname");
        EXPECT_EQ(ws["sellers"].order(), multi ? "sellerid" : "sellername");
        EXPECT_EQ(ws.selected(), "disposed");
    }
}

TEST(OpenCollectionTest, TagOrdersOfItemsAndSoldItems) {
    FirstRun run;
    for (const char* table : {"vaultix", "disposed"}) {
        auto t = WorkArea::open(run.st.datafolder + "sample/" + table + ".dbf", OpenMode::Exclusive);
        // Hides the starting rows, so that names() later sees the three rows added here and no
        // others.
        for (t->goTop(); !t->eof(); t->skip()) t->markDeleted();
        for (const char* n : {"cherry", "apple", "Banana"}) {
            t->appendBlank();
            t->put("name", QString(n));
        }
    }
    run.setConfig("Item Name", "Item Name");
    ScriptedUi ui;
    Workspace ws;
    use(ws, run.st, ui);
    // The two name tags sort differently. Items ignore case, so apple comes before Banana. Sold
    // items compare the character codes, where B (66) comes before a (97), so Banana leads.
    EXPECT_EQ(names(ws["vaultix"]), (QStringList{"apple", "Banana", "cherry"}));
    EXPECT_EQ(names(ws["disposed"]), (QStringList{"Banana", "apple", "cherry"}));
}

TEST(OpenCollectionTest, SortSettingsOrderTheTablesAndBuildTheNotes) {
    // Each row pairs a setting with the tag it must choose, for items and for sold items. The last
    // two rows are the fallback: a setting that names no known order, and a blank one, both sort
    // by name.
    struct { const char* items; const char* itemTag; const char* sold; const char* soldTag; } cases[] = {
        {"Dealer Price", "dlrprice", "Sale Date", "dispdate"},
        {"Retail Price", "sellprice", "Retail Price", "sellprice"},
        {"Item ID", "id", "Sold For", "soldfor"},
        {"Value", "name", "Value", "name"},
        {"", "name", "", "name"},
    };
    FirstRun run;
    for (const auto& c : cases) {
        // The Workspace of the round before has ended by now, so the exclusive opening of
        // config.dbf finds the table free.
        run.setConfig(c.items, c.sold);
        ScriptedUi ui;
        Workspace ws;
        run.st.global = "Sample";
        use(ws, run.st, ui);
        EXPECT_EQ(ws["vaultix"].order(), c.itemTag) << c.items;
        EXPECT_EQ(ws["disposed"].order(), c.soldTag) << c.sold;
        // Reading the settings must select vaultix without disturbing the order that use() has
        // set.
        config(ws, run.st);
        EXPECT_EQ(ws.selected(), "vaultix");
        EXPECT_EQ(ws["vaultix"].order(), c.itemTag) << c.items;
        // The note repeats the setting as stored, not the order in use: with Value it says "Sort
        // order is Value" although the rows are sorted by name.
        EXPECT_EQ(run.st.settings.itemSortNote, QString("Sort order is ") + c.items + " change on preferences tab...");
        EXPECT_EQ(run.st.settings.soldSortNote, QString("Sort order is ") + c.sold + " click here to change...");
    }
}

TEST(OpenCollectionTest, BlankTaxCodesAndLocationsVanish) {
    for (bool multi : {false, true}) {
        // Each mode gets a new tree, since the opening changes the tables under test.
        FirstRun run;
        qint64 before[2];
        int i = 0;
        for (const char* table : {"taxcodes", "location"}) {
            auto t = WorkArea::open(run.st.sharedFolder() + table + ".dbf", OpenMode::Exclusive);
            t->appendBlank();
            t->appendBlank();
            // The first added row stays wholly blank. The second gets a description but no code,
            // and must vanish too. The comparison goes through QString because two char pointers
            // would be compared by address.
            t->put(table == QString("taxcodes") ? "desc" : "loc_desc", QString("no name"));
            before[i++] = t->recCount();
        }
        ScriptedUi ui;
        Workspace ws;
        run.st.multi = multi;
        openCollection(ws, run.st, ui);
        i = 0;
        for (const char* table : {"taxcodes", "location"}) {
            WorkArea& t = ws[table];
            // Single-user mode removes the rows from the file; multi-user mode just marks them
            // deleted. With 5 starting rows, before is 7: recCount() is then 5 in single-user and
            // 7 in multi-user mode, while count(), which leaves out deleted rows, is 5 in both.
            EXPECT_EQ(t.recCount(), multi ? before[i] : before[i] - 2) << table;
            EXPECT_EQ(t.count(), before[i] - 2) << table;
            ++i;
        }
    }
}

TEST(OpenCollectionTest, AMissingSampleIsAClearErrorAndTheStartUpEndsInOrder) {
    FirstRun run;
    QFile::remove(run.st.datafolder + "sample/vaultix.dbf");
    ScriptedUi ui;
    Workspace ws;
    run.st.global = "NOPE";
    // The fallback itself has no item table here, so there is nothing left to open and use()
    // throws instead of showing its message.
    EXPECT_THROW(use(ws, run.st, ui), CollectionMissing);

    // An item table lost beside the collection's other tables is never made anew over
    // them: the start says what is missing and where the latest safety copy is.
    const QString sample = run.st.datafolder + "sample/";
    QDir().mkpath(sample + "backup/Backup Created 20240506-00065");
    // Another table's file under the item table's name is enough here, since the test looks at the
    // message naming the backup folder and does not restore from it.
    QFile::copy(sample + "label.dbf", sample + "backup/Backup Created 20240506-00065/vaultix.dbf");
    // A new state with just the program folder set: the start works out the data folder by itself
    // from HOME, which still points into this run's tree.
    State st;
    st.programdir = run.tmp.programDir();
    ScriptedUi ui1;
    EXPECT_FALSE(openStartupCollection(ws, st, ui1));
    ASSERT_EQ(ui1.shown().size(), 1);
    EXPECT_EQ(ui1.last().title, "Heirloft cannot start");
    EXPECT_EQ(ui1.last().text,
              QString("The item table %1vaultix.dbf of the collection Sample is missing, while the collection's other "
                      "tables are still there. No new item table was made over them. The latest safety copy of the "
                      "collection is %1backup/Backup Created 20240506-00065.")
                  .arg(QDir::toNativeSeparators(sample)));
    // copydata() by itself would fill this gap from the templates, as the partial-tree test shows.
    // The start must therefore stop before copying, or an empty-looking collection would hide the
    // loss.
    EXPECT_FALSE(QFileInfo::exists(sample + "vaultix.dbf"));

    // The start-up rebuilds a removed Sample collection; without templates it cannot,
    // and says so before the program ends.
    QDir(sample).removeRecursively();
    // The data folder's own default collection is still there, but it does not take the place of
    // the program's templates.
    QDir(run.tmp.programDir() + "default").removeRecursively();
    ScriptedUi ui2;
    EXPECT_FALSE(openStartupCollection(ws, st, ui2));
    ASSERT_EQ(ui2.shown().size(), 1);
    EXPECT_EQ(ui2.last().title, "Heirloft cannot start");
    EXPECT_TRUE(ui2.last().text.startsWith("Cannot find the template folder")) << ui2.last().text.toStdString();
}

// What a kill left is put right at the next start, in single- and in multi-user mode: a
// swap of the item table cut short between its moves, a half-made backup, a half-used
// staging folder.
TEST(OpenCollectionTest, AStartInEitherModeFinishesASwapCutShortAndClearsWhatAKillLeft) {
    for (const bool multi : {false, true}) {
        FirstRun run;
        const QString sample = run.st.datafolder + "sample/";
        {
            auto company = WorkArea::open(run.st.sharedFolder() + "company.dbf", OpenMode::Exclusive);
            company->goTop();
            // The mode is kept in the shared company table. The start reads it from there, which
            // is why the new state below is not told it.
            company->put("multi", multi);
        }
        const QByteArray items = [&] {
            QFile f(sample + "vaultix.dbf");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Killed after the old item table went aside, before the new one came in.
        const pid_t child = fork();
        // The hook is set in the child, so the parent's own moves are not affected by it.
        if (child == 0) {
            // The hook runs before a move. A source under /new/ marks the move that would bring
            // the new table in, so the old one is already aside. SIGKILL cannot be caught and runs
            // no destructors, so the swap folder stays on disk.
            FileSwap::setMoveHook([](const QString& from, const QString&) {
                if (from.contains("/new/")) ::raise(SIGKILL);
            });
            FileSwap swap(sample + swapFolderPrefix + "restore");
            // The table is staged as its own replacement, so carrying the swap to its end or
            // undoing it must give a table of the same size.
            swap.stage(sample + "vaultix.dbf", sample + "vaultix.dbf");
            swap.commit();
            // Reached only if the hook did not fire. The child then ends normally and the
            // WIFSIGNALED check stops the test; _exit() keeps it from running on as a second copy
            // of the test program.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Confirms that the kill fell between the two moves; at any other point the start would
        // have nothing of this kind to repair.
        ASSERT_FALSE(QFileInfo::exists(sample + "vaultix.dbf"));
        const QString halfBackup = sample + "backup/" + unfinishedFolderPrefix + "Backup Created 20240506-00065";
        QDir().mkpath(halfBackup);
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        QFile(halfBackup + "/vaultix.dbf").open(QIODevice::WriteOnly);
        QDir().mkpath(run.st.datafolder + "transfer/shared");
        QFile(run.st.datafolder + "transfer/tr_vaultix.dbf").open(QIODevice::WriteOnly);

        State st;
        st.programdir = run.tmp.programDir();
        ScriptedUi ui;
        Workspace ws;
        ASSERT_TRUE(openStartupCollection(ws, st, ui)) << multi << ui.texts().join('\n').toStdString();
        EXPECT_EQ(st.multi, multi);
        EXPECT_EQ(ws["vaultix"].path(), sample + "vaultix.dbf");
        // The tables are closed before the file is read directly, so no open work area still holds
        // it.
        ws.closeAll();
        QFile f(sample + "vaultix.dbf");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().size(), items.size()) << multi;
        // One message, about the swap. The half-made backup and the leftover staging files are
        // cleared without a word, because no table of the collection was touched by them.
        ASSERT_EQ(ui.shown().size(), 1) << multi;
        EXPECT_EQ(ui.last().title, "Some tables were damaged or are read-only");
        EXPECT_EQ(ui.last().text, QString("A change of the tables that was cut short (%1) was carried to its end or undone.")
                                      .arg(QDir::toNativeSeparators(sample + swapFolderPrefix + "restore")));
        EXPECT_FALSE(QFileInfo::exists(sample + swapFolderPrefix + "restore"));
        EXPECT_FALSE(QFileInfo::exists(halfBackup));
        // Hidden entries are listed too, so a leftover dot file would fail the check.
        EXPECT_EQ(QDir(run.st.datafolder + "transfer").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

TEST(OpenCollectionTest, AMissingTableNamesItselfAndLeavesNoHalfOpenSet) {
    FirstRun run;
    QFile::remove(run.st.sharedFolder() + "customer.dbf");
    ScriptedUi ui;
    Workspace ws;
    try {
        use(ws, run.st, ui);
        FAIL() << "use went on without customer.dbf";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open the table customer of the collection Sample"))
            << e.message().toStdString();
    }
    // The tables opened before the failing one must be closed again; otherwise a caller could go
    // on working with part of a collection.
    EXPECT_TRUE(ws.aliases().isEmpty());
}

TEST(StartUp, AFirstStartBuildsTheDataFolderAndOpensSample) {
    test::TempFolders tmp;
    ASSERT_TRUE(tmp.copyProgramFiles());
    State st;
    st.programdir = tmp.programDir();
    ScriptedUi ui;
    Workspace ws;
    ASSERT_TRUE(openStartupCollection(ws, st, ui)) << ui.texts().join("|").toStdString();
    // Building the data folder is not reported: a first start shows no message at all.
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_EQ(st.datafolder, tmp.dataDir());
    EXPECT_EQ(st.global, "Sample");
    EXPECT_FALSE(st.multi);
    EXPECT_EQ(ws["vaultix"].order(), "name");
    EXPECT_EQ(st.settings.itemSortNote, "Sort order is Item Name change on preferences tab...");
    EXPECT_EQ(st.captions.category, "Category");
    EXPECT_EQ(st.autocomptablename, tmp.dataDir() + "sharedfiles/autocomp.dbf");
    EXPECT_EQ(st.caption(), "Welcome   to Heirloft for Vintari-The current active collection is Sample");

    // A recorded last collection that may not become a path falls back to Sample.
    {
        auto& company = ws["company"];
        company.goTop();
        company.put("lastdb", QString("../default"));
    }
    // Closing releases the tables, so the second start can open them anew and read the changed
    // lastdb from disk.
    ws.closeAll();
    State again;
    again.programdir = tmp.programDir();
    ScriptedUi ui2;
    // Falling back counts as a successful start: the answer is true, with one message about the
    // refused name.
    ASSERT_TRUE(openStartupCollection(ws, again, ui2));
    ASSERT_EQ(ui2.shown().size(), 1);
    EXPECT_EQ(ui2.last().title, "Cannot find ../default collection");
    EXPECT_EQ(again.global, "sample");
}

// A fault in the template text stops the build naming the file, row and field, and the
// program folder's templates stay as they were.
TEST(TemplateGenerator, RefusesBadRowsAndLeavesTheOutputAlone) {
    // Each case gives the file to overwrite, its new rows and the words the error must hold. Rows
    // are counted from 1. An amount written as a bare JSON number, such as 12.5, is refused, as is
    // a date with the day first.
    struct { const char* file; const char* rows; const char* says; } cases[] = {
        {"vaultix.json", R"([{"name": "Lamp", "nosuchfield": 1}])", "row 1 field nosuchfield"},
        {"vaultix.json", R"([{"cost": 12.5}])", "an amount such as"},
        {"vaultix.json", R"([{"acq_date": "16/03/2024"}])", "a date YYYY-MM-DD"},
        {"config.json", R"([{}, {}])", "exactly one row"},
        {"nosuchtable.json", "[]", "names no table"},
        {"reports.json", R"([{"reportname": "A NAME FAR TOO LONG FOR THE FORTY CHARACTERS OF THE FIELD"}])",
         "reports.json row 1 field reportname"},
    };
    for (const auto& c : cases) {
        test::TempFolders tmp;
        ASSERT_TRUE(test::copyTree(test::TempFolders::sourceDir() + "/templates/tables", tmp.path("tpl/tables")));
        ASSERT_TRUE(test::copyTree(test::TempFolders::sourceDir() + "/templates/pictures", tmp.path("tpl/pictures")));
        QFile f(tmp.path("tpl/tables/") + c.file);
        // Replaces the copied file, or creates it in the case of nosuchtable.json, which the
        // templates do not have. The other files stay valid, so the fault is the single reason to
        // fail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.rows);
        f.close();
        QDir().mkpath(tmp.path("out/default"));
        // Stands for output that was there before. The folder must hold exactly this file
        // afterwards: neither removed nor joined by tables written before the fault was found.
        QFile keep(tmp.path("out/default/keep.txt"));
        keep.open(QIODevice::WriteOnly);
        keep.close();

        QProcess p;
        p.start(HL_MKTEMPLATES, {tmp.path("tpl"), tmp.path("out/default")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1) << c.file;
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.contains(c.says)) << c.file << ": " << err.toStdString();
        EXPECT_EQ(QDir(tmp.path("out/default")).entryList(QDir::Files), QStringList{"keep.txt"}) << c.file;
    }
}

TEST(OpenCollectionTest, DamageFoundAfterTheOpenIsToldOnceForTheMoment) {
    ScriptedUi ui;
    Workspace ws;
    tellRepairsAsFound(ws, ui);
    // The signals are sent by hand, so no damaged table is needed and the workspace stays empty.
    emit ws.repaired("vaultix", "The first note.");
    emit ws.repaired("disposed", "The second note.");
    EXPECT_TRUE(ui.shown().isEmpty()) << "told when the work under way is over, not inside it";
    // Lets the queued message run. Both notes came before the event loop had its turn, so they
    // share one box, in the order they came and parted by a blank line.
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.last().title, "Some tables were damaged or are read-only");
    EXPECT_EQ(ui.last().text, "The first note.\n\nThe second note.");
    emit ws.repaired("vaultix", "A later note.");
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.shown().size(), 2);
    // The notes already told are gone from the list, so a later one appears alone in a box of its
    // own.
    EXPECT_EQ(ui.last().text, "A later note.");
}
