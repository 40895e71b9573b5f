#include "tables/layouts.h"
#include "platform/core/error.h"

namespace hl {
namespace {

using F = FieldDef;

TagDef tag(const QString& name, const QString& key = {}) { return TagDef{name, key.isEmpty() ? name : key, {}, false, false}; }

QList<FieldDef> numbered(const QString& stem, int from, int to, FieldDef (*make)(const QString&)) {
    QList<FieldDef> out;
    for (int i = from; i <= to; ++i) out << make(stem + QString::number(i));
    return out;
}
QList<FieldDef> userdefs() {
    QList<FieldDef> out;
    for (int i = 1; i <= 10; ++i) out << F::M(QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
}

// The item fields that a sold row copies from its item, in the item table's order.
// Paths and the picture address are memos so that no path a Linux desktop produces is
// ever cut; `quantity` holds its sign and the pieces any series of sales can take away.
QList<FieldDef> itemFields() {
    QList<FieldDef> f{
        // identity
        F::N("serialno", 6), F::C("id", 20), F::N("onlineid", 6), F::N("barcode", 6), F::C("name", 60),
        // classification
        F::C("category", 40), F::C("scategory", 40), F::C("manuf", 40), F::C("pattern", 40),
        F::C("location", 30), F::C("where_acq", 30),
        // description
        F::C("desc", 80), F::C("color", 30), F::C("condition", 30), F::C("circa", 30), F::C("material", 30),
        F::C("dimension", 20), F::C("width", 10), F::C("height", 10), F::C("weight", 8), F::D("issuedate"),
        F::C("repknown", 1), F::C("limedition", 1), F::N("number", 4), F::N("of", 4), F::C("availcode", 10),
        // stock and acquisition
        F::N("quantity", 8), F::D("acq_date"),
        // long texts
        F::M("memo1"), F::M("conditmemo"), F::M("provenance"), F::C("desclab", 250)};
    f << userdefs();
    f << QList<FieldDef>{
        // costs, values and prices (per piece)
        F::Y("cost"), F::Y("bprem"), F::Y("restcost"), F::Y("shipcost"), F::Y("othcost1"), F::C("othcost1d", 20),
        F::Y("othcost2"), F::C("othcost2d", 20), F::Y("value"), F::C("valsource", 10), F::C("namesource", 25),
        F::Y("sellprice"), F::Y("dlrprice"),
        // appraisal and restoration
        F::D("appdate"), F::C("appsource", 25), F::C("appaddr1", 20), F::C("appcity", 15), F::C("appstate", 30),
        F::C("appzip", 10), F::N("appac", 5), F::C("appphone", 10), F::M("apprasmemo"), F::Y("appamt"),
        F::D("restdate"), F::C("restsource", 25), F::M("restormemo")};
    // pictures, media and checks
    f << numbered("image", 1, 8, &F::M);
    f << QList<FieldDef>{F::M("video"), F::M("pict_url"), F::T("last_spell"),
        // the pending sale (empty except while a sale is entered)
        F::N("qty_sold", 5), F::Y("soldfor"), F::C("howdisp", 10), F::C("wheredisp", 30), F::C("salecode", 3),
        F::Y("sprem"), F::N("spremperc", 6, 2), F::M("disposmemo"), F::Y("tax_collec"), F::D("dispdate"),
        F::C("soldid", 15), F::C("soldcomp", 30), F::C("soldname", 36), F::C("soldaddr", 30),
        F::C("soldaddr1", 30), F::C("soldcity", 30), F::C("soldstate", 30), F::C("soldzip", 10)};
    return f;
}

// The orders both item tables share; the item table's name, ID and description keys
// ignore case, the sold table's compare the stored characters.
QList<TagDef> itemTags(bool upperKeys) {
    auto text = [upperKeys](const QString& n) { return tag(n, upperKeys ? QStringLiteral("UPPER(%1)").arg(n) : n); };
    return {text("name"), text("id"), text("desc"), tag("category"), tag("scategory"), tag("manuf"),
            tag("pattern"), tag("location"), tag("where_acq"), tag("acq_date"), tag("color"), tag("cost"),
            tag("dlrprice"), tag("sellprice"), tag("serialno")};
}

TableLayout lookupList(const QString& name, const QString& nameField) {
    return {name, {F::C(nameField, 40), F::C("desc", 40)}, {tag(nameField)}, false};
}

// suppliers and sellers share their shape; only the names of the id, name and
// premium fields differ. The premium holds up to 99.99, as its entry mask accepts.
TableLayout partnerTable(const QString& name, const QString& id, const QString& nameField, const QString& premium) {
    return {name,
            {F::AutoI(id), F::C(nameField, 20), F::C("contname", 20), F::C("conttitle", 20), F::C("address", 80),
             F::C("city", 30), F::C("state", 2), F::C("postalcode", 10), F::C("country", 15), F::C("phonenum", 15),
             F::C("fax", 15), F::M("note"), F::C("email", 60), F::C("web", 80), F::N(premium, 5, 2),
             F::C("merchid", 20)},
            {tag(id), tag(nameField)},
            false};
}

QList<TableLayout> makeCollectionTables() {
    TableLayout vaultix{"vaultix", itemFields(), itemTags(true), false};
    vaultix.tags << tag("onlineid");

    QList<FieldDef> sold = itemFields();
    sold << QList<FieldDef>{F::T("saledate"), F::C("saletime", 8), F::C("ctaxcode", 3), F::Y("tax_colle2"),
                            F::C("ctaxcode2", 3), F::Y("shipping"), F::C("shiptype", 20), F::C("tracking", 40),
                            F::C("stemp", 10)};
    TableLayout disposed{"disposed", sold, itemTags(false), false};
    disposed.tags << tag("dispdate") << tag("soldfor");

    QList<FieldDef> cfg{F::N("serialno", 6), F::N("itemno", 6), F::L("startup"), F::C("sort_items", 20),
                        F::C("sort_ditem", 20), F::M("img_loc")};
    cfg << numbered("emailpict", 1, 8, &F::L);
    cfg << QList<FieldDef>{F::L("emailmulti"), F::L("costprice"), F::L("sellprice"), F::L("value"), F::M("labelimg"),
                           F::C("labeltext", 250), F::C("clstsearch", 50),
                           // older settings, kept for the report layouts
                           F::L("hidecost"), F::L("printmemo"), F::L("price"), F::L("salestaxp"),
                           F::C("curralign", 10), F::C("color", 10), F::C("collection", 30)};
    TableLayout config{"config", cfg, {}, true};

    QList<FieldDef> lab;
    for (const char* n : {"category", "subcat", "pattern", "manufactur", "location", "id", "color", "dimensions",
                          "condition", "where", "acqdate"})
        lab << F::C(QString::fromLatin1(n), 15);
    for (int i = 1; i <= 10; ++i) lab << F::C(QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0')), 10);
    TableLayout label{"label", lab, {}, true};

    return {vaultix, disposed, config, label, lookupList("category", "category"), lookupList("subcat", "scategory"),
            lookupList("manuf", "manufactur"), lookupList("pattern", "pattern")};
}

QList<TableLayout> makeSharedTables() {
    TableLayout company{"company",
                        {F::C("orgname", 40), F::C("firstname", 15), F::C("lastname", 20), F::C("suffix", 10),
                         F::C("address", 120), F::C("city", 30), F::C("state", 2), F::C("postalcode", 10),
                         F::C("country", 15), F::C("workphone", 14), F::C("homephone", 14), F::C("fax", 14),
                         F::C("emailname", 60), F::C("website", 80), F::C("search_web", 15), F::N("taxrate", 7, 3),
                         F::C("lastdb", width::CollectionName), F::L("multi"), F::I("wstate"), F::I("wtop"),
                         F::I("wleft"), F::I("wwidth"), F::I("wheight"), F::I("itemftop")},
                        {tag("orgname")},
                        true};
    TableLayout database{"database", {F::C("database", width::CollectionName), F::C("descript", 40)},
                         {tag("database")}, false};
    TableLayout customer{"customer",
                         {F::C("customerid", 15), F::C("firstname", 15), F::C("lastname", 20), F::C("company", 30),
                          F::C("address1", 30), F::C("address2", 30), F::C("city", 30), F::C("state", 30),
                          F::C("zip", 10), F::C("country", 15), F::C("contname", 20), F::C("conttitle", 15),
                          F::C("phone1", 14), F::C("phone2", 14), F::C("fax", 14), F::C("email", 40),
                          F::C("website", 40), F::C("codegroup", 2), F::C("comment", 25), F::M("note"),
                          F::C("ctaxcode", 3), F::C("ctaxcode2", 3)},
                         {tag("customerid"), tag("company"), tag("lastname"), tag("zip")},
                         false};
    TableLayout location{"location", {F::C("loc_name", 30), F::C("loc_desc", 40)}, {tag("loc_name")}, false};
    TableLayout taxcodes{"taxcodes", {F::C("taxcode", 3), F::N("rate", 6, 2), F::C("desc", 40)}, {tag("taxcode")},
                         false};
    TableLayout expense{"expense",
                        {F::C("expenseid", 15), F::C("employeeid", 15), F::C("categoryid", 15),
                         F::C("expenstype", 20), F::M("purposeexp"), F::Y("amtspent"), F::M("descexpens"),
                         F::D("datepurch"), F::D("datesubmit"), F::Y("advamount"), F::C("pymtmethod", 15)},
                        {tag("expenseid")},
                        false};
    TableLayout expcat{"expcat", {F::C("categoryid", 15), F::C("desc", 40)}, {tag("categoryid")}, false};
    TableLayout exptype{"exptype", {F::C("expenstype", 20), F::C("desc", 40)}, {tag("expenstype")}, false};
    TableLayout reports{"reports", {F::C("reportname", 40)}, {tag("reportname")}, false};
    QList<FieldDef> tips = numbered("s", 1, 9, &F::M);
    tips << F::M("s0");
    TableLayout tipsm{"tipsm", tips, {}, true};

    return {company, database, customer, partnerTable("suppliers", "supplierid", "supplname", "bpremium"),
            partnerTable("sellers", "sellerid", "sellername", "spremium"), location, taxcodes, expense, expcat,
            exptype, reports, tipsm};
}

QList<TableLayout> makeOtherTables() {
    TableLayout errorlog{"errorlog",
                         {F::T("datetime"), F::C("error", 5), F::M("message"), F::M("message1"),
                          F::C("program", 200), F::C("lineno", 5), F::M("what")},
                         {tag("datetime")},
                         false};
    // One row per remembered text of one text box (its source key): how often it was
    // chosen and when last, so suggestions can be ordered either way.
    TableLayout autocomp{"autocomp",
                         {F::C("source", 20), F::C("entry", 100), F::I("uses"), F::T("lastused")},
                         {tag("source")},
                         false};
    TableLayout network{"network", {F::M("location"), F::L("network"), F::L("show")}, {}, false};
    // The one-row header of a transfer set, in the order the sets of every copy of the
    // program carry it; `objects` keeps its old width (nothing reads it).
    TableLayout transfer{"transfer",
                         {F::D("date"), F::N("objects", 4, 2), F::C("appraisal", width::CollectionName),
                          F::C("desc", 40), F::M("pict"), F::C("ver", 10)},
                         {},
                         true};
    // The pictures a relink did not find in the new folder, while the relink runs.
    TableLayout folderchange{"folderchange",
                             {F::C("id", 10), F::C("loc", 2), F::C("filename", 75), F::C("message", 60)},
                             {},
                             false};
    // The structure listing of the template item table that the 9.0.3 upgrade check
    // writes into the shared folder: one row per field.
    TableLayout colstruct{"colstruct",
                          {F::C("field_name", 10), F::C("field_type", 1), F::N("field_len", 3), F::N("field_dec", 3)},
                          {},
                          false};
    // Stock counts by scanning, in the shared folder: one row per count (its number given
    // by the table), one row per capture into a count.
    TableLayout inventorysets{"inventorysets",
                              {F::AutoI("setid_pk"), F::C("desc", 30), F::C("barorid", 11), F::T("datestart")},
                              {tag("setid_pk")},
                              false};
    TableLayout inventory{"inventory",
                          {F::AutoI("recid"), F::I("set_fk"), F::N("item", 20), F::N("quantity", 10), F::T("date")},
                          {tag("set_fk")},
                          false};
    // The receipts of a collection: their headers and their lines, made empty in the
    // collection folder by the receipt screen when missing. Amounts are money; the tax
    // rate keeps three decimals like the company's default rate.
    TableLayout invoices{"invoices",
                         {F::N("invoiceid", 10), F::D("invdate"), F::C("customerid", 15), F::L("walkin"),
                          F::M("soldto"), F::C("pmttype", 11), F::C("checkno", 20), F::N("taxrate", 7, 3),
                          F::Y("totsub"), F::Y("tottax"), F::Y("totdisc"), F::Y("totgrand"), F::Y("totcost"),
                          F::L("void"), F::M("note")},
                         {tag("invoiceid")},
                         false};
    TableLayout invoiceDetails{"invoice_details",
                               {F::N("invoiceid", 10), F::C("productid", 20), F::C("type", 80),
                                F::N("quantity", 8), F::Y("priceeach"), F::N("discount", 6, 2), F::Y("discamt"),
                                F::Y("discprice"), F::Y("extended"), F::L("taxable"), F::N("serialno", 6),
                                F::Y("costeach")},
                               {tag("invoiceid")},
                               false};
    return {errorlog, autocomp, network, transfer, folderchange, colstruct, inventorysets, inventory, invoices,
            invoiceDetails};
}

QList<TableLayout> makeSharedStarterTables() {
    // The spell checker's word tables (the checker also makes them when they are missing):
    // the words the user added, the corrections "Change All" remembers, and the words
    // "Ignore All" passes from then on.
    TableLayout words1{"words1", {F::C("word", 50)}, {tag("word")}, false};
    TableLayout words2{"words2", {F::C("word", 50), F::C("change", 50)}, {tag("word")}, false};
    TableLayout words3{"words3", {F::C("word", 50)}, {tag("word")}, false};
    // The item label rows of one label run (the wider barcode of the two sheets).
    TableLayout tmplabel{"tmplabel",
                         {F::C("name", 25), F::C("id", 10), F::C("desc", 50), F::Y("sellprice"), F::C("location", 15),
                          F::N("barcode", 20, 2), F::I("quantity")},
                         {},
                         false};
    // The one-customer label: blank rows for the skipped positions, then the address,
    // each field as wide as the customer table's.
    TableLayout tmplabel1{"tmplabel1",
                          {F::C("firstname", 15), F::C("lastname", 20), F::C("company", 30), F::C("address1", 30),
                           F::C("address2", 30), F::C("city", 30), F::C("state", 30), F::C("zip", 10)},
                          {},
                          false};
    // The problems a collection check found, one row each.
    TableLayout verify{"verify", {F::C("id", 20), F::C("name", 60), F::C("error", 150)}, {}, false};
    return {words1, words2, words3, tmplabel, tmplabel1, verify};
}

} // namespace

const QList<TableLayout>& collectionTables() {
    static const QList<TableLayout> t = makeCollectionTables();
    return t;
}
const QList<TableLayout>& sharedTables() {
    static const QList<TableLayout> t = makeSharedTables();
    return t;
}
const QList<TableLayout>& otherTables() {
    static const QList<TableLayout> t = makeOtherTables();
    return t;
}
const QList<TableLayout>& sharedStarterTables() {
    static const QList<TableLayout> t = makeSharedStarterTables();
    return t;
}

const TableLayout& layout(const QString& name) {
    for (const auto* list : {&collectionTables(), &sharedTables(), &sharedStarterTables(), &otherTables()})
        for (const auto& l : *list)
            if (l.name.compare(name, Qt::CaseInsensitive) == 0) return l;
    throw Error(QStringLiteral("There is no table named %1.").arg(name));
}

bool isCollectionTable(const QString& name) {
    for (const auto& l : collectionTables())
        if (l.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList tableFiles(const TableLayout& l) {
    const QString base = l.name.toLower();
    QStringList out{base + ".dbf"};
    if (l.hasMemo()) out << base + ".fpt";
    if (!l.tags.isEmpty()) out << base + ".cdx";
    return out;
}

} // namespace hl
