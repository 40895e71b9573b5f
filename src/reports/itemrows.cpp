#include "reports/itemrows.h"

namespace hl::reports {

void ItemRows::addColumn(const FieldDef& field, Column compute) {
    m_fields << field;
    m_columns << std::move(compute);
}

Value ItemRows::value(int field) const {
    const int own = int(m_fields.size() - m_columns.size());
    if (field < own) return m_rows.value(field);
    return m_columns[field - own](m_rows);
}

void addStockColumns(ItemRows& rows) {
    const int qty = rows.fieldIndex(QStringLiteral("quantity"));
    for (const char* pair : {"cost", "sellprice", "value"}) {
        const QString amount = QString::fromLatin1(pair);
        const QString name = amount == QLatin1String("sellprice") ? QStringLiteral("stockretl")
                             : amount == QLatin1String("cost")    ? QStringLiteral("stockcost")
                                                                  : QStringLiteral("stockvalue");
        const int at = rows.fieldIndex(amount);
        rows.addColumn(FieldDef::Y(name), [qty, at](const Cursor& row) {
            const qint64 n = qty < 0 ? 0 : row.value(qty).toInt();
            return Value(at < 0 || n <= 0 ? Money() : row.value(at).toMoney() * n);
        });
    }
}

} // namespace hl::reports
