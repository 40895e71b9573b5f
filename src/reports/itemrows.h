#pragma once
#include <QList>
#include <functional>
#include "platform/table/cursor.h"

namespace hl::reports {

// A walk over another set of rows (a table in its order and under its filter, a result
// set) with extra columns worked out from each row: the amounts a layout cannot multiply
// itself, such as a cost times the pieces in stock.
class ItemRows : public Cursor {
public:
    using Column = std::function<Value(const Cursor& row)>;
    explicit ItemRows(Cursor& rows) : m_rows(rows), m_fields(rows.fields()) {}

    void addColumn(const FieldDef& field, Column compute);

    const QList<FieldDef>& fields() const override { return m_fields; }
    void goTop() override { m_rows.goTop(); }
    void skip(int n = 1) override { m_rows.skip(n); }
    bool eof() const override { return m_rows.eof(); }
    Value value(int field) const override;
    using Cursor::value;
    qint64 recno() const override { return m_rows.recno(); }

private:
    Cursor& m_rows;
    QList<FieldDef> m_fields;
    QList<Column> m_columns;
};

// The item columns the item layouts print beside the table's own: `stockcost`,
// `stockretl` and `stockvalue`, the cost, retail price and value times the quantity
// (a quantity of 0 or below gives 0), exact.
void addStockColumns(ItemRows& rows);

// The sale columns the sale layouts print, each as the sold-items screen's totals give it
// (saleTotals): `saleamount` (quantity sold times the price each, Total Sell), `saletotal`
// (that plus tax and shipping), `salecost` (Total Cost), `salesprem` (the seller's premium
// of every piece) and `saleprofit` (Total Profit/Loss), exact.
void addSaleColumns(ItemRows& rows);

} // namespace hl::reports
