// Report layouts rendered to PDF and read back with poppler.
#include <gtest/gtest.h>
#include <QImage>
#include <QRegularExpression>
#include <zint.h>
#include "fixtures.h"
#include "pdfcheck.h"
#include "platform/core/dates.h"
#include "platform/core/error.h"

using namespace hl;
using namespace hl::report;
using namespace hl::test;

namespace {

// Items grouped by category, with group sums and counts, a grand total and page numbers.
const char* kGrouped = R"J({
  "unit": "in",
  "page": {"size": "Letter", "margins": {"left": 0.75, "top": 0.75, "right": 0.75, "bottom": 0.75}},
  "font": {"size": 10},
  "bands": {
    "title": {"height": 0.5, "items": [
      {"type": "field", "expr": "_title", "x": 0, "y": 0, "w": 5, "h": 0.3, "font": {"size": 16, "bold": true}}]},
    "pageHeader": {"height": 0.3, "items": [
      {"type": "text", "text": "Item", "x": 0, "y": 0, "w": 3, "h": 0.2, "font": {"bold": true}},
      {"type": "text", "text": "Qty", "x": 3.5, "y": 0, "w": 0.8, "h": 0.2, "align": "right", "font": {"bold": true}},
      {"type": "text", "text": "Retail", "x": 5.0, "y": 0, "w": 1.5, "h": 0.2, "align": "right", "font": {"bold": true}},
      {"type": "line", "x": 0, "y": 0.25, "w": 7, "h": 0}]},
    "detail": {"height": 0.25, "items": [
      {"type": "field", "expr": "name", "x": 0.2, "y": 0.03, "w": 3, "h": 0.2},
      {"type": "field", "expr": "quantity", "format": "#,##0", "align": "right", "x": 3.5, "y": 0.03, "w": 0.8, "h": 0.2},
      {"type": "field", "expr": "sellprice", "format": "$#,##0.00", "align": "right", "x": 5.0, "y": 0.03, "w": 1.5, "h": 0.2}]},
    "summary": {"height": 0.4, "items": [
      {"type": "text", "text": "Grand total", "x": 0, "y": 0.1, "w": 2, "h": 0.2, "font": {"bold": true}},
      {"type": "field", "aggregate": "count", "expr": "name", "format": "#,##0", "x": 2.0, "y": 0.1, "w": 1, "h": 0.2},
      {"type": "field", "aggregate": "sum", "expr": "sellprice", "align": "right", "x": 5.0, "y": 0.1, "w": 1.5, "h": 0.2, "font": {"bold": true}}]},
    "pageFooter": {"height": 0.3, "items": [
      {"type": "printdate", "x": 0, "y": 0.05, "w": 2, "h": 0.2},
      {"type": "pagenumber", "align": "right", "x": 5.0, "y": 0.05, "w": 2, "h": 0.2}]}
  },
  "groups": [{"by": "category",
    "header": {"height": 0.3, "items": [
      {"type": "field", "expr": "'Category: ' + trim(category)", "x": 0, "y": 0.05, "w": 4, "h": 0.2, "font": {"bold": true}}]},
    "footer": {"height": 0.35, "items": [
      {"type": "field", "expr": "'Total ' + trim(category)", "x": 0.2, "y": 0.05, "w": 3, "h": 0.2},
      {"type": "field", "aggregate": "sum", "expr": "quantity", "format": "#,##0", "align": "right", "x": 3.5, "y": 0.05, "w": 0.8, "h": 0.2},
      {"type": "field", "aggregate": "sum", "expr": "sellprice", "format": "$#,##0.00", "align": "right", "x": 5.0, "y": 0.05, "w": 1.5, "h": 0.2}]}
  }]
})J";

// Each tuple is category, name, quantity and price in cents. The memo, picture and bar code stay
// blank, and tests that need them go to a row by its number, counted from 1, and set them there.
MemTable items(const QList<std::tuple<QString, QString, qint64, qint64>>& rows) {
    MemTable t({FieldDef::C("category", 40), FieldDef::C("name", 60), FieldDef::N("quantity", 4), FieldDef::Y("sellprice"),
                FieldDef::M("memo1"), FieldDef::C("image1", 200), FieldDef::N("barcode", 6)});
    for (const auto& [cat, name, qty, cents] : rows) {
        t.appendBlank();
        t.set("category", Value(cat));
        t.set("name", Value(name));
        t.set("quantity", Value(double(qty)));
        t.set("sellprice", Value(Money::fromCents(cents)));
    }
    return t;
}

// 20 glass, 20 lamps, 10 silver: more than fits on one Letter page.
MemTable groupedItems() {
    // The totals the tests expect come from these rows: glass 20 pieces and 20 * $0.10 = $2.00,
    // lamps 40 pieces and 20 * $1,234.56 = $24,691.20, silver 10 pieces and 10 * $0.01 = $0.10.
    // Together that is 50 rows and $24,693.30. Prices are summed per row, not multiplied by the
    // quantity.
    QList<std::tuple<QString, QString, qint64, qint64>> rows;
    for (int i = 1; i <= 20; ++i) rows.append({"Glass", QString("Glass item %1").arg(i, 2, 10, QChar('0')), 1, 10});
    for (int i = 1; i <= 20; ++i) rows.append({"Lamps", QString("Lamp item %1").arg(i, 2, 10, QChar('0')), 2, 123456});
    for (int i = 1; i <= 10; ++i) rows.append({"Silver", QString("Silver item %1").arg(i, 2, 10, QChar('0')), 1, 1});
    return items(rows);
}

QStringList lines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split('\n')) {
        // Runs of spaces shrink to one, so the columns of a printed row compare as plain text such
        // as "Glass item 01 1 $0.10". Blank lines drop out below, so the next index is the next
        // printed line.
        const QString s = l.simplified();
        if (!s.isEmpty()) out << s;
    }
    return out;
}

// Finds the first line that begins with the text, or gives -1. Callers use -1 both as "must not be
// there" and as a value smaller than any real index.
int indexOf(const QStringList& l, const QString& start) {
    for (int i = 0; i < l.size(); ++i) if (l[i].startsWith(start)) return i;
    return -1;
}

} // namespace

// The grouped layout over the grouped items.
struct Grouped {
    // The tests unpack this struct by position into lf, w and t, so the order of the three members
    // matters.
    LayoutFolder lf;
    ReportWriter w;
    MemTable t = groupedItems();
    Grouped() {
        lf.write("ItemsByCategory", kGrouped);
        // The layout is written before the writer for its folder is taken.
        w = lf.writer();
    }
};

TEST(ReportRender, TwoPageDetailWithGroupHeadersAndExactTotals) {
    Grouped g;
    auto& [lf, w, t] = g;
    RunOptions o;
    // A fixed date, so that the footer text can be compared exactly.
    o.printDate = QDateTime(QDate(2026, 4, 9), QTime(10, 0));
    const QString pdf = lf.pdf("grouped");
    // The name differs in case from the one the layout was written under. The value passed as
    // "title" is what the layout reads as _title.
    const RunResult r = w.renderToPdf("itemsbycategory", t, pdf, {{"title", Value("Inventory by Category")}}, o);
    // By the band heights the first page has 11 - 1.5 - 0.6 = 8.9" between header and footer. The
    // title takes 0.5", the glass group 0.3 + 20 * 0.25 + 0.35 = 5.65" and the lamps header 0.3",
    // which leaves 2.45" for nine lamps. The rest takes well under a page.
    ASSERT_EQ(r.pages, 2);
    ASSERT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(pdfPageSize(pdf), QSizeF(612, 792));

    const QStringList p1 = lines(pdfText(pdf, 1)), p2 = lines(pdfText(pdf, 2));
    // Both pages in one list, so a group that crosses the page break can be checked by
    // neighbouring lines. The first page's footer and the second's column heads lie in the middle
    // of it.
    const QStringList all = p1 + p2;
    // The title on the first page only, the column heads and the footer on both.
    EXPECT_EQ(p1.first(), "Inventory by Category");
    EXPECT_EQ(indexOf(p2, "Inventory by Category"), -1);
    for (const QStringList* p : {&p1, &p2}) EXPECT_GE(indexOf(*p, "Item Qty Retail"), 0);
    EXPECT_EQ(p1.last(), dates::format(QDate(2026, 4, 9)) + " Page 1 of 2");
    EXPECT_EQ(p2.last(), dates::format(QDate(2026, 4, 9)) + " Page 2 of 2");

    // Each group: its header, its rows in order, its footer with its own sums.
    const int glass = indexOf(all, "Category: Glass"), lamps = indexOf(all, "Category: Lamps"),
              silver = indexOf(all, "Category: Silver");
    // Fatal, because the lines below index with these values and a -1 would reach outside the
    // list.
    ASSERT_TRUE(glass >= 0 && glass < lamps && lamps < silver);
    EXPECT_EQ(all[glass + 1], "Glass item 01 1 $0.10");
    EXPECT_EQ(all[lamps - 1], "Total Glass 20 $2.00");
    EXPECT_EQ(all[silver - 1], "Total Lamps 40 $24,691.20");
    EXPECT_GE(indexOf(all, "Total Silver 10 $0.10"), 0);
    // A missing grand total cannot pass: it would give -1, while the right side is never below 0.
    EXPECT_EQ(indexOf(all, "Grand total 50 $24,693.30"), indexOf(all, "Total Silver") + 1);
    int itemRows = 0;
    for (const QString& l : all)
        if (l.contains(" item ")) ++itemRows;
    EXPECT_EQ(itemRows, 50);
    // The second page goes on with the lamps, without a repeated group header.
    EXPECT_EQ(indexOf(p2, "Category: Lamps"), -1);
    // Silver starts on the second page, so that page holds the end of one group and the start of
    // the next.
    EXPECT_GE(indexOf(p2, "Category: Silver"), 0);
}

TEST(ReportRender, SummaryOnlyLeavesTheDetailOutAndKeepsTheTotals) {
    Grouped g;
    auto& [lf, w, t] = g;
    RunOptions o;
    o.summaryOnly = true;
    const QString pdf = lf.pdf("summary");
    // Without the 50 detail rows the bands need less than 3", so one page is enough.
    ASSERT_EQ(w.renderToPdf("ItemsByCategory", t, pdf, {}, o).pages, 1);
    const QStringList l = lines(pdfText(pdf));
    EXPECT_EQ(indexOf(l, "Glass item"), -1);
    EXPECT_EQ(indexOf(l, "Lamp item"), -1);
    // The totals are the same as in the full report: rows that are left out of print still count
    // in the sums.
    const QStringList want = {"Category: Glass", "Total Glass 20 $2.00", "Category: Lamps", "Total Lamps 40 $24,691.20",
                              "Category: Silver", "Total Silver 10 $0.10", "Grand total 50 $24,693.30"};
    int at = -1;
    for (const QString& s : want) {
        const int i = indexOf(l, s);
        // Each line must stand further down than the one before. A missing line gives -1, which is
        // never greater than `at`, so it fails as well.
        EXPECT_GT(i, at) << s.toStdString();
        at = i;
    }
}

TEST(ReportRender, MemoFlowsOntoTheNextPageWithNothingLostOrRepeated) {
    LayoutFolder lf;
    // The memo is drawn 0.2" high but may stretch, and the "End of" field lies below it. It has to
    // move down with the memo, even onto another page.
    lf.write("itemmemo", R"J({
      "unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {
        "pageHeader": {"height": 0.3, "items": [{"type": "text", "text": "Item descriptions", "x": 0, "y": 0, "w": 3, "h": 0.2}]},
        "detail": {"height": 0.8, "items": [
          {"type": "field", "expr": "name", "x": 0, "y": 0, "w": 4, "h": 0.2, "font": {"bold": true}},
          {"type": "memo", "expr": "memo1", "stretch": true, "x": 0.3, "y": 0.25, "w": 5, "h": 0.2},
          {"type": "field", "expr": "'End of ' + trim(name)", "x": 0, "y": 0.5, "w": 4, "h": 0.2}]},
        "pageFooter": {"height": 0.3, "items": [{"type": "pagenumber", "x": 0, "y": 0.05, "w": 2, "h": 0.2}]}
      }})J");
    ReportWriter w = lf.writer();
    MemTable t = items({{"Glass", "Cut glass bowl", 1, 100}, {"Glass", "Pressed glass jug", 1, 100}});
    QStringList memo;
    // The numbers are padded to three digits and each line is different, so a lost, doubled or
    // swapped line can be told apart.
    for (int i = 1; i <= 90; ++i) memo << QString("Line %1 of the long description").arg(i, 3, 10, QChar('0'));
    t.go(1);
    // The text ends in two extra line breaks. They add no entries to the lists below, because
    // lines() drops blank lines.
    t.set("memo1", Value(memo.join("\r\n") + "\r\n\r\n"));
    t.go(2);
    t.set("memo1", Value("A short note."));
    const QString pdf = lf.pdf("memo");
    const RunResult r = w.renderToPdf("ITEMMEMO", t, pdf);
    ASSERT_EQ(r.pages, 2);
    const QStringList p1 = lines(pdfText(pdf, 1)), p2 = lines(pdfText(pdf, 2));
    // Every memo line once, in order, split over the two pages under each page's header.
    QStringList seen;
    for (const QString& l : p1 + p2)
        if (l.startsWith("Line ")) seen << l;
    // One comparison covers number, order and repeats, since both lists must agree entry by entry.
    EXPECT_EQ(seen, memo);
    EXPECT_EQ(p1[0], "Item descriptions");
    EXPECT_EQ(p1[1], "Cut glass bowl");
    EXPECT_EQ(p2[0], "Item descriptions");
    // The line straight after the page header is memo text, so the item's name is not printed
    // again on the page it flows onto.
    EXPECT_TRUE(p2[1].startsWith("Line ")) << p2[1].toStdString();
    EXPECT_GE(indexOf(p1, "Line 001"), 0);
    // What lies below the memo follows its last line; the next item comes after.
    const int end = indexOf(p2, "End of Cut glass bowl");
    // Neighbouring entries prove the order: last memo line, the field below it, then the next item
    // and its short note.
    EXPECT_EQ(p2[end - 1], memo.last());
    EXPECT_EQ(p2[end + 1], "Pressed glass jug");
    EXPECT_EQ(p2[end + 2], "A short note.");
    EXPECT_EQ(p2.last(), "Page 2 of 2");
}

TEST(ReportRender, OneRecordPerPage) {
    LayoutFolder lf;
    // A row is only 0.3" high, so all three would fit on one page. Three pages can only come from
    // recordPerPage.
    lf.write("single", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "recordPerPage": true,
      "bands": {"detail": {"height": 0.3, "items": [{"type": "field", "expr": "name", "x": 0, "y": 0, "w": 4, "h": 0.2}]}}})J");
    ReportWriter w = lf.writer();
    MemTable t = items({{"A", "First", 1, 1}, {"A", "Second", 1, 1}, {"A", "Third", 1, 1}});
    const QString pdf = lf.pdf("single");
    ASSERT_EQ(w.renderToPdf("single", t, pdf).pages, 3);
    const QStringList want{"First", "Second", "Third"};
    // The whole page is compared, so a row that also showed up on another page would fail.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(lines(pdfText(pdf, p)), QStringList{want[p - 1]});
}

TEST(ReportRender, PicturesFitTheirFrameAndAMissingFileLeavesItEmpty) {
    LayoutFolder lf;
    lf.write("pictures", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {
       "title": {"height": 0.5, "items": [{"type": "picture", "expr": "_logo", "x": 6, "y": 0, "w": 0.5, "h": 0.5}]},
       "detail": {"height": 2.2, "items": [
        {"type": "field", "expr": "name", "x": 0, "y": 0, "w": 4, "h": 0.2},
        {"type": "box", "x": 0, "y": 0.2, "w": 3, "h": 1.5, "lineWidth": 0.5},
        {"type": "picture", "expr": "image1", "x": 0, "y": 0.2, "w": 3, "h": 1.5}]}}})J");
    // A wide red picture: 400 x 100 fits a 3" x 1.5" frame as 3" x 0.75", centred.
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString file = lf.tf.path("pictures/wide.png");
    ASSERT_TRUE(img.save(file));
    MemTable t = items({{"A", "With picture", 1, 1}, {"A", "Without picture", 1, 1}, {"A", "No path", 1, 1}});
    t.go(1);
    // The rows cover three cases: a picture that exists, a path to a file that was never written,
    // and no path at all.
    t.set("image1", Value(file));
    t.go(2);
    t.set("image1", Value(lf.tf.path("pictures/gone.jpg")));
    ReportWriter w = lf.writer();
    // The title's picture comes from a value passed in: 0.5" square frame, 0.5" x 0.125" picture.
    const Document doc = w.render("pictures", t, {{"logo", Value(file)}});
    QList<QRectF> pictures;
    for (const Op& op : doc.pages[0].ops)
        if (op.kind == Op::Image) pictures << op.rect;
    // One for the title and one for the first row. The missing file and the empty path must add no
    // image at all.
    ASSERT_EQ(pictures.size(), 2);
    // In points: the left edge is the 1" margin plus 6", the frame is 36 square and the picture 36
    // x 9. Centring leaves (36 - 9) / 2 = 13.5 above it.
    EXPECT_EQ(pictures[0], QRectF(72 + 6 * 72, 72 + 13.5, 36, 9));
    EXPECT_NEAR(pictures[1].width(), 216, 0.01);
    EXPECT_NEAR(pictures[1].height(), 54, 0.01);
    // Margin 72, title band 36, frame 14.4 down in the detail, then (108 - 54) / 2 = 27 to centre
    // the picture, 149.4 in all.
    EXPECT_NEAR(pictures[1].top(), 72 + 36 + 0.2 * 72 + 27, 0.01);

    t.goTop();
    const QString pdf = lf.pdf("pictures");
    // No logo is passed this time, so the title's picture has no value to show and the run must
    // still succeed.
    ASSERT_EQ(w.renderToPdf("pictures", t, pdf).pages, 1);
    EXPECT_EQ(lines(pdfText(pdf)), (QStringList{"With picture", "Without picture", "No path"}));
    // At 50 dpi the first frame shows red (grey ~76), the second and third stay white inside.
    const QImage page = pdfPageImage(pdf, 1, 50);
    // Takes inches from the page's corner, which times 50 dpi are pixels.
    auto grey = [&](double xin, double yin) { return qGray(page.pixel(int(xin * 50), int(yin * 50))); };
    // The middle of the first row's frame: 1" margin + 1.5" across, and 1" margin + 0.5" title +
    // 0.2" + 0.75" down. Each further row lies 2.2" lower.
    EXPECT_LT(grey(2.5, 1.5 + 0.95), 120);
    EXPECT_GT(grey(2.5, 1.5 + 2.2 + 0.95), 250);
    EXPECT_GT(grey(2.5, 1.5 + 4.4 + 0.95), 250);
}

TEST(ReportRender, BarCodeIsZintsCode128OfThePlainNumber) {
    LayoutFolder lf;
    lf.write("barcode", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {"detail": {"height": 1.2, "items": [
        {"type": "barcode", "expr": "barcode", "x": 0, "y": 0, "w": 3, "h": 1, "font": {"size": 8}}]}}})J");
    MemTable t = items({{"A", "Coded", 1, 1}, {"A", "Zero shows nothing", 1, 1}});
    t.go(1);
    t.set("barcode", Value(123456.0));
    t.go(2);
    t.set("barcode", Value(0.0));
    ReportWriter w = lf.writer();
    const QString pdf = lf.pdf("barcode");
    ASSERT_EQ(w.renderToPdf("barcode", t, pdf).pages, 1);
    // The only text on the page: the number stands without decimals or separators, and the zero
    // row prints no digits either.
    EXPECT_EQ(lines(pdfText(pdf)), QStringList{"123456"});

    // The modules zint encodes for "123456".
    zint_symbol* sym = ZBarcode_Create();
    sym->symbology = BARCODE_CODE128;
    // zint reports warnings with codes below ZINT_ERROR, and those still leave a usable symbol.
    ASSERT_LT(ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>("123456"), 6), ZINT_ERROR);
    QList<int> want;
    for (int c = 0; c < sym->width; ++c) {
        // The modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
        const bool dark = (sym->encoded_data[0][c >> 3] >> (c & 7)) & 1;
        // The list holds the widths of bar, space, bar and so on, so with an odd number of entries
        // the last run is a bar. A module of the other colour opens a new run: dark, dark, light,
        // dark gives 2, 1, 1.
        if (want.isEmpty() || (want.size() % 2 == 1) != dark) want << 0;
        ++want.last();
    }
    // Copied out now, as the symbol is freed on the next line.
    const int modules = sym->width;
    ZBarcode_Delete(sym);

    // One scan line across the printed bars, read back as bar and space widths in modules.
    const int dpi = 300;
    const QImage page = pdfPageImage(pdf, 1, dpi);
    ASSERT_EQ(page.size(), QSize(int(8.5 * dpi), 11 * dpi));
    // The frame runs from 1" to 4" across and 1" to 2" down, so a line at 1.3" cuts through the
    // bars.
    const int y = int(1.3 * dpi), x0 = dpi, x1 = 4 * dpi;
    // The bars are taken to fill the full width of the frame. With 68 modules, for example, one
    // would be 900 / 68 = 13.2 pixels, and a run of 27 pixels would round to 2.
    const double module = double(x1 - x0) / modules;
    auto isDark = [&](int x) { return qGray(page.pixel(x, y)) < 128; };
    QList<int> got;
    // Starts one pixel inside the frame, clear of the edge, where a pixel may be a blend of bar
    // and paper.
    bool cur = isDark(x0 + 1);
    int run = 0;
    for (int x = x0 + 1; x < x1; ++x) {
        if (isDark(x) == cur) { ++run; continue; }
        got << int(run / module + 0.5);
        cur = !cur;
        // The pixel that changed colour is already the first of the new run.
        run = 1;
    }
    // The loop closes a run only when the colour changes, so the last one is still open and is
    // added here.
    got << int((run + 1) / module + 0.5);
    // Widths alone do not tell bars from spaces. The first run has to be a bar, as it is in the
    // zint list.
    EXPECT_TRUE(isDark(x0 + 1));
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got, want);
    // The second row's frame (zero) stays white.
    for (int x = x0; x < x1; x += 5) ASSERT_GT(qGray(page.pixel(x, int(2.5 * dpi))), 250);
}

TEST(ReportRender, AGroupHeaderDoesNotStandAloneAtTheFootOfAPage) {
    // Body 9": title 0.25", header 0.5" and 15 rows of 0.5" leave 0.75": room for the next
    // header alone, not for the header with its first row.
    LayoutFolder lf;
    lf.write("orphans", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {
        "title": {"height": 0.25, "items": [{"type": "text", "text": "Stock", "x": 0, "y": 0, "w": 2, "h": 0.2}]},
        "detail": {"height": 0.5, "items": [{"type": "field", "expr": "name", "x": 0.2, "y": 0, "w": 3, "h": 0.2}]}},
      "groups": [{"by": "category", "header": {"height": 0.5, "items": [
        {"type": "field", "expr": "'Group ' + trim(category)", "x": 0, "y": 0, "w": 3, "h": 0.2}]}}]})J");
    QList<std::tuple<QString, QString, qint64, qint64>> rows;
    // Exactly 15 rows are needed: they fill the page up to the 0.75" that holds a 0.5" header but
    // not the 1" of header and row.
    for (int i = 1; i <= 15; ++i) rows.append({"A", QString("A row %1").arg(i), 1, 1});
    rows.append({"B", "B row 1", 1, 1});
    MemTable t = items(rows);
    const QString pdf = lf.pdf("orphans");
    ASSERT_EQ(lf.writer().renderToPdf("orphans", t, pdf).pages, 2);
    EXPECT_EQ(lines(pdfText(pdf, 1)).last(), "A row 15");
    // The header has moved over together with its row, and the title is not repeated.
    EXPECT_EQ(lines(pdfText(pdf, 2)), (QStringList{"Group B", "B row 1"}));
}

namespace {

// The rows of a run, counting how many it has reached since it last went to the top.
class CountingRows : public Cursor {
public:
    // Keeps a reference, so the table must outlive this object. Every call is passed on to it, and
    // only the counters are added.
    explicit CountingRows(MemTable& rows) : m_rows(rows) {}
    const QList<FieldDef>& fields() const override { return m_rows.fields(); }
    void goTop() override {
        m_rows.goTop();
        // Starts again on each walk: 1 for the row it now stands on, or 0 for an empty table.
        // After a walk that only counts pages, the numbers belong to the walk that writes them.
        reached = m_rows.eof() ? 0 : 1;
        ++walks;
    }
    void skip(int n) override {
        m_rows.skip(n);
        // Adds one for each call that lands on a row, so the count is the row's number as long as
        // rows are stepped one at a time. Moving past the end adds nothing.
        if (!m_rows.eof()) ++reached;
    }
    bool eof() const override { return m_rows.eof(); }
    Value value(int field) const override { return m_rows.value(field); }
    qint64 recno() const override { return m_rows.recno(); }
    int reached = 0, walks = 0;

private:
    MemTable& m_rows;
};

// What a PDF run told: the total it began with and, at each page written, the rows reached.
struct PageRecorder : Progress {
    // Refers to the live cursor, so each page recorded picks up the count of that very moment.
    explicit PageRecorder(const CountingRows& rows) : rows(rows) {}
    void begin(const QString&, qint64 n) override { total = n; }
    void advance(qint64 done) override { written.append({done, rows.reached}); }
    void end() override { ended = true; }
    const CountingRows& rows;
    // -1 means that the run never reported a beginning, which differs from the 0 of a run that
    // does not know its total.
    qint64 total = -1;
    QList<std::pair<qint64, int>> written;
    bool ended = false;
};

} // namespace

// A PDF run writes each page as soon as it is laid out: the first page is out while most
// rows are still to come. A layout that shows the number of pages walks the rows once
// before to count them, and its pages say the right total.
TEST(ReportRender, PdfPagesAreWrittenAsTheyAreLaidOut) {
    LayoutFolder lf;
    // This layout prints "Page n of m", so the number of pages has to be known before the first
    // page is written.
    lf.write("ItemsByCategory", kGrouped);
    lf.write("plain", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {"detail": {"height": 0.3, "items": [{"type": "field", "expr": "name", "x": 0, "y": 0, "w": 4, "h": 0.2}]}}})J");
    // A label sheet of 3 x 10 takes 30 rows a page, so 300 rows fill 10 sheets.
    lf.write("sheet", R"J({"unit": "in", "page": {"margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}},
      "labels": {"columns": 3, "rows": 10, "width": 2.625, "height": 1, "hpitch": 2.75, "vpitch": 1, "left": 0.1875, "top": 0.5},
      "bands": {"detail": {"height": 1, "items": [{"type": "field", "expr": "name", "x": 0.1, "y": 0.1, "w": 2.4, "h": 0.2}]}}})J");
    QList<std::tuple<QString, QString, qint64, qint64>> list;
    for (int i = 1; i <= 300; ++i) list.append({i <= 150 ? "Glass" : "Lamps", QString("Item %1").arg(i, 3, 10, QChar('0')), 1, 100});
    // What each layout should cause: how often the rows are walked from the top, and whether the
    // total is known at the start.
    struct Case { const char* layout; int walks; bool total; };
    for (const Case& c : {Case{"itemsbycategory", 2, true}, Case{"plain", 1, false}, Case{"sheet", 1, false}}) {
        SCOPED_TRACE(c.layout);
        // A new table, cursor and recorder for each layout, so no count carries over from the case
        // before.
        MemTable t = items(list);
        CountingRows rows(t);
        PageRecorder rec(rows);
        RunOptions o;
        o.progress = &rec;
        const QString pdf = lf.pdf(c.layout);
        const int pages = lf.writer().renderToPdf(c.layout, rows, pdf, {}, o).pages;
        ASSERT_GE(pages, 3);
        EXPECT_EQ(pdfPages(pdf), pages);
        EXPECT_EQ(rows.walks, c.walks);
        // A run that walks the rows once cannot know its total beforehand and reports 0.
        EXPECT_EQ(rec.total, c.total ? pages : 0);
        ASSERT_EQ(rec.written.size(), pages);
        // Progress is told once for each page, in order from 1, with no page skipped.
        for (int i = 0; i < pages; ++i) EXPECT_EQ(rec.written[i].first, i + 1);
        // Had the whole report been laid out first, all 300 rows would have been reached by the
        // first page. It must be out before row 150.
        EXPECT_LT(rec.written.first().second, 300 / 2);
        EXPECT_TRUE(rec.ended);
        // The number is checked on the last page, where the page's own number and the total must
        // agree.
        if (c.total) EXPECT_TRUE(lines(pdfText(pdf, pages)).last().endsWith(QString("Page %1 of %1").arg(pages)));
    }
}
