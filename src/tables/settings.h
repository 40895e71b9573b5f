#pragma once
#include <QList>
#include <QString>
#include <utility>
#include "platform/table/cursor.h"
#include "tables/state.h"

namespace hl {

// The sort keys of the collection's settings with the tag each selects, in the order
// they are tried: items (config.sort_items on vaultix) and sold items
// (config.sort_ditem on disposed).
using SortKeys = QList<std::pair<QString, QString>>;
const SortKeys& itemSortKeys();
const SortKeys& soldSortKeys();
// The tag that a stored setting selects: the setting trimmed and upper-cased, matched
// by the first key it begins with; empty when no key matches (as "Value" or "").
QString sortTag(const SortKeys& keys, const QString& setting);

// The values part of `config`: the sort notes, the label picture and the older settings
// from a row holding the config fields.
void configValues(const Cursor& configRow, State& state);
// The caption values of `mnu_lab` from a row holding the label fields: each trimmed
// caption, or the built-in one where the caption is empty.
void captionValues(const Cursor& labelRow, State& state);

} // namespace hl
