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

// Why a field would refuse a value as the table writes it, in the field's own terms; the
// table's writes refuse with these, and a caller that checks values first words its own
// message from them. Reason None: the field takes the value.
struct FieldRefusal {
    enum class Reason {
        None,
        WrongType,         // not the kind of value the field holds
        TooLong,           // a text longer than the field (trailing blanks past it are padding)
        ControlCharacter,  // a control character other than TAB in a text field
        Uncodable,         // a character outside the tables' code page
        TooManyDecimals,   // a number with more decimals than the field holds
        OutOfRange,        // a number, an amount or a date the field cannot hold
        NotANumber,        // a computed number that is none (NaN) or infinite, for a number or amount field
    };
    Reason reason = Reason::None;
    int position = -1;  // ControlCharacter, Uncodable: where in the text
    int length = 0;     // TooLong: the characters that count
    explicit operator bool() const { return reason != Reason::None; }
};
// `codePage` false: a character outside the code page is not looked for (the write that
// encodes the text refuses it itself).
FieldRefusal fieldRefusal(const FieldDef& def, const Value& v, bool codePage = true);

// The blank of a field: empty text, the empty date, 0.
Value blankValue(const FieldDef& def);

// The table stands on a row that is there to act on: not at the end, not deleted.
bool hasCurrentRow(const WorkArea& t);

// Writes `v` into `field` of the current row, in the form the field takes.
void putField(WorkArea& t, const QString& field, const Value& v);

} // namespace hl
