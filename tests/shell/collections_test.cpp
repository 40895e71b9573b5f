// Opening, creating and deleting collections through their dialogs, on a real data folder
// made by the first run; the tables are read back by dbfread, which nobody here wrote.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "shell/collectiondialogs.h"
#include "shell/collections.h"
#include "shell/network.h"
#include "shell/version8import.h"
#include "shell/welcome.h"
#include "tables/layouts.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"

using namespace hl;

namespace {

// The visible rows of a table file as dbfread reads them.
QJsonArray readRows(const QString& dbf) {
    // The arguments go to QProcess as a list and not through a shell, so a path with blanks in it
    // stays one argument. A non-zero exit sends the script's error output to the test log. Output
    // that does not parse as a JSON array comes back as an empty array, so a caller that expects
    // rows fails at its own comparison.
    QProcess p;
    p.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/shell/read_table.py", dbf});
    p.waitForFinished(30000);
    if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Row order and duplicates are kept, so comparing the result checks the order of the records too.
// Trimming takes off the blanks that pad a fixed-width character field. A field that is absent, or
// not a JSON string, gives an empty entry and not a shorter list.
QStringList column(const QJsonArray& rows, const char* field) {
    QStringList out;
    for (const auto& r : rows) out << r.toObject()[field].toString().trimmed();
    return out;
}

} // namespace

// The tests share one workspace, one state and one scripted user interface, and init() and
// cleanup() renew what these stand on around each test. An outcome is looked for in several
// places: the collection named in `st.global`, the `lastdb` field of the company table, the
// messages the interface recorded, and the folders and tables on disk. A change that updates one
// and forgets another shows up here.
class CollectionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempFolders> tmp;
    State st;
    Workspace ws;
    ScriptedUi ui;

    // The record pointer of the company table is shared with the code under test and may stand
    // anywhere, so it is put on the first record before reading. The table has to be open, so this
    // cannot be called after ws.closeAll().
    QString lastdb() {
        WorkArea& c = ws["company"];
        c.goTop();
        return c.trimmed("lastdb");
    }
    // Names come in record order, with a new collection behind Sample. The delete dialog sorts by
    // name instead, so an index into its list does not fit this one.
    QStringList listed() {
        QStringList out;
        for (const auto& c : Collections(ws, st, ui).inRecordOrder()) out << c.name;
        return out;
    }

    // An older installation in `old`, made by python3-dbf from the current layouts.
    bool makeOldInstallation(const QString& old) {
        // The script is handed the field lists as JSON, keyed by table name, each field as name,
        // type letter, width and decimals. The list here therefore follows the layouts in the
        // program when they change. The type goes through QChar and QString to arrive as a letter.
        QJsonObject layouts;
        for (const char* t : {"vaultix", "category", "subcat", "pattern", "manuf", "config", "disposed", "label", "database"}) {
            QJsonArray fields;
            for (const auto& f : layout(t).fields) fields.append(QJsonArray{f.name, QString(QChar(f.type)), f.width, f.dec});
            layouts[t] = fields;
        }
        QFile spec(tmp->path("old.json"));
        if (!spec.open(QIODevice::WriteOnly)) return false;
        spec.write(QJsonDocument(QJsonObject{{"folder", old}, {"layouts", layouts}}).toJson());
        // Closing writes out what is still buffered; the script opens the file by name in another
        // process and would otherwise find it short.
        spec.close();
        QProcess py;
        py.start("/usr/bin/python3", {test::TempFolders::sourceDir() + "/tests/shell/make_old_installation.py", spec.fileName()});
        // False covers a script that never started as well as one that is still running after a
        // minute. One that ran and failed is caught by its exit code below.
        if (!py.waitForFinished(60000)) return false;
        if (py.exitCode() != 0) qWarning() << py.readAllStandardError();
        return py.exitCode() == 0;
    }

private slots:
    // Order matters: the program files must be in place before the startup collection is opened,
    // and the messages are cleared last so that nothing said during startup counts in a test that
    // compares the whole of ui.texts().
    void init() {
        tmp = std::make_unique<test::TempFolders>();
        QVERIFY(tmp->copyProgramFiles());
        // A new State drops the folders and the current collection of the previous test.
        // `programdir` is filled in again before the startup code runs; the tests read
        // `datafolder` after it.
        st = State();
        st.programdir = tmp->programDir();
        QVERIFY(openStartupCollection(ws, st, ui));
        ui.clear();
    }
    // Tables are closed before the object that holds their folders goes, so no open handle
    // outlives the folder it points into.
    void cleanup() {
        ws.closeAll();
        tmp.reset();
    }

    void createOpensTheNewCollectionSeededFromTheTemplate() {
        Collections c(ws, st, ui);
        CreateCollectionDialog d(c, ui, {});
        // Letters only, in upper case: blanks and digits never reach the box.
        QTest::keyClicks(d.nameBox(), "oak 1chest");
        QCOMPARE(d.nameBox()->text(), QString("OAKCHEST"));
        d.descriptionBox()->setText("Oak furniture");
        d.createCollection();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The whole list of messages is compared, so an additional message fails the test as much
        // as a missing one.
        QCOMPARE(ui.texts(), QStringList({"New collection OAKCHEST created, please wait...",
                                          "Loading OAKCHEST collection, please wait...."}));
        QCOMPARE(st.global, QString("OAKCHEST"));
        QCOMPARE(lastdb(), QString("OAKCHEST"));
        QVERIFY(st.caption().endsWith("The current active collection is OAKCHEST"));
        QVERIFY(listed().contains("OAKCHEST"));

        const QString folder = st.datafolder + "OAKCHEST/";
        QVERIFY(QFileInfo(folder).isDir());
        // Beside the finished folder there must be no working folder with the dotted name left.
        QVERIFY(!QFileInfo::exists(st.datafolder + ".OAKCHEST.new"));
        // From here the tables are read by another process, so the program first lets go of them.
        ws.closeAll();
        QCOMPARE(column(readRows(folder + "vaultix.dbf"), "name"), QStringList({"Sample"}));
        QCOMPARE(column(readRows(folder + "category.dbf"), "category"), QStringList({"None"}));
        QCOMPARE(column(readRows(folder + "subcat.dbf"), "scategory"), QStringList({"None"}));
        QCOMPARE(column(readRows(folder + "pattern.dbf"), "pattern"), QStringList({"None"}));
        QCOMPARE(column(readRows(folder + "manuf.dbf"), "manufactur"), QStringList({"None"}));
        QCOMPARE(readRows(folder + "disposed.dbf").size(), 0);
        // These two are compared with the template row for row and not with literal values, so the
        // test holds when the template's settings or labels change.
        QCOMPARE(readRows(folder + "config.dbf"), readRows(st.templateFolder() + "config.dbf"));
        QCOMPARE(readRows(folder + "label.dbf"), readRows(st.templateFolder() + "label.dbf"));
        // A new collection is appended to the list, so its description is in the last record.
        const QJsonArray list = readRows(st.sharedFolder() + "database.dbf");
        QCOMPARE(list.last().toObject()["descript"].toString().trimmed(), QString("Oak furniture"));
    }

    void createRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("blank") << "" << "Oops, name cannot be blank, try again" << "Oops, name is blank";
        // Differs from the listed Sample in case alone, so the comparison of names has to ignore
        // case.
        QTest::newRow("listed in another case") << "sAMPLE" << "Collection name already exists, try another name"
                                                << "Collection Exists";
        // Dots and a slash are not letters; the name is refused by its form, before it could be
        // joined to the data folder and lead out of it.
        QTest::newRow("a path") << "../x" << "Collection name can be 30 characters long-no spaces or numbers allowed"
                                << "Create a new collection";
    }
    void createRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, title);
        // The folder names from before the attempt are compared with those after it, which catches
        // a folder made under whatever name, not just the one asked for.
        const QStringList before = QDir(st.datafolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        Collections c(ws, st, ui);
        CreateCollectionDialog d(c, ui, {});
        d.nameBox()->setValidator(nullptr);  // what the box would never let through, said all the same
        d.nameBox()->setText(name);
        d.createCollection();
        QCOMPARE(ui.last().text, text);
        QCOMPARE(ui.last().title, title);
        QCOMPARE(QDir(st.datafolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        QCOMPARE(listed(), QStringList({"Sample"}));
    }

    // A description the collection list cannot store is said before anything is made; the
    // typing stays in the boxes for the dealer to mend.
    void aDescriptionTheListCannotStoreMakesNothing() {
        const QStringList before = QDir(st.datafolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        Collections c(ws, st, ui);
        CreateCollectionDialog d(c, ui, {});
        d.nameBox()->setText("LAMPS");
        // The text starts with a character the code page lacks, and that character is the one
        // quoted in the message.
        d.descriptionBox()->setText(QString::fromUtf8("\u0141\u00f3d\u017a lamps"));
        // Pressed and not called directly, so the message has to come by the way the dealer's
        // click takes.
        d.findChild<QPushButton*>("cmdCreate")->click();
        QCOMPARE(ui.last().text, QString::fromUtf8("The character \"\u0141\" in the collection's description cannot be "
                                                   "stored; the table's code page has no place for it.\n\n"
                                                   "The collection was not created."));
        QCOMPARE(ui.last().title, QString("Create a new collection"));
        // Rejected is also the result of a dialog that was never closed, so this says that the
        // dialog did not accept. The two boxes are read next to show the typing is still there.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.nameBox()->text(), QString("LAMPS"));
        QCOMPARE(d.descriptionBox()->text(), QString::fromUtf8("\u0141\u00f3d\u017a lamps"));
        QCOMPARE(QDir(st.datafolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        QCOMPARE(listed(), QStringList({"Sample"}));
        QCOMPARE(st.global, QString("Sample"));
    }

    // The folder is `attic` and the name asked for is `ATTIC`, and the folder is not in the
    // collection list. The refusal must therefore come from looking at the disk without regard to
    // case, not from the list alone.
    void anUnlistedFolderOfThatNameIsNotOverwritten() {
        QVERIFY(QDir().mkpath(st.datafolder + "attic"));
        QFile f(st.datafolder + "attic/notes.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        QCOMPARE(Collections(ws, st, ui).create("ATTIC", ""), Collections::Created::Exists);
        QVERIFY(QFileInfo::exists(st.datafolder + "attic/notes.txt"));
    }

    void cancellingTheCreateDialogOpensSample() {
        Collections c(ws, st, ui);
        // Creating also opens the new collection, as `lastdb` shows on the next line. Without that
        // the return to Sample below would prove nothing, since Sample is where the test starts.
        QCOMPARE(c.create("LAMPS", ""), Collections::Created::Done);
        QCOMPARE(lastdb(), QString("LAMPS"));
        CreateCollectionDialog d(c, ui, {});
        d.reject();
        QCOMPARE(ui.last().text, QString("Collection not created, please wait..."));
        QCOMPARE(st.global, QString("Sample"));
        QCOMPARE(lastdb(), QString("Sample"));
    }

    void openChangesTheCollection() {
        Collections c(ws, st, ui);
        QCOMPARE(c.create("LAMPS", ""), Collections::Created::Done);
        // LAMPS is current after its creation, so Sample is opened first to make the choice below
        // a real change.
        c.openSample();
        OpenCollectionDialog d(c, ui, {});
        QCOMPARE(d.list()->count(), 2);
        // This dialog lists in record order: Sample is 0 and LAMPS is 1. By name LAMPS would come
        // first.
        d.list()->setCurrentIndex(1);
        d.openChosen();
        QCOMPARE(ui.last().text, QString("Collection changed to LAMPS, please wait..."));
        QCOMPARE(st.global, QString("LAMPS"));
        QCOMPARE(lastdb(), QString("LAMPS"));
        // The seeded item of the template is called Sample too; reading it shows that the item
        // table of LAMPS is open and stands on a record.
        QCOMPARE(ws["vaultix"].trimmed("name"), QString("Sample"));
    }

    void deleteRemovesOnlyThatCollection() {
        Collections c(ws, st, ui);
        // One name is the beginning of the other, so a match by prefix, in the list or on disk,
        // would take OAKS along with OAK.
        QCOMPARE(c.create("OAK", ""), Collections::Created::Done);
        QCOMPARE(c.create("OAKS", ""), Collections::Created::Done);
        // A folder two levels down makes the deletion recursive; removing just the tables would
        // leave the collection's folder behind.
        QVERIFY(QDir().mkpath(st.datafolder + "OAK/backup/20260101-3600"));
        DeleteCollectionDialog d(c, ui);
        // Name order: OAK, OAKS, Sample.
        QCOMPARE(d.list()->itemText(0), QString("OAK"));
        // Nothing is selected first: the combo box stands on its first entry, which is OAK. The
        // collection open at this moment is OAKS, and the program still ends up in Sample.
        d.deleteChosen();
        // The two creations above may have left messages of their own, so just the last two are
        // compared.
        QCOMPARE(ui.texts().mid(ui.texts().size() - 2),
                 QStringList({"Collection OAK deleted, please wait...", "Opening the Sample collection..."}));
        QVERIFY(!QFileInfo::exists(st.datafolder + "OAK"));
        QVERIFY(QFileInfo(st.datafolder + "OAKS/vaultix.dbf").isFile());
        QCOMPARE(listed(), QStringList({"Sample", "OAKS"}));
        QCOMPARE(st.global, QString("Sample"));
        QCOMPARE(lastdb(), QString("Sample"));
    }

    void theDeleteWarningSaysThatTheQuickBackupsGoToo() {
        DeleteWarningDialog d;
        QStringList texts;
        for (const QLabel* l : d.findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains("On the next screen you will be prompted for the collection you wish to delete. Click "
                               "Continue to proceed or Close to cancel."));
        // The label is found by its object name, so renaming it in the dialog breaks this line
        // even when the text is unchanged.
        QCOMPARE(d.findChild<QLabel*>("lblBackups")->text(),
                 QString("The collection's quick backups are kept in its folder and are deleted with it."));
    }

    void sampleAndHeldCollectionsAreNotDeleted() {
        Collections c(ws, st, ui);
        QCOMPARE(c.create("OAK", ""), Collections::Created::Done);
        c.openSample();
        DeleteCollectionDialog d(c, ui);
        d.list()->setCurrentIndex(d.list()->findText("Sample"));
        d.deleteChosen();
        QCOMPARE(ui.last().text, QString("Cannot delete Sample collection, please wait..."));
        QCOMPARE(ui.last().timeoutMs, 3000);
        // The folder is `sample` in lower case although the list says Sample.
        QVERIFY(QFileInfo(st.datafolder + "sample/vaultix.dbf").isFile());

        // Another desktop has the collection open (a shared open of its item table).
        auto other = WorkArea::open(st.datafolder + "OAK/vaultix.dbf", OpenMode::Shared);
        d.list()->setCurrentIndex(d.list()->findText("OAK"));
        d.deleteChosen();
        QVERIFY(ui.last().text.startsWith("The collection OAK is in use and was not deleted:"));
        QVERIFY(ui.last().text.contains("Another desktop is using the collection OAK (vaultix.dbf open there)"));
        QVERIFY(QFileInfo(st.datafolder + "OAK/vaultix.dbf").isFile());
        QVERIFY(listed().contains("OAK"));
        QCOMPARE(st.global, QString("Sample"));
        // The refusal must leave the program usable, with the item table of the current collection
        // open.
        QVERIFY(ws.isOpen("vaultix"));
    }

    void theMultiUserSwitchMarksTheCompanyAndMakesTheNetworkTable() {
        switchToMultiUser(ws, st);
        WorkArea& c = ws["company"];
        c.goTop();
        QVERIFY(c.logical("multi"));
        QCOMPARE(readRows(networkTablePath(st)).size(), 1);
        // The new table already has its one row, but the location in it is blank. An empty string
        // thus means that no location is set, not that the table is absent.
        QCOMPARE(networkLocation(st), QString());

        NetworkLocationDialog d(st, ui);
        // The answer is queued before the call that asks for it; an empty string stands for a
        // cancelled picker.
        ui.answer(QString());  // the folder picker cancelled
        d.setLocation();
        QCOMPARE(ui.last().text, QString("Location cannot be empty...."));
        QCOMPARE(ui.last().timeoutMs, 2000);
        QCOMPARE(networkLocation(st), QString());
        const QString shared = tmp->path("server/appraisals");
        QDir().mkpath(shared);
        ui.answer(shared);
        d.setLocation();
        // The picked folder has no slash at its end and the stored one does, so that file names
        // can be appended to it directly. The box shows the same path with the platform's
        // separators.
        QCOMPARE(networkLocation(st), shared + "/");
        QCOMPARE(d.locationBox()->text(), QDir::toNativeSeparators(shared + "/"));
        QCOMPARE(d.windowTitle(), QString("Setup Location of Appraisals"));
        // A folder whose name the table cannot store is refused with a message through the
        // button, and the location stays.
        const QString foreign = tmp->path(QString::fromUtf8("server/\u0141\u00f3d\u017a"));
        QDir().mkpath(foreign);
        ui.answer(foreign);
        d.findChild<QPushButton*>("cmdSetLocation")->click();
        QVERIFY2(ui.last().text.contains("cannot be stored"), qPrintable(ui.last().text));
        QVERIFY(ui.last().text.endsWith("\n\nThe location was not changed."));
        QCOMPARE(ui.last().title, QString("Setup Location of Appraisals"));
        QCOMPARE(networkLocation(st), shared + "/");
        QCOMPARE(d.locationBox()->text(), QDir::toNativeSeparators(shared + "/"));

        // Run again, the switch makes a new blank table: the pair is swapped in whole and
        // nothing of the swap stays in the program folder.
        switchToMultiUser(ws, st);
        QCOMPARE(networkLocation(st), QString());
        QCOMPARE(readRows(networkTablePath(st)).size(), 1);
        // Names that start with a dot are listed because Hidden is in the filter; without it a
        // leftover `.swap-` entry would go unseen. The names come back sorted, hence dbf before
        // fpt.
        const QStringList left = QDir(st.programdir).entryList({"network*", ".swap-*"}, QDir::Files | QDir::Dirs | QDir::Hidden);
        QCOMPARE(left, QStringList({"network.dbf", "network.fpt"}));
    }

    void aDataFolderBuiltThroughTheNetworkTableIsMultiUser() {
        // init() has already opened a data folder in this workspace, and another State is about to
        // open a different one in it.
        ws.closeAll();
        // The network table is made directly and not by switchToMultiUser(), so the company table
        // of the first folder is not marked here. The mark checked below has to be set while the
        // second folder is being built.
        createNetworkTable(st);
        const QString shared = tmp->path("server/appraisals");
        QDir().mkpath(shared);
        setNetworkLocation(st, shared);
        State there;
        there.programdir = st.programdir;
        there.datafolder = shared + "/";
        QVERIFY(openStartupCollection(ws, there, ui));
        WorkArea& c = ws["company"];
        c.goTop();
        QVERIFY(c.logical("multi"));
        QVERIFY(there.multi);
    }

    void anOlderInstallationIsImported() {
        const QString old = tmp->path("heirloft8");
        QVERIFY(makeOldInstallation(old));

        // The dialog refuses a folder without the older program, then takes the right one.
        QStringList refused;
        ImportOlderDialog d(
            ui,
            [&](const QString& folder) {
                // The import works on the tables of the data folder, so the program closes its own
                // first. The list of refusals is kept in a local as well as returned, because the
                // dialog uses it for its message and the checks below need the entries.
                ws.closeAll();
                const auto r = Version8Import::run(st, folder, {});
                refused = r.refused;
                return r.refused;
            },
            {});
        QCOMPARE(d.folderBox()->text(), QString("c:\\Program Files\\heirloft8"));
        ui.answer(tmp->path("empty"));
        d.locateFolder();
        d.continueClicked();
        QCOMPARE(ui.last().text, QString("Oops, cannot find Heirloft 8 in the folder you selected, try again.."));
        // The same dialog goes on after the refusal, so a wrong folder must neither close it nor
        // start the import.
        ui.answer(old);
        d.locateFolder();
        d.continueClicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ui.texts().contains("Upgrade to version 9 finished....Starting Heirloft...."));
        QCOMPARE(refused.size(), 3);  // Bad1, MISSING, the second oldstock
        QVERIFY(refused.join('\n').contains("Bad1"));
        QVERIFY(refused.join('\n').contains("MISSING"));

        // Listed once, widened, values and picture paths kept; the collection opens.
        QCOMPARE(column(readRows(st.sharedFolder() + "database.dbf"), "database"), QStringList({"Sample", "OLDSTOCK"}));
        const QString folder = st.datafolder + "OLDSTOCK/";
        auto v = WorkArea::open(folder + "vaultix.dbf", OpenMode::Exclusive);
        QCOMPARE(v->field("name")->width, 60);
        QCOMPARE(v->field("category")->width, 40);
        QVERIFY(v->field("onlineid") && v->field("width") && v->field("height"));
        QVERIFY(v->tagNames().contains("onlineid"));
        // The exclusive hold ends here; the rows are read by another process next, and the
        // collection is opened again at the end.
        v.reset();
        const QJsonArray items = readRows(folder + "vaultix.dbf");
        QCOMPARE(column(items, "name"), QStringList({"Blue vase", "Green bowl"}));
        // The stored Windows path comes through unchanged, separators and drive letter included.
        QCOMPARE(items[0].toObject()["image1"].toString(), QString("C:\\Heirloft8\\pictures\\vase.jpg"));
        QCOMPARE(readRows(folder + "config.dbf")[0].toObject()["itemno"].toInt(), 1);
        // An entry without a folder must not leave an empty one under its name.
        QVERIFY(!QFileInfo::exists(st.datafolder + "MISSING"));
        Collections(ws, st, ui).open("OLDSTOCK");
        QCOMPARE(st.global, QString("OLDSTOCK"));
        QCOMPARE(ws["vaultix"].trimmed("name"), QString("Blue vase"));
    }

    // A damaged older installation: its list unreadable reaches the error trap with the table
    // engine's words, its collection's item table unreadable refuses that collection. Either
    // way the import is not told as finished for what it did not do, and nothing of it is
    // left in the data folder looking imported.
    void aDamagedOlderInstallationLeavesNothingHalfImported_data() {
        // `damaged` is a path inside the older installation. `trapped` tells whether the failure
        // should reach the error trap, ending the import, or come back as the refusal of one
        // collection.
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<bool>("trapped");
        QTest::newRow("collections list") << "data/database.dbf" << true;
        QTest::newRow("collection's item table") << "OLDSTOCK/vaultix.dbf" << false;
    }
    void aDamagedOlderInstallationLeavesNothingHalfImported() {
        QFETCH(QString, damaged);
        QFETCH(bool, trapped);
        const QString old = tmp->path("heirloft8");
        QVERIFY(makeOldInstallation(old));
        QFile junk(old + "/" + damaged);
        // Truncate matters: the text is far shorter than the table, and without it the rest of the
        // old content would follow.
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("this is no table");
        junk.close();
        QList<TrappedError> errors;
        // The handler holds a reference to the local list. It is taken out again right after the
        // click, and no check that could leave the function early stands between the two.
        ErrorTrap::setHandler([&](const TrappedError& e) { errors << e; });

        // Set by the callback handed to the import; it has to stay false when the collections list
        // cannot be read.
        bool upgraded = false;
        ImportOlderDialog d(
            ui,
            [&](const QString& folder) {
                ws.closeAll();
                return Version8Import::run(st, folder, [&] { upgraded = true; }).refused;
            },
            {});
        ui.answer(old);
        d.locateFolder();
        d.findChild<QPushButton*>("cmdContinue")->click();
        ErrorTrap::setHandler({});

        if (trapped) {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].message.startsWith("The file ") && errors[0].message.contains("database.dbf") &&
                         errors[0].message.contains("is not a table this program can read"),
                     qPrintable(errors[0].message));
            QCOMPARE(d.result(), int(QDialog::Rejected));  // still open for another folder
            QVERIFY(!ui.texts().contains("Upgrade to version 9 finished....Starting Heirloft...."));
            QVERIFY(!upgraded);
        } else {
            QVERIFY(errors.isEmpty());
            // One refused collection does not fail the import as a whole: the dialog closes as
            // accepted, and its last message names what was left out and why.
            QCOMPARE(d.result(), int(QDialog::Accepted));
            const QString told = ui.last().text;
            QVERIFY2(told.startsWith("These collections were not imported:\n") &&
                         told.contains(QRegularExpression("\nOLDSTOCK: The file .*vaultix.dbf is not a table this program can read")),
                     qPrintable(told));
        }
        QCOMPARE(column(readRows(st.sharedFolder() + "database.dbf"), "database"), QStringList({"Sample"}));
        // The search goes by collection name, and the listing below then looks for the name
        // anywhere in a folder's name, hidden folders included. A working folder such as
        // `.OLDSTOCK.new` would pass the first check and fail the second.
        QVERIFY(findCollectionFolder(st.datafolder, "OLDSTOCK").isEmpty());
        const QStringList left = QDir(st.datafolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(std::none_of(left.begin(), left.end(), [](const QString& f) { return f.contains("OLDSTOCK", Qt::CaseInsensitive); }),
                 qPrintable(left.join(", ")));
    }
};

// Supplies main() with the application object that the dialogs need. The class is declared in a
// source file, so its meta-object code is included below it.
QTEST_MAIN(CollectionsTest)
#include "collections_test.moc"
