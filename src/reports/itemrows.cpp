/*
 * Lays computed money columns over a row cursor, so that a layout can print amounts worked out
 * from each row. The column functions look up their source field numbers once, when the columns
 * are added; a later read of a computed column runs its function on the row the wrapped cursor
 * stands on. No amount is stored, so the values follow the cursor as it moves.
 */
#include "reports/itemrows.h"
#include "items/saletotals.h"

namespace hl::reports {

void ItemRows::addColumn(const FieldDef& field, Column compute) {
    m_fields << field;
    m_columns << std::move(compute);
}

Value ItemRows::value(int field) const {
    // The wrapped fields come first and the computed ones after them: with 10 own fields and 3
    // added, field 11 reads m_columns[1]. This holds because addColumn grows both lists together.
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
        // The captured numbers were looked up in `rows` but are used on the wrapped cursor, which
        // works because the wrapped fields keep their numbers.
        rows.addColumn(FieldDef::Y(name), [qty, at](const Cursor& row) {
            const qint64 n = qty < 0 ? 0 : row.value(qty).toInt();
            return Value(at < 0 || n <= 0 ? Money() : row.value(at).toMoney() * n);
        });
    }
}

void addSaleColumns(ItemRows& rows) {
    const int tax = rows.fieldIndex(QStringLiteral("tax_collec"));
    const int ship = rows.fieldIndex(QStringLiteral("shipping"));
    auto amount = [](const Cursor& row) { return saleTotals(row).sell; };
    rows.addColumn(FieldDef::Y(QStringLiteral("saleamount")), [amount](const Cursor& row) { return Value(amount(row)); });
    rows.addColumn(FieldDef::Y(QStringLiteral("saletotal")), [amount, tax, ship](const Cursor& row) {
        // Tax and shipping count only where the rows have those fields: a sell total of 20.00 with
        // 1.50 tax and no shipping field gives 21.50.
        Money total = amount(row);
        if (tax >= 0) total += row.value(tax).toMoney();
        if (ship >= 0) total += row.value(ship).toMoney();
        return Value(total);
    });
    // Cost, seller's premiums and profit as the sold-items screen totals them.
    rows.addColumn(FieldDef::Y(QStringLiteral("salecost")), [](const Cursor& row) { return Value(saleTotals(row).cost); });
    rows.addColumn(FieldDef::Y(QStringLiteral("salesprem")),
                   [](const Cursor& row) { return Value(saleTotals(row).premiums); });
    rows.addColumn(FieldDef::Y(QStringLiteral("saleprofit")),
                   [](const Cursor& row) { return Value(saleTotals(row).profit); });
}

} // namespace hl::reports
