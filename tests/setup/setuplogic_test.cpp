// The setup pages' work on the open tables, without widgets: preferences, captions, the
// multi-user switch, the lookup lists and the supplier and seller navigators.
#include <gtest/gtest.h>
#include "shell/network.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include "../items/itemfixture.h"
#include "platform/forms/rowlocks.h"
#include "setup/lists.h"
#include "setup/partners.h"
#include "setup/preferences.h"
#include "tables/captions.h"

using namespace hl;

namespace {

// GoogleTest builds a new fixture object for every test, so the rows, the settings and the
// recorded dialogs in `s` start afresh each time. The assertion in SetUp is fatal: if the
// collection did not open, the test body is skipped and no table is touched.
struct SetupLogic : ::testing::Test {
    test::OpenSample s;
    void SetUp() override { ASSERT_TRUE(s.ok); }
    // Hands out a reference, not a copy, so a value put through it is what the setup functions
    // find when they are given `s.ws`.
    WorkArea& t(const char* alias) { return s.ws[alias]; }
};

// The visible rows of a table file as dbfread reads them: one line per row, fields joined by |.
QString readBack(const QString& dbf, const QString& fields) {
    // A separate Python process sees only what has reached the file, so a match shows that a value
    // was written out and not merely held by the work area. str() sets the form of the expected
    // texts: a logical field reads "True", the number 15 reads "15.0", an empty number reads
    // "None".
    const QString script = QStringLiteral(
        "import dbfread, sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict'):\n"
        "    print('|'.join(str(r[f]) for f in sys.argv[2].split(',')))\n");
    QProcess p;
    // The arguments go over as a list with no shell between, so a path containing spaces needs no
    // quoting.
    p.start("/usr/bin/python3", {"-c", script, dbf, fields});
    // A script that does not start, runs past 30 seconds or ends with an error comes back as text
    // beginning "failed: ". A comparison with the expected value then fails and prints Python's
    // own message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return "failed: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The counts are exact, so an order added to or dropped from either list shows up here. The page
// test expects the same 15 and 17 entries in the two combo boxes.
TEST_F(SetupLogic, SortChoicesOfferFifteenAndSeventeenOrders) {
    EXPECT_EQ(setup::itemSortChoices().size(), 15);
    EXPECT_EQ(setup::soldSortChoices().size(), 17);
    EXPECT_FALSE(setup::itemSortChoices().contains("Sold For"));
    EXPECT_TRUE(setup::soldSortChoices().contains("Sold For"));
}

// Putting the choices only stores them; config() turns the stored wording into an index order on
// each table, for example "Dealer Price" into `dlrprice`, and writes the notes shown to the user.
// It also has to leave the item table selected, whatever it visited on the way.
TEST_F(SetupLogic, PreferencesReachConfigAndTheSortOrdersApply) {
    t("config").put("sort_items", QString("Dealer Price"));
    t("config").put("sort_ditem", QString("Sale Date"));
    config(s.ws, s.st);
    EXPECT_EQ(t("vaultix").order(), "dlrprice");
    EXPECT_EQ(t("disposed").order(), "dispdate");
    EXPECT_EQ(s.st.settings.itemSortNote, "Sort order is Dealer Price change on preferences tab...");
    EXPECT_EQ(s.st.settings.soldSortNote, "Sort order is Sale Date click here to change...");
    EXPECT_EQ(s.ws.selected(), "vaultix");
}

TEST_F(SetupLogic, SetFolderStoresThePickedFolderAndCancelEmptiesIt) {
    // One answer is queued for two calls. The first call takes it and stores the folder with a
    // slash added at its end; the second finds no answer, which counts as a cancelled picker.
    s.ui.answer(s.tmp.root() + "/pictures");
    setup::setImageFolder(s.ws, s.ui);
    EXPECT_EQ(t("config").trimmed("img_loc"), s.tmp.root() + "/pictures/");
    EXPECT_EQ(s.ui.last().title, "Select Image Folder");
    setup::setImageFolder(s.ws, s.ui);  // cancelled: the setting is cleared
    EXPECT_EQ(t("config").trimmed("img_loc"), "");
}

// The picture's path lives in two places, the config row and the settings in memory. Picking and
// removing must change both, otherwise the screen and the stored preference would disagree.
TEST_F(SetupLogic, LabelPictureIsPickedRemovedAndCancelClearsIt) {
    const QString pic = s.tmp.root() + "/logo.png";
    s.ui.answer(pic);
    setup::pickLabelImage(s.ws, s.st, s.ui);
    EXPECT_EQ(t("config").trimmed("labelimg"), pic);
    EXPECT_EQ(s.st.settings.labelPicture, pic);
    EXPECT_EQ(s.ui.last().buttons, QStringList({"Select Picture to attach:", "Attach"}));
    setup::removeLabelImage(s.ws, s.st);
    EXPECT_EQ(t("config").trimmed("labelimg"), "");
    EXPECT_EQ(s.st.settings.labelPicture, "");
    // The picture is attached once more so that the cancelled picker has something to clear.
    // Without this step the last check would pass on the empty value that removeLabelImage left
    // behind.
    s.ui.answer(pic);
    setup::pickLabelImage(s.ws, s.st, s.ui);
    setup::pickLabelImage(s.ws, s.st, s.ui);  // cancelled
    EXPECT_EQ(s.st.settings.labelPicture, "");
}

// Two readings of the same field are compared: caption() trims both ends, while storedCaption()
// keeps leading spaces, so "  Maker" comes back with its two. Both fall back to the built-in word
// when the field holds nothing but blanks.
TEST_F(SetupLogic, CaptionsAreTrimmedAndBlankOnesGiveTheBuiltInWord) {
    WorkArea& label = t("label");
    label.put("category", QString("  Genre "));
    label.put("manufactur", QString("    "));
    label.put("userdef01", QString("  Maker"));
    EXPECT_EQ(captions::caption(s.ws, "category", "Category"), "Genre");
    EXPECT_EQ(captions::caption(s.ws, "manufactur", "Manufacturer"), "Manufacturer");
    EXPECT_EQ(captions::storedCaption(s.ws, "userdef01", "Userdef01"), "  Maker");
    EXPECT_EQ(captions::storedCaption(s.ws, "userdef02", "Userdef02"), "Userdef02");
    // mnu_lab copies the captions into the state, and later edits of the label table do not reach
    // that copy by themselves. That is why it is called again after the category is emptied, to
    // bring "Category" back.
    mnu_lab(s.ws, s.st);
    EXPECT_EQ(s.st.captions.category, "Genre");
    EXPECT_EQ(s.st.captions.manufacturer, "Manufacturer");
    label.put("category", QString());
    mnu_lab(s.ws, s.st);
    EXPECT_EQ(s.st.captions.category, "Category");
    // With the label table closed there is no row to read, and caption() must still answer with
    // the built-in word instead of failing.
    s.ws.close("label");
    EXPECT_EQ(captions::caption(s.ws, "category", "Category"), "Category");
}

// The switch has two effects, the flag in the company row and a network.dbf in the program folder
// whose location starts out blank. The location is then stored with a slash added at its end.
TEST_F(SetupLogic, MultiUserSwitchSetsMultiAndMakesNetworkTableAnew) {
    const QString net = s.st.programdir + "network.dbf";
    switchToMultiUser(s.ws, s.st);
    EXPECT_TRUE(t("company").logical("multi"));
    ASSERT_TRUE(QFileInfo(net).isFile());
    EXPECT_EQ(networkLocation(s.st), "");
    setNetworkLocation(s.st, s.tmp.root() + "/shared");
    EXPECT_EQ(networkLocation(s.st), s.tmp.root() + "/shared/");
    EXPECT_EQ(readBack(net, "LOCATION"), s.tmp.root() + "/shared/");
    EXPECT_EQ(readBack(s.st.sharedFolder() + "company.dbf", "MULTI"), "True");
    // A second switch replaces the table with a blank one.
    switchToMultiUser(s.ws, s.st);
    EXPECT_EQ(networkLocation(s.st), "");
    // Making the table must leave no network.new* file beside it, even when an older network.dbf
    // had to be replaced.
    EXPECT_EQ(QDir(s.st.programdir).entryList({"network.new*"}, QDir::Files).size(), 0);
}

// Each name is trimmed and the two are joined by one space, which stays even when the last name is
// empty: "Ann  " and nothing give "Ann ". With the longer names the sum is 15 + 1 + 20 = 36, so
// neither name is cut.
TEST_F(SetupLogic, OwnerNameJoinsTrimmedNames) {
    t("company").put("firstname", QString("Ann  "));
    t("company").put("lastname", QString());
    EXPECT_EQ(setup::ownerName(t("company")), "Ann ");
    t("company").put("firstname", QString("ABCDEFGHIJKLMNO"));
    t("company").put("lastname", QString("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(setup::ownerName(t("company")).size(), 36);
}

// ---- The eight lookup lists

class ListEditors : public SetupLogic, public ::testing::WithParamInterface<const char*> {};

// The body runs once for each list named at INSTANTIATE_TEST_SUITE_P. It works only through the
// first column, the name, and takes field names and widths from the spec and the table, so the
// same steps fit all of them.
TEST_P(ListEditors, AddEditDeleteBlankAndTooLong) {
    const setup::ListSpec& spec = setup::listSpec(GetParam());
    setup::ListEditor e(s.ws, spec);
    WorkArea& table = e.table();
    // The lists start with different numbers of rows, so the later size check is made against this
    // count and not against a fixed number.
    const int before = int(e.rows().size());
    const QString key = spec.columns[0].field;

    // Add New: a blank row, the table on it; a blank name sorts first.
    const qint64 added = e.addNew();
    EXPECT_EQ(s.ws.selected(), spec.table);
    EXPECT_EQ(table.recno(), added);
    EXPECT_EQ(e.rows().size(), before + 1);
    EXPECT_EQ(e.rows().first(), added);

    // A typed name takes its place in the order; Save leaves the table on its first row.
    e.setCell(added, 0, "ZZ");
    EXPECT_EQ(e.cell(added, 0), "ZZ");
    EXPECT_EQ(e.rows().last(), added);
    e.save();
    EXPECT_EQ(table.recno(), e.rows().first());

    // A name too long for its column is refused, naming the field; the row keeps its name.
    const QString tooLong(table.field(key)->width + 1, QChar('x'));
    EXPECT_THROW(e.setCell(added, 0, tooLong), Error);
    EXPECT_EQ(e.cell(added, 0), "ZZ");

    // A blank entry saved by mistake stays in the list until the collection is opened again
    // or reindexed.
    const qint64 blank = e.addNew();
    e.save();
    EXPECT_TRUE(e.rows().contains(blank));

    // Delete removes the row and goes to the first row; nothing to delete changes nothing.
    EXPECT_TRUE(e.remove(added));
    EXPECT_FALSE(e.rows().contains(added));
    EXPECT_EQ(table.recno(), e.rows().first());
    // Record numbers start at 1, so 0 stands for no row at all; remove() answers false.
    EXPECT_FALSE(e.remove(0));
}

INSTANTIATE_TEST_SUITE_P(EightLists, ListEditors,
                         ::testing::Values("pgcategory", "pgSubCat", "pgPattern", "pgManuf", "pgLocations", "pgExpCat",
                                           "pgExpType", "pgTaxCodes"));

// A built-in tab name is a plural, "Patterns", but a caption is used just as entered, apart from
// trimming: "Design" gets no ending. How many headers follow the caption depends on the list: for
// patterns only the first does, for categories both do.
TEST_F(SetupLogic, ListTextsFollowTheCaptions) {
    const setup::ListSpec& pat = setup::listSpec("pgPattern");
    setup::ListTexts plain = setup::listTexts(pat, s.ws);
    EXPECT_EQ(plain.tab, "Patterns");
    EXPECT_EQ(plain.addNew, "Add New Pattern");
    EXPECT_EQ(plain.headers, QList<QString>({"Item Patterns", "Pattern Description"}));
    t("label").put("pattern", QString(" Design "));
    setup::ListTexts named = setup::listTexts(pat, s.ws);
    EXPECT_EQ(named.tab, "Design");
    EXPECT_EQ(named.addNew, "Add New Design");
    EXPECT_EQ(named.remove, "Delete Design");
    EXPECT_EQ(named.headers, QList<QString>({"Item Design", "Pattern Description"}));
    t("label").put("category", QString("Genre"));
    EXPECT_EQ(setup::listTexts(setup::listSpec("pgcategory"), s.ws).headers,
              QList<QString>({"Item Genre", "Item Genre Description"}));
    EXPECT_EQ(setup::listTexts(setup::listSpec("pgTaxCodes"), s.ws).addNew, "Add New Tax Code");
}

// The code column is limited by length and the rate column by content: "ABCD" is one character too
// many, and "six" cannot be read as a number. Both are refused with an exception, so a caller has
// to be ready to catch it.
TEST_F(SetupLogic, TaxCodeTakesThreeCharactersAndRateIsANumber) {
    setup::ListEditor e(s.ws, setup::listSpec("pgTaxCodes"));
    const qint64 r = e.addNew();
    EXPECT_EQ(e.width(0), 3);
    EXPECT_THROW(e.setCell(r, 0, "ABCD"), Error);
    e.setCell(r, 0, "MA");
    e.setCell(r, 1, "6.25");
    EXPECT_EQ(e.cell(r, 1), "6.25");
    EXPECT_THROW(e.setCell(r, 1, "six"), Error);
}

// ---- Suppliers and sellers

TEST_F(SetupLogic, SupplierPremiumOfFifteenIsStoredAndReadBack) {
    setup::PartnerNavigator nav(s.ws, setup::supplierSpec());
    WorkArea& sup = nav.table();
    nav.addNew();
    EXPECT_TRUE(nav.editing());
    // The id is there as soon as addNew returns, before Save, so it can be noted here and used
    // later to find this row among the others in the file.
    const qint64 id = sup.value("supplierid").toInt();
    sup.put("supplname", QString("Barn Finds"));
    sup.put("bpremium", Value(15.0));
    nav.save(s.ui);
    EXPECT_FALSE(nav.editing());
    EXPECT_EQ(s.ui.last().text, "Supplier Saved.........");
    EXPECT_EQ(s.ui.last().timeoutMs, 1000);
    const QString rows = readBack(sup.path(), "SUPPLIERID,SUPPLNAME,BPREMIUM");
    EXPECT_TRUE(rows.contains(QString("%1|Barn Finds|15.0").arg(id))) << rows.toStdString();
}

// The premium is left untouched on purpose. An empty number would be read back as "None", so
// finding "0.0" shows that Save wrote a real zero. Sellers and suppliers share the navigator, and
// each spec brings its own field names.
TEST_F(SetupLogic, PartnerSavedWithoutAPremiumStoresZero) {
    for (const setup::PartnerSpec* spec : {&setup::sellerSpec(), &setup::supplierSpec()}) {
        setup::PartnerNavigator nav(s.ws, *spec);
        WorkArea& t = nav.table();
        nav.addNew();
        const qint64 id = t.value(spec->idField).toInt();
        t.put(spec->nameField, QString("Corner Mall"));
        nav.save(s.ui);
        const QString rows = readBack(t.path(), QString("%1,%2,%3").arg(spec->idField, spec->nameField, spec->premiumField).toUpper());
        EXPECT_TRUE(rows.contains(QString("%1|Corner Mall|0.0").arg(id))) << rows.toStdString();
    }
}

// Next and Previous run in a ring with one extra stop at each end. Going forward that stop is an
// empty position past the last row; going back the first row stays in view and only the start mark
// is set. The following press wraps round to the other end.
TEST_F(SetupLogic, NavigatorWalksPastTheEndAndMarksTheStart) {
    setup::PartnerNavigator nav(s.ws, setup::sellerSpec());
    WorkArea& t = nav.table();
    nav.last();
    const qint64 lastRow = t.recno();
    nav.next();
    EXPECT_TRUE(t.eof());  // empty values past the end
    nav.next();
    EXPECT_FALSE(t.eof());
    const qint64 firstRow = t.recno();
    nav.previous();
    EXPECT_EQ(t.recno(), firstRow);  // the start is marked, the first row stays
    nav.previous();
    EXPECT_EQ(t.recno(), lastRow);
    nav.next();
    nav.previous();
    EXPECT_EQ(t.recno(), lastRow);  // from past the end, the last row
}

// An answer is the index of the button pressed: 0 is "Yes-Delete It" and 1 is "No". The return
// value is true only when a row really went, which is what a caller can rely on.
TEST_F(SetupLogic, DeleteAsksAndPastTheEndDeletesNothing) {
    setup::PartnerNavigator nav(s.ws, setup::supplierSpec());
    WorkArea& t = nav.table();
    const qint64 count = t.count();
    nav.first();
    s.ui.answer(1);  // "No"
    EXPECT_FALSE(nav.confirmAndDelete(s.ui));
    EXPECT_EQ(t.count(), count);
    EXPECT_EQ(s.ui.last().title, "Delete Supplier Confirmation");
    EXPECT_EQ(s.ui.last().buttons, QStringList({"Yes-Delete It", "No"}));

    nav.last();
    s.ui.answer(0);
    EXPECT_TRUE(nav.confirmAndDelete(s.ui));
    EXPECT_EQ(t.count(), count - 1);
    EXPECT_TRUE(t.eof());  // the last row went: past the end
    EXPECT_EQ(s.ui.last().text, "Supplier Deleted");

    // Yes is queued again, so the unchanged count is owed to the position past the end and not to
    // a refusal. The navigator also steps back to the last row, so the form has something to show.
    s.ui.answer(0);
    EXPECT_FALSE(nav.confirmAndDelete(s.ui));
    EXPECT_EQ(t.count(), count - 1);
    EXPECT_EQ(s.ui.last().text, "No supplier is shown: nothing was deleted.");
    EXPECT_FALSE(t.eof());  // back on the last row
}

// An item keeps the place it was acquired as text of its own in `where_acq`, so a new supplier
// name must not reach back into items already recorded.
TEST_F(SetupLogic, RenamingASupplierChangesNoItem) {
    WorkArea& v = t("vaultix");
    v.goTop();
    const QString where = v.text("where_acq");
    WorkArea& sup = t("suppliers");
    sup.goTop();
    sup.put("supplname", QString("Renamed"));
    EXPECT_EQ(v.text("where_acq"), where);
}

namespace {
struct TwoDesktopsSetup : ::testing::Test {
    test::OpenSample s{true};
    void SetUp() override { ASSERT_TRUE(s.ok); }
};
} // namespace

// A supplier or a list entry being added is held for the adding desktop until Save; one
// deleted on another desktop takes no edit and no typed cell.
TEST_F(TwoDesktopsSetup, RowsBeingAddedOrDeletedElsewhereTakeNoEdit) {
    setup::PartnerNavigator nav(s.ws, setup::supplierSpec());
    // A second work area on the same file, opened shared, plays the other desktop: the two compete
    // for record locks just as two running programs would.
    auto other = WorkArea::open(nav.table().path(), OpenMode::Shared, "other");
    nav.addNew();
    const qint64 added = nav.table().recno();
    EXPECT_FALSE(other->lockRecord(added, 1));
    ASSERT_TRUE(nav.save(s.ui));
    // Taking the lock shows that Save let go of the row. The lock is then kept, and that is what
    // makes the edit on the next line fail.
    EXPECT_TRUE(other->lockRecord(added, 1));
    EXPECT_FALSE(nav.edit(s.ui));
    EXPECT_EQ(s.ui.last().text, "Supplier is being edited by another user try later....");
    EXPECT_FALSE(nav.editing());
    other->go(added);
    other->markDeleted();
    // The lock is dropped so that the second refusal can come only from the deletion; with it
    // still held, the message would be the one about another user.
    other->unlockAll();
    EXPECT_FALSE(nav.edit(s.ui));
    EXPECT_EQ(s.ui.last().text, rowlocks::goneText);

    setup::ListEditor list(s.ws, setup::listSpec("pgcategory"));
    auto otherList = WorkArea::open(list.table().path(), OpenMode::Shared, "otherlist");
    const qint64 entry = list.addNew();
    EXPECT_FALSE(otherList->lockRecord(entry, 1));
    list.setCell(entry, 0, "Clocks");
    list.save();
    otherList->go(entry);
    otherList->markDeleted();
    // The list on this desktop was built before the deletion, so setCell has to look at the row's
    // present state in the file before it writes.
    EXPECT_ANY_THROW(list.setCell(entry, 0, "Mantel clocks"));
    EXPECT_EQ(readBack(list.table().path(), "category").split('\n').contains("Clocks"), false);
}
