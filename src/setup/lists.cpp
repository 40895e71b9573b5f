/*
 * Describes the eight lookup lists as data and edits whichever one a page asks for. A page finds
 * its ListSpec by page name, listTexts turns that into captions, and a ListEditor works on the
 * table the spec names. Rows are passed around by record number: rows() hands them out, and cell,
 * setCell and remove take them back. In shared use m_held keeps the number of one locked new row
 * from addNew until save or release.
 */
#include "setup/lists.h"
#include "platform/core/error.h"
#include "platform/core/text.h"
#include "platform/forms/rowlocks.h"
#include "platform/table/workspace.h"
#include "tables/captions.h"

namespace hl::setup {

// Each entry is filled by position, so its values must follow the member order of ListSpec and
// ListColumn. The list is built once, which lets listSpec hand out references into it.
const QList<ListSpec>& listSpecs() {
    static const QList<ListSpec> s{
        {"pgcategory", "pgDropDown", "Categories", "category", "category", "category", 5100, "Category",
         {{"category", "Item Category", "Item ", ""}, {"desc", "Item Category Description", "Item ", " Description"}}},
        {"pgSubCat", "pgDropDown", "SubCategories", "subcat", "scategory", "subcat", 5500, "SubCategory",
         {{"scategory", "Item Subcategory", "Item ", ""}, {"desc", "SubCategory Description", "Item ", " Description"}}},
        {"pgPattern", "pgDropDown", "Patterns", "pattern", "pattern", "pattern", 5400, "Pattern",
         {{"pattern", "Item Patterns", "Item ", ""}, {"desc", "Pattern Description", "", ""}}},
        {"pgManuf", "pgDropDown", "Manufacturers", "manuf", "manufactur", "manufactur", 5300, "Manufacturer",
         {{"manufactur", "Item Manufacturers", "Item ", ""},
          {"desc", "Item Manufacturers Description", "Item ", " Description"}}},
        {"pgLocations", "pgDropDown", "Locations", "location", "loc_name", "location", 5200, "Location",
         {{"loc_name", "Item Location", "Item ", ""}, {"loc_desc", "Item Location Description", "Item ", " Description"}}},
        {"pgExpCat", "pgExpense", "Expense Categories", "expcat", "categoryid", "", 0, "Expense Category",
         {{"categoryid", "Expense Category Name", "", ""}, {"desc", "Expense Category Desc.", "", ""}}},
        {"pgExpType", "pgExpense", "Expense Types", "exptype", "expenstype", "", 0, "Expense Type",
         {{"expenstype", "Expense Type", "", ""}, {"desc", "Expense Type Desc.", "", ""}}},
        {"pgTaxCodes", "", "Sales Tax Codes", "taxcodes", "taxcode", "", 0, "Tax Code",
         {{"taxcode", "Taxcode", "", ""}, {"rate", "Rate", "", ""}, {"desc", "Tax Code Description", "", ""}}},
    };
    return s;
}

const ListSpec& listSpec(const QString& page) {
    for (const ListSpec& s : listSpecs())
        if (s.page == page) return s;
    throw Error(QStringLiteral("There is no list page %1.").arg(page));
}

// With the caption "Genre" set for the categories, the buttons read "Add New Genre" and "Delete
// Genre" and the headers "Item Genre" and "Item Genre Description". On the patterns page the
// second header has no prefix and stays "Pattern Description".
ListTexts listTexts(const ListSpec& spec, Workspace& ws) {
    const QString caption = spec.captionField.isEmpty() ? QString() : captions::caption(ws, spec.captionField, QString());
    const bool set = !caption.isEmpty();
    ListTexts t;
    t.tab = set ? caption : spec.tabCaption;
    const QString word = set ? caption : spec.noun;
    t.addNew = QStringLiteral("Add New ") + word;
    t.remove = QStringLiteral("Delete ") + word;
    for (const ListColumn& c : spec.columns)
        t.headers << (set && !c.captionPrefix.isEmpty() ? c.captionPrefix + caption + c.captionSuffix : c.header);
    return t;
}

WorkArea& ListEditor::table() const { return m_ws[m_spec.table]; }

QList<qint64> ListEditor::rows() const {
    WorkArea& t = table();
    return t.query([](const WorkArea&) { return true; }, t.order());
}

qint64 ListEditor::addNew() {
    m_ws.select(m_spec.table);
    // m_held has room for one number, so a row still held from an earlier Add New must be unlocked
    // before its number is overwritten.
    release();
    WorkArea& t = table();
    // Held for this desktop until Save: another desktop never types into an entry being made.
    rowlocks::appendHeld(t);
    if (t.mode() == OpenMode::Shared) m_held = t.recno();
    return t.recno();
}

void ListEditor::save() {
    m_ws.select(m_spec.table);
    table().flush();
    // Unlocked only after the flush, so the row is written before another desktop can take its
    // lock.
    release();
    table().goTop();
}

void ListEditor::release() {
    if (!m_held) return;
    // The lookup can find no table; the number is then simply forgotten.
    if (WorkArea* t = m_ws.find(m_spec.table)) t->unlockRecord(m_held);
    m_held = 0;
}

bool ListEditor::remove(qint64 recno) {
    WorkArea& t = table();
    // A number no longer among the list's rows marks nothing, yet the table still goes to its
    // first row.
    const bool any = recno > 0 && rows().contains(recno);
    if (any) {
        t.go(recno);
        t.markDeleted();
        t.flush();
    }
    t.goTop();
    return any;
}

void ListEditor::setCell(qint64 recno, int column, const QString& text) {
    WorkArea& t = table();
    const QString field = m_spec.columns.value(column).field;
    const FieldDef* f = t.field(field);
    if (!f) throw Error(QStringLiteral("The %1 table has no field %2.").arg(m_spec.table, field));
    // The grid may be older than the file, so this is asked before anything is written.
    if (t.mode() == OpenMode::Shared && rowlocks::deletedInFile(t, recno))
        throw Error(QStringLiteral("This entry was deleted by another user since it was shown."));
    if (f->type == ftype::Char) {
        t.putAt(recno, field, Value(text));
        return;
    }
    bool ok = false;
    const QString n = text.trimmed();
    // Blank text counts as zero, "12.5" is stored as 12.5, and "abc" or "1,5" is refused with the
    // old value left in place.
    const double d = n.isEmpty() ? 0.0 : n.toDouble(&ok);
    if (!n.isEmpty() && !ok) throw Error(QStringLiteral("Please enter a number for the %1.").arg(field));
    t.putAt(recno, field, Value(d));
}

QString ListEditor::cell(qint64 recno, int column) const {
    WorkArea& t = table();
    const QString field = m_spec.columns.value(column).field;
    const int i = t.fieldIndex(field);
    if (i < 0) return {};
    const Value v = t.valueAt(recno, i);
    const FieldDef* f = t.field(field);
    // The field's own decimals are shown: with two of them, 7.5 reads "7.50".
    if (f && f->type == ftype::Numeric) return QString::number(v.toDouble(), 'f', f->dec);
    return text::rtrim(v.toText());
}

} // namespace hl::setup

namespace hl::setup {

// setCell does not ask this itself and reads text for any field other than Char as a number, so
// callers check here first.
bool ListEditor::editable(int column) const {
    const FieldDef* f = table().field(m_spec.columns.value(column).field);
    return f && (f->type == ftype::Char || f->type == ftype::Numeric);
}

int ListEditor::width(int column) const {
    const FieldDef* f = table().field(m_spec.columns.value(column).field);
    return f && f->type == ftype::Char ? f->width : 0;
}

} // namespace hl::setup
