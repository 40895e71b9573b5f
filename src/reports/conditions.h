#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include "items/reportcriteria.h"
#include "platform/table/workarea.h"

namespace hl::reports {

// The fields a report condition can test.
enum class ReportField { Category, Subcategory, Pattern, Manufacturer, Location, AcqDate, SaleDate, Customer,
                         SaleCode, Seller, Quantity };

// The table field behind a report field ("category", "scategory", ..., "quantity").
QString fieldName(ReportField field);

// How a condition compares the row's field with its value.
enum class Comparison {
    WholeUpperEquals,     // trimmed and in capitals, equal over the whole length
    UpperPrefix,          // trimmed and in capitals, the field begins with the value
    CaseSensitivePrefix,  // as stored, the field begins with the value unchanged
    DateWithin,           // a date from `from` through `to`, both days included; never an empty date
    AboveZero,            // a number above zero
};

struct Condition {
    ReportField field;
    Comparison comparison;
    QString text;
    QDate from, to;

    bool passesText(const QString& stored) const;
    bool passesDate(const QDate& d) const;
    bool passesNumber(double n) const;
};

// The three pages that print from the criteria: each has its table and its conditions.
enum class ReportPage { ItemReports, SaleReports, ItemLabels };

// Conditions joined by AND, in the order they were collected. A set is checked against
// a table's rows once its field positions are known (bind), so a filter or a count over
// many rows looks nothing up by name.
class ConditionSet {
public:
    ConditionSet() = default;
    explicit ConditionSet(QList<Condition> conditions) : m_conditions(std::move(conditions)) {}

    const QList<Condition>& conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.isEmpty(); }
    // Whether a condition other than the quantity one is present.
    bool hasChoice() const;

    // A predicate for a record filter or a query on `table` (its field positions taken now).
    // Throws hl::Error naming a field the table lacks.
    WorkArea::RowPredicate predicate(const WorkArea& table) const;

private:
    QList<Condition> m_conditions;
};

// The conditions a page collects from the criteria values, in the criteria's order.
ConditionSet collectConditions(const ReportCriteria& c, ReportPage page);

} // namespace hl::reports
