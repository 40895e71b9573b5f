#pragma once
#include <QString>

// The name of every table the program keeps, as the workspace knows it (its alias) and as
// its files are called; layouts.h gives each one's fields and tags.
namespace hl::tables {

// A collection's own tables.
inline const QString items = QStringLiteral("vaultix");
inline const QString sold = QStringLiteral("disposed");
inline const QString config = QStringLiteral("config");
inline const QString label = QStringLiteral("label");
inline const QString category = QStringLiteral("category");
inline const QString subcat = QStringLiteral("subcat");
inline const QString manuf = QStringLiteral("manuf");
inline const QString pattern = QStringLiteral("pattern");
// The receipts, kept in the collection folder beside the items their lines sell.
inline const QString invoices = QStringLiteral("invoices");
inline const QString invoiceDetails = QStringLiteral("invoice_details");
// The shared folder's tables.
inline const QString company = QStringLiteral("company");
inline const QString database = QStringLiteral("database");
inline const QString customer = QStringLiteral("customer");
inline const QString suppliers = QStringLiteral("suppliers");
inline const QString sellers = QStringLiteral("sellers");
inline const QString location = QStringLiteral("location");
inline const QString taxcodes = QStringLiteral("taxcodes");
inline const QString expense = QStringLiteral("expense");
inline const QString expcat = QStringLiteral("expcat");
inline const QString exptype = QStringLiteral("exptype");
inline const QString reports = QStringLiteral("reports");
inline const QString tipsm = QStringLiteral("tipsm");
// Made where they are used.
inline const QString errorlog = QStringLiteral("errorlog");
inline const QString autocomp = QStringLiteral("autocomp");
inline const QString network = QStringLiteral("network");
// The spell checker's word tables in the shared folder: the user's own words, the
// corrections "Change All" remembers, the words "Ignore All" passes.
inline const QString words1 = QStringLiteral("words1");
inline const QString words2 = QStringLiteral("words2");
inline const QString words3 = QStringLiteral("words3");

} // namespace hl::tables
