// A row's field views read what its values read, type by type, straight from the stored
// bytes: blanks, memos wherever they lie in the memo file, rows let go and read again.
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include "platform/core/cp1252.h"
#include "platform/table/workarea.h"
#include "platform/table/workareaimpl.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {

// Every type the item tables have (text, numbers with and without decimals, dates, memos,
// amounts, a date and time) and the rest the engine writes.
TableLayout everyType() {
    TableLayout l;
    l.name = "vaultix";
    l.fields = {FieldDef::C("name", 30),     FieldDef::N("serialno", 6), FieldDef::N("spremperc", 6, 2),
                FieldDef::M("memo1"),        FieldDef::D("acq_date"),    FieldDef::Y("cost"),
                FieldDef::T("last_spell"),   FieldDef::M("image1"),      FieldDef::L("sold"),
                {"weight", ftype::Float, 10, 3, 0}, FieldDef::I("qty"),  FieldDef::B("ratio", 2),
                FieldDef::AutoI("rowid")};
    l.tags = {{"name", "UPPER(name)"}};
    return l;
}

// What each typed read of a view must give: the value's own conversion for the field's kind.
void expectViewReadsValue(const WorkArea& w, int i) {
    const FieldDef& f = w.fields()[i];
    SCOPED_TRACE(QString("row %1, field %2").arg(w.recno()).arg(f.name).toStdString());
    const FieldView v = w.currentRow().field(i);
    const Value value = w.value(i);
    EXPECT_EQ(v.type(), f.type);
    EXPECT_EQ(v.value(), value);
    EXPECT_EQ(v.isNull(), value.isNull());
    switch (f.type) {
    case ftype::Char:
        EXPECT_EQ(v.bytes().size(), f.width);
        EXPECT_EQ(QString(cp1252::decode(v.trimmedBytes().toByteArray())), value.toText().remove(QRegularExpression(" +$")));
        break;
    case ftype::Memo: EXPECT_EQ(cp1252::decode(v.bytes().toByteArray()), value.toText()); break;
    case ftype::Date: case ftype::DateTime: EXPECT_EQ(v.date(), value.toDate()); break;
    case ftype::Logical: EXPECT_EQ(v.logical(), value.toBool()); break;
    default:  // the numbers and the amount
        EXPECT_EQ(v.number(), value.toDouble());
        EXPECT_EQ(v.money(), value.toMoney());
    }
}

struct FieldViews : ::testing::Test {
    test::TempFolders tmp;
    QString path = tmp.path("c/vaultix.dbf");
    void SetUp() override { WorkArea::create(path, everyType()); }
};

} // namespace

TEST_F(FieldViews, EveryTypeReadsAsItsValueFilledAndBlank) {
    const QDateTime stamp(QDate(2024, 3, 15), QTime(13, 45, 30));
    const QList<WorkArea::RowValues> rows = {
        {{"name", "Café Tiffany lamp"}, {"serialno", 12}, {"spremperc", -2.68}, {"memo1", "Crème brûlée dish"},
         {"acq_date", QDate(2024, 2, 10)}, {"cost", Money::parse("-12.34")}, {"last_spell", stamp},
         {"image1", "/home/dealer/Pictures/1-front.jpg"}, {"sold", true}, {"weight", 1234.567}, {"qty", -7},
         {"ratio", 2.5}},
        {},  // every field blank
        // zeros are numbers, not blanks; a text filling its field; a text with blanks before it
        {{"name", QString(30, QChar('x'))}, {"serialno", 0}, {"spremperc", 0.0}, {"sold", false}, {"weight", -0.001},
         {"cost", Money::parse("0")}, {"qty", 0}},
        {{"name", "   leading blanks kept"}, {"serialno", 999999}, {"spremperc", 99.99}, {"weight", 999999.999},
         {"acq_date", QDate(1900, 1, 1)}, {"memo1", QString(5000, QChar('m'))}, {"cost", Money::parse("922337203685.4775")}},
    };
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    for (const auto& values : rows) w->append(values);
    for (w->goTop(); !w->eof(); w->skip())
        for (int i = 0; i < w->fields().size(); ++i) expectViewReadsValue(*w, i);
    w->goBottom();
    w->skip();
    EXPECT_EQ(w->currentRow().size(), 0);  // no row
    EXPECT_TRUE(w->currentRow().field(0).isNull());
    EXPECT_TRUE(w->view(0).bytes().isEmpty());
    EXPECT_EQ(w->view(0).type(), 0);
}

// A number's stored digits: what a full parse of the text gives, or no number.
TEST(ParseNumber, StoredDigitsReadAsAFullParseReadsThem) {
    struct Case {
        const char* stored;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"    12", true, 12},        {"-12.34", true, -12.34},       {"  .5  ", true, 0.5},
        {"+7", true, 7},             {"\t5\r", true, 5},             {"1.", true, 1},
        {"1e3", true, 1000},         {"-0", true, -0.0},             {"0.1", true, 0.1},
        {"12345678901234567", true, 12345678901234567.0},            {"0.000000000000001234", true, 1.234e-15},
        {"", false, 0},              {"      ", false, 0},           {"abc", false, 0},
        {"1 2", false, 0},           {"+-1", false, 0},              {"-", false, 0},
        {".", false, 0},             {"1.2.3", false, 0},            {"******", false, 0},
        {"12abc", false, 0},         {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        double d = 42;
        EXPECT_EQ(table::parseNumber(c.stored, int(strlen(c.stored)), &d), c.number);
        if (c.number) {
            EXPECT_EQ(d, c.value);
            EXPECT_EQ(std::signbit(d), std::signbit(c.value));
        }
    }
}

// Decimals as a field stores them, up to the widest: the same double as the C library's
// parse, to the last bit.
TEST(ParseNumber, RandomDecimalsRoundAsTheLibraryParse) {
    std::mt19937_64 rng(7);
    for (int k = 0; k < 20000; ++k) {
        const int whole = 1 + int(rng() % 15), decimals = int(rng() % 6);
        std::string s = rng() % 3 == 0 ? "-" : "";
        for (int i = 0; i < whole; ++i) s += char('0' + rng() % 10);
        if (decimals > 0 || rng() % 2) s += '.';
        for (int i = 0; i < decimals; ++i) s += char('0' + rng() % 10);
        const std::string padded = std::string(rng() % 4, ' ') + s;
        double d = 0;
        ASSERT_TRUE(table::parseNumber(padded.data(), int(padded.size()), &d)) << padded;
        ASSERT_EQ(d, std::strtod(s.c_str(), nullptr)) << padded;
    }
}

// Memos of many sizes fill the memo file past the pieces it keeps: a memo inside a piece,
// one across two, one in the file's last piece, each read again after its piece was let go.
TEST_F(FieldViews, MemosReadWhereverTheyLieInTheMemoFile) {
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    QStringList memos;
    for (int i = 0; i < 800; ++i) {  // some 3.7 MB of memos
        memos << (i % 7 == 3 ? QString() : QString("memo %1 ").arg(i).leftJustified(100 + (i * 997) % 9000, QChar('a' + i % 26)));
        w->append({{"serialno", i}, {"memo1", memos.last()}});
    }
    for (int pass = 0; pass < 2; ++pass) {
        // Forwards, then backwards: the memo file's first pieces were let go by then.
        QStringList seen;
        if (pass == 0)
            for (w->goTop(); !w->eof(); w->skip()) seen << cp1252::decode(w->view(w->fieldIndex("memo1")).bytes().toByteArray());
        else
            for (w->goBottom(); !w->bof(); w->skip(-1)) seen.prepend(cp1252::decode(w->view(w->fieldIndex("memo1")).bytes().toByteArray()));
        EXPECT_EQ(seen, memos);
    }
}

namespace {

struct TinyWindow : ::testing::TestWithParam<OpenMode> {
    test::TempFolders tmp;
    QString path = tmp.path("c/vaultix.dbf");
    qint64 savedEager = table::eagerOpenBytes, savedWindow = table::rowWindowBytes, savedChunk = table::rowChunkBytes;
    void TearDown() override {
        table::eagerOpenBytes = savedEager;
        table::rowWindowBytes = savedWindow;
        table::rowChunkBytes = savedChunk;
    }
    // Every value of every row, read one by one.
    static QList<QList<Value>> plainRead(WorkArea& w) {
        QList<QList<Value>> rows;
        for (w.goTop(); !w.eof(); w.skip()) {
            rows.append(QList<Value>());
            for (int i = 0; i < w.fields().size(); ++i) rows.last() << w.value(i);
        }
        return rows;
    }
    // The same through the row's views.
    static QList<Value> viewed(const WorkArea& w) {
        QList<Value> values;
        const RowView row = w.currentRow();
        for (int i = 0; i < row.size(); ++i) values << row.field(i).value();
        return values;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Mode, TinyWindow, ::testing::Values(OpenMode::Exclusive, OpenMode::Shared),
                         [](const auto& info) { return info.param == OpenMode::Shared ? "Shared" : "Exclusive"; });

// A window of two chunks of three rows: the scan lets rows go and reads them again, in a walk
// forwards, in jumps from one end to the other, and after another copy changed rows.
TEST_P(TinyWindow, AScanReadsWhatAPlainReadReads) {
    WorkArea::create(path, everyType());
    const int rows = 60;
    {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        for (int i = 1; i <= rows; ++i)
            w->append({{"name", QString("item %1").arg(i)}, {"serialno", i}, {"spremperc", i / 4.0},
                       {"memo1", QString("notes on item %1").arg(i).repeated(1 + i % 5)},
                       {"acq_date", i % 3 ? QDate(2000, 1, 1).addDays(i) : QDate()}, {"cost", Money::fromCents(i * 101)},
                       {"sold", i % 2 == 0}, {"weight", i * 0.125}, {"qty", -i}});
    }
    QList<QList<Value>> expected;
    {
        auto plain = WorkArea::open(path, OpenMode::Exclusive);
        expected = plainRead(*plain);
    }
    ASSERT_EQ(expected.size(), rows);
    // The record's length, from the header: chunks of three rows, a window of two chunks.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(12);
    const qint64 recordLen = quint8(head[10]) | (quint8(head[11]) << 8);
    table::eagerOpenBytes = 0;
    table::rowChunkBytes = 3 * recordLen;
    table::rowWindowBytes = 2 * table::rowChunkBytes;
    auto w = WorkArea::open(path, GetParam());

    QList<QList<Value>> walked;
    for (w->goTop(); !w->eof(); w->skip()) walked << viewed(*w);
    EXPECT_EQ(walked, expected);
    for (int k = 0; k < rows; ++k) {
        const int r = k % 2 ? rows - k / 2 : 1 + k / 2;  // 1, 60, 2, 59, ...
        w->go(r);
        EXPECT_EQ(viewed(*w), expected[r - 1]) << "row " << r;
    }

    if (GetParam() != OpenMode::Shared) return;
    {
        // Another copy changes a row near each end and appends one.
        auto other = WorkArea::open(path, OpenMode::Shared);
        other->go(2);
        other->put("name", QString("changed early"));
        other->put("memo1", QString("a memo of its own"));
        other->go(rows - 1);
        other->put("serialno", 4242);
        other->append({{"name", QString("appended")}, {"serialno", rows + 1}});
        expected = plainRead(*other);
    }
    walked.clear();
    for (w->goTop(); !w->eof(); w->skip()) walked << viewed(*w);
    EXPECT_EQ(walked, expected);
}
