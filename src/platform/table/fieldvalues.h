#pragma once
#include <QString>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl {

class WorkArea;

// A field that holds text (character, varchar, memo); one that holds a number (numeric, float).
bool isTextField(const FieldDef& def);
bool isNumberField(const FieldDef& def);

// A value in the form a field of `def`'s type takes it: texts without trailing blanks,
// counts as whole numbers, amounts as exact currency.
Value asFieldValue(const FieldDef& def, const Value& v);

// The blank of a field: empty text, the empty date, 0.
Value blankValue(const FieldDef& def);

// The table stands on a row that is there to act on: not at the end, not deleted.
bool hasCurrentRow(const WorkArea& t);

// Writes `v` into `field` of the current row, in the form the field takes.
void putField(WorkArea& t, const QString& field, const Value& v);

} // namespace hl
