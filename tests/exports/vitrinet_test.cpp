// The Vitrinet item file (compared byte for byte with the expected file of a fixture
// collection), its one-line description and price, and the category import from a
// workbook made here by LibreOffice from a CSV file.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include "exports/vitrinet.h"
#include "exports/workbookreader.h"
#include "exportsfixture.h"

using namespace hl;
using namespace hl::exports;

namespace {

// A file that cannot be opened answers as an empty array, not as an error.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const QString& name) { return test::TempFolders::sourceDir() + "/tests/exports/fixtures/" + name; }

} // namespace

TEST(Vitrinet, FileOfAFixtureCollectionMatchesTheExpectedBytes) {
    test::ExportWorld w;
    // The memo exercises both kinds of line break. Its first paragraph is longer than fifty
    // characters and wraps after "hour and the" (47 characters), leaving "half hour."; the CR LF
    // then starts "Case of walnut."
    w.addItem("A-1", "  Mantel Clock ", {{"category", QStringLiteral(" Clocks ")},
                                          {"onlineid", qint64(1042)},
                                          {"memo1", QStringLiteral("Eight-day movement, strikes on the hour and the "
                                                                   "half hour.\r\nCase of walnut.")},
                                          {"condition", QStringLiteral("Good")},
                                          {"height", QStringLiteral("14 in")},
                                          {"width", QStringLiteral("9 in")},
                                          {"sellprice", Money::fromCents(1250)}});
    // A TAB in the name or the condition would break the record: blanks. (Line ends are
    // blanked the same way; the table engine keeps them out of text fields it writes.)
    w.addItem("A-2", "Caf\u00e9\tchair", {{"category", QStringLiteral("Furniture")},
                                           {"condition", QStringLiteral("Worn\tseat")},
                                           {"sellprice", Money::fromUnits(10000000)}});
    // 99,999.99 fits the seven digits of the price picture, unlike the 10,000,000 of A-2.
    w.addItem("A-3", "Plain", {{"sellprice", Money::fromCents(9999999)}});
    const qint64 hidden = w.addItem("A-4", "Zero stock", {{"quantity", qint64(0)}});
    (void)hidden;
    w.items().setFilter([](const WorkArea& t) { return t.number("quantity") > 0; });
    w.items().setOrder("serialno");  // the file follows the table's current order

    const QString out = w.folders.path("out/vitrinet.txt");
    // The answer is queued before the call, because the scripted ui replies to the file prompt
    // from it.
    w.ui.answer(out);
    exportVitrinet(w.ws, w.ui, w.folders.documents());
    // One entry is the file prompt, the other the closing note.
    ASSERT_EQ(w.ui.shown().size(), 2);
    EXPECT_EQ(w.ui.shown()[0].kind, ScriptedUi::Kind::File);
    EXPECT_EQ(w.ui.shown()[0].title, vitrinettext::saveTitle);
    EXPECT_TRUE(w.ui.shown()[0].startDir.endsWith("/vitrinet.txt"));
    EXPECT_EQ(w.ui.shown()[1].text, vitrinettext::exportDone);
    EXPECT_EQ(w.ui.shown()[1].timeoutMs, 3000);
    EXPECT_EQ(readAll(out), readAll(fixture("vitrinet-expected.txt")));
    EXPECT_TRUE(w.items().eof());
}

TEST(Vitrinet, NoFileToBeMadeGivesTheNoteUntilAKeyAndWritesNothing) {
    test::ExportWorld w;
    w.addItem("A", "One");
    // The empty answer is a prompt left without a file; the other names a file in a folder that
    // does not exist. Both must end in the same note.
    for (const QString& answer : {QString(), w.folders.path("missing-folder") + "/sub/none.txt"}) {
        // Cleared on each pass, so that the count of two below belongs to this answer alone.
        w.ui.clear();
        w.ui.answer(answer);
        exportVitrinet(w.ws, w.ui, w.folders.documents());
        ASSERT_EQ(w.ui.shown().size(), 2);
        EXPECT_EQ(w.ui.last().text, vitrinettext::cannotCreate);
        EXPECT_TRUE(w.ui.last().waitForKey);
    }
}

TEST(Vitrinet, ReplacesAnOlderFileAndAddsTheTxtSuffix) {
    test::ExportWorld w;
    w.addItem("A", "One", {{"onlineid", qint64(5)}});
    const QString stem = w.folders.path("out/items");
    QFile old(stem + ".txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the record that replaces it: if the file were overwritten without being cut,
    // some of these bytes would remain at its end.
    old.write(QByteArray(500, 'o'));
    old.close();
    w.ui.answer(stem);
    exportVitrinet(w.ws, w.ui, w.folders.documents());
    // Eight fields between seven tabs. The item fills only the name and the number 5, five fields
    // stay empty, and the price is written as 0.00 although none was given. The record ends with
    // LF followed by CR LF.
    EXPECT_EQ(readAll(stem + ".txt"), QByteArray("\tOne\t5\t\t\t\t\t0.00\n\r\n"));
}

// One wrapping example: the text, the lines expected from it, and a name that is printed when the
// two differ.
struct WrapCase {
    const char* name;
    QString text;
    QStringList lines;
};

TEST(Vitrinet, DescriptionWrapsAtFiftyCharactersAndItsOwnLineEnds) {
    const QString fifty(50, QLatin1Char('a'));
    // The blank at which a line breaks is dropped: 45 letters, a blank and 10 letters make 56
    // characters and give lines of 45 and 10. With no blank to break at, the cut falls after
    // exactly fifty. An empty paragraph inside the text keeps its line, but a final line end adds
    // none.
    const QList<WrapCase> cases{
        {"empty", "", {}},
        {"short", "Oak chest", {"Oak chest"}},
        {"two paragraphs", "First one.\r\nSecond one.", {"First one.", "Second one."}},
        {"empty paragraph", "One\n\nTwo", {"One", "", "Two"}},
        {"final line end", "One\r\n", {"One"}},
        {"breaks at the last blank", QString(45, 'a') + " bbbbbbbbbb", {QString(45, 'a'), "bbbbbbbbbb"}},
        {"a blank just after fifty", fifty + " b", {fifty, "b"}},
        {"a word longer than a line", fifty + "cc", {fifty, "cc"}},
        {"CR alone", "One\rTwo", {"One", "Two"}},
    };
    for (const WrapCase& c : cases) EXPECT_EQ(wrapLines(c.text, 50), c.lines) << c.name;

    EXPECT_EQ(vitrinetDescription(""), "");
    // Each line, the last one too, is followed by one blank, which is where the blank at the end
    // comes from.
    EXPECT_EQ(vitrinetDescription("First one.\r\nSecond one."), "First one. Second one. ");
    // Cut at 1,500 characters: one blank for each line past the cut.
    QString longText;
    // Each line is 49 letters and a line end, 50 characters, so the cut at 1,500 falls exactly
    // after the 30th line.
    for (int i = 0; i < 40; ++i) longText += QString(49, QLatin1Char('w')) + QLatin1Char('\n');
    const QString flat = vitrinetDescription(longText);  // 40 lines, 30 of them within the cut
    EXPECT_EQ(flat.count(QString(49, QLatin1Char('w'))), 30);
    EXPECT_TRUE(flat.endsWith(QString(11, QLatin1Char(' '))));  // the broken 31st line and ten blanks
    EXPECT_EQ(flat.size(), 30 * 50 + 10);
}

TEST(Vitrinet, PriceFollowsThePictureOfSevenDigitsAndTwoDecimals) {
    // The picture is ten characters wide, and a price that does not fit becomes ten stars. The raw
    // amount is 9,999,999.995: it is below the limit as stored, but rounding to two decimals makes
    // it 10,000,000.00, so the fit has to be judged after rounding.
    const QList<std::pair<Money, QString>> cases{
        {Money::fromCents(1250), "12.50"},
        {Money(), "0.00"},
        {Money::fromCents(999999999), "9999999.99"},
        {Money::fromUnits(10000000), "**********"},
        {Money::fromRaw(99999999950), "**********"},  // rounds up past the picture
        {Money::fromCents(-550), "-5.50"},
    };
    for (const auto& [price, text] : cases) EXPECT_EQ(vitrinetPrice(price), text) << text.toStdString();
}

// ---- the category import ----

namespace {

// A workbook made from CSV rows by LibreOffice headless, in the format of `filter`.
QString workbookFromCsv(test::TempFolders& f, const QString& csvText, const QString& ext, const QString& filter) {
    // An empty answer means that no workbook could be made, here because LibreOffice is not
    // installed. The callers test for it before using the path.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) return {};
    const QString dir = f.path("books/");
    QFile csv(dir + "cats.csv");
    if (!csv.open(QIODevice::WriteOnly)) return {};
    csv.write(csvText.toUtf8());
    csv.close();
    QProcess p;
    // A profile of its own in the temporary folder keeps the conversion apart from the user's
    // LibreOffice settings and from an instance that is already running.
    p.start(soffice, {"-env:UserInstallation=file://" + f.path("lo-profile"), "--headless", "--infilter=CSV:44,34,76,1",
                      "--convert-to", ext + ":" + filter, "--outdir", dir, csv.fileName()});
    // The outcome is not read from the process: a conversion that failed or ran out of time shows
    // by the missing output file below.
    p.waitForFinished(120000);
    const QString out = dir + "cats." + ext;
    return QFile::exists(out) ? out : QString();
}

// The rows cover a heading, an accented name, a missing description, a missing name and a name
// that is all digits. The spreadsheet keeps 1925 as a number, and it must come back as "1925",
// without decimals.
const QString kCsv = QStringLiteral("Category,Description\nArt Deco,Between the wars\nCaf\u00e9 ware,\n,no name\n1925,\n");

} // namespace

TEST(CategoryImport, AppendsEveryRowOfTheFirstSheetOfXlsAndXlsx) {
    const QList<std::pair<QString, QString>> formats{{"xls", "MS Excel 97"}, {"xlsx", "Calc MS Excel 2007 XML"}};
    for (const auto& [ext, filter] : formats) {
        test::ExportWorld w;
        WorkArea& cats = w.ws["category"];
        // An entry that is there beforehand shows that the import appends to the list and does not
        // replace it.
        cats.appendBlank();
        cats.put("category", QStringLiteral("None"));
        const QString book = workbookFromCsv(w.folders, kCsv, ext, filter);
        ASSERT_FALSE(book.isEmpty()) << "LibreOffice made no " << ext.toStdString() << " workbook";
        w.ui.answer(book);
        appendVitrinetCategories(w.ws, w.ui, w.folders.documents());
        EXPECT_EQ(w.ui.last().text, vitrinettext::importDone) << ext.toStdString();
        EXPECT_EQ(w.ui.shown().size(), 2);
        EXPECT_EQ(w.ui.shown()[0].title, vitrinettext::importTitle);
        EXPECT_EQ(w.ui.shown()[0].buttons.mid(2), (QStringList{"Select Excel file to Import", "Import"}));
        // The header row is a row like any other; a row without a name is appended too.
        EXPECT_EQ(w.names("category", "category"),
                  (QStringList{"None", "Category", "Art Deco", "Caf\u00e9 ware", "", "1925"}))
            << ext.toStdString();
        EXPECT_EQ(w.names("category", "desc"), (QStringList{"", "Description", "Between the wars", "", "no name", ""}))
            << ext.toStdString();
    }
}

TEST(CategoryImport, ReadsAnExcel5Workbook) {
    // An Excel 5 (BIFF5) workbook, made once by a spreadsheet program that still writes
    // that format: the rows "Art Deco / Between the wars" and "Nouveau / Whiplash lines".
    const SheetCells sheet = readFirstSheet(fixture("categories-excel5.xls"));
    EXPECT_EQ(sheet.rows, (QList<QStringList>{{"Art Deco", "Between the wars"}, {"Nouveau", "Whiplash lines"}}));
}

TEST(CategoryImport, RefusesWhatIsNoCategoryWorkbookAndChangesNothing) {
    test::ExportWorld w;
    // One file to be refused; `says` is the part of the message that tells this refusal from the
    // others.
    struct Refusal {
        const char* name;
        QString file;
        QString says;
    };
    const QString text = w.folders.path("books/notes.xls");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Art Deco,Between the wars\n");
    f.close();
    const QString fakeZip = w.folders.path("books/other.xlsx");
    QFile z(fakeZip);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    // The first four bytes are those of a real zip file and the rest is zeros, so a look at the
    // signature alone would accept it. The length is given, so the array holds exactly these four
    // bytes.
    z.write(QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0'));
    z.close();
    QList<Refusal> cases{
        {"text file", text, "is not an Excel workbook"},
        {"broken zip", fakeZip, "is not an Excel workbook"},
        {"missing file", w.folders.path("books/none.xls"), "could not be opened"},
    };
    const QString wide = workbookFromCsv(w.folders, "a,b,c\n", "xlsx", "Calc MS Excel 2007 XML");
    // The cases that need LibreOffice join only if it made the workbook; the three files above are
    // checked in any case.
    if (!wide.isEmpty()) cases.append({"three columns", wide, "has 3 columns"});
    // The first row is good and only the second is too long. An import that appended row by row
    // would already have added "Fine" when it met the bad one.
    const QString tooLong = workbookFromCsv(w.folders, "Fine,\n" + QString(41, 'x') + ",\n", "xls", "MS Excel 97");
    if (!tooLong.isEmpty()) cases.append({"too long", tooLong, "Row 2 of the first sheet"});

    for (const Refusal& c : cases) {
        w.ui.clear();
        w.ui.answer(c.file);
        appendVitrinetCategories(w.ws, w.ui, w.folders.documents());
        ASSERT_EQ(w.ui.shown().size(), 2) << c.name;
        EXPECT_EQ(w.ui.last().icon, Icon::Warning) << c.name;
        EXPECT_EQ(w.ui.last().title, vitrinettext::importRefusedTitle) << c.name;
        EXPECT_TRUE(w.ui.last().text.contains(c.says)) << c.name << ": " << w.ui.last().text.toStdString();
        EXPECT_TRUE(w.ui.last().text.endsWith("Nothing was imported.")) << c.name;
        // All cases share one category table, so a row left behind by one of them would also fail
        // those after it.
        EXPECT_EQ(w.ws["category"].recCount(), 0) << c.name;
    }
}

TEST(CategoryImport, NoFileChosenGivesItsNote) {
    test::ExportWorld w;
    // No answer is queued, so the prompt comes back without a file.
    appendVitrinetCategories(w.ws, w.ui, w.folders.documents());
    EXPECT_EQ(w.ui.last().text, vitrinettext::noImportFile);
    EXPECT_EQ(w.ui.last().timeoutMs, 3000);
    EXPECT_EQ(w.ws["category"].recCount(), 0);
}
