#include "sales/disposal.h"
#include <QDateTime>
#include <QList>
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/table/fieldvalues.h"
#include "tables/names.h"

namespace hl::sales {

namespace {


// A field of the new sold row, with the caption of the box the value came from.
struct SaleField {
    QString field;
    QString caption;
    Value value;
};

// The sale fields of the new sold row: the item's pending sale and the sale entry values.
QList<SaleField> saleFields(const WorkArea& item, const SaleEntry& s) {
    // Reads the item's current row, so the item must be positioned, and its pending fields not yet
    // cleared, when the list is built.
    auto pending = [&item](const char* f) { return item.value(QLatin1String(f)); };
    return {
        {"qty_sold", "Quantity Sold", pending("qty_sold")},
        {"soldfor", "Sold for Each", pending("soldfor")},
        {"dispdate", "Date Sold", s.saledate},
        {"howdisp", "How Sold", pending("howdisp")},
        {"wheredisp", "Where Sold", pending("wheredisp")},
        {"salecode", "Sales Code", pending("salecode")},
        {"sprem", "Sellers Premium Each", pending("sprem").toMoney().roundedToCents()},
        {"spremperc", "Sellers Premium %", pending("spremperc")},
        {"soldid", "Customer ID", s.custid},
        {"soldcomp", "Company", s.company},
        {"soldname", "Sold To", s.name},
        {"soldaddr", "Address", s.address},
        {"soldaddr1", "Address 2", s.address2},
        {"soldcity", "City", s.city},
        {"soldstate", "State/Provenance", s.state},
        {"soldzip", "Postal Code", s.zip},
        {"tax_collec", "the sales tax Amount", s.taxcollected.roundedToCents()},
        {"disposmemo", "Sale Memo", pending("disposmemo")},
        {"ctaxcode", "Tax Code 1", s.taxcode},
        {"shipping", "Outbound Shipping Amount", s.shipping},
        {"shiptype", "Shipped Via", s.shiptype},
        {"tracking", "Tracking #", s.tracking},
    };
}

// The item's pending sale fields that the posting clears; the last three wait for Record
// Sale, after the prompt.
const QStringList kPendingCleared = {"soldid",  "soldcomp", "soldname", "soldaddr", "soldaddr1", "soldcity",
                                     "soldzip", "soldstate", "howdisp", "wheredisp", "salecode",  "dispdate",
                                     "soldfor", "qty_sold",  "disposmemo"};
const QStringList kPendingKept = {"sprem", "spremperc", "tax_collec"};

// An empty result means the field exists; otherwise the text is ready to show to the user.
QString missingField(const WorkArea& t, const QString& name) {
    return t.field(name) ? QString()
                         : QStringLiteral("The sale was not recorded: the table %1 has no field %2.").arg(t.alias(), name);
}

// Why the sold row would refuse a value (already in its field's form), in the sale's words,
// or empty when it fits. `caption` names the value for the user. Refusals the sale has no
// words for are left to the write, which words them itself.
QString refusal(const FieldDef& def, const Value& v, const QString& caption) {
    using R = FieldRefusal::Reason;
    const FieldRefusal why = fieldRefusal(def, v);
    switch (why.reason) {
    case R::Uncodable:
        return QStringLiteral("The sale was not recorded: %1 holds the character \"%2\", which the tables cannot store.")
            .arg(caption, v.toText().mid(why.position, 1));
    case R::TooLong:
        return QStringLiteral("The sale was not recorded: %1 holds %2 characters, more than the %3 that the "
                              "sold-items table keeps.")
            .arg(caption)
            .arg(why.length)
            .arg(def.width);
    case R::OutOfRange:
        if (isNumberField(def) || def.type == ftype::Integer)
            return QStringLiteral("The sale was not recorded: %1 (%2) is too large for its field.").arg(caption, v.toText());
        return {};
    default: return {};
    }
}

} // namespace

void clearSaleEntry(SaleEntry& sale) {
    // The date and its lock are set aside before the reset, so the next sale starts with the same
    // date.
    const QDate date = sale.saledate;
    const bool lock = sale.lockdate;
    sale = SaleEntry();
    sale.saledate = date;
    sale.lockdate = lock;
}

void clearPendingSale(WorkArea& vaultix, bool keepPremiumAndTax) {
    QStringList fields = kPendingCleared;
    if (!keepPremiumAndTax) fields += kPendingKept;
    // Works on the current row and dereferences each field definition, so the fields must exist;
    // for a posting, check() has made sure of that.
    for (const QString& f : fields) vaultix.put(f, blankValue(*vaultix.field(f)));
}

// Returns the first reason not to post, or an empty text when there is none. It writes nothing, so
// a refusal leaves both tables as they were.
QString Disposal::check() const {
    const WorkArea& item = m_ws[tables::items];
    const WorkArea& sold = m_ws[tables::sold];

    // Comes first because the code below dereferences the quantity field, and clearPendingSale()
    // relies on the others once the sale is already stored.
    for (const QStringList& names : {kPendingCleared, kPendingKept, QStringList{"quantity"}})
        for (const QString& f : names)
            if (QString why = missingField(item, f); !why.isEmpty()) return why;

    // The same difference that post() stores: 5 in stock with 2 being sold leaves 3.
    const qint64 left = item.value(QStringLiteral("quantity")).toInt() - item.value(QStringLiteral("qty_sold")).toInt();
    if (QString why = refusal(*item.field("quantity"), asFieldValue(*item.field("quantity"), left),
                              QStringLiteral("the quantity left in stock"));
        !why.isEmpty())
        return why;

    // The snapshot of the item row, with its lowered stock, field by field.
    const auto& itemFields = item.fields();
    for (int i = 0; i < itemFields.size(); ++i) {
        const FieldDef* target = sold.field(itemFields[i].name);
        // Item fields without a namesake in the sold table are passed over, whereas a missing sale
        // field further down refuses the sale.
        if (!target) continue;
        // post() lowers the stock before it copies the row, so the copy will hold the quantity
        // left, not the one stored now.
        const Value v = itemFields[i].name.compare(QLatin1String("quantity"), Qt::CaseInsensitive) == 0
                            ? Value(left)
                            : item.value(i);
        if (QString why = refusal(*target, asFieldValue(*target, v), QStringLiteral("the item's ") + itemFields[i].name);
            !why.isEmpty())
            return why;
    }

    for (const SaleField& f : saleFields(item, m_state.sale)) {
        if (QString why = missingField(sold, f.field); !why.isEmpty()) return why;
        const FieldDef& def = *sold.field(f.field);
        if (QString why = refusal(def, asFieldValue(def, f.value), f.caption); !why.isEmpty()) return why;
    }
    // Only its existence is checked, as post() fills it with the current time and not from the
    // entry.
    if (QString why = missingField(sold, QStringLiteral("saledate")); !why.isEmpty()) return why;
    return {};
}

bool Disposal::run() {
    WorkArea& item = m_ws[tables::items];
    if (!hasCurrentRow(item)) return false;

    const qint64 rec = item.recno();
    // In multi-user mode the stock is read and lowered under the item's record lock, so two
    // desktops selling from one stock both count. The sell tab may hold it since Start Sale.
    const bool shared = item.mode() == OpenMode::Shared;
    // True only when this call has to take the lock itself. A lock held since Start Sale is
    // neither taken again nor released here.
    const bool lockedHere = shared && !item.isRecordLocked(rec);
    if (lockedHere && !item.lockRecord(rec, kLockAttempts)) {
        m_ui.message(QStringLiteral("Item is being edited by another user try later...."),
                     QStringLiteral("Object in Edit Mode"), Icon::Warning);
        return false;
    }
    // Releases the lock on every way out, including a refusal and an exception from post().
    struct Unlock {
        WorkArea& t;
        qint64 rec;
        bool on;
        ~Unlock() {
            if (on) t.unlockRecord(rec);
        }
    } unlock{item, rec, lockedHere};

    // Must follow the locking. If two desktops each sell 2 from a stock of 5, the second reads 3
    // here and stores 1; with the row it saw earlier it would store 3 and lose the first sale.
    item.go(rec);  // the stored row, as it is under the lock
    if (const QString why = check(); !why.isEmpty()) {
        m_ui.message(why, QStringLiteral("Record Sale"), Icon::Warning);
        return false;
    }
    post();
    return true;
}

void Disposal::post() {
    WorkArea& item = m_ws[tables::items];
    WorkArea& sold = m_ws[tables::sold];
    const qint64 rec = item.recno();
    const qint64 stock = item.value(QStringLiteral("quantity")).toInt();
    const qint64 left = stock - item.value(QStringLiteral("qty_sold")).toInt();
    bool lowering = false;
    qint64 newRow = 0;

    m_ws.flushAll();
    try {
        // The sale is on disk before the stock goes down: a desktop cut short between the
        // two leaves a recorded sale whose stock the dealer can still see and lower, never
        // a stock lowered with no sale to show for it. The sold row reaches the file whole,
        // the item's fields (its stock as the sale leaves it) with the sale's own, in one
        // append.
        QList<FieldDef> fields = item.fields();
        for (const FieldDef& f : sold.fields())
            if (item.fieldIndex(f.name) < 0) fields.append(f);
        MemTable row(fields);
        row.appendBlank();
        for (int i = 0; i < item.fields().size(); ++i) row.set(i, item.value(i));
        row.set(QStringLiteral("quantity"), asFieldValue(*item.field(QStringLiteral("quantity")), Value(left)));
        const auto saleValue = [&](const QString& field, const Value& v) {
            const FieldDef* def = sold.field(field);
            if (!def) throw TableError(QStringLiteral("The table %1 has no field %2.").arg(sold.alias(), field));
            row.set(field, asFieldValue(*def, v));
        };
        for (const SaleField& f : saleFields(item, m_state.sale)) saleValue(f.field, f.value);
        saleValue(QStringLiteral("saledate"), QDateTime::currentDateTime());
        sold.appendFrom(row);
        newRow = sold.recno();
        m_ws.flushAll();
        lowering = true;
        putField(item, QStringLiteral("quantity"), left);
        m_ws.flushAll();
    } catch (...) {
        // Give back what was written, so a failed posting leaves no half-recorded sale.
        try {
            if (newRow > 0) {
                sold.go(newRow);
                sold.markDeleted();
            }
            if (lowering) {
                item.go(rec);
                putField(item, QStringLiteral("quantity"), stock);
            }
            m_ws.flushAll();
        } catch (...) {
        }
        throw;
    }

    clearPendingSale(item, true);
    clearSaleEntry(m_state.sale);
    m_ws.flushAll();
    m_ui.note(QStringLiteral("Sale Recorded........"), 2000);
    sold.go(newRow);
}

} // namespace hl::sales
