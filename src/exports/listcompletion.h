#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace hl {
class Workspace;
}

namespace hl::exports {

// The programs that complete the lookup lists from the items before reports: every value
// that an item shown by the item table carries (walked in item-ID order) and its list
// lacks is appended to the list, spelled as the first item carries it, trimmed; the match
// ignores case and the blanks around the values, and entries marked deleted do not count.
// Each works on the open collection's tables, shows nothing and leaves the item table in
// item-ID order after its last item.

// `verifycatbeforereport`: categories, then subcategories; then both lists on their first entries.
void completeCategoryLists(Workspace& ws);
// `verifypatbeforereport`: patterns.
void completePatternList(Workspace& ws);
// `verifylocbeforereport`: locations (the list all collections share).
void completeLocationList(Workspace& ws);
// `verifymanbeforereport`: manufacturers.
void completeManufacturerList(Workspace& ws);

// The four by the names the command window runs them under.
struct NamedProgram {
    QString name;
    std::function<void(Workspace&)> run;
};
const QList<NamedProgram>& listCompletionPrograms();

} // namespace hl::exports
