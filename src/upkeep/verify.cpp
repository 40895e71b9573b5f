/*
 * Checks the items of an open collection and answers the findings as a table in memory, one row
 * per problem. It also repairs during the walk: category and subcategory names missing from their
 * lists are appended, and trailing blank lines are cut from the userdef fields. Two sets of names,
 * filled before the walk and extended with each addition, tell what the lists hold.
 */
#include "upkeep/verify.h"
#include <QFileInfo>
#include <QSet>
#include "platform/core/text.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl::upkeep {

namespace {

// The names a lookup list holds (trimmed, in capitals), deleted rows excepted.
QSet<QString> listNames(WorkArea& list, const QString& field) {
    QSet<QString> names;
    for (qint64 r : list.query([](const WorkArea&) { return true; }))
        names.insert(list.valueAt(r, list.fields().indexOf(*list.field(field))).toText().trimmed().toUpper());
    return names;
}

// Appends `name` to the list when it lacks it; true when it was appended.
bool addMissing(WorkArea& list, const QString& field, QSet<QString>& names, const QString& name) {
    const QString key = name.trimmed().toUpper();
    // A blank name is never added. The key inserted below prevents doubles: once Coins is
    // appended, a later COINS is found, so only the first item with the name is reported.
    if (key.isEmpty() || names.contains(key)) return false;
    list.appendBlank();
    list.put(field, Value(name.trimmed()));
    names.insert(key);
    return true;
}
} // namespace

QList<FieldDef> verifyFields() {
    return {FieldDef::C(QStringLiteral("id"), 20), FieldDef::C(QStringLiteral("name"), 60),
            FieldDef::C(QStringLiteral("error"), 150)};
}

MemTable verifyCollection(Workspace& ws, const VerifyChecks& checks, const FileProgress& progress) {
    MemTable out(verifyFields());
    WorkArea& items = ws[tables::items];
    WorkArea& categories = ws[tables::category];
    WorkArea& subcategories = ws[tables::subcat];
    QSet<QString> categoryNames = listNames(categories, QStringLiteral("category"));
    QSet<QString> subcategoryNames = listNames(subcategories, QStringLiteral("scategory"));

    // Reads id and name from the current row of items, so it must be called while the walk stands
    // on the item concerned.
    const auto problem = [&](const QString& error) {
        out.appendBlank();
        out.set(QStringLiteral("id"), Value(items.trimmed(QStringLiteral("id"))));
        out.set(QStringLiteral("name"), Value(items.trimmed(QStringLiteral("name"))));
        out.set(QStringLiteral("error"), Value(error));
    };
    QStringList userdefs;
    // Two digits with a leading zero: userdef01 to userdef10.
    for (int i = 1; i <= 10; ++i) userdefs << QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0'));

    // The walk is in ID order; the item screen's order and item come back afterwards, so
    // that the screen does not show an empty item after the check.
    const QString order = items.order();
    // 0 stands for no current item, as record numbers start at 1.
    const qint64 current = items.eof() ? 0 : items.recno();
    items.setOrder(QStringLiteral("id"));
    const int total = int(items.recCount());
    int done = 0;
    for (items.goTop(); !items.eof(); items.skip()) {
        if (checks.images)
            for (int slot = 1; slot <= 8; ++slot) {
                const QString path = items.trimmed(QStringLiteral("image%1").arg(slot));
                // A blank slot is no problem. A relative path is looked up from the working
                // directory.
                if (!path.isEmpty() && !QFileInfo::exists(path))
                    problem(QStringLiteral("Item Image %1 file is not found").arg(slot));
            }
        const QString category = items.trimmed(QStringLiteral("category"));
        if (checks.category && category.isEmpty()) problem(QStringLiteral("No Category Assigned to this Item"));
        if (checks.value && items.money(QStringLiteral("cost")) == Money()) problem(QStringLiteral("Cost is $0.00 for this Item"));
        // Not tied to a check flag: the lists are completed on every run. A blank category adds
        // nothing and is reported only by the check above.
        if (addMissing(categories, QStringLiteral("category"), categoryNames, category))
            problem(QStringLiteral("Category missing-was added"));
        if (addMissing(subcategories, QStringLiteral("scategory"), subcategoryNames, items.trimmed(QStringLiteral("scategory"))))
            problem(QStringLiteral("Subcategory missing-was added"));
        for (const QString& f : userdefs) {
            if (!items.field(f)) continue;
            const QString stored = items.text(f);
            const QString trimmed = text::withoutTrailingBlankLines(stored);
            // Written only when something was cut, so other rows stay untouched.
            if (trimmed != stored) items.put(f, Value(trimmed));
        }
        // With 450 items the calls come at 200 and 400, with none at the end.
        if (progress && (++done % 200 == 0)) progress(done, total);
    }
    items.flush();
    // The order goes back before the position, since goTop() below depends on it.
    items.setOrder(order);
    if (current > 0)
        items.go(current);
    else
        items.goTop();
    categories.flush();
    subcategories.flush();
    return out;
}

} // namespace hl::upkeep
