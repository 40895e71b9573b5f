#pragma once
#include <QString>
#include <QValidator>
#include "platform/table/layout.h"
#include "platform/table/value.h"

namespace hl {

// What a typed text becomes for one field, or why it cannot be stored. The screens and the
// grids of the customer file and the expense log all read their boxes through it, so a text
// too long for its field is refused with a message (never cut), a character the stored code
// page cannot hold is named, and an amount keeps to what the currency type holds.
struct Entry {
    bool ok = false;
    Value value;
    QString error;  // for the user, naming the caption
};

// Amounts are typed with at most this many digits before the decimal point and two after it.
inline constexpr int kAmountDigits = 15;

// `caption` names the box in the message. Text fields take at most their width in
// characters; memo fields any length; currency fields an amount ("1,234.50", "$12") of at
// most 15 integer digits and 2 decimals; date fields a date or nothing; numeric fields a
// number that fits.
Entry readEntry(const FieldDef& field, const QString& text, const QString& caption);

// Whether a typed text is an amount the currency type holds (parseTypedAmount).
bool isAmountText(const QString& text);

// The amount boxes' guard while typing: no more than 15 integer digits can be typed (the
// currency type holds no more). Any other text, a third decimal included, is let through
// and refused with a message that keeps it when the box is left, never cut or rounded.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The title of the message that refuses an entry.
inline const QString kEntryRefusedTitle = QStringLiteral("Entry not saved");

} // namespace hl
