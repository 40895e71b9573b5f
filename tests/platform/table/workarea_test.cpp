/*
 * Creates real tables in a temporary folder and drives them through WorkArea, Workspace and
 * ResultSet: values written and read back, walks, tags, queries and memos. The Fixture tests start
 * from an empty table of one shared layout, and their expected record numbers follow from the
 * order in which they append rows. Where stored data is the point, the table is closed and opened
 * again so that the second reading starts from the file. One test stands apart and builds a
 * foreign table byte by byte, to read field types that the layout does not have.
 */
#include <gtest/gtest.h>
#include <QFile>
#include "platform/table/workarea.h"
#include "platform/table/workspace.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {

// The order of fields and tags matters to the tests: one sort reads the name as field 2, and the
// tests of kept tags expect these four, in this order, ahead of any added later.
TableLayout itemLayout() {
    TableLayout l;
    l.name = "vaultix";
    // The widths add up to 107 bytes; with the deletion mark a row takes 108. The file size
    // expected in the round-trip test, 680 + 2 * 108 + 1 = 897, has to change with any field added
    // or resized here.
    l.fields = {FieldDef::N("serialno", 6), FieldDef::C("id", 20), FieldDef::C("name", 30), FieldDef::Y("cost"),
                FieldDef::D("acq_date"), FieldDef::L("sold"), FieldDef::M("notes"), FieldDef::AutoI("rowid"),
                FieldDef::T("stamp"), FieldDef::B("weight", 2), FieldDef::I("qty"), FieldDef::N("spremperc", 6, 2)};
    l.tags = {{"name", "UPPER(name)"}, {"serialno", "serialno"}, {"acq_date", "acq_date"}, {"id", "UPPER(id)"}};
    return l;
}

// tmp must stay declared before path, since path is initialised from it. open() is exclusive by
// default, so a test has to let go of one area before it calls open() again.
struct Fixture : ::testing::Test {
    test::TempFolders tmp;
    QString path = tmp.path("c/vaultix.dbf");
    void SetUp() override { WorkArea::create(path, itemLayout()); }
    std::unique_ptr<WorkArea> open(OpenMode m = OpenMode::Exclusive) { return WorkArea::open(path, m); }
    // Leaves the new row current, so a caller can go on to put more fields into it. Without a
    // date, acq is a null QDate and the field reads back as null.
    static void add(WorkArea& w, int serial, const QString& name, const QDate& acq = {}) {
        w.appendBlank();
        w.put("serialno", serial);
        w.put("name", name);
        w.put("acq_date", acq);
    }
};

} // namespace

// A field's view gives what value() gives, and says null where value() does, for every
// type, filled and blank; its bytes are the stored ones (a memo: its memo's bytes).
TEST_F(Fixture, FieldViewsGiveWhatValuesGive) {
    auto w = open();
    w->appendBlank();
    w->put("serialno", 12);
    w->put("name", QString("Café Tiffany lamp"));
    w->put("cost", Money::parse("-12.34"));
    w->put("acq_date", QDate(2024, 2, 10));
    w->put("sold", true);
    w->put("notes", QString("Crème brûlée dish"));
    w->put("stamp", QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    w->put("weight", 2.5);
    w->put("qty", -7);
    w->put("spremperc", 2.68);
    w->appendBlank();  // every field blank
    // Row 1 is the filled one, row 2 the blank one. The trace names row and field, because the
    // same two checks run for 24 pairs.
    for (qint64 r = 1; r <= 2; ++r) {
        w->go(r);
        for (int i = 0; i < w->fields().size(); ++i) {
            SCOPED_TRACE(QString("row %1, field %2").arg(r).arg(w->fields()[i].name).toStdString());
            const FieldView v = w->view(i);
            EXPECT_EQ(v.value(), w->value(i));
            EXPECT_EQ(v.isNull(), w->value(i).isNull());
        }
    }
    w->go(1);
    // Bytes come as stored: one code page byte for é, and blanks up to the full width of 30. A
    // number is padded on the left instead, so 12 in a width of 6 has four blanks before it.
    EXPECT_EQ(w->view(w->fieldIndex("name")).bytes().toByteArray(), QByteArray("Caf\xe9 Tiffany lamp").leftJustified(30, ' '));
    EXPECT_EQ(w->view(w->fieldIndex("serialno")).bytes().toByteArray(), QByteArray("    12"));
    // The literal is split after \xe9 because a hex escape takes in as many hex digits as follow,
    // and the next letter, e, is one.
    EXPECT_EQ(w->view(w->fieldIndex("notes")).bytes().toByteArray(), QByteArray("Cr\xe8me br\xfbl\xe9" "e dish"));
    w->go(2);
    EXPECT_TRUE(w->view(w->fieldIndex("serialno")).isNull());
    EXPECT_FALSE(w->view(w->fieldIndex("name")).isNull());  // a blank text is a text
    // One step past the last row there is no current row, and a view must still be usable there:
    // null, with no bytes.
    w->goBottom();
    w->skip();
    EXPECT_TRUE(w->view(0).isNull());  // no row
    EXPECT_TRUE(w->view(0).bytes().isEmpty());
}

TEST_F(Fixture, ValuesRoundTripThroughTheFile) {
    const QDateTime stamp(QDate(2024, 3, 15), QTime(13, 45, 30, 123));
    {
        // The inner block closes the table before the second open(), so the checks below read what
        // reached the file.
        auto w = open();
        EXPECT_TRUE(w->eof());
        EXPECT_TRUE(w->bof());
        w->appendBlank();
        w->put("serialno", 12);
        // The field is declared as id: names are matched without regard to case.
        w->put("ID", QString("A-1"));
        w->put("name", QString("Café Tiffany lamp"));
        w->put("cost", Money::parse("-12.34"));
        w->put("acq_date", QDate(2024, 2, 10));
        w->put("sold", true);
        w->put("notes", QString(5000, QChar(0x20AC)));  // a long memo of euro signs
        w->put("stamp", stamp);
        w->put("weight", 2.5);
        w->put("qty", -7);
        w->put("spremperc", 2.68);
        w->appendBlank();
        w->flush();
    }
    auto w = open();
    ASSERT_EQ(w->recCount(), 2);
    w->setOrder("serialno");  // the blank row sorts first
    // With the blank row first in this order, the bottom is the row appended first. That is why
    // rowid is 1 here and 2 after goTop().
    w->goBottom();
    EXPECT_EQ(w->number("serialno"), 12);
    EXPECT_EQ(w->text("id"), QString("A-1").leftJustified(20));
    EXPECT_EQ(w->trimmed("name"), "Café Tiffany lamp");
    EXPECT_EQ(w->money("cost"), Money::parse("-12.34"));
    EXPECT_EQ(w->date("acq_date"), QDate(2024, 2, 10));
    EXPECT_TRUE(w->logical("sold"));
    EXPECT_EQ(w->text("notes"), QString(5000, QChar(0x20AC)));
    EXPECT_EQ(w->value("stamp").toDateTime(), stamp);
    EXPECT_EQ(w->number("weight"), 2.5);
    EXPECT_EQ(w->value("qty").toInt(), -7);
    EXPECT_EQ(w->rawField(w->fieldIndex("spremperc")), QByteArray("  2.68"));
    EXPECT_EQ(w->value("rowid").toInt(), 1);
    w->goTop();
    EXPECT_TRUE(w->value("serialno").isNull());
    EXPECT_TRUE(w->value("acq_date").isNull());
    EXPECT_TRUE(w->value("sold").isNull());
    EXPECT_EQ(w->value("rowid").toInt(), 2);
    // The file is exactly header + rows + end mark.
    EXPECT_EQ(QFile(path).size(), 296 + 32 * 12 + 2 * (1 + 6 + 20 + 30 + 8 + 8 + 1 + 4 + 4 + 8 + 8 + 4 + 6) + 1);
}

TEST_F(Fixture, BadValuesAreRefusedNamingTheField) {
    auto w = open();
    w->appendBlank();
    // words is a piece of text that the error message must contain, so the user can tell which
    // field was refused.
    struct Case { const char* field; Value v; const char* words; };
    // Among the limits tried: 31 characters for a width of 30, seven digits for a width of 6, and
    // 1000.0, which with its two decimals needs seven places of six. The others are a wrong type,
    // a fraction for an integer, a write to the self-numbering field and an unknown name.
    const Case cases[] = {
        {"name", QString(31, 'x'), "name"},
        {"serialno", 1234567, "serialno"},
        {"spremperc", 1000.0, "spremperc"},
        {"serialno", QString("12"), "serialno"},
        {"name", 12, "name"},
        {"name", QString("\u4e2d"), "name"},
        {"qty", 1.5, "qty"},
        {"rowid", 5, "rowid"},
        {"nosuch", 1, "nosuch"},
        // More decimals than the field holds: refused, never rounded.
        {"serialno", 12.5, "12.5 has more decimals than the field serialno"},
        {"spremperc", 2.675, "2.675 has more decimals than the field spremperc"},
        {"spremperc", Money::parse("1.005"), "spremperc"},
    };
    for (const Case& c : cases) {
        // Every refusal is a TableError, a character the code page lacks included.
        try {
            // An exception of another type is not caught below and fails the test.
            w->put(c.field, c.v);
            ADD_FAILURE() << c.field << " accepted " << c.v.toText().toStdString();
        } catch (const TableError& e) {
            EXPECT_TRUE(e.message().contains(c.words)) << e.message().toStdString();
        }
    }
    // Nothing was cut or starred: the row is still blank.
    EXPECT_EQ(w->trimmed("name"), "");
    EXPECT_TRUE(w->value("serialno").isNull());
    // Trailing blanks past the width are padding and fit.
    w->put("name", QString("short") + QString(40, ' '));
    // 45 characters went into a width of 30; only the blanks were dropped.
    EXPECT_EQ(w->trimmed("name"), "short");
}

TEST_F(Fixture, WalksHideDeletedRowsAndHonourTheFilter) {
    auto w = open();
    // Serial number and record number are the same here, so the lists below can be read as either.
    for (int i = 1; i <= 6; ++i) add(*w, i, QString("item %1").arg(i));
    w->go(2);
    w->markDeleted();
    w->go(5);
    w->markDeleted();
    // Takes back the mark just set on row 5, which leaves 2 and 4 deleted and four rows to count.
    w->recall();
    w->go(4);
    w->markDeleted();
    EXPECT_EQ(w->count(), 4);
    QList<int> seen;
    for (w->goTop(); !w->eof(); w->skip()) seen.append(int(w->number("serialno")));
    EXPECT_EQ(seen, (QList<int>{1, 3, 5, 6}));
    w->setFilter([](const WorkArea& a) { return int(a.number("serialno")) % 2 == 1; });
    EXPECT_EQ(w->count(), 3);
    seen.clear();
    // Backwards over the odd rows that are not deleted: 5, 3, 1. The loop can only end on bof(),
    // because the record number stays at 1 when the walk runs off the top.
    for (w->goBottom(); !w->bof(); w->skip(-1)) seen.append(int(w->number("serialno")));
    EXPECT_EQ(seen, (QList<int>{5, 3, 1}));
    EXPECT_EQ(w->recno(), 1);  // before the first row: the first row stays current
    w->skip(-1);
    EXPECT_TRUE(w->bof());
    w->goBottom();
    w->skip();
    EXPECT_TRUE(w->eof());
    EXPECT_EQ(w->recno(), 0);
    // From the end, one step back lands on the last row the filter lets through: 5, not 6.
    w->skip(-1);
    EXPECT_EQ(w->number("serialno"), 5);
    // go() reaches deleted and filtered rows.
    w->go(2);
    EXPECT_TRUE(w->isDeleted());
    EXPECT_THROW(w->go(99), TableError);
    // A query ignores the filter but not deletion marks.
    auto rs = ResultSet::select(*w, [](const WorkArea& a) { return a.number("serialno") > 2; });
    // Rows 3, 5 and 6: the even 6 counts although the table's filter hides it, and 4 is left out
    // as deleted.
    EXPECT_EQ(rs->count(), 3);
    // The refused go(99) did not move the table either.
    EXPECT_EQ(w->recno(), 2);  // the query left the table where it was
}

TEST_F(Fixture, TagsOrderSeekAndFollowChanges) {
    auto w = open();
    add(*w, 3, "banana", QDate(2024, 5, 1));
    add(*w, 1, "Apple", QDate(2023, 1, 2));
    add(*w, 2, "cherry", {});
    add(*w, 4, "apricot", QDate(2022, 7, 7));
    // The tag is found in any case, and order() gives its name as declared.
    w->setOrder("NAME");
    EXPECT_EQ(w->order(), "name");
    QStringList names;
    for (w->goTop(); !w->eof(); w->skip()) names << w->trimmed("name");
    EXPECT_EQ(names, (QStringList{"Apple", "apricot", "banana", "cherry"}));
    // By default the start of a key is enough, and the first match in tag order is taken: APPLE
    // before APRICOT. With true the whole key must match, though not the blanks that pad the
    // field, as BANANA shows.
    EXPECT_TRUE(w->seek(QString("AP")));
    EXPECT_EQ(w->trimmed("name"), "Apple");
    EXPECT_FALSE(w->seek(QString("AP"), true));
    EXPECT_TRUE(w->eof());
    EXPECT_TRUE(w->seek(QString("BANANA"), true));
    // A renamed row moves in the order and is found by its new name.
    w->put("name", QString("zucchini"));
    // The put changed the key of the very order in use, so the tag entry has to be replaced at
    // once: BANANA out, ZUCCHINI in.
    EXPECT_TRUE(w->seek(QString("ZUC")));
    EXPECT_EQ(w->number("serialno"), 3);
    w->skip(-1);
    EXPECT_EQ(w->trimmed("name"), "cherry");
    // A date tag: the empty date sorts first.
    w->setOrder("acq_date");
    w->goTop();
    EXPECT_EQ(w->number("serialno"), 2);
    EXPECT_TRUE(w->seek(QDate(2023, 1, 2)));
    EXPECT_EQ(w->number("serialno"), 1);
    w->setOrder("serialno");
    EXPECT_TRUE(w->seek(4));
    EXPECT_EQ(w->trimmed("name"), "apricot");
    w->markDeleted();
    // A seek passes over deleted rows, as the walks do, though the row is still in the file.
    EXPECT_FALSE(w->seek(4));
    EXPECT_THROW(w->setOrder("nosuch"), TableError);
}

TEST_F(Fixture, TagsKeptWithTheTableAndGivenAtOpen) {
    {
        auto w = open();
        EXPECT_EQ(w->tagNames(), (QStringList{"name", "serialno", "acq_date", "id"}));
        add(*w, 1, "b");
        add(*w, 2, "a");
    }
    // Tags given at open take the place of the stored ones for this area. This one is descending,
    // so b comes before a.
    auto w = WorkArea::open(path, OpenMode::Shared, "items", {{"desc", "UPPER(name)", "", true}});
    EXPECT_EQ(w->alias(), "items");
    EXPECT_EQ(w->tagNames(), QStringList{"desc"});
    w->setOrder("desc");
    w->goTop();
    EXPECT_EQ(w->trimmed("name"), "b");
}

TEST_F(Fixture, AppendFromMatchesFieldsByName) {
    auto w = open();
    add(*w, 7, "clock");
    w->put("notes", QString("memo text"));
    TableLayout other;
    // serialno is text here but a number in the source, so its value is converted on the way: 7
    // arrives as "7". extra has no counterpart in the source.
    other.fields = {FieldDef::C("name", 10), FieldDef::C("serialno", 6), FieldDef::M("notes"), FieldDef::C("extra", 3)};
    const QString p2 = tmp.path("c/other.dbf");
    WorkArea::create(p2, other);
    auto o = WorkArea::open(p2, OpenMode::Exclusive);
    o->appendFrom(*w);
    EXPECT_EQ(o->trimmed("name"), "clock");
    EXPECT_EQ(o->trimmed("serialno"), "7");
    EXPECT_EQ(o->text("notes"), "memo text");
    // A value that does not fit is refused and no row is added.
    w->put("name", QString("a name longer than ten"));
    // The name has 22 characters for a width of 10. The check on recCount() shows that the refusal
    // leaves no half-filled row behind.
    EXPECT_THROW(o->appendFrom(*w), TableError);
    EXPECT_EQ(o->recCount(), 1);
}

TEST_F(Fixture, WorkspaceKeepsOneAreaPerAlias) {
    Workspace ws;
    // Without an alias the area takes the file's base name, and aliases are looked up without
    // regard to case.
    ws.open(path, OpenMode::Shared);
    EXPECT_TRUE(ws.isOpen("VAULTIX"));
    EXPECT_THROW(ws["nosuch"], TableError);
    ws["vaultix"].appendBlank();
    // The same file a second time under another alias, which needs both opens to be shared. The
    // row appended through the first area is seen by the second.
    ws.open(path, OpenMode::Shared, "v2");
    EXPECT_EQ(ws.aliases(), (QStringList{"v2", "vaultix"}));
    EXPECT_EQ(ws["v2"].recCount(), 1);
    ws.close("vaultix");
    EXPECT_FALSE(ws.isOpen("vaultix"));
    ws.closeAll();
    EXPECT_TRUE(ws.aliases().isEmpty());
}

TEST_F(Fixture, CreateRefusesBadLayoutsAndExistingFiles) {
    // SetUp() has already made this file, and create() must not overwrite it.
    EXPECT_THROW(WorkArea::create(path, itemLayout()), TableError);
    TableLayout bad;
    // Twelve characters, where the name slot of a field descriptor has room for ten and an end
    // mark.
    bad.fields = {FieldDef::C("toolongname1", 5)};
    EXPECT_THROW(WorkArea::create(tmp.path("b1.dbf"), bad), TableError);
    bad.fields = {FieldDef::C("a", 255)};
    EXPECT_THROW(WorkArea::create(tmp.path("b2.dbf"), bad), TableError);
    // A good field again, so that the tag on an unknown field is the only thing left to refuse.
    // The layout must be checked before the file is made, or an empty table would stay behind.
    bad.fields = {FieldDef::C("a", 5)};
    bad.tags = {{"t", "UPPER(nosuch)"}};
    EXPECT_THROW(WorkArea::create(tmp.path("b3.dbf"), bad), TableError);
    EXPECT_FALSE(QFile::exists(tmp.path("b3.dbf")));
}

TEST_F(Fixture, UniqueDescendingAndForTags) {
    auto w = open();
    add(*w, 1, "pear");
    add(*w, 2, "apple");
    add(*w, 3, "Pear");
    add(*w, 4, "fig");
    // The last two values are descending and unique. Rows 1 and 3 share the key PEAR, so only row
    // 1 is in the tag.
    w->addTag({"uname", "UPPER(name)", "", false, true});
    // The key is the name as typed, without UPPER, so lower case sorts above upper case and Pear
    // comes last when descending.
    w->addTag({"rname", "name", "serialno > 1", true});
    w->setOrder("uname");
    QStringList seen;
    for (w->goTop(); !w->eof(); w->skip()) seen << w->trimmed("name");
    EXPECT_EQ(seen, (QStringList{"apple", "fig", "pear"}));  // one row per key, the first
    w->setOrder("rname");
    seen.clear();
    for (w->goTop(); !w->eof(); w->skip()) seen << w->trimmed("name");
    EXPECT_EQ(seen, (QStringList{"fig", "apple", "Pear"}));  // descending, serialno 1 left out
    EXPECT_TRUE(w->seek(QString("fig")));
    w->skip();
    EXPECT_EQ(w->trimmed("name"), "apple");
    // A row that leaves the FOR condition leaves the tag.
    w->put("serialno", 0);
    seen.clear();
    for (w->goTop(); !w->eof(); w->skip()) seen << w->trimmed("name");
    EXPECT_EQ(seen, (QStringList{"fig", "Pear"}));
    // The added tags are kept with the table.
    w.reset();
    // mid(4) skips the four tags of the layout.
    EXPECT_EQ(open()->tagNames().mid(4), (QStringList{"uname", "rname"}));
}

TEST_F(Fixture, ResultSetsOrderAndWriteThrough) {
    auto w = open();
    // Serial numbers run against record numbers: record 1 has serialno 5, record 5 has serialno 1.
    // Ordered by serialno without 3, the records are therefore 5, 4, 2, 1.
    for (int i = 1; i <= 5; ++i) add(*w, 6 - i, QString("n%1").arg(i));
    auto byTag = ResultSet::select(*w, [](const WorkArea& a) { return a.number("serialno") != 3; }, "serialno");
    QList<qint64> recs;
    for (byTag->goTop(); !byTag->eof(); byTag->skip()) recs << byTag->recno();
    EXPECT_EQ(recs, (QList<qint64>{5, 4, 2, 1}));
    EXPECT_THROW(byTag->put("name", QString("x")), TableError);  // read-only
    // An empty condition takes all five rows, field 2 is the name, compared for descending order,
    // and the final true makes the set writable.
    auto rw = ResultSet::select(
        *w, {}, [](const WorkArea& a, qint64 x, qint64 y) { return a.valueAt(x, 2).toText() > a.valueAt(y, 2).toText(); }, true);
    EXPECT_EQ(rw->count(), 5);
    EXPECT_EQ(rw->value("name").toText().trimmed(), "n5");
    // go() on a result set counts positions in the set, not records: n5 is first, so position 2 is
    // n4, which is record 4 of the table.
    rw->go(2);
    rw->put("name", QString("changed"));
    w->go(4);
    EXPECT_EQ(w->trimmed("name"), "changed");
    w->setOrder("name");
    // Writing through the set also keeps the table's tags up to date, or this seek would miss.
    EXPECT_TRUE(w->seek(QString("CHANGED")));
}

TEST(ForeignFields, NullableVarcharAndGeneralFieldsReadWithoutHarm) {
    test::TempFolders tmp;
    const QString path = tmp.path("foreign.dbf");
    // name C(5) nullable, code V(6), pic G, then _NullFlags: bit 0 the null bit of name,
    // bit 1 the length bit of code.
    struct Desc { const char* name; char type; int width; quint8 flags; };
    const Desc descs[] = {{"NAME", 'C', 5, 0x02}, {"CODE", 'V', 6, 0}, {"PIC", 'G', 4, 0}, {"_NullFlags", '0', 1, 0x05}};
    // 424 bytes of header and 17 to a row. The header length is above 255, so it is stored in two
    // bytes, low byte first: 0xA8, 0x01.
    const int headerLen = 296 + 32 * 4, recordLen = 1 + 5 + 6 + 4 + 1;
    QByteArray b(headerLen, '\0');
    b[0] = 0x32;
    b[4] = 2;
    b[8] = char(headerLen & 0xFF);
    b[9] = char(headerLen >> 8);
    b[10] = char(recordLen);
    b[29] = 0x03;
    // Byte 0 of a row is its deletion mark, so the fields start at 1, 6, 12 and 16.
    int offset = 1;
    for (int i = 0; i < 4; ++i) {
        char* d = b.data() + 32 + 32 * i;
        // Copies at most ten characters and ends them with a zero; _NullFlags just fits.
        qstrncpy(d, descs[i].name, 11);
        d[11] = descs[i].type;
        d[12] = char(offset);
        d[16] = char(descs[i].width);
        d[18] = char(descs[i].flags);
        offset += descs[i].width;
    }
    b[32 + 32 * 4] = 0x0D;
    // The length is passed because the literal holds zero bytes and would otherwise end at the
    // first. Flag byte 0x02 sets the length bit: the last byte of code, 2, says how many
    // characters count. In the next row that bit is clear, so all six bytes are text, and bit 0
    // makes name null whatever its bytes say.
    b += QByteArray(" Ab   ab\0\0\0\x02\0\0\0\0\x02", recordLen);  // code "ab" by its length byte
    b += QByteArray(" xxxxxabcdef\0\0\0\0\x01", recordLen);           // name null, code full
    b += '\x1A';
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();
    QByteArray memo(512, '\0');
    // Big-endian numbers: the next free block is 8 and a block has 64 bytes, so the first memo
    // would start at 512, right after this header.
    memo[3] = 8;
    memo[7] = 64;
    QFile m(tmp.path("foreign.fpt"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(memo);
    m.close();
    auto w = WorkArea::open(path, OpenMode::Shared);
    EXPECT_FALSE(w->isWritable());
    // _NullFlags is bookkeeping and is not listed as a field.
    ASSERT_EQ(w->fields().size(), 3);
    EXPECT_EQ(w->text("name"), "Ab   ");
    EXPECT_EQ(w->text("code"), "ab");
    w->skip();
    EXPECT_TRUE(w->value("name").isNull());
    EXPECT_EQ(w->text("code"), "abcdef");
    // Refused although the field exists and the text would fit, because the table is not writable.
    EXPECT_THROW(w->put("code", QString("x")), TableError);
    EXPECT_EQ(w->count(), 2);
}

TEST_F(Fixture, MemosReadAgainAfterTheyAreRewrittenInPlace) {
    // More memo space than the pieces of the memo file kept in memory, read, rewritten in
    // place (exclusive use: each new text fits its old blocks), read again: every read gives
    // what was written last.
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    // Indexed by record number, which starts at 1; slot 0 stays unused.
    std::vector<QString> want(3001);
    for (int r = 1; r <= 3000; ++r) {
        w->appendBlank();
        // 40 to 69 repeats, some 2.7 million characters over the 3000 rows. The rewritten texts
        // have 20 repeats of a slightly shorter piece, so they fit where the old ones were.
        want[size_t(r)] = QString("row %1 round 0 ").arg(r).repeated(40 + r % 30);
        w->put("notes", want[size_t(r)]);
    }
    for (int round = 1; round <= 3; ++round) {
        for (int r = 1; r <= 3000; ++r) {
            w->go(r);
            ASSERT_EQ(w->text("notes"), want[size_t(r)]) << r << " in round " << round;
            // Each round rewrites another seventh of the rows. Row 8 changes in round 1, and
            // rounds 2 and 3 must go on reading that text.
            if (r % 7 == round) {
                want[size_t(r)] = QString("row %1 round %2").arg(r).arg(round).repeated(20);
                w->put("notes", want[size_t(r)]);
                // Row 1 has no row before it, so it takes row 2 as its neighbour.
                w->go(r > 1 ? r - 1 : r + 1);  // a read of a memo close by, then this one again
                (void)w->text("notes");
                w->go(r);
                ASSERT_EQ(w->text("notes"), want[size_t(r)]) << r << " just rewritten in round " << round;
            }
        }
    }
}
