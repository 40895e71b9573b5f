// Finding layouts, bad layouts, and what each print mode shows.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include "fixtures.h"
#include "pdfcheck.h"
#include "platform/core/dates.h"
#include "platform/core/error.h"

using namespace hl;
using namespace hl::report;
using namespace hl::test;

namespace {

// Lengths are in inches. A page built from this shows the name of each row in table order and,
// after the last row, their count: rows Vase and Lamp give the texts "Vase", "Lamp", "2".
const char* kList = R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
  "bands": {
    "detail": {"height": 0.3, "items": [{"type": "field", "expr": "name", "x": 0, "y": 0, "w": 4, "h": 0.2}]},
    "summary": {"height": 0.3, "items": [{"type": "field", "aggregate": "count", "x": 0, "y": 0, "w": 1, "h": 0.2}]}}})J";

// set() writes into the current row, so each name needs its own appendBlank() first. An empty list
// gives a table that has the field but no rows.
MemTable names(const QStringList& list) {
    MemTable t({FieldDef::C("name", 60)});
    for (const QString& n : list) {
        t.appendBlank();
        t.set("name", Value(n));
    }
    return t;
}

// Records what a run shows instead of opening windows.
struct FakeHost : PrintHost {
    // Entries stay in the order the calls arrive, so comparing the whole list also catches a
    // dialog shown before the preview or a print that was not expected.
    QStringList calls;
    bool dialogAnswer = true;
    // Holds the texts of the first page only, one list for each preview call.
    QList<QStringList> previewTexts;
    void preview(const Document& doc) override {
        calls << "preview";
        previewTexts << doc.texts(0);
    }
    // The printer must already be in full page mode when the dialog comes up. A false answer
    // stands for the user cancelling, and no print call may follow it.
    bool printerDialog(QPrinter& printer) override {
        calls << "dialog";
        EXPECT_TRUE(printer.fullPage());
        return dialogAnswer;
    }
    // The page count is part of the entry, so "print 1" checks the size of the document as well as
    // the call.
    bool print(const Document& doc, QPrinter&) override {
        calls << QString("print %1").arg(doc.pageCount());
        return true;
    }
};

} // namespace

TEST(ReportWriter, FindsLayoutsByBaseNameIgnoringCase) {
    LayoutFolder lf;
    lf.write("INVOLD", kList);
    lf.write("salereport", kList);
    lf.write("5160", kList);
    ReportWriter w = lf.writer();
    // The expected endings carry the spelling of the file on disk, not that of the request. Blanks
    // around the name and a .json ending in either case make no difference.
    EXPECT_TRUE(w.findLayout("invold").endsWith("/INVOLD.json"));
    EXPECT_TRUE(w.findLayout(" SaleReport ").endsWith("/salereport.json"));
    EXPECT_TRUE(w.findLayout("salereport.JSON").endsWith("/salereport.json"));
    EXPECT_TRUE(w.findLayout("5160").endsWith("/5160.json"));
    // A name must match whole, so "sale" does not find salereport. Names with folders in them give
    // an empty result too, even where the path would lead to a file that exists.
    for (const char* none : {"", "sale", "../layouts/salereport", "/etc/passwd"}) EXPECT_TRUE(w.findLayout(none).isEmpty()) << none;
    // By default the layouts lie in the program folder.
    EXPECT_TRUE(ReportWriter().layoutFolder().endsWith("/layouts"));
}

TEST(ReportWriter, BadLayoutsAndMissingNamesGiveAClearMessage) {
    LayoutFolder lf;
    lf.write("broken", "{ \"bands\": ");
    lf.write("oddtype", R"J({"bands": {"detail": {"height": 5, "items": [{"type": "script", "x": 0}]}}})J");
    lf.write("nofield", R"J({"bands": {"detail": {"height": 5, "items": [{"type": "field", "expr": "price", "w": 20, "h": 5}]}}})J");
    lf.write("typo", R"J({"bands": {"detail": {"height": 5, "items": [{"type": "text", "text": "Cost", "printwhen": "_showcost"}]}}})J");
    lf.write("nobody", R"J({"unit": "in", "bands": {"pageHeader": {"height": 6}, "pageFooter": {"height": 6}}})J");
    ReportWriter w = lf.writer();
    MemTable t = names({"Vase"});
    // All the bad layouts share this one target, so a single check after the loop shows that none
    // of them left a PDF.
    const QString pdf = lf.pdf("never");
    struct Case { const char* layout; QString message; };
    // Messages are compared by their beginning. The entry for broken stops after the colon because
    // the rest comes from reading the JSON and is not pinned here; nobody asks for 6 + 6 = 12
    // inches of header and footer.
    for (const Case& c : QList<Case>{
             {"missing", "The layout missing was not found in " + lf.dir() + "."},
             {"broken", "The layout broken cannot be used: "},
             {"oddtype", "The layout oddtype cannot be used: the item type \"script\" is unknown."},
             {"nofield", "The layout nofield cannot be used: in \"price\", price is neither a field of the rows nor a value passed in."},
             {"typo", "The layout typo cannot be used: an item has an unknown key \"printwhen\"."},
             {"nobody", "The layout nobody cannot be used: the page header and footer leave no room for the body of the page."}}) {
        try {
            w.renderToPdf(c.layout, t, pdf);
            // Reached only when the call above did not throw. An exception of a type other than
            // Error is not caught here and fails the test by itself.
            ADD_FAILURE() << c.layout;
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(pdf));
    // A PDF that cannot be written is an error, and no partial file stays.
    lf.write("list", kList);
    // The folder x is added after path() has returned, so path() cannot create it and the file has
    // nowhere to go.
    const QString blocked = lf.tf.path("out/nofolder") + "/x/list.pdf";
    EXPECT_THROW(w.renderToPdf("list", t, blocked), Error);
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_FALSE(QFile::exists(blocked + ".part"));
}

TEST(ReportWriter, PrintModesShowThePreviewThePrinterDialogOrNeither) {
    LayoutFolder lf;
    lf.write("list", kList);
    struct Case { PrintMode mode; bool answer; QStringList calls; bool printed; QStringList firstPage; };
    // SummaryOnly drops the detail rows from the page but still counts them, so its only text is
    // "2", not "0".
    const QStringList full{"Vase", "Lamp", "2"}, summary{"2"};
    // A refused dialog ends the run before print, PreviewOnly never reaches the dialog, and
    // PrintStraight skips both windows. The last entry has no first page because nothing is
    // previewed there.
    for (const Case& c : QList<Case>{
             {PrintMode::PreviewThenPrintDialog, true, {"preview", "dialog", "print 1"}, true, full},
             {PrintMode::PreviewThenPrintDialog, false, {"preview", "dialog"}, false, full},
             {PrintMode::PreviewOnly, true, {"preview"}, false, full},
             {PrintMode::SummaryOnly, true, {"preview", "dialog", "print 1"}, true, summary},
             {PrintMode::PrintStraight, true, {"print 1"}, true, {}}}) {
        // A new host for each case, so that the recorded calls start empty.
        FakeHost host;
        host.dialogAnswer = c.answer;
        ReportWriter w = lf.writer(&host);
        MemTable t = names({"Vase", "Lamp"});
        const RunResult r = w.run("LIST", t, c.mode);
        EXPECT_EQ(host.calls, c.calls) << int(c.mode);
        EXPECT_EQ(r.printed, c.printed) << int(c.mode);
        if (!c.firstPage.isEmpty()) {
            // value(0) gives an empty list when no preview was recorded, so a missing preview
            // fails the comparison instead of reading past the end.
            EXPECT_EQ(host.previewTexts.value(0), c.firstPage) << int(c.mode);
        }
    }
}

TEST(ReportWriter, ErrorLogLayoutListsTheLog) {
    TempFolders tf;
    ASSERT_TRUE(tf.copyProgramFiles());
    ReportWriter w;
    // This is the layout delivered with the program, not one written by the test, so a change to
    // that file can break the texts expected below.
    w.setLayoutFolder(tf.programDir() + "layouts");
    MemTable log({FieldDef::T("datetime"), FieldDef::C("error", 5), FieldDef::M("message"), FieldDef::M("message1"),
                  FieldDef::C("program", 200), FieldDef::C("lineno", 5), FieldDef::M("what")});
    log.appendBlank();
    log.set("datetime", Value(QDateTime(QDate(2026, 2, 3), QTime(14, 5))));
    log.set("error", Value("1705"));
    log.set("message", Value("File access is denied."));
    log.set("message1", Value("USE vaultix"));
    log.set("program", Value("OPENTABLES"));
    log.set("lineno", Value("42"));
    log.set("what", Value("Opening the Sample collection"));
    const QString pdf = tf.path("out/errorlog.pdf");
    ASSERT_EQ(w.renderToPdf("errorlog", log, pdf, {{"company", Value("Main Street Antiques")}}).pages, 1);
    // Line breaks and runs of blanks become single blanks, so texts that stand side by side on the
    // page can be searched for as one phrase.
    const QString text = pdfText(pdf).simplified();
    // The phrases also check placement: "1705 42 OPENTABLES" needs error, line and program next to
    // each other in that order, though the table has program before lineno. The date goes through
    // dates::format, so the test does not depend on one date style.
    for (const QString& want : QStringList{QString("Error Log Main Street Antiques"), QString("Date and Time Error Line Program"),
                                dates::format(QDate(2026, 2, 3)), QString("1705 42 OPENTABLES"),
                                QString("Message: File access is denied."), QString("Source line: USE vaultix"),
                                QString("User said: Opening the Sample collection"), QString("1 error(s) logged"),
                                QString("Page 1 of 1")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
}

TEST(ReportWriter, SwitchesDecideWhatPrintsAndAnEmptySetStillGivesAPage) {
    LayoutFolder lf;
    // A value passed as "showtitle" is read in the layout as _showtitle. printWhen works on a
    // whole band, as for the title, and on a single item, as for "cost shown".
    lf.write("switches", R"J({"unit": "in", "page": {"margins": {"left": 1, "top": 1, "right": 1, "bottom": 1}},
      "bands": {
        "title": {"height": 0.3, "printWhen": "_showtitle", "items": [{"type": "text", "text": "Price list", "x": 0, "y": 0, "w": 3, "h": 0.2}]},
        "detail": {"height": 0.3, "items": [
          {"type": "field", "expr": "name", "x": 0, "y": 0, "w": 2, "h": 0.2},
          {"type": "text", "text": "cost shown", "printWhen": "!_hide", "x": 3, "y": 0, "w": 2, "h": 0.2}]},
        "summary": {"height": 0.3, "items": [
          {"type": "field", "aggregate": "count", "x": 0, "y": 0, "w": 1, "h": 0.2},
          {"type": "text", "text": "items", "x": 1, "y": 0, "w": 1, "h": 0.2}]}}})J");
    ReportWriter w = lf.writer();
    struct Case { ReportVars vars; QStringList rows; QStringList want; };
    // With nothing passed, _showtitle fails and the title goes, while !_hide holds and "cost
    // shown" stays. In the last case the text "Y" counts as true, and no rows means no detail
    // texts but a count of "0".
    for (const Case& c : QList<Case>{
             {{{"showtitle", Value(true)}, {"hide", Value(false)}}, {"Vase"}, {"Price list", "Vase", "cost shown", "1", "items"}},
             {{{"showtitle", Value(false)}, {"hide", Value(true)}}, {"Vase"}, {"Vase", "1", "items"}},
             {{}, {"Vase"}, {"Vase", "cost shown", "1", "items"}},  // a switch not passed does not hold
             {{{"showtitle", Value("Y")}}, {}, {"Price list", "0", "items"}}}) {
        MemTable t = names(c.rows);
        const Document doc = w.render("switches", t, c.vars);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.texts(0), c.want);
    }
    // An empty label run is one empty sheet.
    TempFolders tf;
    ASSERT_TRUE(tf.copyProgramFiles());
    w.setLayoutFolder(tf.programDir() + "layouts");
    // The fields are declared even though there are no rows, because a layout naming an unknown
    // field is refused.
    MemTable none({FieldDef::C("name", 25), FieldDef::C("id", 10), FieldDef::C("desc", 50), FieldDef::Y("sellprice"),
                   FieldDef::C("location", 15), FieldDef::N("barcode", 6)});
    const Document sheet = w.render("avery5160", none);
    ASSERT_EQ(sheet.pageCount(), 1);
    EXPECT_TRUE(sheet.pages[0].ops.isEmpty());
}

TEST(ReportWriter, QtPreviewShowsEveryPage) {
    LayoutFolder lf;
    lf.write("list", kList);
    QStringList many;
    // 60 rows of 0.3 inch take 18 inches and the summary 0.3 more. The three pages expected mean
    // that 18.3 inches do not fit into two page bodies.
    for (int i = 0; i < 60; ++i) many << QString("Item %1").arg(i);
    MemTable t = names(many);
    const Document doc = lf.writer().render("list", t);
    ASSERT_EQ(doc.pageCount(), 3);
    // Stays -1 if the timer finds no preview dialog or no preview widget in it, which the last
    // check then reports.
    int shown = -1;
    // Must be set up before preview() is called: the timer fires inside the event loop that runs
    // while the dialog is open, reads the page count and closes the dialog so that preview() can
    // return.
    QTimer::singleShot(100, [&shown] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(top)) {
                if (auto* pw = d->findChild<QPrintPreviewWidget*>()) shown = pw->pageCount();
                d->reject();
            }
    });
    QtPrintHost().preview(doc);
    EXPECT_EQ(shown, 3);
}
