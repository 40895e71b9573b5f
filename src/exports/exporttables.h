#pragma once
#include <QString>

namespace hl::exports {

// The tables the exports read and fill, by the names the collection opens them under.
namespace table {
inline const QString items = QStringLiteral("vaultix");
inline const QString captions = QStringLiteral("label");
inline const QString categories = QStringLiteral("category");
inline const QString subcategories = QStringLiteral("subcat");
inline const QString patterns = QStringLiteral("pattern");
inline const QString manufacturers = QStringLiteral("manuf");
inline const QString locations = QStringLiteral("location");
} // namespace table

} // namespace hl::exports
