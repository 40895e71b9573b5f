#pragma once
#include <QDateTime>
#include <QString>
#include "reports/itemreports.h"

namespace hl::reports {

// The inventory capture sets: `inventorysets` (one row per stock count) and `inventory`
// (one row per capture) in the shared folder, shared by all collections. Opening makes
// them, with their tags, when they are missing.
class InventorySets {
public:
    InventorySets(Workspace& ws, const State& state) : m_ws(ws), m_state(state) {}

    // Closes the two tables where open and opens both from the shared folder (made first
    // when missing): the sets by number, the captures by set, each on its first row.
    void open();
    void close();
    bool isOpen() const;
    WorkArea& sets() const;
    WorkArea& captures() const;

    // "Start New Inventory Set": a blank set row, current; its number given by the table.
    qint64 startSet();
    // "Create Set": the new set's description, way of naming items and start time.
    void createSet(const QString& desc, const QString& barorid, const QDateTime& when);
    // "Cancel": the new row deleted again.
    void cancelSet();
    // "Delete Existing Set": the current set row deleted (its captures stay); the sets go
    // to their first row.
    void deleteSet();
    // The current set's number, 0 when there is none.
    qint64 currentSet() const;

    // One capture into a set.
    void capture(qint64 setId, double item, double quantity, const QDateTime& when);
    // The record numbers of a set's captures, in the order of capture.
    QList<qint64> capturesOf(qint64 setId) const;
    // "Undo the last inventory record": the set's last capture deleted.
    bool undoLast(qint64 setId);
    // "Delete Item": one capture row deleted.
    void deleteCapture(qint64 recno);

    // "Print Set Report": the set's captures with `inventoryset`, preview, then the printer
    // dialog; none: the message box, nothing printed. The record filter is lifted after.
    bool printSet(Ui& ui, const LayoutRunner& runner, qint64 setId);
    // "Process Existing Set": the captures limited to the set, on the first of them, and the
    // note that waits for a key; nothing is processed.
    void processSet(Ui& ui, qint64 setId);

private:
    Workspace& m_ws;
    const State& m_state;
};

inline constexpr const char* kNoSetRows = "No Iinventory items in the selected set";

} // namespace hl::reports
