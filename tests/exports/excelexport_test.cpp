// The Excel export, read back with openpyxl: headers and captions, the cells' types,
// literal texts, the cell limit, and the failures that must leave no file behind.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include "exports/excelcolumns.h"
#include "exports/excelexport.h"
#include "platform/core/dates.h"
#include "exportsfixture.h"

using namespace hl;
using namespace hl::exports;

namespace {

// Gives each test a collection, an export folder and a fixed clock, runs the export on them and
// reads the workbook back through a Python script. A test adds items, calls exportNow, then
// compares three results: the returned path, which is empty on failure, the messages shown, and
// the cells. The desktop is a fake that records what it was asked to open. The failure tests use
// the progress callback to spoil the folder or file midway through a run.
struct ExcelWorld : test::ExportWorld {
    QString folder = folders.path("exports/");
    // Fixed so that the time in the file name is known, and so that two exports in one test fall
    // in the same second.
    QDateTime clock = QDateTime(QDate(2026, 12, 26), QTime(21, 30, 5));

    // Makes a new job for each call, so nothing carries over between exports except the folder,
    // the tables and the recorded messages.
    QString exportNow(ExcelExport::Progress progress = {}) {
        ExcelExport job(ws, ui, desktop);
        job.setFolder(folder);
        job.setClock([this] { return clock; });
        if (progress) job.setProgress(progress);
        return job.run(state.global);
    }
    QJsonObject readBack(const QString& path) {
        QString error;
        QJsonObject out = test::runPython("read_workbook.py", {path}, &error);
        // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
        // return void.
        EXPECT_FALSE(out.isEmpty()) << error.toStdString();
        return out;
    }
    // System is needed besides Files: a link left behind that points to a device is not a regular
    // file and would otherwise go unseen.
    QStringList filesLeft() { return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden); }
};

// Items count from 0 but columns from 1, as in a worksheet. The headers are a plain array from 0,
// so column 13 here belongs to headers[12].
QJsonObject cellOf(const QJsonObject& book, int item, int column) {
    return book["items"].toArray()[item].toArray()[column - 1].toObject();
}

} // namespace

TEST(ExcelExport, WritesHeadersAndOneTypedRowPerItemInIdOrder) {
    ExcelWorld w;
    // A caption in the label table replaces the built-in header: "Hue" must appear where the
    // colour column stands.
    w.ws["label"].put("color", QStringLiteral("Hue"));
    w.ws["label"].put("manufactur", QStringLiteral("   "));  // blanks: the built-in header
    // Added ahead of "A-1" so that the order of adding differs from the order by ID.
    w.addItem("b-2", "Vase", {{"desc", QStringLiteral("=SUM(A1:A9)")},
                              {"sellprice", Money::fromCents(123456)},
                              {"acq_date", QDate(2024, 3, 5)},
                              {"issuedate", QDate(1851, 5, 1)},
                              {"appphone", QStringLiteral(" 555-1234 ")},
                              {"restcost", Money::fromCents(1999)},
                              {"restormemo", QStringLiteral("glued\r\nand polished")},
                              {"onlineid", qint64(77)}});
    w.addItem("A-1", "Clock", {{"appac", qint64(212)}, {"color", QStringLiteral("  red ")}});
    // "A-0" would sort first of all, so a deleted item that slipped through would shift each row
    // checked below.
    const qint64 gone = w.addItem("A-0", "Deleted");
    w.items().go(gone);
    w.items().markDeleted();
    // Equal to "b-2" once case is ignored, so only the order of adding can decide between them.
    w.addItem("B-2", "Second of the same ID");
    // The item screen's order and item, which the export leaves as they were.
    w.items().setOrder("name");
    // Puts the table in name order on a known record, which the last two checks expect to find
    // again after the export.
    w.items().goTop();
    const qint64 shown = w.items().recno();

    const QString path = w.exportNow();
    ASSERT_FALSE(path.isEmpty()) << w.ui.texts().join(" | ").toStdString();
    // Collection name, date and time; dots stand in the time because a colon is not allowed in a
    // Windows file name.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Sample 2026-12-26 21.30.05.xlsx"));
    EXPECT_EQ(w.ui.texts(), QStringList{exceltext::complete});
    EXPECT_EQ(w.ui.last().title, exceltext::completeTitle);
    ASSERT_EQ(w.desktop.opened.size(), 1);
    EXPECT_EQ(w.desktop.opened[0].toLocalFile(), path);

    const QJsonObject book = w.readBack(path);
    EXPECT_EQ(book["sheets"].toInt(), 1);
    const QJsonArray headers = book["headers"].toArray();
    // Fatal on purpose: the headers are read by position next, which makes sense only if their
    // number is right.
    ASSERT_EQ(headers.size(), 74);
    EXPECT_EQ(headers[0].toString(), "Name");
    EXPECT_EQ(headers[10].toString(), "Manufacturer");
    EXPECT_EQ(headers[12].toString(), "Hue");
    EXPECT_EQ(headers[58].toString(), "Appriser Postal Code");
    EXPECT_EQ(headers[64].toString(), "Restoration Cost");
    EXPECT_EQ(headers[73].toString(), "Image 8");
    EXPECT_EQ(book["rows"].toInt(), 4);  // the header and three live items

    // ID order ignores case; equal IDs keep the order they were added in.
    EXPECT_EQ(cellOf(book, 0, 1)["value"].toString(), QStringLiteral("Clock").leftJustified(60));
    // The ID keeps its padding to 20 characters, as the name does to 60, whereas the colour "  red
    // " below arrives trimmed.
    EXPECT_EQ(cellOf(book, 0, 2)["value"].toString(), QStringLiteral("A-1").leftJustified(20));
    EXPECT_EQ(cellOf(book, 1, 2)["value"].toString().trimmed(), "b-2");
    EXPECT_EQ(cellOf(book, 2, 2)["value"].toString().trimmed(), "B-2");

    EXPECT_EQ(cellOf(book, 0, 13)["value"].toString(), "red");
    // Area code and phone share one column, joined by a hyphen. This item has the code 212 and no
    // phone, which leaves "212-".
    EXPECT_EQ(cellOf(book, 0, 60)["value"].toString(), "212-");
    const int vase = 1;
    EXPECT_EQ(cellOf(book, vase, 7)["value"].toString(), "=SUM(A1:A9)");
    // Type "s" is text: a description that begins with "=" must stay as typed and not become a
    // formula.
    EXPECT_EQ(cellOf(book, vase, 7)["type"].toString(), "s");
    EXPECT_EQ(cellOf(book, vase, 3)["value"].toDouble(), 77);
    EXPECT_EQ(cellOf(book, vase, 3)["type"].toString(), "n");
    // 123456 cents become the number 1234.56, with the thousands separator coming from the cell
    // format and not from the value.
    EXPECT_DOUBLE_EQ(cellOf(book, vase, 52)["value"].toDouble(), 1234.56);
    EXPECT_TRUE(cellOf(book, vase, 52)["format"].toString().contains("#,##0.00"));
    EXPECT_EQ(cellOf(book, vase, 16)["value"].toString(), "2024-03-05");
    EXPECT_EQ(cellOf(book, vase, 16)["type"].toString(), "d");
    EXPECT_TRUE(cellOf(book, vase, 16)["format"].toString().contains("yyyy"));
    // Excel's day numbers start in 1900, so a date from 1851 cannot be a date cell and is written
    // as text in the program's format.
    EXPECT_EQ(cellOf(book, vase, 22)["value"].toString(), dates::format(QDate(1851, 5, 1)));
    // The opposite case to "212-": no area code gives 0, and the blanks around the phone are
    // trimmed.
    EXPECT_EQ(cellOf(book, vase, 60)["value"].toString(), "0-555-1234");
    EXPECT_DOUBLE_EQ(cellOf(book, vase, 65)["value"].toDouble(), 19.99);
    // The carriage return is dropped and one line feed is left as the break inside the cell.
    EXPECT_EQ(cellOf(book, vase, 66)["value"].toString(), "glued\nand polished");
    EXPECT_TRUE(cellOf(book, 0, 16)["value"].isNull());  // an empty date is an empty cell

    // The item table is back in its order on its item: the item screen does not go blank.
    EXPECT_EQ(w.items().order(), "name");
    EXPECT_EQ(w.items().recno(), shown);
}

TEST(ExcelExport, HiddenItemsAndAnEmptyCollectionGiveTheHeaderRowAlone) {
    ExcelWorld w;
    w.addItem("A", "Sold out", {{"quantity", qint64(0)}});
    // The export respects the filter on the item table. The only item has quantity 0, so nothing
    // is left to write, and that still counts as a completed export.
    w.items().setFilter([](const WorkArea& t) { return t.number("quantity") > 0; });
    const QJsonObject book = w.readBack(w.exportNow());
    EXPECT_EQ(book["rows"].toInt(), 1);
    EXPECT_EQ(book["headers"].toArray().size(), 74);
    EXPECT_EQ(w.ui.texts(), QStringList{exceltext::complete});
}

TEST(ExcelExport, CutsATextOverTheCellLimitAndNamesTheItem) {
    ExcelWorld w;
    // Longer than the 32767 characters an Excel cell can hold.
    w.addItem("LONG-1", "Letter bundle", {{"provenance", QString(40000, QLatin1Char('x'))}});
    qint64 lastDone = -1, total = -1;
    // The comma operator sets both values in one statement, so the last call leaves the final
    // count and the total.
    const QString path = w.exportNow([&](qint64 done, qint64 all) { lastDone = done, total = all; });
    EXPECT_EQ(lastDone, 1);
    EXPECT_EQ(total, 1);
    // The warning about the cut text comes first and the completion message second; cutting does
    // not make the export fail.
    ASSERT_EQ(w.ui.shown().size(), 2);
    EXPECT_EQ(w.ui.shown()[0].icon, Icon::Warning);
    EXPECT_TRUE(w.ui.shown()[0].text.contains("LONG-1 \"Letter bundle\", column \"Provenance\""))
        << w.ui.shown()[0].text.toStdString();
    EXPECT_EQ(w.ui.shown()[1].text, exceltext::complete);
    const QJsonObject book = w.readBack(path);
    EXPECT_EQ(cellOf(book, 0, 31)["value"].toString().size(), 32767);
}

TEST(ExcelExport, NeverWritesOverAnOlderWorkbook) {
    ExcelWorld w;
    w.addItem("A", "One");
    const QString first = w.exportNow();
    // The clock has not moved, so the plain name is already taken and the new workbook gets " (2)"
    // before its extension.
    const QString second = w.exportNow();  // the same second
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Sample 2026-12-26 21.30.05 (2).xlsx"));
}

TEST(ExcelExport, WithoutASpreadsheetProgramSaysWhereTheWorkbookIs) {
    ExcelWorld w;
    // The fake desktop now reports that it could not open the workbook. The file stays, and the
    // message has to give its path.
    w.desktop.answer = false;
    const QString path = w.exportNow();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(w.ui.last().text.startsWith(exceltext::complete));
    EXPECT_TRUE(w.ui.last().text.contains(QDir::toNativeSeparators(path)));
}

// A failure at any point is told as a failure and leaves no file: the folder gone while
// the rows are written, the disk full when the workbook is closed, no folder to be had.
TEST(ExcelExport, AFailureIsToldAndLeavesNoFile) {
    {
        ExcelWorld w;
        w.addItem("A", "One");
        const QString path = w.exportNow([&](qint64 done, qint64) {
            // Strikes after the first row, when the workbook has been started but not finished.
            if (done == 1) QDir(w.folder).removeRecursively();
        });
        EXPECT_TRUE(path.isEmpty());
        EXPECT_EQ(w.ui.last().icon, Icon::Warning);
        EXPECT_TRUE(w.ui.last().text.startsWith("The export to Excel failed")) << w.ui.last().text.toStdString();
        // Failure and success must not both be told: the completion text may not appear anywhere
        // among the messages.
        EXPECT_FALSE(w.ui.texts().contains(exceltext::complete));
        EXPECT_TRUE(w.desktop.opened.isEmpty());
        EXPECT_TRUE(w.filesLeft().isEmpty());
    }
    // The device exists only on some systems; elsewhere this part is skipped.
    if (QFileInfo::exists("/dev/full")) {
        ExcelWorld w;
        w.addItem("A", "One");
        const QString path = w.exportNow([&](qint64 done, qint64) {
            if (done != 1) return;
            // The reserved workbook file now leads to a device that is always full.
            const QString reserved = QDir(w.folder).entryInfoList(QDir::Files).value(0).absoluteFilePath();
            // The file is already in the folder by the time progress is reported. Putting a link
            // to the device in its place makes the writes fail for lack of space.
            ASSERT_TRUE(QFile::remove(reserved));
            ASSERT_TRUE(QFile::link("/dev/full", reserved));
        });
        EXPECT_TRUE(path.isEmpty());
        EXPECT_TRUE(w.ui.last().text.startsWith("The export to Excel failed")) << w.ui.last().text.toStdString();
        EXPECT_TRUE(w.desktop.opened.isEmpty());
        // The link itself has to be removed too, not just an ordinary file.
        EXPECT_TRUE(w.filesLeft().isEmpty()) << w.filesLeft().join(",").toStdString();
    }
    {
        ExcelWorld w;
        QFile blocker(w.folders.path("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // An ordinary file stands where a parent folder is needed, so the folder cannot be
        // created. The message differs from the earlier cases because no workbook was begun.
        w.folder = blocker.fileName() + "/exports/";  // under a file: no folder can be made
        EXPECT_TRUE(w.exportNow().isEmpty());
        EXPECT_TRUE(w.ui.last().text.startsWith("The workbook could not be made.")) << w.ui.last().text.toStdString();
    }
}

TEST(ExcelExport, ColumnTableHoldsSeventyFourColumnsWithTheirCaptionFields) {
    EXPECT_EQ(excelColumns().size(), 74);
    test::ExportWorld w;
    QStringList defaults;
    for (const ExcelColumn& c : excelColumns()) defaults << c.header;
    // With all captions empty, the headers must equal the built-in ones, in the same order as the
    // column table.
    EXPECT_EQ(excelHeaders(w.ws), defaults);  // every caption empty
    w.ws["label"].put("userdef10", QStringLiteral("Maker mark"));
    w.ws["label"].put("where", QStringLiteral("Bought at"));
    const QStringList h = excelHeaders(w.ws);
    // Each caption must land in its own column, so two fields far apart in the table are tried.
    EXPECT_EQ(h[41], "Maker mark");
    EXPECT_EQ(h[16], "Bought at");
}
