/*
 * Sends each sample value down two paths, the fieldRefusal check and a real WorkArea::put, and
 * compares both with one expected outcome. The table lives in a temporary folder and is opened
 * exclusively, with one blank row appended for put to write to. That row is shared by the whole
 * run, so an accepted value stays in it while later cases write over the same field; no case
 * should rely on what a field held before.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "platform/table/fieldvalues.h"
#include "platform/table/workarea.h"
#include "support/tempfolders.h"

using namespace hl;

namespace {

using Reason = FieldRefusal::Reason;

// The widths here set the boundaries the cases probe. For example, 999.99 fills the six places of
// perc exactly, while 1000.00 would need seven; likewise 9999 fits the four places of qty and
// 10000 does not. Changing a width means changing the cases with it.
TableLayout refusalLayout() {
    TableLayout l;
    l.name = "refusals";
    l.fields = {FieldDef::C("name", 5),  FieldDef::N("qty", 4),    FieldDef::N("perc", 6, 2), FieldDef::I("count"),
                FieldDef::Y("cost"),     FieldDef::D("acq_date"),  FieldDef::L("sold"),       FieldDef::M("notes")};
    return l;
}

} // namespace

// A check before writing finds what the write refuses, no more and no less: the reason
// fieldRefusal gives for a value is the one the table's write throws on.
TEST(FieldRefusal, FindsWhatTheWriteRefuses) {
    test::TempFolders tmp;
    const QString path = tmp.path("c/refusals.dbf");
    WorkArea::create(path, refusalLayout());
    auto w = WorkArea::open(path, OpenMode::Exclusive);
    w->appendBlank();
    // position is a zero-based character index, so the line break in "a\nb" is at 1. length leaves
    // out trailing blanks: "abcdef " has seven characters but is expected as 6. Cases to which
    // these don't apply carry -1 and 0, which are not compared.
    struct Case { const char* field; Value v; Reason reason; int position; int length; };
    const Case cases[] = {
        {"name", QString("abcde"), Reason::None, -1, 0},
        {"name", QString("abc") + QString(9, ' '), Reason::None, -1, 0},  // trailing blanks are padding
        {"name", QString("abcdef "), Reason::TooLong, -1, 6},
        {"name", QString("a\tb"), Reason::None, -1, 0},
        {"name", QString("a\nb"), Reason::ControlCharacter, 1, 0},
        {"name", QString::fromUtf8("ab\u2713"), Reason::Uncodable, 2, 0},
        {"name", 12, Reason::WrongType, -1, 0},
        {"qty", 9999, Reason::None, -1, 0},
        {"qty", 10000, Reason::OutOfRange, -1, 0},
        {"qty", 1.5, Reason::TooManyDecimals, -1, 0},
        {"qty", QString("12"), Reason::WrongType, -1, 0},
        {"perc", 999.99, Reason::None, -1, 0},
        {"perc", 1000.0, Reason::OutOfRange, -1, 0},
        {"count", qint64(2147483647), Reason::None, -1, 0},
        {"count", qint64(2147483648), Reason::OutOfRange, -1, 0},
        {"count", 4e9, Reason::OutOfRange, -1, 0},
        {"count", 2.5, Reason::WrongType, -1, 0},
        {"cost", Money::parse("12.34"), Reason::None, -1, 0},
        {"cost", QString("12.34"), Reason::WrongType, -1, 0},
        // A computation without a result: said as such, never as "nan" too large.
        {"cost", std::nan(""), Reason::NotANumber, -1, 0},
        {"cost", -HUGE_VAL, Reason::NotANumber, -1, 0},
        {"perc", std::nan(""), Reason::NotANumber, -1, 0},
        {"qty", HUGE_VAL, Reason::NotANumber, -1, 0},
        {"acq_date", QDate(2024, 2, 10), Reason::None, -1, 0},
        {"acq_date", QDate(10000, 1, 1), Reason::OutOfRange, -1, 0},
        {"sold", true, Reason::None, -1, 0},
        {"sold", 1, Reason::WrongType, -1, 0},
        {"notes", QString("a long note ") + QString(300, 'x'), Reason::None, -1, 0},
        {"notes", QString::fromUtf8("ok \u2713"), Reason::Uncodable, 3, 0},
        {"notes", 5, Reason::WrongType, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 = %2").arg(c.field, c.v.toText()).toStdString());
        // The result of field() is dereferenced unchecked, so a case must name a field of the
        // layout.
        const FieldRefusal r = fieldRefusal(*w->field(c.field), c.v);
        EXPECT_EQ(r.reason, c.reason);
        if (c.reason == Reason::ControlCharacter || c.reason == Reason::Uncodable) EXPECT_EQ(r.position, c.position);
        if (c.reason == Reason::TooLong) EXPECT_EQ(r.length, c.length);
        bool refused = false;
        // Only TableError counts as a refusal; another exception type would leave the loop and
        // fail the test.
        try {
            w->put(c.field, c.v);
        } catch (const TableError& e) {
            refused = true;
            if (c.reason == Reason::NotANumber)
                EXPECT_EQ(e.message(), QString("The value for the field %1 of refusals is not a number.").arg(c.field));
        }
        // Compared with the expected reason, not with r, so a wrong answer from fieldRefusal can't
        // hide a wrong outcome of the write.
        EXPECT_EQ(refused, c.reason != Reason::None);
    }
}
