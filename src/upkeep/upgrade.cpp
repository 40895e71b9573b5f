/*
 * Brings tables of older versions up to the current layouts, one numbered step at a time.
 * runupdates() and updates() probe the template tables and run the steps found due, while
 * version8Steps() runs a fixed sequence. Field changes go through alter(), which opens a table
 * exclusively, hands it to a callback and turns an Error into a message, so that one refused table
 * does not stop the others. New field definitions come from the current layout, and rows are
 * checked before a retype. Since tables are opened exclusively, a probed table has to be closed
 * again before its step starts.
 */
#include "upkeep/upgrade.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include "platform/core/error.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "platform/core/files.h"
#include "tables/names.h"

namespace hl::upkeep {

namespace {


QString templateFolder(const UpgradeContext& c) { return c.datafolder + QStringLiteral("default/"); }
QString sharedFolder(const UpgradeContext& c) { return c.datafolder + QStringLiteral("sharedfiles/"); }
QString tablePath(const QString& folder, const QString& table) { return QDir(folder).filePath(table + QStringLiteral(".dbf")); }

// A noteScale of 0.5 turns a 2000 ms note into 1000 ms, and 0 gives 0 ms.
void note(UpgradeContext& c, const QString& text, int ms) { c.ui.note(text, int(std::lround(ms * c.noteScale))); }

// The field as the current layout of the table has it (the type each step brings in).
FieldDef finalField(const QString& table, const QString& field) {
    const FieldDef* f = layout(table).field(field);
    // Inside an alter() callback this Error becomes the refusal of one table. Thrown outside,
    // where upto912() and upto923() fetch their target type, it ends the whole step.
    if (!f) throw Error(QStringLiteral("The table %1 has no field %2 in its layout.").arg(table, field));
    return *f;
}

bool numericType(char t) {
    return t == ftype::Numeric || t == ftype::Float || t == ftype::Integer || t == ftype::Double || t == ftype::Currency;
}

// Opens one table for exclusive use and lets `work` change it (it answers what it did,
// empty for nothing). What a step changed is written nowhere: its status notes say all.
// A missing table file is passed over; a table that cannot be opened or whose change is
// refused is told, logged as an error and left as it was.
void alter(UpgradeContext& c, const QString& step, const QString& folder, const QString& table,
           const std::function<QStringList(WorkArea&)>& work) {
    const QString path = tablePath(folder, table);
    if (!QFileInfo(path).isFile()) return;
    try {
        auto t = WorkArea::open(path, OpenMode::Exclusive, table);
        // The callback's answer is dropped here. An Error from it skips the flush and lands in the
        // handler below.
        work(*t);
        t->flush();
    } catch (const Error& e) {
        const QString text = QStringLiteral("The table %1 was not upgraded to %2 and is kept as it was: %3")
                                 .arg(QDir::toNativeSeparators(path), step, e.message());
        if (c.log) c.log(text);
        c.ui.message(text, QStringLiteral("Upgrade to Heirloft ") + step, Icon::Warning);
    }
}

QStringList addMissing(WorkArea& t, const QString& table, const QStringList& fields, const Value& fill = {}) {
    QStringList added;
    for (const QString& f : fields) {
        // A field already there is left alone with its values, which lets a step run twice; the
        // fill value is for newly added fields only.
        if (t.field(f)) continue;
        t.addField(finalField(table, f), fill);
        added << QStringLiteral("added ") + f;
    }
    return added;
}

// Adds `fields` where they are missing to `table` in each of `folders`.
void addFields(UpgradeContext& c, const QString& step, const QStringList& folders, const QString& table,
               const QStringList& fields, const Value& fill = {}) {
    for (const QString& folder : folders)
        alter(c, step, folder, table, [&](WorkArea& t) { return addMissing(t, table, fields, fill); });
}

// The status notes around a step; the older steps said "Update", the later "Upgrade".
void starting(UpgradeContext& c, const QString& step) { note(c, QStringLiteral("Starting Upgrade to Version ") + step, 2000); }
void finished(UpgradeContext& c, const char* word, const QString& step, int ms) {
    note(c, QString::fromLatin1(word) + QStringLiteral(" to Heirloft ") + step + QStringLiteral(" complete....."), ms);
}

// A step that only adds fields to one table: its notes around the additions.
void addingStep(UpgradeContext& c, const char* endWord, const QString& step, int endMs, const QStringList& folders,
                const QString& table, const QStringList& fields, const Value& fill = {}) {
    starting(c, step);
    addFields(c, step, folders, table, fields, fill);
    finished(c, endWord, step, endMs);
}

// Whether a value read as a number is kept whole by a whole-number field of `width` digits.
bool keptWhole(const Value& v, int width) {
    double d = 0;
    switch (v.kind()) {
    case Value::Kind::Null: return true;
    case Value::Kind::Text: {
        const QString s = v.toText().trimmed();
        // Blank text has no value to lose, so it counts as kept; text that is no number, such as
        // 12A, is refused.
        if (s.isEmpty()) return true;
        bool ok = false;
        d = s.toDouble(&ok);
        if (!ok) return false;
        break;
    }
    case Value::Kind::Logical: case Value::Kind::Date: case Value::Kind::DateTime: return false;
    default: d = v.toDouble();
    }
    // The minus sign takes up one of the digits: width 6 accepts -99999 to 999999 and refuses
    // -100000, 1000000 and 12.5.
    const double limit = std::pow(10.0, width);
    return d == std::floor(d) && d < limit && d > -limit / 10;
}

// Retypes `field` to `to` unless some row (deleted ones too) would lose its value.
void retypeKeeping(WorkArea& t, const QString& field, const FieldDef& to, bool textMayBeZero) {
    // The field must exist here; the callers have looked it up before.
    const int i = int(t.fields().indexOf(*t.field(field)));
    // All rows are tested before retypeField() runs, so a refusal comes while the field still has
    // its old type. With a width of 6, a single row holding 1234567 is enough to refuse the table.
    for (qint64 r = 1; r <= t.recCount(); ++r) {
        Value v = t.valueAt(r, i);
        if (textMayBeZero && v.kind() == Value::Kind::Text) {
            // A text that holds no number becomes 0 (its text is kept elsewhere); only
            // numbers too large for the field are lost.
            bool ok = false;
            const double d = v.toText().trimmed().toDouble(&ok);
            if (!ok) continue;
            v = Value(d);
        }
        if (!keptWhole(v, to.width))
            throw Error(QStringLiteral("the %1 of row %2 (%3) does not fit a number of %4 digits")
                            .arg(field)
                            .arg(r)
                            .arg(v.toText().trimmed())
                            .arg(to.width));
    }
    t.retypeField(field, to);
}

QStringList collectionsWith(const UpgradeContext& c, bool inTagOrder) { return listedCollectionFolders(c.datafolder, inTagOrder); }

// Template folder, then every listed collection.
QStringList templateAndCollections(const UpgradeContext& c, bool inTagOrder = false) {
    return QStringList{templateFolder(c)} + collectionsWith(c, inTagOrder);
}
QStringList templateSharedAndCollections(const UpgradeContext& c) {
    return QStringList{templateFolder(c), sharedFolder(c)} + collectionsWith(c, false);
}
QStringList templateAndShared(const UpgradeContext& c) { return {templateFolder(c), sharedFolder(c)}; }

// Opens the template table to probe it; false when there is none or it cannot be opened.
bool probe(const UpgradeContext& c, const QString& table, const std::function<bool(const WorkArea&)>& test) {
    const QString path = tablePath(templateFolder(c), table);
    if (!QFileInfo(path).isFile()) return false;
    // The table is closed when t goes out of scope, before the caller starts a step that opens the
    // same file exclusively.
    auto t = WorkArea::open(path, OpenMode::Exclusive, table);
    return test(*t);
}

bool lacks(const WorkArea& t, const char* field) { return !t.field(QString::fromLatin1(field)); }

// The first field whose name begins with `stem` (in capitals), as the structure listing finds it.
const FieldDef* firstFieldStarting(const WorkArea& t, const QString& stem) {
    for (const FieldDef& f : t.fields())
        if (f.name.trimmed().toUpper().startsWith(stem)) return &f;
    return nullptr;
}

// False for a missing field as well as for a numeric one. Once serialno is retyped this turns
// false, which is how the 9.2.3 step sees that a table is done.
bool serialnoIsText(const WorkArea& t) {
    const FieldDef* f = t.field(QStringLiteral("serialno"));
    return f && !numericType(f->type);
}

} // namespace

QStringList listedCollectionFolders(const QString& datafolder, bool inTagOrder) {
    QStringList out;
    // The parts are simply joined, so datafolder must end in a separator; upto917() adds one to
    // the path it passes.
    const QString path = datafolder + QStringLiteral("sharedfiles/") + tables::database + QStringLiteral(".dbf");
    if (!QFileInfo(path).isFile()) return out;
    auto t = WorkArea::open(path, OpenMode::Shared, tables::database);
    QStringList names;
    for (qint64 r = 1; r <= t->recCount(); ++r) {
        t->go(r);
        if (t->field(QStringLiteral("database"))) names << t->trimmed(QStringLiteral("database"));
    }
    // Names compare as Latin-1 bytes, so capitals come before small letters: Zinc sorts before
    // apple. Equal names keep their list order.
    if (inTagOrder) std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.toLatin1() < b.toLatin1();
    });
    for (const QString& n : names) {
        // A name that may not become a path, or whose folder is gone, is passed over.
        const QString folder = findCollectionFolder(datafolder, n);
        // Two rows that lead to the same folder give it once, at the place of the first, so no
        // step visits a collection twice.
        if (!folder.isEmpty() && !out.contains(folder)) out << folder;
    }
    return out;
}

void upto903(UpgradeContext& c) {
    for (const QString& folder : templateAndCollections(c, true))
        alter(c, QStringLiteral("9.0.3"), folder, tables::items, [](WorkArea& t) -> QStringList {
            const FieldDef* id = t.field(QStringLiteral("id"));
            // Only a character id narrower than 20 is touched, so a repeated run changes nothing:
            // width 12 becomes 20, while 20 or 25 stays.
            if (!id || id->type != ftype::Char || id->width >= 20) return {};
            t.widenField(QStringLiteral("id"), 20);
            return {QStringLiteral("widened id")};
        });
    finished(c, "Update", QStringLiteral("9.0.3"), 3000);
}

// Runs upto903() when the template's id is narrower than 20. On the way it writes the structure of
// the template's items table into colstruct in the shared folder, one row per field.
void upto903needed(UpgradeContext& c) {
    const QString path = tablePath(templateFolder(c), tables::items);
    if (!QFileInfo(path).isFile()) return;
    // Stays 0 when no field begins with ID, and 0 counts as too narrow below; upto903() then finds
    // out for itself whether a table has an id to widen.
    int width = 0;
    {
        // The enclosing block closes this table before upto903() is called, which opens the same
        // template file exclusively.
        auto items = WorkArea::open(path, OpenMode::Exclusive, tables::items);
        const QString listing = tablePath(sharedFolder(c), QStringLiteral("colstruct"));
        // The listing goes together with its memo and index files, so that create() begins from
        // nothing and no rows of an earlier listing remain.
        for (const QString& ext : {QStringLiteral(".dbf"), QStringLiteral(".fpt"), QStringLiteral(".cdx")})
            QFile::remove(QDir(sharedFolder(c)).filePath(QStringLiteral("colstruct") + ext));
        WorkArea::create(listing, layout(QStringLiteral("colstruct")));
        auto list = WorkArea::open(listing, OpenMode::Exclusive, QStringLiteral("colstruct"));
        for (const FieldDef& f : items->fields()) {
            list->appendBlank();
            list->put(QStringLiteral("field_name"), Value(f.name.toUpper()));
            list->put(QStringLiteral("field_type"), Value(QString(QLatin1Char(f.type))));
            list->put(QStringLiteral("field_len"), Value(qint64(f.width)));
            list->put(QStringLiteral("field_dec"), Value(qint64(f.dec)));
        }
        list->flush();
        if (const FieldDef* id = firstFieldStarting(*items, QStringLiteral("ID"))) width = id->width;
    }
    if (width < 20) upto903(c);
}

// Both fields start as true where they are added; a table that has one of them already keeps its
// values.
void upto904(UpgradeContext& c) {
    addingStep(c, "Update", QStringLiteral("9.0.4"), 3000, templateSharedAndCollections(c), tables::config,
               {QStringLiteral("sellprice"), QStringLiteral("costprice")}, Value(true));
}

// Visits the template and shared folders only, no collection folder. A newly added lastdb starts
// as Sample.
void upto905(UpgradeContext& c) {
    addingStep(c, "Update", QStringLiteral("9.0.5"), 3000, templateAndShared(c), tables::company, {QStringLiteral("lastdb")},
               Value(QStringLiteral("Sample")));
}

void upto906(UpgradeContext& c) {
    const QString step = QStringLiteral("9.0.6");
    starting(c, step);
    // Both tables of a folder are done before the next folder starts, and a refusal of items does
    // not keep sold from being changed.
    for (const QString& folder : templateAndCollections(c)) {
        addFields(c, step, {folder}, tables::items, {QStringLiteral("bprem")});
        addFields(c, step, {folder}, tables::sold, {QStringLiteral("shipping"), QStringLiteral("bprem")});
    }
    finished(c, "Update", step, 3000);
}

void upto908(UpgradeContext& c) {
    starting(c, QStringLiteral("9.0.8"));
    // These two lists are created from their layouts only where the file is absent; an existing
    // one is not opened. A failed creation is told to the user and the loop goes on with the next
    // list.
    for (const QString& table : {QStringLiteral("sellers"), QStringLiteral("suppliers")}) {
        const QString path = tablePath(sharedFolder(c), table);
        if (QFileInfo::exists(path)) continue;
        try {
            WorkArea::create(path, layout(table));
        } catch (const Error& e) {
            c.ui.message(e.message(), QStringLiteral("Upgrade to Heirloft 9.0.8"), Icon::Warning);
        }
    }
    const QStringList fields{QStringLiteral("sprem"), QStringLiteral("spremperc")};
    for (const QString& folder : templateAndCollections(c))
        for (const QString& table : {tables::items, tables::sold}) addFields(c, QStringLiteral("9.0.8"), {folder}, table, fields);
    finished(c, "Upgrade", QStringLiteral("9.0.8"), 3000);
}

void upto911(UpgradeContext& c) {
    const QString step = QStringLiteral("9.1.1");
    starting(c, step);
    addFields(c, step, templateAndShared(c), tables::company, {QStringLiteral("multi")});
    addFields(c, step, templateAndCollections(c), tables::config, {QStringLiteral("value")});
    finished(c, "Upgrade", step, 3000);
}

void upto912(UpgradeContext& c) {
    starting(c, QStringLiteral("9.1.2"));
    const FieldDef to = finalField(tables::items, QStringLiteral("barcode"));
    for (const QString& folder : templateAndCollections(c))
        alter(c, QStringLiteral("9.1.2"), folder, tables::items, [&](WorkArea& t) -> QStringList {
            // Three cases: a missing barcode is added, one that matches the layout in type, width
            // and decimals is left, and any other is retyped. The false passed to retypeKeeping()
            // means that a text such as 12A refuses the whole table instead of becoming 0.
            const FieldDef* f = t.field(QStringLiteral("barcode"));
            if (!f) return addMissing(t, tables::items, {QStringLiteral("barcode")});
            if (f->type == to.type && f->width == to.width && f->dec == to.dec) return {};
            retypeKeeping(t, QStringLiteral("barcode"), to, false);
            return {QStringLiteral("retyped barcode")};
        });
    finished(c, "Upgrade", QStringLiteral("9.1.2"), 3000);
}

void upto914(UpgradeContext& c) {
    addingStep(c, "Upgrade", QStringLiteral("9.1.4"), 3000, templateAndCollections(c), tables::sold, {QStringLiteral("saledate")});
}

void upto923(UpgradeContext& c) {
    // The template speaks for all collections: when its serialno is numeric already, or its sold
    // table is missing, no other table is looked at.
    if (!probe(c, tables::sold, serialnoIsText)) return;
    starting(c, QStringLiteral("9.2.3"));
    const FieldDef to = finalField(tables::sold, QStringLiteral("serialno"));
    alter(c, QStringLiteral("9.2.3"), templateFolder(c), tables::sold, [&](WorkArea& t) -> QStringList {
        if (!serialnoIsText(t)) return {};
        retypeKeeping(t, QStringLiteral("serialno"), to, true);
        return {QStringLiteral("retyped serialno")};
    });
    addFields(c, QStringLiteral("9.2.3"), templateAndShared(c), tables::company, {QStringLiteral("itemftop")});
    // In a collection the old texts go into stemp before the retype, because a text that is no
    // number ends as 0: A-17 leaves stemp A-17 and serialno 0, while 42 gives stemp 42 and
    // serialno 42.
    for (const QString& folder : collectionsWith(c, false))
        alter(c, QStringLiteral("9.2.3"), folder, tables::sold, [&](WorkArea& t) -> QStringList {
            if (!serialnoIsText(t)) return {};
            const FieldDef stemp = finalField(tables::sold, QStringLiteral("stemp"));
            const int from = int(t.fields().indexOf(*t.field(QStringLiteral("serialno"))));
            // Checked before anything changes: a serial number that does not fit is refused whole.
            for (qint64 r = 1; r <= t.recCount(); ++r)
                if (t.valueAt(r, from).toText().trimmed().size() > stemp.width)
                    throw Error(QStringLiteral("the serial number of row %1 is longer than %2 characters").arg(r).arg(stemp.width));
            QStringList did = addMissing(t, tables::sold, {QStringLiteral("stemp")});
            // Looked up again, since adding stemp may have changed the field list and the position
            // found earlier need not hold.
            const int serial = int(t.fields().indexOf(*t.field(QStringLiteral("serialno"))));
            QList<QString> texts;
            for (qint64 r = 1; r <= t.recCount(); ++r) texts << t.valueAt(r, serial).toText().trimmed();
            // Record numbers start at 1 and the list at 0, hence r - 1. Every row is written, so a
            // stemp that was there before is overwritten.
            for (qint64 r = 1; r <= t.recCount(); ++r) t.putAt(r, QStringLiteral("stemp"), Value(texts[int(r - 1)]));
            retypeKeeping(t, QStringLiteral("serialno"), to, true);
            return did << QStringLiteral("retyped serialno (old texts kept in stemp)");
        });
    finished(c, "Upgrade", QStringLiteral("9.2.3"), 2000);
}

void upto927(UpgradeContext& c) {
    addingStep(c, "Upgrade", QStringLiteral("9.2.7"), 2000, templateSharedAndCollections(c), tables::config,
               {QStringLiteral("clstsearch")});
}

void upto930(UpgradeContext& c) {
    starting(c, QStringLiteral("9.3.0"));
    for (const QString& folder : templateAndShared(c))
        alter(c, QStringLiteral("9.3.0"), folder, tables::company, [](WorkArea& t) -> QStringList {
            // wstate stands for the whole group: with it present nothing is touched. Without it
            // the other fields are still tested one by one, so a wtop already there keeps its
            // value.
            if (t.field(QStringLiteral("wstate"))) return {};
            // The window fields start as a new installation's do (the window maximised, and
            // 1022 x 651 at the top when it is made normal), not as zeros.
            static const std::pair<const char*, int> starts[] = {{"wstate", 2}, {"wtop", 1}, {"wwidth", 1022}, {"wheight", 651}};
            QStringList did;
            for (const auto& [field, start] : starts)
                did << addMissing(t, tables::company, {QString::fromLatin1(field)}, Value(qint64(start)));
            did << addMissing(t, tables::company, {QStringLiteral("wleft")});
            // Only the first row gets a written 0, and only when there is one; a company table
            // without rows stays empty.
            if (t.recCount() >= 1) t.putAt(1, QStringLiteral("wleft"), Value(qint64(0)));
            return did;
        });
    finished(c, "Upgrade", QStringLiteral("9.3.0"), 2000);
}

void version8Steps(UpgradeContext& c) {
    upto903(c);
    // After upto903() this normally finds width 20 in the template and just writes the structure
    // listing; if the template could not be widened, it tries once more.
    upto903needed(c);
    upto904(c);
    upto905(c);
    upto906(c);
    upto908(c);
    upto911(c);
    upto912(c);
}

namespace {
// Each probe comes right before the step it decides, so it sees what earlier steps did to the same
// table: sold is probed for serialno after saledate may have been added.
void probesUpTo927(UpgradeContext& c, bool withItemProbe) {
    if (probe(c, tables::config, [](const WorkArea& t) { return lacks(t, "value"); })) upto911(c);
    if (!withItemProbe) return;
    if (probe(c, tables::items, [](const WorkArea& t) {
            const FieldDef* f = firstFieldStarting(t, QStringLiteral("BARCODE"));
            // The width alone decides, whatever the type: a barcode of 7 or more makes the step
            // due, one of 6 or less does not.
            return f && f->width > 6;
        }))
        upto912(c);
    if (probe(c, tables::sold, [](const WorkArea& t) { return lacks(t, "saledate"); })) upto914(c);
    if (probe(c, tables::sold, serialnoIsText)) upto923(c);
    if (probe(c, tables::config, [](const WorkArea& t) { return lacks(t, "clstsearch"); })) upto927(c);
}
} // namespace

void runupdates(UpgradeContext& c) {
    // The items file needs no test here: a probe of a missing table answers false and the later
    // probes still run.
    probesUpTo927(c, true);
    if (probe(c, tables::company, [](const WorkArea& t) { return lacks(t, "wstate"); })) upto930(c);
}

void updates(UpgradeContext& c) {
    // Without a template items table this driver stops after the 9.1.1 probe, so sold and
    // clstsearch are not probed either.
    probesUpTo927(c, QFileInfo(tablePath(templateFolder(c), tables::items)).isFile());
}

void upto809(UpgradeContext& c, const QString& programFolder) {
    // These folders lie below the program folder, not in c.datafolder; the context serves only for
    // telling and logging a refusal. A table missing from either folder is passed over by alter().
    for (const QString& folder : {QDir(programFolder).filePath(QStringLiteral("default")), QDir(programFolder).filePath(QStringLiteral("data"))})
        alter(c, QStringLiteral("8.0.9"), folder, QStringLiteral("database"), [](WorkArea& t) -> QStringList {
            const FieldDef* f = t.field(QStringLiteral("database"));
            if (!f || f->type != ftype::Char || f->width >= 30) return {};
            t.widenField(QStringLiteral("database"), 30);
            return {QStringLiteral("widened database")};
        });
}

void upto917(UpgradeContext& c, const QString& oldDataFolder, const QString& newDataFolder) {
    const QDir from(oldDataFolder), to(newDataFolder);
    makeFolder(newDataFolder);
    // Only listed collections are copied; a folder the list does not name stays behind in the old
    // data folder.
    for (const QString& folder : listedCollectionFolders(withTrailingSeparator(from.absolutePath()))) {
        const QString name = QDir(folder).dirName();
        // A folder of that name counts as finished, because a copy gets its name only when whole.
        // A repeated run therefore copies just the collections still missing.
        if (QFileInfo(to.filePath(name)).exists()) continue;
        note(c, QStringLiteral("Updating ") + name + QStringLiteral(" Collection........"), 500);
        // Whole or not at all: a move cut short is made again at the next start.
        buildFolderWhole(to.absolutePath(), name, [&folder](const QString& building) { copyFlat(folder, building); });
    }
    // Either folder may be absent from the old data. Unlike the collections, they are copied again
    // on a repeated run.
    for (const QString& sub : {QStringLiteral("sharedfiles"), QStringLiteral("default")})
        if (from.exists(sub)) copyFlat(from.filePath(sub), to.filePath(sub));
    QDir().mkpath(to.filePath(QStringLiteral("export")));
    QDir parent(from.absolutePath());
    parent.cdUp();
    // The rename comes last, so an Error from a copy above leaves the old folder under its own
    // name, ready for another run. When vintariold exists already, no rename is tried.
    const QString moved = parent.filePath(QStringLiteral("vintariold"));
    if (!QFileInfo::exists(moved) && !QDir().rename(from.absolutePath(), moved))
        throw Error(QStringLiteral("The folder %1 could not be renamed to %2.")
                        .arg(QDir::toNativeSeparators(from.absolutePath()), QDir::toNativeSeparators(moved)));
    c.ui.message(QStringLiteral("Your collections are now stored in a folder named Heirloft Software Inc inside the Documents "
                                "or My Documents folder.  If you have automatic backup, be sure to add this folder to your "
                                "backup."),
                 QStringLiteral("Upgrade to 9.1.7 Complete"));
}

} // namespace hl::upkeep
