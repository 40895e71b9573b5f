/*
 * Writes the shown items to a tab-separated text file and, in the other direction, appends the
 * rows of a spreadsheet to the category list. On export each row passes through vitrinetRecord,
 * which shapes description and price and encodes each field, into a QSaveFile that replaces the
 * target at commit. On import the whole sheet is read and checked before the first row is
 * appended, so a refused sheet leaves the list untouched.
 */
#include "exports/vitrinet.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include "exports/rowwalk.h"
#include "exports/workbookreader.h"
#include "platform/core/cp1252.h"
#include "platform/core/money.h"
#include "platform/core/text.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl::exports {

namespace {

constexpr int kLineWidth = 50;
constexpr int kDescriptionChars = 1500;
constexpr int kPriceWidth = 10;  // seven digits, the point, two decimals

// A field of the file: its TABs and line ends blanked, so that no record breaks.
QByteArray fieldBytes(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return cp1252::encode(t);
}

} // namespace

// `width` must be above zero, because a word without a usable blank is cut `width` characters at a
// time and the loop would otherwise not advance. At width 10, "The quick brown fox" finds its last
// blank at index 9 and gives "The quick" and "brown fox".
QStringList wrapLines(const QString& text, int width) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    QString t = text;
    // CR LF has to go first: replacing single CRs before it would turn one line end into two and
    // add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs = t.split(QLatin1Char('\n'));
    // A final line end closes the last line; it starts none.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty()) paragraphs.removeLast();
    for (QString rest : paragraphs) {
        // An empty paragraph keeps its place as an empty line.
        if (rest.isEmpty()) {
            lines << QString();
            continue;
        }
        while (rest.size() > width) {
            // The last blank within the width, or the one just after it.
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
            // No blank was found (-1), or just one at the very start (0), where cutting would give
            // an empty line and little progress; the text is cut hard at the width.
            if (cut <= 0) {
                lines << rest.left(width);
                rest = rest.mid(width);
                continue;
            }
            lines << rest.left(cut);
            // The whole run of blanks at the cut is skipped, so the next line starts with a
            // character of a word.
            qsizetype next = cut;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' ')) ++next;
            rest = rest.mid(next);
        }
        // Nothing is left when the text ended in the blanks just skipped, and that adds no line.
        if (!rest.isEmpty()) lines << rest;
    }
    return lines;
}

// The number of lines comes from the whole memo, their text from its first part. A memo of 1,600
// characters without a blank makes 32 lines, of which 30 have text: 30 times 51 characters, then 2
// blanks, 1,532 in all. An empty memo gives an empty field.
QString vitrinetDescription(const QString& memo) {
    const qsizetype count = wrapLines(memo, kLineWidth).size();
    const QStringList kept = wrapLines(memo.left(kDescriptionChars), kLineWidth);
    QString out;
    for (qsizetype i = 0; i < count; ++i) {
        if (i < kept.size()) out += kept[i];
        out += QLatin1Char(' ');
    }
    return out;
}

// 1234567.89 takes exactly ten characters and passes; 12345678.90 takes eleven and becomes
// asterisks, so a price is never cut to a wrong amount.
QString vitrinetPrice(Money price) {
    const QString text = price.toString(2);
    return text.size() > kPriceWidth ? QString(kPriceWidth, QLatin1Char('*')) : text;
}

// The order of the list below is the order in the file, where a field is known by its position
// alone. The description is not trimmed, so the blanks that stand for its lines stay.
QByteArray vitrinetRecord(const WorkArea& item) {
    auto trimmed = [&item](const char* field) { return trimBlanks(item.text(QLatin1String(field))); };
    const QList<QString> fields{
        trimmed("category"),
        trimmed("name"),
        QString::number(item.value(QStringLiteral("onlineid")).toInt()),
        vitrinetDescription(item.text(QStringLiteral("memo1"))),
        trimmed("condition"),
        trimmed("height"),
        trimmed("width"),
        vitrinetPrice(item.money(QStringLiteral("sellprice"))),
    };
    QByteArray record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) record += '\t';
        record += fieldBytes(fields[i]);
    }
    record += "\n\r\n";
    return record;
}

void exportVitrinet(Workspace& ws, Ui& ui, const QString& documents) {
    QString path = ui.pickFile(vitrinettext::saveTitle, QDir(documents).filePath(vitrinettext::proposedName),
                               {QStringLiteral("Text files (*.txt)")}, true, vitrinettext::saveTitle);
    // A name typed without an extension gets one, "stock" becoming "stock.txt"; an empty path
    // stays empty, so that a cancelled dialog is still recognised below.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    // QSaveFile writes to a temporary file beside the target. Leaving this function by an
    // exception destroys it uncommitted, which drops that file and keeps the old one.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        ui.note(vitrinettext::cannotCreate, 0, true);
        return;
    }
    WorkArea& items = ws[tables::items];
    // An error thrown for a short write passes through walkShownRows, which first tells the bound
    // screens where the table stands.
    walkShownRows(items, [&] {
        const QByteArray record = vitrinetRecord(items);
        if (file.write(record) != record.size())
            throw Error(QStringLiteral("The Vitrinet file %1 could not be written: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    });
    // The target is replaced here, and errors held back until the last bytes are flushed also show
    // up here.
    if (!file.commit())
        throw Error(QStringLiteral("The Vitrinet file %1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    ui.note(vitrinettext::exportDone, 3000);
}

namespace {

// Why the sheet does not fit the category list; empty when it fits.
QString unfitSheet(const SheetCells& sheet, const WorkArea& list, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    const QString nothing = QStringLiteral("\n\nNothing was imported.");
    if (sheet.rows.isEmpty()) return QStringLiteral("The first sheet of %1 is empty.").arg(file) + nothing;
    // This check must stay ahead of the loop, which uses the column number as an index into the
    // two names in `fields`. Empty cells at the end of a row are already gone and do not count as
    // columns.
    if (sheet.columns() > 2)
        return QStringLiteral("The first sheet of %1 has %2 columns. A category sheet has two: the category "
                              "in the first column and its description in the second.")
                   .arg(file)
                   .arg(sheet.columns()) +
               nothing;
    const QStringList fields{QStringLiteral("category"), QStringLiteral("desc")};
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& row = sheet.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const FieldDef* f = list.field(fields[c]);
            // Trimmed just as the append does it, so the length tested is the length stored.
            const QString text = text::rtrim(row[c]);
            if (f && text.size() > f->width)
                return QStringLiteral("Row %1 of the first sheet of %2 holds \"%3\", longer than the %4 characters "
                                      "the category list keeps.")
                           .arg(r + 1)
                           .arg(file, text)
                           .arg(f->width) +
                       nothing;
            int bad = -1;
            if (!cp1252::canEncode(text, &bad))
                return QStringLiteral("Row %1 of the first sheet of %2 holds the character \"%3\", which the "
                                      "category list cannot store.")
                           .arg(r + 1)
                           .arg(file, text.mid(bad, 1)) +
                       nothing;
        }
    }
    return {};
}

} // namespace

void appendVitrinetCategories(Workspace& ws, Ui& ui, const QString& startFolder) {
    const QString path = ui.pickFile(vitrinettext::importTitle, startFolder,
                                     {QStringLiteral("Excel workbooks (*.xls *.xlsx)"), QStringLiteral("All files (*)")},
                                     false, vitrinettext::importPrompt, vitrinettext::importButton);
    if (path.isEmpty()) {
        ui.note(vitrinettext::noImportFile, 3000);
        return;
    }
    WorkArea& list = ws[tables::category];
    SheetCells sheet;
    try {
        // Reads into memory only; a WorkbookError ends the import before the list is touched.
        sheet = readFirstSheet(path);
    } catch (const WorkbookError& e) {
        ui.message(e.message() + QStringLiteral("\n\nNothing was imported."), vitrinettext::importRefusedTitle,
                   Icon::Warning);
        return;
    }
    if (const QString why = unfitSheet(sheet, list, path); !why.isEmpty()) {
        ui.message(why, vitrinettext::importRefusedTitle, Icon::Warning);
        return;
    }
    for (const QStringList& row : sheet.rows) {
        // Each sheet row gives one entry, the first row included, and names already in the list
        // are not looked up. A row may be shorter than two cells, hence the size tests.
        list.appendBlank();
        if (row.size() > 0) list.put(QStringLiteral("category"), text::rtrim(row[0]));
        if (row.size() > 1) list.put(QStringLiteral("desc"), text::rtrim(row[1]));
    }
    list.flush();
    ui.note(vitrinettext::importDone, 3000);
}

} // namespace hl::exports
