// Label sheets: positions, the first free position, sheets that flow on, offsets, Dymo labels.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include "fixtures.h"
#include "pdfcheck.h"

using namespace hl;
using namespace hl::report;
using namespace hl::test;

namespace {

// The label rows the Avery runs print: `blanks` blank rows, then one row per name.
MemTable labelRows(int blanks, const QStringList& names) {
    // The field names are the ones the label layouts read. After the loops the table stands on its
    // last row, and a run goes to the top by itself.
    MemTable t({FieldDef::C("name", 25), FieldDef::C("id", 10), FieldDef::C("desc", 50), FieldDef::Y("sellprice"),
                FieldDef::C("location", 15), FieldDef::N("barcode", 20, 2)});
    for (int i = 0; i < blanks; ++i) {
        t.appendBlank();
        t.set("sellprice", Value(Money()));   // zero and empty fields make a blank row
        t.set("barcode", Value(0.0));
        t.set("name", Value(""));
    }
    int n = 0;
    for (const QString& name : names) {
        t.appendBlank();
        t.set("name", Value(name));
        // The counter goes up here, before the price and bar code below use it, so the first name
        // gets A-1, $12.50 and 1001 and the third gets A-3, $37.50 and 1003. Moving this line
        // would shift those pairs.
        t.set("id", Value(QString("A-%1").arg(++n)));
        t.set("desc", Value("Blue glass"));
        t.set("sellprice", Value(Money::fromCents(1250 * n)));
        t.set("location", Value("Booth 4"));
        t.set("barcode", Value(double(1000 + n)));
    }
    return t;
}

// Runs against a copy of the program's own layouts, not layouts written by the test. The folders
// are declared before the writer, so they are still there when the writer is destroyed.
struct Shipped {
    TempFolders tf;
    ReportWriter w;
    Shipped() {
        // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(tf.copyProgramFiles());
        // The path is joined without a separator, so programDir() has to end in one.
        w.setLayoutFolder(tf.programDir() + "layouts");
    }
};

// The Avery 5160 position (1..30) whose label holds the point.
int position5160(const QPointF& p) {
    // Points become inches, then count in label pitches from the first label's corner: 0.1875"
    // from the left and 0.5" from the top, 2.75" across and 1" down. The point (4", 10") gives
    // column 1.39 and row 9.5, which is position 9 * 3 + 1 + 1 = 29.
    const double col = (p.x() / 72.0 - 0.1875) / 2.75, row = (p.y() / 72.0 - 0.5) / 1.0;
    if (col < 0 || row < 0 || col >= 3 || row >= 10) return 0;
    // A label is 2.625" wide in a 2.75" pitch, so the last 0.125" of each pitch belongs to no
    // label. The result is 0 there, as it is outside the grid.
    if ((p.x() / 72.0 - 0.1875) - int(col) * 2.75 > 2.625) return 0; // in the gap between labels
    return int(row) * 3 + int(col) + 1;
}

} // namespace

TEST(ReportLabels, Avery5160FromPosition29FlowsOntoTheNextSheet) {
    Shipped s;
    MemTable rows = labelRows(28, {"Alpha Vase", "Beta Lamp", "Gamma Clock"});
    const QString pdf = s.tf.path("out/5160.pdf");
    // 28 blank rows and 3 names make 31 labels, one more than the 30 of a sheet, hence two pages.
    ASSERT_EQ(s.w.renderToPdf("AVERY5160", rows, pdf, {{"dealerid", Value("D-17")}}).pages, 2);
    ASSERT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(pdfPageSize(pdf), QSizeF(612, 792));
    const QList<PdfWord> words = pdfWords(pdf);
    struct Want { QString word; int page; int position; };
    for (const Want& wnt : {Want{"Alpha", 1, 29}, Want{"Beta", 1, 30}, Want{"Gamma", 2, 1}}) {
        const QList<PdfWord> found = findWords(words, wnt.word);
        // A fatal check, since found[0] below needs an entry. It also catches a label printed
        // twice.
        ASSERT_EQ(found.size(), 1) << wnt.word.toStdString();
        EXPECT_EQ(found[0].page, wnt.page) << wnt.word.toStdString();
        EXPECT_EQ(position5160(found[0].box.center()), wnt.position) << wnt.word.toStdString();
    }
    // Each label carries its price, ID and the dealer ID, inside its own position.
    for (const auto& [word, pos, page] : QList<std::tuple<QString, int, int>>{
             {"$12.50", 29, 1}, {"$25.00", 30, 1}, {"$37.50", 1, 2}, {"A-1", 29, 1}, {"1003", 1, 2}}) {
        const QList<PdfWord> found = findWords(words, word);
        ASSERT_EQ(found.size(), 1) << word.toStdString();
        EXPECT_EQ(found[0].page, page) << word.toStdString();
        EXPECT_EQ(position5160(found[0].box.center()), pos) << word.toStdString();
    }
    // One for each named label: the blank rows must not print the dealer ID, although it is passed
    // in for the whole run.
    EXPECT_EQ(findWords(words, "D-17").size(), 3u);
    // Nothing printed on the 28 blank positions.
    for (const PdfWord& w : words)
        if (w.page == 1) {
            // A word in a margin or a gap has position 0, so it fails here as well as one on a
            // blank label.
            EXPECT_GE(position5160(w.box.center()), 29) << w.text.toStdString();
        }
}

TEST(ReportLabels, OffsetMovesEverySheetAndIsSavedPerLayout) {
    Shipped s;
    const QString plain = s.tf.path("out/plain.pdf"), moved = s.tf.path("out/moved.pdf");
    MemTable rows = labelRows(0, {"Alpha"});
    s.w.renderToPdf("avery5160", rows, plain);
    // Saved under another spelling than the one used for reading and rendering, so the lookup has
    // to ignore case.
    ReportWriter::setLabelOffset("Avery5160", QPointF(2.0, -1.5));
    EXPECT_EQ(ReportWriter::labelOffset("avery5160"), QPointF(2.0, -1.5));
    EXPECT_EQ(ReportWriter::labelOffset("avery5524"), QPointF(0, 0));
    s.w.renderToPdf("avery5160", rows, moved);
    // value(0) gives an empty PdfWord when the word is not found. A missing word then shows up as
    // a wrong distance and not as a crash.
    const QRectF a = findWords(pdfWords(plain), "Alpha").value(0).box, b = findWords(pdfWords(moved), "Alpha").value(0).box;
    // Offsets are in millimetres and boxes in points: 2 mm is about 5.67 points to the right, and
    // -1.5 mm is about 4.25 points up.
    EXPECT_NEAR(b.left() - a.left(), 2.0 * 72 / 25.4, 0.2);
    EXPECT_NEAR(b.top() - a.top(), -1.5 * 72 / 25.4, 0.2);
    // A caller's offset wins over the saved one.
    RunOptions o;
    // Zero given here counts as an offset of its own. Only a run that leaves it unset falls back
    // to the saved one, as the run above does.
    o.labelOffsetMm = QPointF(0, 0);
    s.w.renderToPdf("avery5160", rows, moved, {}, o);
    EXPECT_NEAR(findWords(pdfWords(moved), "Alpha").value(0).box.left(), a.left(), 0.05);
    // The saved offset is not part of the writer, so it is put back to zero for whatever renders
    // this layout next.
    ReportWriter::setLabelOffset("avery5160", QPointF(0, 0));
}

TEST(ReportLabels, Avery5524IsTwoAcrossThreeDown) {
    Shipped s;
    MemTable rows = labelRows(3, {"Fourth", "Fifth", "Sixth", "Seventh"});
    const QString pdf = s.tf.path("out/5524.pdf");
    // Six labels a sheet, and 3 blank rows with 4 names make 7, so the last name goes to a second
    // sheet.
    ASSERT_EQ(s.w.renderToPdf("avery5524", rows, pdf, {{"labeltext", Value("Thank you for shopping")}}).pages, 2);
    const QList<PdfWord> words = pdfWords(pdf);
    // Gives page, column and row, the last two from 0. "Fourth" is the label at index 3, so column
    // 3 % 2 = 1 and row 3 / 2 = 1. A word that is not found keeps page 0 and matches no expected
    // place.
    auto at = [&](const QString& w) {
        const PdfWord x = findWords(words, w).value(0);
        const QPointF c = x.box.center() / 72.0;
        return std::tuple<int, int, int>{x.page, int((c.x() - 0.15625) / 4.1875), int((c.y() - 0.5) / 3.3333)};
    };
    EXPECT_EQ(at("Fourth"), (std::tuple<int, int, int>{1, 1, 1}));
    EXPECT_EQ(at("Fifth"), (std::tuple<int, int, int>{1, 0, 2}));
    EXPECT_EQ(at("Sixth"), (std::tuple<int, int, int>{1, 1, 2}));
    EXPECT_EQ(at("Seventh"), (std::tuple<int, int, int>{2, 0, 0}));
    // Four named labels, four texts: the three blank ones stay empty.
    EXPECT_EQ(findWords(words, "shopping").size(), 4u);
}

TEST(ReportLabels, DymoLabelsAreOnePagePerLabelOfTheLabelsSize) {
    Shipped s;
    MemTable item({FieldDef::C("name", 60), FieldDef::C("id", 20), FieldDef::Y("sellprice"), FieldDef::N("barcode", 6)});
    for (int i = 0; i < 3; ++i) {
        item.appendBlank();
        item.set("name", Value("Green Depression glass sherbet"));
        item.set("id", Value("GL-20"));
        item.set("sellprice", Value(Money::fromCents(1800)));
        item.set("barcode", Value(4711.0));
    }
    // Sizes are in points: 72 x 72 is 1" square, 144 x 54 is 2" x 0.75".
    for (const auto& [layout, size] : QList<std::pair<QString, QSizeF>>{{"dymo30332", {72, 72}}, {"DYMO30330", {144, 54}}}) {
        const QString pdf = s.tf.path("out/" + layout + ".pdf");
        item.goTop();
        ASSERT_EQ(s.w.renderToPdf(layout, item, pdf).pages, 3) << layout.toStdString();
        EXPECT_EQ(pdfPageSize(pdf, 1), size) << layout.toStdString();
        // The last page is read, so the fields must be filled in on later labels too, not just on
        // the first.
        const QString text = pdfText(pdf, 3);
        for (const char* want : {"GL-20", "$18.00", "4711", "Green"}) EXPECT_TRUE(text.contains(want)) << layout.toStdString() << want;
    }
    // The current row alone: one label.
    item.go(2);
    // Takes the row the table stands on, so go(2) has to come first. The three-row table then
    // yields a single label.
    MemTable one = ReportWriter::currentRow(item);
    EXPECT_EQ(s.w.render("dymo30332", one).pageCount(), 1);
}

// Accepts the printer dialog as it stands once it is up.
void acceptPrinterDialogWhenShown() {
    // Only queues the look and returns. It runs once an event loop turns, which is the dialog's
    // own loop while that is open.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(top); d && d->isVisible()) {
                d->accept();
                return;
            }
        // No visible dialog yet, so another look is queued. Each one starts from the event loop,
        // so the calls do not pile up on the stack.
        acceptPrinterDialogWhenShown();
    });
}

// Dymo labels saved as a PDF from the printer dialog keep the label stock's page size
// (the dialog itself offers only the sizes of its list).
TEST(ReportLabels, DymoLabelsSavedFromThePrinterDialogKeepTheStocksSize) {
    Shipped s;
    MemTable item({FieldDef::C("name", 60), FieldDef::C("id", 20), FieldDef::Y("sellprice"), FieldDef::N("barcode", 6)});
    item.appendBlank();
    item.set("name", Value("Green Depression glass sherbet"));
    item.set("sellprice", Value(Money::fromCents(1800)));
    struct Case { const char* layout; QSizeF size; const char* title; };
    for (const Case& k : {Case{"dymo30332", {72, 72}, "Dymo 30332 Labels"}, Case{"dymo30330", {144, 54}, "Dymo 30330 Labels"}}) {
        item.goTop();
        const Document doc = s.w.render(k.layout, item);
        EXPECT_EQ(doc.title, k.title);
        const QString pdf = s.tf.path(QString("out/%1-dialog.pdf").arg(k.layout));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(doc.pageLayout);
        // Puts the origin at the corner of the paper and not of the printable area, so margins do
        // not shift the drawing.
        printer.setFullPage(true);
        QtPrintHost host;
        // Has to be queued before the next line, which blocks until the dialog is closed.
        acceptPrinterDialogWhenShown();
        ASSERT_TRUE(host.printerDialog(printer)) << k.layout;
        ASSERT_TRUE(host.print(doc, printer)) << k.layout;
        // Measured in the written file, after the dialog has had its chance to change the
        // printer's page size.
        EXPECT_EQ(pdfPageSize(pdf, 1), k.size) << k.layout;
        EXPECT_TRUE(pdfText(pdf, 1).contains("$18.00")) << k.layout;
    }
}
