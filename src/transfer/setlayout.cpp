#include "transfer/setlayout.h"
#include "tables/layouts.h"
#include "tables/names.h"

namespace hl::transfer {

const QStringList& collectionSetTables() {
    static const QStringList t{tables::label, tables::items,   tables::config, tables::sold,
                               tables::manuf, tables::pattern, tables::subcat, tables::category};
    return t;
}

const QStringList& sharedSetTables() {
    static const QStringList t{tables::company,  tables::config,  tables::customer, tables::expcat,
                               tables::exptype,  tables::expense, tables::location, tables::reports,
                               tables::sellers,  tables::suppliers, tables::taxcodes};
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
