/*
 * Fills lookup lists from a single walk over the item table. completeLists first loads the names
 * each list already holds into a KnownNames, then offers it every shown item, and flushes the
 * lists once the walk is over. The programs differ in the item fields and lists they pass, and a
 * table of names hands them to the caller as functions.
 */
#include "exports/listcompletion.h"
#include <QSet>
#include "exports/rowwalk.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl::exports {

namespace {

// An item field and the list it is looked up in.
struct ListLink {
    QString itemField;
    QString list;
    QString nameField;
};

QString matchKey(const QString& value) { return trimBlanks(value).toUpper(); }

// A list with the names it holds, as match keys.
class KnownNames {
public:
    // Reads the list once up front, so that each item later costs a set lookup and not a search
    // through the table.
    KnownNames(Workspace& ws, const ListLink& link) : m_link(link), m_list(ws[link.list]) {
        const int field = m_list.fieldIndex(link.nameField);
        for (qint64 rec : m_list.query([](const WorkArea&) { return true; }))
            m_keys.insert(matchKey(m_list.valueAt(rec, field).toText()));
    }
    void completeFrom(const WorkArea& item) {
        const QString value = trimBlanks(item.text(m_link.itemField));
        if (value.isEmpty()) return;
        const QString key = value.toUpper();
        if (m_keys.contains(key)) return;
        m_list.appendBlank();
        m_list.put(m_link.nameField, value);
        // The key joins the set at once: after an item with "Glass" has added its entry, a later "
        // glass" finds GLASS and adds nothing.
        m_keys.insert(key);
    }
    WorkArea& list() { return m_list; }

private:
    ListLink m_link;
    WorkArea& m_list;
    QSet<QString> m_keys;
};

void completeLists(Workspace& ws, const QList<ListLink>& links) {
    WorkArea& items = ws[tables::items];
    std::vector<KnownNames> lists;
    for (const ListLink& l : links) lists.emplace_back(ws, l);
    // This order decides which spelling is kept: with "Glass" on an earlier ID and "GLASS" on a
    // later one, the list gets "Glass".
    items.setOrder(QStringLiteral("id"));
    walkShownRows(items, [&] {
        for (KnownNames& k : lists) k.completeFrom(items);
    });
    for (KnownNames& k : lists) k.list().flush();
}

} // namespace

void completeCategoryLists(Workspace& ws) {
    completeLists(ws, {{QStringLiteral("category"), tables::category, QStringLiteral("category")},
                       {QStringLiteral("scategory"), tables::subcat, QStringLiteral("scategory")}});
    ws[tables::category].goTop();
    ws[tables::subcat].goTop();
}

void completePatternList(Workspace& ws) {
    completeLists(ws, {{QStringLiteral("pattern"), tables::pattern, QStringLiteral("pattern")}});
}

void completeLocationList(Workspace& ws) {
    completeLists(ws, {{QStringLiteral("location"), tables::location, QStringLiteral("loc_name")}});
}

void completeManufacturerList(Workspace& ws) {
    completeLists(ws, {{QStringLiteral("manuf"), tables::manuf, QStringLiteral("manufactur")}});
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const QList<NamedProgram>& listCompletionPrograms() {
    static const QList<NamedProgram> programs{
        {QStringLiteral("verifycatbeforereport"), &completeCategoryLists},
        {QStringLiteral("verifypatbeforereport"), &completePatternList},
        {QStringLiteral("verifylocbeforereport"), &completeLocationList},
        {QStringLiteral("verifymanbeforereport"), &completeManufacturerList},
    };
    return programs;
}

} // namespace hl::exports
