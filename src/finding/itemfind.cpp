/*
 * Supplies the texts and limits of each find dialog and carries out the search itself. The ID,
 * name and online ID searches switch the item table to the matching tag and seek in it, while the
 * barcode search reads row by row and leaves the order alone. The answer is twofold: the
 * FindResult, and the table's current row, which a miss puts back to the top.
 */
#include "finding/itemfind.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

FindCase findCase(FindKey key, const QString& idCaption) {
    // Without a caption of the user's own, the title reads "Find item by ID#".
    const QString id = idCaption.isEmpty() ? QStringLiteral("ID#") : idCaption;
    switch (key) {
    case FindKey::Id:
        return {key, QStringLiteral("Find item by ") + id, QStringLiteral("Enter item ") + id + QStringLiteral(" to find"), 10, true};
    case FindKey::Name:
        return {key, QStringLiteral("Find item by name"), QStringLiteral("Enter name of item to find"), 25, true};
    case FindKey::Barcode:
        return {key, QStringLiteral("Find item by barcode"), QStringLiteral("Scan or enter barcode of item to find"), 6, true};
    case FindKey::OnlineId:
        return {key, QStringLiteral("Find item by ") + id, QStringLiteral("Enter item online ID to find"), 10, false};
    }
    return {};
}

FindResult findItem(Workspace& ws, FindKey key, const QString& typed, const QString& idCaption) {
    ws.select(tables::items);
    WorkArea& v = ws[tables::items];
    const QString text = typed.trimmed();
    FindResult r;
    switch (key) {
    case FindKey::Id:
    case FindKey::OnlineId: {
        const bool online = key == FindKey::OnlineId;
        const QString tag = online ? QStringLiteral("onlineid") : QStringLiteral("id");
        // The order must be set before the seek, which looks the key up in the tag now in force.
        v.setOrder(tag);
        v.goTop();
        // The online ID is sought as a number, the ID as capitals: " ab12 " is trimmed and sought
        // as "AB12".
        r.found = online ? v.seek(Value(qint64(text.toLongLong())), true) : v.seek(Value(text.toUpper()), true);
        if (!r.found) {
            r.note = QStringLiteral("Item not found with ") + (idCaption.isEmpty() ? QStringLiteral("ID of ") + text : idCaption);
            r.noteMs = 2000;
            v.goTop();
        }
        // Done after a hit and after a miss alike; only the online ID search keeps its own order.
        if (!online) v.setOrder(QStringLiteral("name"));
        break;
    }
    case FindKey::Name:
        v.setOrder(QStringLiteral("name"));
        v.goTop();
        r.found = v.seek(Value(text.toUpper()), true);
        if (!r.found) {
            r.note = QStringLiteral("Item not found with name of ") + text + QStringLiteral(" try again...");
            r.noteMs = 2000;
            v.goTop();
        }
        break;
    case FindKey::Barcode: {
        // Compared as numbers, so leading zeros do not count: "000123" looks for 123, and the note
        // for a miss shows 123.
        const qint64 wanted = text.toLongLong();
        const int f = v.fieldIndex(QStringLiteral("barcode"));
        v.goTop();
        while (!v.eof() && v.value(f).toInt() != wanted) v.skip(1);
        // The loop stops early only on a match, so standing past the last row means that no row
        // had the barcode.
        r.found = !v.eof();
        if (r.found) {
            r.note = QStringLiteral("Item Found!");
            r.noteMs = 500;
        } else {
            r.note = QStringLiteral("Item not found with barcode of ") + QString::number(wanted) + QStringLiteral(" try again...");
            r.noteMs = 2000;
            v.goTop();
        }
        break;
    }
    }
    return r;
}

} // namespace hl
