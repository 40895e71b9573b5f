#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/core/error.h"

namespace hl::exports {

// A file that is no workbook this program reads, or one too damaged to read. The text
// names the file and says what is wrong, for the user.
class WorkbookError : public Error {
public:
    using Error::Error;
};

// The cells of a workbook's first sheet as texts, row by row from the sheet's first row
// through its last row that holds anything; a row lists its cells from the first column
// through its last cell that holds anything (an empty row is an empty list). Numbers are
// written in plain digits ("12", "1.5"), dates as YYYY-MM-DD.
struct SheetCells {
    QList<QStringList> rows;
    // The number of columns that hold anything (the widest row).
    int columns() const;
};

// Reads the first sheet of an Excel workbook: the binary .xls of Excel 5 and later
// (through FreeXL) or an Office Open XML .xlsx, told apart by the file's content, not its
// name. Throws WorkbookError for anything else.
SheetCells readFirstSheet(const QString& path);

} // namespace hl::exports
