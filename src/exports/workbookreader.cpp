/*
 * Reads the first sheet of an Excel workbook into rows of texts. readFirstSheet looks at the
 * leading bytes of the file and picks readXls, which goes through FreeXL, or readXlsx, which
 * unpacks the parts with libzip and parses their XML. Both place their cells through putCell and
 * turn fractional numbers into text through numberText. Failures are thrown as WorkbookError, so a
 * caller gets a whole sheet or none.
 */
#include "exports/workbookreader.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>
#include <memory>

namespace hl::exports {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Drops the empty cells at the end of a row and the empty rows at the end of the sheet.
void trimSheet(SheetCells& sheet) {
    // Cells go before rows: a row that loses its last cell here is an empty list, which the second
    // loop then recognises.
    for (QStringList& row : sheet.rows)
        while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty()) sheet.rows.removeLast();
}

// Grows the sheet just as far as needed, so cells may come in any order. A text for row 2, column
// 1 of an empty sheet makes three rows, the last with two cells. Empty texts are not stored; a gap
// before a later cell reads as an empty string.
void putCell(SheetCells& sheet, qsizetype row, qsizetype column, const QString& text) {
    if (text.isEmpty()) return;
    while (sheet.rows.size() <= row) sheet.rows.append(QStringList());
    QStringList& r = sheet.rows[row];
    while (r.size() <= column) r.append(QString());
    r[column] = text;
}

// Fifteen significant digits hide the rounding noise of a double: 0.30000000000000004 gives "0.3",
// and 12.0 gives "12".
QString numberText(double v) { return QString::number(v, 'g', 15); }

// ---- .xls through FreeXL ----

SheetCells readXls(const QString& path) {
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &handle);
    // Closes the handle on every way out, the exceptions below included; a unique_ptr does not
    // call its deleter on a null handle.
    std::unique_ptr<const void, int (*)(const void*)> closer(handle, &freexl_close);
    if (opened != FREEXL_OK)
        throw WorkbookError(QStringLiteral("The workbook %1 could not be read (FreeXL error %2): it is damaged or "
                                           "of a kind this program does not read.")
                                .arg(shown(path))
                                .arg(opened));
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Selecting the sheet comes first, because the size and cell calls work on the active sheet.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw WorkbookError(QStringLiteral("The first sheet of the workbook %1 could not be read.").arg(shown(path)));
    SheetCells sheet;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // One unreadable cell gives up the whole sheet, so no partly read list reaches the
            // caller.
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                throw WorkbookError(QStringLiteral("Row %1 of the workbook %2 could not be read.").arg(r + 1).arg(shown(path)));
            QString text;
            // FreeXL hands dates and times over as formatted text, so they share the case of the
            // strings. A type not named here, such as an empty cell, leaves the text empty and
            // putCell passes over it.
            switch (cell.type) {
            case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(cell.value.text_value); break;
            default: break;
            }
            putCell(sheet, r, c, text);
        }
    }
    return sheet;
}

// ---- .xlsx through libzip ----

// No part of a category workbook comes near this; a larger one is refused unread.
constexpr zip_uint64_t kMaxPartSize = 256u * 1024 * 1024;

// Owns the open archive. has() answers false when opening failed, but read() expects an open
// archive, so isOpen() or has() must be asked first.
class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_path(path) {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    }
    ~ZipArchive() {
        // Nothing is ever changed in the archive, so it is discarded and not written back.
        if (m_zip) zip_discard(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString& name) const { return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    QByteArray read(const QString& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = name.toUtf8();
        // The size must be known, since it sets the buffer and is compared with what was read.
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw WorkbookError(QStringLiteral("The workbook %1 lacks its part %2.").arg(shown(m_path), name));
        // Tested on the size the archive states, before any memory is reserved for it.
        if (st.size > kMaxPartSize)
            throw WorkbookError(QStringLiteral("The workbook %1 is too large to import.").arg(shown(m_path)));
        zip_file_t* f = zip_fopen(m_zip, n.constData(), 0);
        if (!f) throw WorkbookError(QStringLiteral("The part %1 of the workbook %2 could not be read.").arg(name, shown(m_path)));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // The buffer starts uninitialised, so a short read must not be returned: its end would
        // hold stray bytes.
        if (got < 0 || zip_uint64_t(got) != st.size)
            throw WorkbookError(QStringLiteral("The part %1 of the workbook %2 is damaged.").arg(name, shown(m_path)));
        return data;
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Must follow each parsing loop: atEnd() is true after an error as well as at the real end, so the
// loops alone cannot tell a broken part from a finished one.
void xmlFailed(const QXmlStreamReader& xml, const QString& part, const QString& path) {
    if (xml.hasError())
        throw WorkbookError(QStringLiteral("The part %1 of the workbook %2 is damaged: %3")
                                .arg(part, shown(path), xml.errorString()));
}

// The text of the element the reader stands on, its <t> pieces joined (phonetic runs left out).
QString joinedText(QXmlStreamReader& xml) {
    // `depth` counts the open elements, the starting one included. For
    // <si><t>Gla</t><t>ss</t></si> it goes 1, 2, 1, 2, 1, 0 and the result is "Glass".
    // readElementText also consumes the closing tag of <t>, so the count is taken back by hand
    // there.
    QString text;
    const QString end = xml.name().toString();
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // While this is set, a <t> is not read as text, but its start and end tags still count
            // in `depth`.
            if (xml.name() == QLatin1String("rPh")) phonetic = true;
            else if (xml.name() == QLatin1String("t") && !phonetic) text += xml.readElementText(), --depth;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh")) phonetic = false;
        }
    }
    return text;
}

// "B12" gives column 1 and row 11.
bool cellPosition(QStringView ref, qsizetype* row, qsizetype* column) {
    // The letters are a base 26 number with A as 1: "AB" gives 1 * 26 + 2 = 28, so column 27
    // counted from 0.
    qsizetype col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // 16384 is column XFD, the last one of a sheet. Testing inside the loop also keeps a long
        // run of letters from overflowing `col`.
        if (col > 16384) return false;
        ++i;
    }
    bool ok = false;
    const qsizetype r = ref.mid(i).toLongLong(&ok);
    // Letters and a row number are both required, and 1048576 is the last row of a sheet; "B",
    // "12" and "B0" are refused.
    if (i == 0 || !ok || r < 1 || r > 1048576) return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

// The part that holds the first sheet, from the workbook and its relationships.
QString firstSheetPart(const ZipArchive& zip, const QString& path) {
    const QString book = QStringLiteral("xl/workbook.xml");
    QXmlStreamReader xml(zip.read(book));
    QString rid;
    // Stops at the first <sheet> with a relationship ID, so "first" follows the order of the
    // entries in the workbook part, not the names of the sheet files.
    while (!xml.atEnd() && rid.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            rid = xml.attributes().value(kRelNs, QStringLiteral("id")).toString();
    }
    // Comes before the test for a missing ID, so that a damaged part is reported as damaged and
    // not as a workbook without sheets.
    xmlFailed(xml, book, path);
    if (rid.isEmpty()) throw WorkbookError(QStringLiteral("The workbook %1 holds no sheet.").arg(shown(path)));

    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    QXmlStreamReader r(zip.read(rels));
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QStringLiteral("Id")) == rid) {
            QString target = r.attributes().value(QStringLiteral("Target")).toString();
            // A target with a leading slash counts from the root of the archive, whose entry names
            // have no such slash. Others count from the xl folder: "worksheets/sheet1.xml" gives
            // "xl/worksheets/sheet1.xml", and cleanPath resolves any "..".
            if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
            return QDir::cleanPath(QStringLiteral("xl/") + target);
        }
    }
    xmlFailed(r, rels, path);
    throw WorkbookError(QStringLiteral("The workbook %1 does not say where its first sheet is.").arg(shown(path)));
}

QStringList sharedStrings(const ZipArchive& zip, const QString& path) {
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    // The part is optional: a workbook with numbers or inline texts alone may have none.
    if (!zip.has(part)) return strings;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        // Each <si> adds one entry, even an empty one, because cells refer to these strings by
        // position.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings << joinedText(xml);
    }
    xmlFailed(xml, part, path);
    return strings;
}

SheetCells readXlsx(const QString& path) {
    ZipArchive zip(path);
    // Any zip file gets this far, so the workbook part is what tells an .xlsx from another
    // archive.
    if (!zip.isOpen() || !zip.has(QStringLiteral("xl/workbook.xml")))
        throw WorkbookError(QStringLiteral("The file %1 is not an Excel workbook.").arg(shown(path)));
    const QString sheetPart = firstSheetPart(zip, path);
    const QStringList strings = sharedStrings(zip, path);

    SheetCells sheet;
    QXmlStreamReader xml(zip.read(sheetPart));
    // Rows and cells may leave out their position and then follow the one before. Starting at -1
    // puts a first row without a number at 0.
    qsizetype row = -1, nextColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const qsizetype r = xml.attributes().value(QStringLiteral("r")).toLongLong(&ok);
            row = ok && r >= 1 ? r - 1 : row + 1;
            nextColumn = 0;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QStringLiteral("t")).toString();
            qsizetype r = row, c = nextColumn;
            // The cell's own reference overrides the running position, its row included. After a
            // cell at C1, one without a reference goes to column 3.
            if (a.hasAttribute(QStringLiteral("r")) && !cellPosition(a.value(QStringLiteral("r")), &r, &c))
                throw WorkbookError(QStringLiteral("The first sheet of the workbook %1 is damaged.").arg(shown(path)));
            if (r < 0) r = 0;
            nextColumn = c + 1;
            QString value;
            bool inlineText = false;
            // Reads up to the closing </c>. Other elements are passed over, a formula among them,
            // so a formula cell yields the result stored beside it.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
                if (!xml.isStartElement()) continue;
                if (xml.name() == QLatin1String("v")) value = xml.readElementText();
                else if (xml.name() == QLatin1String("is")) value = joinedText(xml), inlineText = true;
            }
            // The type says how to take the value: text as it stands, a position in the shared
            // strings, a truth value, an error text, or else a number.
            QString text;
            if (inlineText || type == QLatin1String("str")) text = value;
            else if (type == QLatin1String("s")) {
                bool ok = false;
                const qsizetype i = value.toLongLong(&ok);
                // The position counts from 0, so a value of 3 means the fourth string. One outside
                // the list would read past its end and is treated as damage.
                if (!ok || i < 0 || i >= strings.size())
                    throw WorkbookError(QStringLiteral("The first sheet of the workbook %1 is damaged.").arg(shown(path)));
                text = strings[i];
            } else if (type == QLatin1String("b")) text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (type == QLatin1String("e")) text = value;
            else if (!value.isEmpty()) {
                // Goes through a double so that a number reads the same as from an .xls file; a
                // value that does not parse is kept as it stands.
                bool ok = false;
                const double d = value.toDouble(&ok);
                text = ok ? numberText(d) : value;
            }
            putCell(sheet, r, c, text);
        }
    }
    // An error after some rows still throws, so a broken sheet is not returned in part.
    xmlFailed(xml, sheetPart, path);
    return sheet;
}

} // namespace

// Rows differ in length, so the widest one gives the count; a sheet without rows has 0.
int SheetCells::columns() const {
    qsizetype widest = 0;
    for (const QStringList& row : rows) widest = qMax(widest, row.size());
    return int(widest);
}

SheetCells readFirstSheet(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("The file %1 could not be opened: %2").arg(shown(path), f.errorString()));
    // The content decides and not the extension, so an .xlsx file renamed to .xls is still read. A
    // file shorter than this gives fewer bytes and is compared as it is.
    const QByteArray head = f.read(8);
    // The readers open the file again by its path, so this handle is let go first.
    f.close();
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    SheetCells sheet;
    if (head == ole) sheet = readXls(path);
    else if (head.startsWith("PK\x03\x04")) sheet = readXlsx(path);
    else throw WorkbookError(QStringLiteral("The file %1 is not an Excel workbook.").arg(shown(path)));
    trimSheet(sheet);
    return sheet;
}

} // namespace hl::exports
