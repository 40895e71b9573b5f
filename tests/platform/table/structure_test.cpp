/*
 * Changes the structure of a five-row table and checks what becomes of its rows, memos, tags and
 * autoincrement counter. Each test gets a fresh table opened exclusively, in which record number
 * and rowid both run from 1 to 5. Steps build on each other inside a test: put and markDeleted
 * work on the record left current by the call before, and later expectations count on earlier
 * edits. Closing and opening the table again shows that a change reached the disk and not just the
 * open work area.
 */
#include <gtest/gtest.h>
#include <QFile>
#include "platform/table/workarea.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {

// Members are destroyed in reverse order, so w closes the table before tmp goes. A test that opens
// the table again must reset w first, because the old area holds it exclusively.
struct Structure : ::testing::Test {
    test::TempFolders tmp;
    QString path = tmp.path("vaultix.dbf");
    std::unique_ptr<WorkArea> w;
    void SetUp() override {
        TableLayout l;
        l.fields = {FieldDef::AutoI("rowid"), FieldDef::N("serialno", 8, 2), FieldDef::C("name", 10), FieldDef::C("qty", 8),
                    FieldDef::M("notes")};
        l.tags = {{"name", "UPPER(name)"}, {"live", "serialno", "!DELETED()"}};
        WorkArea::create(path, l);
        w = WorkArea::open(path, OpenMode::Exclusive);
        // One text for each conversion case: a number, a word, a fraction after a blank, nothing,
        // and seven digits, which is one more than the N(6,0) field used later can hold.
        const char* qty[] = {"12", "abc", " 7.6", "", "1234567"};
        for (int i = 0; i < 5; ++i) {
            w->appendBlank();
            w->put("serialno", 10.0 * (i + 1));
            w->put("name", QString("n%1").arg(i + 1));
            w->put("qty", QString(qty[i]));
            w->put("notes", QString("memo %1 ").arg(i + 1).repeated(50));
        }
        // Dead memo space: rewrite memos so the old blocks no longer fit.
        w->go(1);
        w->put("notes", QString("longer memo ").repeated(200));
    }
    QStringList column(const QString& f) {
        QStringList out;
        // Follows the current order and leaves out deleted rows. The walk ends past the last row,
        // so a caller must go() to a record before reading a field.
        for (w->goTop(); !w->eof(); w->skip()) out << w->value(f).toText().trimmed();
        return out;
    }
};

} // namespace

TEST_F(Structure, PackDropsDeletedRowsAndDeadMemoSpaceKeepingCounters) {
    w->go(2);
    w->markDeleted();
    w->go(4);
    w->markDeleted();
    const qint64 memoBefore = QFile(tmp.path("vaultix.fpt")).size();
    w->pack();
    EXPECT_EQ(w->recCount(), 3);
    EXPECT_EQ(column("name"), (QStringList{"n1", "n3", "n5"}));
    EXPECT_EQ(column("rowid"), (QStringList{"1", "3", "5"}));
    // Packing renumbers: old records 1, 3 and 5 are now 1, 2 and 3, so record 2 must carry memo 3.
    w->go(2);
    EXPECT_EQ(w->text("notes"), QString("memo 3 ").repeated(50));
    w->go(1);
    EXPECT_EQ(w->text("notes"), QString("longer memo ").repeated(200));
    EXPECT_LT(QFile(tmp.path("vaultix.fpt")).size(), memoBefore);
    EXPECT_FALSE(QFile::exists(path + ".new"));
    // The tags were rebuilt over the packed rows.
    w->setOrder("live");
    // Old row 5 got 10.0 * (4 + 1) = 50 as its serialno and now sits at record 3.
    EXPECT_TRUE(w->seek(50.0));
    EXPECT_EQ(w->recno(), 3);
    // The autoincrement counter survives the pack and a reopen.
    w->appendBlank();
    // Three rows are left, yet the next value is 6: it comes from the stored counter, not from the
    // row count.
    EXPECT_EQ(w->value("rowid").toInt(), 6);
    w.reset();
    w = WorkArea::open(path, OpenMode::Exclusive);
    w->appendBlank();
    EXPECT_EQ(w->value("rowid").toInt(), 7);
    w->packMemo();
    w->go(1);
    EXPECT_EQ(w->text("notes"), QString("longer memo ").repeated(200));
    w->zap();
    EXPECT_EQ(w->recCount(), 0);
    EXPECT_TRUE(w->eof());
    // 296 + 5 * 32 = 456 bytes of header, plus one end mark, gives 457 and no row bytes.
    EXPECT_EQ(QFile(path).size(), 296 + 5 * 32 + 1);
    w->appendBlank();
    EXPECT_EQ(w->value("rowid").toInt(), 8);
}

TEST_F(Structure, AddWidenAndRetypeFields) {
    w->go(3);
    w->markDeleted();
    w->addField(FieldDef::Y("sprem"), Money::parse("1.25"));
    w->addField(FieldDef::M("extra"), QString("filled"));
    w->go(3);  // deleted rows get the fill too
    EXPECT_EQ(w->money("sprem"), Money::parse("1.25"));
    EXPECT_EQ(w->text("extra"), "filled");
    w->widenField("name", 40);
    EXPECT_EQ(w->field("name")->width, 40);
    w->go(1);
    w->put("name", QString(40, 'w'));
    EXPECT_THROW(w->widenField("name", 20), TableError);
    // N(8,2) to N(6,0): values round; C to N: a text that holds no number becomes 0.
    w->retypeField("serialno", FieldDef::N("serialno", 6, 0));
    // Four values for five rows, because row 3 is deleted and the walk passes over it.
    EXPECT_EQ(column("serialno"), (QStringList{"10", "20", "40", "50"}));
    w->go(5);
    // Replaces the seven-digit text, which would not fit the six digits of the new field.
    w->put("qty", QString("12"));
    w->retypeField("qty", FieldDef::N("qty", 6, 0));
    EXPECT_EQ(column("qty"), (QStringList{"12", "0", "0", "12"}));
    w->go(3);
    EXPECT_EQ(w->number("qty"), 8);  // " 7.6" rounds
    // A number too wide for the new field is refused naming the field; nothing changes.
    w->go(5);
    w->put("serialno", 123456);
    try {
        w->retypeField("serialno", FieldDef::N("serialno", 4, 0));
        ADD_FAILURE() << "a too wide number was accepted";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains("serialno")) << e.message().toStdString();
    }
    EXPECT_EQ(w->field("serialno")->width, 6);
    EXPECT_EQ(w->number("serialno"), 123456);
    EXPECT_FALSE(QFile::exists(path + ".new"));
    // Everything survives a reopen, counters and tags included.
    w.reset();
    w = WorkArea::open(path, OpenMode::Exclusive);
    // The five fields of the layout plus sprem and extra.
    EXPECT_EQ(w->fields().size(), 7);
    w->setOrder("name");
    EXPECT_TRUE(w->seek(QString("WWW")));
    w->appendBlank();
    EXPECT_EQ(w->value("rowid").toInt(), 6);
    // A shared table refuses structure changes.
    w.reset();
    w = WorkArea::open(path, OpenMode::Shared);
    EXPECT_THROW(w->pack(), TableError);
    EXPECT_THROW(w->addField(FieldDef::L("x")), TableError);
}
