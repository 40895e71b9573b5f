#pragma once
#include <QDate>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace hl::exports {

// A new .xlsx workbook with one sheet, written row by row (libxlsxwriter in its constant
// memory mode, so a large collection needs no more memory than a small one). Cells hold
// literal values only: a text is a text even when it starts with "=".
//
// The file is complete only when close() answers true; until then, and whenever writing
// failed, nothing usable is at the path, and a workbook given up (closed with an error or
// destroyed unclosed) removes what it had written.
class WorkbookFile {
public:
    // The longest text a cell holds.
    static constexpr int kMaxCellText = 32767;

    // Starts the workbook that close() writes to `path` (which must be new: the caller has
    // reserved it); the writer's own temporary files go into `workFolder`.
    WorkbookFile(const QString& path, const QString& workFolder);
    ~WorkbookFile();
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    // False once anything failed; error() says what.
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // Cells by row and column, both from 0. A text longer than kMaxCellText is refused
    // (the caller cuts it and tells the user). An invalid date writes nothing.
    void text(int row, int column, const QString& value);
    void number(int row, int column, double value);
    void money(int row, int column, double value);
    void date(int row, int column, const QDate& value);

    // Makes a column wide enough for `characters` characters (before its first row is written).
    void setColumnWidth(int column, double characters);

    // Writes the file. True when the workbook was written and closed without error; else
    // the partial file is removed and error() says why.
    bool close();

private:
    void fail(const QString& what, int code);
    QString m_path;
    QByteArray m_pathBytes, m_workBytes;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_money = nullptr;
    lxw_format* m_date = nullptr;
    QString m_error;
    bool m_closed = false;
};

// The spreadsheet number format of the system's short date format (four-digit year).
QString spreadsheetDateFormat();

} // namespace hl::exports
