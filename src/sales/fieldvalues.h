#pragma once
#include <QString>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl {
class WorkArea;
}

namespace hl::sales {

// A value in the form a field of `def`'s type takes it: texts without trailing blanks,
// counts as whole numbers, amounts as exact currency.
Value asFieldValue(const FieldDef& def, const Value& v);

// The blank of a field: empty text, the empty date, 0.
Value blankValue(const FieldDef& def);

// Why the field would refuse the value (already in its form), or empty when it fits.
// `caption` names the value for the user.
QString refusal(const FieldDef& def, const Value& v, const QString& caption);

// The table stands on a row that is there to act on: not at the end, not deleted.
bool hasCurrentRow(const WorkArea& t);

// Writes `v` into `field` of the current row, in the form the field takes.
void putField(WorkArea& t, const QString& field, const Value& v);

} // namespace hl::sales
