/*
 * Keeps stock counts in two shared tables, one row per count and one row per captured item, joined
 * by the set number in `set_fk`. open() comes before the methods that read or write, as they reach
 * both tables by name through the workspace. The methods that fill, cancel or delete a set act on
 * the row where the sets table stands, so startSet() must be followed by createSet() or
 * cancelSet() before that table moves. The capture methods take a set or record number instead.
 */
#include "reports/inventorysets.h"
#include <QFileInfo>
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"
#include "tables/state.h"

namespace hl::reports {

namespace {

const QString kSets = QStringLiteral("inventorysets");
const QString kCaptures = QStringLiteral("inventory");

} // namespace

void InventorySets::open() {
    // Makes a repeated open() start afresh instead of opening the same two names a second time.
    close();
    for (const QString& name : {kSets, kCaptures}) {
        const TableLayout& l = layout(name);
        const QString path = m_state.sharedFolder() + name + QStringLiteral(".dbf");
        if (!QFileInfo::exists(path)) WorkArea::create(path, l);
        WorkArea& t = m_ws.open(path, OpenMode::Shared, name, l.tags);
        t.setOrder(l.tags.first().name);
        t.goTop();
    }
}

void InventorySets::close() {
    for (const QString& name : {kSets, kCaptures})
        if (m_ws.isOpen(name)) m_ws.close(name);
}

bool InventorySets::isOpen() const {
    return m_ws.isOpen(kSets) && m_ws.isOpen(kCaptures);
}

WorkArea& InventorySets::sets() const {
    return m_ws[kSets];
}

WorkArea& InventorySets::captures() const {
    return m_ws[kCaptures];
}

qint64 InventorySets::startSet() {
    WorkArea& s = sets();
    s.appendBlank();
    return s.value(QStringLiteral("setid_pk")).toInt();
}

void InventorySets::createSet(const QString& desc, const QString& barorid, const QDateTime& when) {
    WorkArea& s = sets();
    // A longer description is cut: of 35 characters the last 5 are dropped.
    s.put(QStringLiteral("desc"), desc.left(30));
    s.put(QStringLiteral("barorid"), barorid);
    s.put(QStringLiteral("datestart"), when);
    s.flush();
}

void InventorySets::cancelSet() {
    WorkArea& s = sets();
    // With no current row there is nothing to mark; goTop() then leaves the row just deleted.
    if (!s.eof()) s.markDeleted();
    s.goTop();
}

void InventorySets::deleteSet() {
    WorkArea& s = sets();
    if (!s.eof()) s.markDeleted();
    s.flush();
    s.goTop();
}

qint64 InventorySets::currentSet() const {
    WorkArea& s = sets();
    return s.eof() ? 0 : s.value(QStringLiteral("setid_pk")).toInt();
}

void InventorySets::capture(qint64 setId, double item, double quantity, const QDateTime& when) {
    WorkArea& c = captures();
    c.appendBlank();
    c.put(QStringLiteral("set_fk"), Value(setId));
    c.put(QStringLiteral("item"), item);
    c.put(QStringLiteral("quantity"), quantity);
    c.put(QStringLiteral("date"), when);
    c.flush();
}

QList<qint64> InventorySets::capturesOf(qint64 setId) const {
    WorkArea& c = captures();
    const int fk = c.fieldIndex(QStringLiteral("set_fk"));
    // In the order of capture: the record order.
    return c.query([fk, setId](const WorkArea& r) { return r.value(fk).toInt() == setId; });
}

bool InventorySets::undoLast(qint64 setId) {
    const QList<qint64> rows = capturesOf(setId);
    if (rows.isEmpty()) return false;
    // The list is in record order, so its last entry is the newest: of records 4, 9 and 12, record
    // 12 goes.
    deleteCapture(rows.last());
    return true;
}

void InventorySets::deleteCapture(qint64 recno) {
    WorkArea& c = captures();
    c.go(recno);
    // A row already deleted is passed over, so asking twice for the same record changes nothing
    // more.
    if (!c.eof() && !c.isDeleted()) c.markDeleted();
    c.flush();
    c.goTop();
}

bool InventorySets::printSet(Ui& ui, const LayoutRunner& runner, qint64 setId) {
    WorkArea& c = captures();
    const int fk = c.fieldIndex(QStringLiteral("set_fk"));
    c.setFilter([fk, setId](const WorkArea& r) { return r.value(fk).toInt() == setId; });
    if (c.count() == 0) {
        // The filter has to come off on this early way out too, or later readers would see no
        // captures.
        c.clearFilter();
        ui.message(QString::fromLatin1(kNoSetRows), QStringLiteral("No Inventory Items"));
        return false;
    }
    report::ReportVars vars = itemReportVars(m_ws, m_state, QStringLiteral("Inventory Set"), QString());
    // The description and caption come from the current set row but the captures from `setId`, so
    // the caller must have the sets table on that same set.
    WorkArea& s = sets();
    vars.set(QStringLiteral("setdesc"), s.eof() ? QString() : s.trimmed(QStringLiteral("desc")));
    vars.set(QStringLiteral("setid"), Value(setId));
    const bool byId = !s.eof() && s.trimmed(QStringLiteral("barorid")) == QLatin1String("Use Item ID");
    vars.set(QStringLiteral("itemcaption"), byId ? QStringLiteral("ID") : QStringLiteral("Barcode"));
    try {
        runner(QStringLiteral("inventoryset"), c, report::PrintMode::PreviewThenPrintDialog, vars);
    } catch (...) {
        // A failing run must not leave the captures limited to one set; the error still goes on to
        // the caller.
        c.clearFilter();
        throw;
    }
    c.clearFilter();
    return true;
}

void InventorySets::processSet(Ui& ui, qint64 setId) {
    WorkArea& c = captures();
    const int fk = c.fieldIndex(QStringLiteral("set_fk"));
    c.setFilter([fk, setId](const WorkArea& r) { return r.value(fk).toInt() == setId; });
    c.goTop();
    ui.note(QStringLiteral("Need to add code here to process"), 0, true);
}

} // namespace hl::reports
