/*
 * Adds computed amount columns behind the fields of another cursor without copying its rows.
 * Moving and reading pass through to that cursor, which must outlive the wrapper, and each amount
 * is worked out again whenever it is read. The column functions look their source fields up once,
 * when they are added, and use those positions on the wrapped cursor.
 */
#include "reports/itemrows.h"

namespace hl::reports {

void ItemRows::addColumn(const FieldDef& field, Column compute) {
    m_fields << field;
    m_columns << std::move(compute);
}

Value ItemRows::value(int field) const {
    // The wrapped cursor's fields come first. With 40 of them and 3 added columns, 43 - 3 = 40, so
    // field 41 is added column 1. Both lists must therefore grow together, as addColumn() makes
    // them.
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
            // A missing field gives zero too. A cost of 12.50 with 3 pieces gives 37.50; with -2
            // pieces, 0.
            return Value(at < 0 || n <= 0 ? Money() : row.value(at).toMoney() * n);
        });
    }
}

void addSaleColumns(ItemRows& rows) {
    const int qty = rows.fieldIndex(QStringLiteral("qty_sold"));
    const int price = rows.fieldIndex(QStringLiteral("soldfor"));
    const int tax = rows.fieldIndex(QStringLiteral("tax_collec"));
    const int ship = rows.fieldIndex(QStringLiteral("shipping"));
    auto amount = [qty, price](const Cursor& row) {
        return qty < 0 || price < 0 ? Money() : row.value(price).toMoney() * row.value(qty).toInt();
    };
    rows.addColumn(FieldDef::Y(QStringLiteral("saleamount")), [amount](const Cursor& row) { return Value(amount(row)); });
    rows.addColumn(FieldDef::Y(QStringLiteral("saletotal")), [amount, tax, ship](const Cursor& row) {
        Money total = amount(row);
        if (tax >= 0) total += row.value(tax).toMoney();
        if (ship >= 0) total += row.value(ship).toMoney();
        return Value(total);
    });
    const int cost = rows.fieldIndex(QStringLiteral("cost"));
    auto pieceCost = [cost, qty](const Cursor& row) {
        return cost < 0 || qty < 0 ? Money() : row.value(cost).toMoney() * row.value(qty).toInt();
    };
    rows.addColumn(FieldDef::Y(QStringLiteral("salecost")), [pieceCost](const Cursor& row) { return Value(pieceCost(row)); });
    // Tax and shipping stay out of the profit: 3 sold at 20.00 that cost 12.00 each give 60.00 -
    // 36.00 = 24.00.
    rows.addColumn(FieldDef::Y(QStringLiteral("saleprofit")),
                   [amount, pieceCost](const Cursor& row) { return Value(amount(row) - pieceCost(row)); });
}

} // namespace hl::reports
