/*
 * Supplies the table lists of a transfer set and turns table names into the file names they have
 * inside it. rootMembers runs collectionSetTables through memberName and memberFiles, so a table
 * added to that list also appears among the root names.
 */
#include "transfer/setlayout.h"
#include "tables/layouts.h"

namespace hl::transfer {

const QStringList& collectionSetTables() {
    static const QStringList t{"label", "vaultix", "config", "disposed", "manuf", "pattern", "subcat", "category"};
    return t;
}

const QStringList& sharedSetTables() {
    static const QStringList t{"company", "config", "customer", "expcat", "exptype", "expense",
                               "location", "reports", "sellers", "suppliers", "taxcodes"};
    return t;
}

QString memberName(const QString& table) { return QStringLiteral("tr_") + table; }

QStringList memberFiles(const QString& table, const QString& base) {
    QStringList out;
    // Cuts the table's name off and keeps the rest: `vaultix.dbf` with base `tr_vaultix` gives
    // `tr_vaultix.dbf`.
    for (const QString& f : tableFiles(layout(table))) out << base + f.mid(table.size());
    return out;
}

const QStringList& rootMembers() {
    static const QStringList names = [] {
        QStringList out = memberFiles(kHeaderTable, kHeaderTable);
        for (const QString& t : collectionSetTables()) out << memberFiles(t, memberName(t));
        return out;
    }();
    return names;
}

} // namespace hl::transfer
