/*
 * Steps a table through its shown rows with its signals held back, and trims plain blanks from
 * texts.
 */
#include "exports/rowwalk.h"
#include <QSignalBlocker>
#include "platform/table/workarea.h"

namespace hl::exports {

void walkShownRows(WorkArea& table, const std::function<void()>& each) {
    try {
        const QSignalBlocker quiet(table);
        for (table.goTop(); !table.eof(); table.skip()) each();
    } catch (...) {
        // The blocker is already gone here, so bound screens hear of the move even when `each`
        // throws.
        emit table.moved();
        throw;
    }
    emit table.moved();
}

QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

} // namespace hl::exports
