/*
 * Writes a one-sheet .xlsx workbook through libxlsxwriter. The constructor opens the book and its
 * formats, the cell methods write into it, and close() produces the file. The first failure is
 * kept in m_error, and from then on cell calls do nothing, so a caller can write all its rows and
 * test the result of close() alone. Cells must come in rising row order, since constant memory
 * mode lets go of a row once a later one begins.
 */
#include "exports/workbookfile.h"
#include <QFile>
#include <xlsxwriter.h>
#include "platform/core/dates.h"

namespace hl::exports {

namespace {
// The first day a spreadsheet date holds without the 1900 leap-year quirk.
const QDate kFirstSpreadsheetDate(1900, 3, 1);
} // namespace

QString spreadsheetDateFormat() {
    // The regional format's month letters are capitals; a spreadsheet writes them small.
    QString f = dates::displayFormat();
    f.replace(QLatin1Char('M'), QLatin1Char('m'));
    // A system format of dd/MM/yyyy comes out as dd/mm/yyyy.
    return f;
}

WorkbookFile::WorkbookFile(const QString& path, const QString& workFolder)
    : m_path(path), m_pathBytes(QFile::encodeName(path)), m_workBytes(QFile::encodeName(workFolder)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // With a null folder the library chooses its own place for temporary files.
    options.tmpdir = m_workBytes.isEmpty() ? nullptr : m_workBytes.data();
    // Lets the file grow past the 4 GB limit of a plain zip.
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(m_pathBytes.constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("The spreadsheet writer could not start a workbook.");
        return;
    }
    m_sheet = workbook_add_worksheet(m_book, nullptr);
    m_money = workbook_add_format(m_book);
    m_date = workbook_add_format(m_book);
    if (!m_sheet || !m_money || !m_date) {
        m_error = QStringLiteral("The spreadsheet writer could not start a workbook sheet.");
        return;
    }
    // The second part is for negative amounts and puts the sign before the dollar: -1234.5 shows
    // as -$1,234.50.
    format_set_num_format(m_money, "$#,##0.00;-$#,##0.00");
    format_set_num_format(m_date, spreadsheetDateFormat().toUtf8().constData());
}

WorkbookFile::~WorkbookFile() {
    if (m_closed) return;
    // Given up: the writer's memory goes, and so does the reserved file, even when the
    // writer never started.
    if (m_book) workbook_close(m_book);
    // Has to follow workbook_close, which writes a file to this path while it frees the memory.
    QFile::remove(m_path);
}

void WorkbookFile::fail(const QString& what, int code) {
    // The first error is the cause; later ones would hide it.
    if (!m_error.isEmpty()) return;
    m_error = what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(lxw_error(code)));
}

void WorkbookFile::text(int row, int column, const QString& value) {
    if (!ok()) return;
    if (value.size() > kMaxCellText) {
        m_error = QStringLiteral("A text of %1 characters is longer than a cell holds.").arg(value.size());
        // One text over the limit fails the whole workbook: later cells are skipped and close()
        // removes the file.
        return;
    }
    // An empty text leaves the cell unwritten.
    if (value.isEmpty()) return;
    const lxw_error e = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                               value.toUtf8().constData(), nullptr);
    if (e != LXW_NO_ERROR) fail(QStringLiteral("A text cell could not be written"), e);
}

void WorkbookFile::number(int row, int column, double value) {
    if (!ok()) return;
    const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
    if (e != LXW_NO_ERROR) fail(QStringLiteral("A number cell could not be written"), e);
}

void WorkbookFile::money(int row, int column, double value) {
    if (!ok()) return;
    const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_money);
    if (e != LXW_NO_ERROR) fail(QStringLiteral("A money cell could not be written"), e);
}

void WorkbookFile::date(int row, int column, const QDate& value) {
    if (!ok() || !value.isValid()) return;
    // 28 February 1900 is written as text, 1 March 1900 as a real date.
    if (value < kFirstSpreadsheetDate) {
        // A spreadsheet holds no earlier date: the date is written as its text.
        text(row, column, dates::format(value));
        return;
    }
    lxw_datetime d{value.year(), value.month(), value.day(), 0, 0, 0.0};
    const lxw_error e = worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &d, m_date);
    if (e != LXW_NO_ERROR) fail(QStringLiteral("A date cell could not be written"), e);
}

void WorkbookFile::setColumnWidth(int column, double characters) {
    if (!ok()) return;
    const lxw_error e = worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr);
    if (e != LXW_NO_ERROR) fail(QStringLiteral("A column could not be set up"), e);
}

bool WorkbookFile::close() {
    if (m_closed) return ok();
    // Set before the work, so that neither a second close() nor the destructor closes the book
    // again.
    m_closed = true;
    if (m_book) {
        const lxw_error e = workbook_close(m_book);
        // workbook_close frees the book even when it fails, so the pointer is dead either way.
        m_book = nullptr;
        if (e != LXW_NO_ERROR) fail(QStringLiteral("The workbook could not be written to %1").arg(m_path), e);
    }
    // The book is closed even after a failed cell, to free its memory, and that may have put a
    // file here.
    if (!ok()) QFile::remove(m_path);
    return ok();
}

} // namespace hl::exports
