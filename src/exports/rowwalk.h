#pragma once
#include <QString>
#include <functional>

namespace hl {
class WorkArea;
}

namespace hl::exports {

// Walks every row that `table` shows (deleted rows never; a record filter that stands on
// it applies) in its current order from its first row, calling `each` on each. The
// screens bound to the table are not told of every step (a long walk would redraw them
// for each row); they are told once at the end, when the table stands after its last row.
void walkShownRows(WorkArea& table, const std::function<void()>& each);

// The text without its leading and trailing blanks (other white space stays).
QString trimBlanks(const QString& text);

} // namespace hl::exports
