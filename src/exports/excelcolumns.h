#pragma once
#include <QList>
#include <QString>

namespace hl {
class Workspace;
}

namespace hl::exports {

// How an item field becomes a cell of the Excel export.
enum class CellKind {
    AsStored,  // the field's full text, blank padded to its width
    Trimmed,   // the text without leading and trailing blanks
    Number,    // the numeric value
    Money,     // the currency amount, as a number in the money format
    Date,      // a date cell in the short date format
    Phone,     // the appraiser's area code in plain digits, "-", the trimmed phone
};

// One of the 74 columns of the export, in column order.
struct ExcelColumn {
    QString header;        // the built-in header
    QString captionField;  // the field of `label` whose caption replaces it; empty: fixed
    QString field;         // the item field (Phone: the area code; the phone is `appphone`)
    CellKind kind;
};

const QList<ExcelColumn>& excelColumns();

// The 74 headers: each caption from `label` where the user set one, else the built-in text.
QStringList excelHeaders(const Workspace& ws);

} // namespace hl::exports
