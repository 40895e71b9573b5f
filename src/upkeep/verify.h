#pragma once
#include <QList>
#include <QString>
#include "platform/table/memtable.h"
#include "platform/core/files.h"

namespace hl {
class Workspace;
}

namespace hl::upkeep {

// What "Verify Collection" looks for; all on when its screen opens.
struct VerifyChecks {
    bool category = true;  // items whose category is blank
    bool value = true;     // items whose cost is 0
    bool images = true;    // picture paths that name no file
};

// `verify`: walks the open collection's items in ID order (the item screen's record
// filter applies) and lists the problems in the result set `verify` (id, name, error),
// in the order found. On the way it appends to `category` and `subcat` the entries
// items use and the lists lack, and trims trailing blanks and line breaks off the
// user-defined fields. The item table keeps its order and current item.
MemTable verifyCollection(Workspace& ws, const VerifyChecks& checks, const FileProgress& progress = {});

// The result set's layout.
QList<FieldDef> verifyFields();


} // namespace hl::upkeep
