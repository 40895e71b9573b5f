/*
 * Picks the rows for each stand-alone report and bundles them with a layout name, a print mode and
 * the note for an empty set. The builder functions look up their field numbers once, filter a
 * table with a predicate, and return either a sorted result set or a table filled in memory.
 * `runSelection` then counts the rows if there is a note to show and passes the set to the layout
 * runner. The `Selection` owns its rows, so it must live until the runner has returned.
 */
#include "reports/selections.h"
#include <QMap>
#include <algorithm>
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "reports/itemrows.h"
#include "tables/names.h"

namespace hl::reports {

namespace {

// A result set that keeps its stock columns beside it.
class ItemSet : public Cursor {
public:
    // `m_rows` works on the result set by reference, so this object has to own the set for as long
    // as the columns are read.
    explicit ItemSet(std::unique_ptr<ResultSet> set) : m_set(std::move(set)), m_rows(*m_set) { addStockColumns(m_rows); }
    const QList<FieldDef>& fields() const override { return m_rows.fields(); }
    void goTop() override { m_rows.goTop(); }
    void skip(int n = 1) override { m_rows.skip(n); }
    bool eof() const override { return m_rows.eof(); }
    // Overriding this one overload hides the others of `Cursor`; the using declaration below
    // brings them back.
    Value value(int field) const override { return m_rows.value(field); }
    using Cursor::value;
    qint64 recno() const override { return m_rows.recno(); }

private:
    // Must stay declared before `m_rows`: members are built in this order and destroyed in
    // reverse, so the set exists before the columns refer to it and goes after them.
    std::unique_ptr<ResultSet> m_set;
    ItemRows m_rows;
};

// A null `none` leaves the note empty, which makes `runSelection` skip the count and start the
// layout even on an empty set.
Selection make(std::unique_ptr<Cursor> rows, const char* layout, const char* none,
               report::PrintMode mode = report::PrintMode::PreviewThenPrintDialog) {
    Selection s;
    s.rows = std::move(rows);
    s.layout = QString::fromLatin1(layout);
    s.mode = mode;
    s.nothingFound = none ? QString::fromLatin1(none) : QString();
    return s;
}

std::unique_ptr<Cursor> items(WorkArea& v, const WorkArea::RowPredicate& where, const QString& order = {}) {
    return std::make_unique<ItemSet>(ResultSet::select(v, where, order));
}

} // namespace

// Walks the whole set and moves its cursor, then returns to the first row so that the layout does
// not start at the end.
qint64 Selection::count() const {
    qint64 n = 0;
    for (rows->goTop(); !rows->eof(); rows->skip(1)) ++n;
    rows->goTop();
    return n;
}

bool runSelection(Ui& ui, const LayoutRunner& runner, Selection& s, const report::ReportVars& vars) {
    // The note is tested first, so a selection without one is neither counted nor moved.
    if (!s.nothingFound.isEmpty() && s.count() == 0) {
        ui.note(s.nothingFound, 3000);
        return false;
    }
    runner(s.layout, *s.rows, s.mode, vars);
    return true;
}

Selection slowSellingByDate(Workspace& ws, const QDate& date) {
    WorkArea& v = ws[tables::items];
    const int acq = v.fieldIndex(QStringLiteral("acq_date")), qty = v.fieldIndex(QStringLiteral("quantity"));
    return make(items(v, [=](const WorkArea& r) {
                    // An invalid date selects nothing instead of everything. The chosen day itself
                    // counts here, whereas `slowSellingBefore` leaves out an item acquired exactly
                    // on its cutoff.
                    return date.isValid() && r.value(qty).toDouble() > 0 && dates::lessOrEqual(r.value(acq).toDate(), date);
                }),
                "INVOLD", kNoItems);
}

Selection slowSellingBefore(Workspace& ws, const QDate& cutoff, bool inStockOnly) {
    WorkArea& v = ws[tables::items];
    const int acq = v.fieldIndex(QStringLiteral("acq_date")), qty = v.fieldIndex(QStringLiteral("quantity"));
    return make(items(v,
                      [=](const WorkArea& r) {
                          // With `inStockOnly` false the quantity is not looked at, so items with
                          // none left are listed too.
                          return cutoff.isValid() && (!inStockOnly || r.value(qty).toDouble() > 0) &&
                                 dates::less(r.value(acq).toDate(), cutoff);
                      },
                      QStringLiteral("name")),
                "invold1", kNoItems);
}

Selection salesTaxByCode(Workspace& ws, const QDate& from, const QDate& to) {
    WorkArea& d = ws[tables::sold];
    const int day = d.fieldIndex(QStringLiteral("dispdate")), code = d.fieldIndex(QStringLiteral("ctaxcode"));
    const int tax = d.fieldIndex(QStringLiteral("tax_collec")), price = d.fieldIndex(QStringLiteral("soldfor"));
    const int qty = d.fieldIndex(QStringLiteral("qty_sold"));
    struct Sum { Money tax, amount; };
    QMap<QString, Sum> groups;  // in code order
    for (qint64 rec : d.query([=](const WorkArea& r) { return dates::inRange(r.value(day).toDate(), from, to); })) {
        // Codes that differ only in case or outer blanks fall into one group, so "ca " and "CA"
        // are added together. Sales without a code form a group of their own under the empty key.
        Sum& s = groups[d.valueAt(rec, code).toText().trimmed().toUpper()];
        s.tax += d.valueAt(rec, tax).toMoney();
        // `soldfor` is the price of one piece and is multiplied by the quantity, while the tax is
        // added as stored for the whole sale. Two pieces at 10.00 with tax 1.20 and one at 5.00
        // with tax 0.30 give an amount of 25.00 and a tax of 1.50.
        s.amount += d.valueAt(rec, price).toMoney() * d.valueAt(rec, qty).toInt();
    }
    auto out = std::make_unique<MemTable>(
        QList<FieldDef>{FieldDef::C("code", 3), FieldDef::Y("sum_tax1"), FieldDef::Y("saleamt")});
    // With no sales in the range there are no groups and the table stays without rows, which is
    // what brings up the `kNoTax` note.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        out->appendBlank();
        out->set(QStringLiteral("code"), Value(it.key()));
        out->set(QStringLiteral("sum_tax1"), Value(it->tax));
        out->set(QStringLiteral("saleamt"), Value(it->amount));
    }
    out->goTop();
    return make(std::move(out), "taxreport", kNoTax);
}

Selection salesWithTaxCode(Workspace& ws, const QDate& from, const QDate& to, const QString& code) {
    WorkArea& d = ws[tables::sold];
    const int day = d.fieldIndex(QStringLiteral("dispdate")), name = d.fieldIndex(QStringLiteral("name"));
    const int price = d.fieldIndex(QStringLiteral("soldfor")), qty = d.fieldIndex(QStringLiteral("qty_sold"));
    // The sale rows in the columns of the tax report, with the sale's date and name.
    auto out = std::make_unique<MemTable>(QList<FieldDef>{FieldDef::C("code", 3), FieldDef::Y("sum_tax1"),
                                                          FieldDef::Y("saleamt"), FieldDef::D("dispdate"),
                                                          FieldDef::C("name", 60)});
    // One pass for each pair of code and tax fields. A sale that carries the code in both fields
    // gives two rows, each with the tax that belongs to that field.
    const std::pair<const char*, const char*> codes[] = {{"ctaxcode", "tax_collec"}, {"ctaxcode2", "tax_colle2"}};
    for (const auto& [codeField, taxField] : codes) {
        const int f = d.fieldIndex(QString::fromLatin1(codeField)), tax = d.fieldIndex(QString::fromLatin1(taxField));
        // Case counts in this comparison, unlike the grouping in `salesTaxByCode`: "ca" does not
        // find "CA". An empty `code` finds the sales whose code field is blank.
        QList<qint64> part = d.query([=](const WorkArea& r) {
            return dates::inRange(r.value(day).toDate(), from, to) && r.value(f).toText().trimmed() == code.trimmed();
        });
        // Each pass is sorted by itself, so every row of the second code follows all rows of the
        // first, even with an earlier date. Sales equal in date and name keep the order the query
        // gave them.
        std::stable_sort(part.begin(), part.end(), [&](qint64 a, qint64 b) {
            const QDate da = d.valueAt(a, day).toDate(), db = d.valueAt(b, day).toDate();
            if (da != db) return dates::less(da, db);
            return d.valueAt(a, name).toText() < d.valueAt(b, name).toText();
        });
        for (qint64 rec : part) {
            out->appendBlank();
            out->set(QStringLiteral("code"), Value(code.trimmed()));
            // A negative index means the table has no such tax field; the row is still written,
            // with a default `Money` as its tax.
            out->set(QStringLiteral("sum_tax1"), Value(tax < 0 ? Money() : d.valueAt(rec, tax).toMoney()));
            out->set(QStringLiteral("saleamt"), Value(d.valueAt(rec, price).toMoney() * d.valueAt(rec, qty).toInt()));
            out->set(QStringLiteral("dispdate"), d.valueAt(rec, day));
            out->set(QStringLiteral("name"), d.valueAt(rec, name));
        }
    }
    out->goTop();
    return make(std::move(out), "taxreport", kNoItems);
}

Selection expenses(Workspace& ws, const QDate& from, const QDate& to) {
    WorkArea& e = ws[tables::expense];
    const int day = e.fieldIndex(QStringLiteral("datepurch")), cat = e.fieldIndex(QStringLiteral("categoryid"));
    // The categories are compared as text, so an id reading "10" comes before one reading "9".
    return make(ResultSet::select(
                    e, [=](const WorkArea& r) { return dates::inRange(r.value(day).toDate(), from, to); },
                    [cat](const WorkArea& t, qint64 a, qint64 b) {
                        return t.valueAt(a, cat).toText() < t.valueAt(b, cat).toText();
                    }),
                "expense", kNoItems);
}

Selection lookupList(Workspace& ws, const QString& table) {
    WorkArea& t = ws[table];
    // The layout bears the name of the table, a `QString` that `make` does not take, so it is set
    // afterwards. Without a note, an empty list still runs its layout.
    Selection s = make(ResultSet::select(t, [](const WorkArea&) { return true; }, t.order()), "", nullptr);
    s.layout = table;
    return s;
}

Selection customerList(Workspace& ws) {
    WorkArea& c = ws[tables::customer];
    return make(ResultSet::select(c, [](const WorkArea&) { return true; }, QStringLiteral("lastname")), "customer",
                kNoItems, report::PrintMode::PreviewOnly);
}

Selection customerLabels(Workspace& ws, const QString& group, bool everyone, const QString& nothingFound) {
    WorkArea& c = ws[tables::customer];
    const int g = c.fieldIndex(QStringLiteral("codegroup"));
    Selection s = make(ResultSet::select(
                           c,
                           [=](const WorkArea& r) {
                               // `everyone` is tested first, and `group` then has no effect.
                               // Otherwise the comparison covers the shorter text only: group "AB"
                               // finds customers with "AB", "ABC" and "A".
                               return everyone || text::equalsOverShorter(text::rtrim(r.value(g).toText()), group);
                           },
                           QStringLiteral("customerid")),
                       "address", nullptr);
    // Set after `make`, which takes only a Latin-1 literal. An empty text from the caller turns
    // off the count.
    s.nothingFound = nothingFound;
    return s;
}

Selection appraisedItems(Workspace& ws, const QDate& from, const QDate& to) {
    WorkArea& v = ws[tables::items];
    const int day = v.fieldIndex(QStringLiteral("appdate"));
    return make(items(v, [=](const WorkArea& r) { return dates::inRange(r.value(day).toDate(), from, to); },
                      QStringLiteral("name")),
                "appraise", kNoItems);
}

Selection inventoryAnalysis(Workspace& ws) {
    WorkArea& v = ws[tables::items];
    // By name within each category: the layout totals by category, so each stands once.
    const int cat = v.fieldIndex(QStringLiteral("category")), name = v.fieldIndex(QStringLiteral("name"));
    // Both sort keys ignore case and outer blanks, so "Rings" and "RINGS " stand next to each
    // other instead of being split by a category that sorts between them.
    auto key = [](const WorkArea& t, qint64 rec, int f) { return t.valueAt(rec, f).toText().trimmed().toUpper(); };
    auto rows = ResultSet::select(
        v, [](const WorkArea&) { return true; },
        [=](const WorkArea& t, qint64 a, qint64 b) {
            const QString ca = key(t, a, cat), cb = key(t, b, cat);
            return ca != cb ? ca < cb : key(t, a, name) < key(t, b, name);
        });
    // Wrapped by hand because `items` takes the name of an order and not a comparison; the stock
    // columns are added all the same.
    return make(std::make_unique<ItemSet>(std::move(rows)), "analysis", nullptr, report::PrintMode::SummaryOnly);
}

report::ReportVars selectionVars(Workspace& ws, const State& state, const QString& title) {
    // The last argument is the selection in words, which `runSaleReport` fills in; these reports
    // leave it empty.
    return itemReportVars(ws, state, title, QString());
}

} // namespace hl::reports
