#pragma once
#include <QString>
#include "platform/table/fieldvalues.h"

namespace hl::sales {

// Why the field would refuse the value (already in its form), or empty when it fits.
// `caption` names the value for the user.
QString refusal(const FieldDef& def, const Value& v, const QString& caption);

} // namespace hl::sales
