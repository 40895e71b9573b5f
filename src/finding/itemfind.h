#pragma once
#include <QString>

namespace hl {

class Workspace;

// The find dialogs' keys: by ID (`find`), by name (`find1`), by barcode (`find2`) and by
// online ID (`findonlineid`).
enum class FindKey { Id, Name, Barcode, OnlineId };

// What a find dialog shows and takes for its key.
struct FindCase {
    FindKey key;
    QString caption;   // the window title
    QString prompt;    // the text above the box
    int maxChars;      // the box's length
    bool focusColour;  // the box takes the focus colour
};
// `idCaption`: the user's caption of the ID field (trimmed), empty when none is set.
FindCase findCase(FindKey key, const QString& idCaption);

// The outcome of one "Find".
struct FindResult {
    bool found = false;
    QString note;      // the note to show (empty: none)
    int noteMs = 0;
};

// "Find" on the item table `vaultix` of the workspace, which it makes the selected table:
// the ID, the name and the online ID by one seek of their tags, whole keys compared (the
// ID and the name in capitals, the typed text trimmed); the barcode by reading the rows
// of the present order and filter from the top until the first whose barcode equals the
// number. Found: the row stays current. Not found: the table goes to its first row of
// the order used. Afterwards a find by ID or name leaves the item table in name order,
// a find by online ID in online-ID order, a find by barcode in the order it found.
FindResult findItem(Workspace& ws, FindKey key, const QString& typed, const QString& idCaption);

} // namespace hl
