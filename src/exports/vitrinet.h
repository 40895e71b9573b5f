#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hl {
class Money;
class Ui;
class WorkArea;
class Workspace;
}

namespace hl::exports {

// The texts the Vitrinet programs show.
namespace vitrinettext {
inline const QString saveTitle = QStringLiteral("Put do you want to save the file?");
inline const QString proposedName = QStringLiteral("vitrinet.txt");
inline const QString cannotCreate = QStringLiteral("Unable to create file, if file exists try deleting it..");
inline const QString exportDone = QStringLiteral("Vitrinet Export Complete....");
inline const QString importTitle = QStringLiteral("Select File to Import");
inline const QString importPrompt = QStringLiteral("Select Excel file to Import");
inline const QString importButton = QStringLiteral("Import");
inline const QString noImportFile = QStringLiteral("No import file selected..");
inline const QString importDone = QStringLiteral("Import complete.....");
inline const QString importRefusedTitle = QStringLiteral("Import Categories");
} // namespace vitrinettext

// The online service's item file, one record per item that the item table shows, in its
// current order: eight TAB-separated fields (category, name, online ID, the long
// description in one line, condition, height, width, price), each record ending with LF,
// CR, LF, the characters one byte each as stored. A TAB, CR or LF inside a field is
// written as a blank, so no record ever breaks.
QByteArray vitrinetRecord(const WorkArea& item);
// The long description in one line: its lines as they wrap at 50 characters (and break at
// its own line ends), each followed by one blank, from its first 1,500 characters; a
// description cut there keeps one blank for each of its lines past the cut.
QString vitrinetDescription(const QString& memo);
// The lines of a text wrapped at `width` characters: at its own line ends (CR LF, CR or
// LF), else at the last blank within the width (the blank is dropped), else after
// `width` characters of a word longer than that. An empty text has no line.
QStringList wrapLines(const QString& text, int width);
// The price with seven integer digits, a point and two decimals, leading blanks
// removed; a price that does not fit gives the row of ten asterisks.
QString vitrinetPrice(Money price);

// `exportvitrinet`: asks for the file (proposing "vitrinet.txt") and writes it, replacing
// a file of that name only once the whole file is written. No file chosen, or none that
// can be made: the note "Unable to create file, ..." until a key or a click. A failure
// while writing throws hl::Error (the file of that name is left as it was).
// `documents` is the folder the save dialog starts in.
void exportVitrinet(Workspace& ws, Ui& ui, const QString& documents);

// `appendvitrinetcategories`: asks for a workbook (.xls: Excel 5 and later; .xlsx) and
// appends each row of its first sheet to the category list, the first column giving the
// name and the second the description. A file that is not a workbook, or whose first sheet
// does not fit the list (more than two columns, a text too long for the list), is refused
// with a message and nothing is appended.
void appendVitrinetCategories(Workspace& ws, Ui& ui, const QString& startFolder);

} // namespace hl::exports
