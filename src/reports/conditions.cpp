/*
 * Turns the criteria of a report page into conditions, and the conditions into a test for table
 * rows. collectConditions decides which conditions the page needs; predicate looks up their fields
 * in one table and returns a function that passes a row only if every condition does. A missing
 * field therefore shows up when the predicate is made, not while rows are being read.
 */
#include "reports/conditions.h"
#include "platform/core/dates.h"
#include "platform/core/error.h"

namespace hl::reports {

QString fieldName(ReportField field) {
    switch (field) {
    case ReportField::Category: return QStringLiteral("category");
    case ReportField::Subcategory: return QStringLiteral("scategory");
    case ReportField::Pattern: return QStringLiteral("pattern");
    case ReportField::Manufacturer: return QStringLiteral("manuf");
    case ReportField::Location: return QStringLiteral("location");
    case ReportField::AcqDate: return QStringLiteral("acq_date");
    case ReportField::SaleDate: return QStringLiteral("dispdate");
    case ReportField::Customer: return QStringLiteral("soldid");
    case ReportField::SaleCode: return QStringLiteral("salecode");
    case ReportField::Seller: return QStringLiteral("wheredisp");
    case ReportField::Quantity: return QStringLiteral("quantity");
    }
    return {};
}

// An empty value acts differently by comparison: as a prefix it passes every row, as a whole match
// only blank fields. The value "ring" equals " Ring " but not "Rings", which it passes only as an
// upper-case prefix.
bool Condition::passesText(const QString& stored) const {
    switch (comparison) {
    case Comparison::WholeUpperEquals: return stored.trimmed().toUpper() == text.trimmed().toUpper();
    case Comparison::UpperPrefix: return stored.trimmed().toUpper().startsWith(text.trimmed().toUpper());
    // Nothing is trimmed here, so a leading space in either text counts.
    case Comparison::CaseSensitivePrefix: return stored.startsWith(text);
    default: return false;
    }
}

bool Condition::passesDate(const QDate& d) const {
    return dates::inRange(d, from, to);
}

// The limit is fixed at zero; the condition's own text and dates play no part.
bool Condition::passesNumber(double n) const {
    return n > 0;
}

bool ConditionSet::hasChoice() const {
    for (const Condition& c : m_conditions)
        if (c.field != ReportField::Quantity) return true;
    return false;
}

namespace {

// The comparison, not the field, decides how the stored value is read: as a date, a number or
// text.
bool passesValue(const Condition& c, const Value& v) {
    switch (c.comparison) {
    case Comparison::DateWithin: return c.passesDate(v.toDate());
    case Comparison::AboveZero: return c.passesNumber(v.toDouble());
    default: return c.passesText(v.toText());
    }
}

// The result runs parallel to `conditions`: entry i is the column that condition i tests.
QList<int> positions(const Cursor& rows, const QList<Condition>& conditions) {
    QList<int> out;
    for (const Condition& c : conditions) {
        const int i = rows.fieldIndex(fieldName(c.field));
        if (i < 0) throw Error(QStringLiteral("The table has no field %1 to select on.").arg(fieldName(c.field)));
        out << i;
    }
    return out;
}

} // namespace

WorkArea::RowPredicate ConditionSet::predicate(const WorkArea& table) const {
    const QList<int> at = positions(table, m_conditions);
    // Conditions and positions are captured by value, so the predicate can outlive this set. The
    // positions fit only tables with the same field layout. With no conditions every row passes.
    return [conditions = m_conditions, at](const WorkArea& row) {
        for (int i = 0; i < conditions.size(); ++i)
            if (!passesValue(conditions[i], row.value(at[i]))) return false;
        return true;
    };
}

// Each `all...` flag means no restriction, so a condition is added only where the flag is off. The
// five lookups apply to every page; the rest depends on the page.
ConditionSet collectConditions(const ReportCriteria& c, ReportPage page) {
    QList<Condition> out;
    auto lookup = [&out](bool all, ReportField f, const QString& value) {
        if (!all) out << Condition{f, Comparison::WholeUpperEquals, value, {}, {}};
    };
    lookup(c.allcat, ReportField::Category, c.rcat);
    lookup(c.allscat, ReportField::Subcategory, c.rscat);
    lookup(c.allpat, ReportField::Pattern, c.rpat);
    lookup(c.allman, ReportField::Manufacturer, c.rman);
    lookup(c.allloc, ReportField::Location, c.rloc);
    // Sale reports return from this branch, so they never get the acquisition date or the quantity
    // condition.
    if (page == ReportPage::SaleReports) {
        if (!c.alldat) out << Condition{ReportField::SaleDate, Comparison::DateWithin, {}, c.bsdate, c.esdate};
        if (!c.allcus) out << Condition{ReportField::Customer, Comparison::CaseSensitivePrefix, c.rcus, {}, {}};
        if (!c.allsalc) out << Condition{ReportField::SaleCode, Comparison::UpperPrefix, c.scode, {}, {}};
        if (!c.allsellers) out << Condition{ReportField::Seller, Comparison::UpperPrefix, c.rsel, {}, {}};
        return ConditionSet(out);
    }
    if (!c.alldate) out << Condition{ReportField::AcqDate, Comparison::DateWithin, {}, c.bacqdate, c.eacqdate};
    // Item labels require stock whatever allqty says; item reports do so only when allqty is off.
    const bool quantity = page == ReportPage::ItemLabels || !c.allqty;
    if (quantity) out << Condition{ReportField::Quantity, Comparison::AboveZero, {}, {}, {}};
    return ConditionSet(out);
}

} // namespace hl::reports
