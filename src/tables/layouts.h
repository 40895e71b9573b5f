#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/table/layout.h"
#include "tables/names.h"

namespace hl {

// The layout of every table the program keeps: fields, types, widths, decimals, index
// tags with their key expressions and the one-row tables. This list is the single
// source of truth: the template tables are generated from it at build time, the first
// run copies them, and the reindex rebuilds exactly these tags.

// The eight tables of a collection folder: vaultix, disposed, config, label, category,
// subcat, manuf, pattern.
const QList<TableLayout>& collectionTables();
// The tables of the shared folder that start as a copy of the template folder: company,
// database, customer, suppliers, sellers, location, taxcodes, expense, expcat, exptype,
// reports, tipsm.
const QList<TableLayout>& sharedTables();
// Tables made where they are used, not shipped as templates: errorlog (the error trap
// creates it), autocomp (the autocompleting text boxes keep it), network (the
// multi-user switch creates it in the program folder), transfer (the header of a
// transfer set), folderchange (the pictures a relink did not find), colstruct (the
// structure listing an upgrade check writes), inventorysets and inventory (the inventory
// capture sets create them in the shared folder when missing), invoices and
// invoice_details (the receipts, which the receipt screen makes in the collection folder).
const QList<TableLayout>& otherTables();
// The shared folder's word and scratch tables, shipped empty in the template folder and
// copied there by the first run: words1, words2, words3 (the spell checker's), tmplabel
// (item label rows), tmplabel1 (the one-customer label) and verify (a check's problems).
const QList<TableLayout>& sharedStarterTables();

// Any table above by name (ignoring case). Throws hl::Error for an unknown name.
const TableLayout& layout(const QString& name);
bool isCollectionTable(const QString& name);

// The files a table of this layout has beside its .dbf: ".fpt" when it has memo fields,
// ".cdx" when it has index tags. The base name is the table's name, lower case.
QStringList tableFiles(const TableLayout& l);

// Widths that screens and other tables rely on.
namespace width {
inline constexpr int CollectionName = 30;   // database.database, company.lastdb
}

} // namespace hl
