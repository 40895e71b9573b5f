/*
 * Holds the column layout of the Excel export as one list, from which both the header row and the
 * item rows are made. The list is built on first use and then shared. Because headers and cells
 * are both produced in list order, a header and the values below it meet in the same column. The
 * list carries only built-in headers; the user's captions are looked up afresh each time
 * excelHeaders runs.
 */
#include "exports/excelcolumns.h"
#include "platform/table/workspace.h"
#include "tables/captions.h"
#include "tables/names.h"

namespace hl::exports {

namespace {

QList<ExcelColumn> makeColumns() {
    using K = CellKind;
    // An entry's place is its column number in the sheet, so inserting one shifts the columns
    // after it. The parts add up as 32 entries here, 10 user-defined fields, 24 entries for costs,
    // appraisal and restoration, and 8 images: 74 in all.
    QList<ExcelColumn> c{
        {"Name", {}, "name", K::AsStored},
        {"ID", "id", "id", K::AsStored},
        {"Online ID", {}, "onlineid", K::Number},
        {"Serial Number", {}, "serialno", K::Number},
        {"Barcode", {}, "barcode", K::Number},
        {"Quantity", {}, "quantity", K::Number},
        {"Description", {}, "desc", K::Trimmed},
        {"Category", "category", "category", K::Trimmed},
        {"SubCategory", "subcat", "scategory", K::Trimmed},
        {"Pattern", "pattern", "pattern", K::Trimmed},
        {"Manufacturer", "manufactur", "manuf", K::Trimmed},
        {"Condition", "condition", "condition", K::Trimmed},
        {"Color", "color", "color", K::Trimmed},
        {"Location", "location", "location", K::Trimmed},
        {"Circa", {}, "circa", K::Trimmed},
        {"Acquisition Date", "acqdate", "acq_date", K::Date},
        {"Where Acquired", "where", "where_acq", K::Trimmed},
        {"Dimensions", "dimensions", "dimension", K::Trimmed},
        {"Width", {}, "width", K::Trimmed},
        {"Height", {}, "height", K::Trimmed},
        {"Availability Code", {}, "availcode", K::Trimmed},
        {"Issue Date", {}, "issuedate", K::Date},
        {"Weight", {}, "weight", K::Trimmed},
        {"Material", {}, "material", K::Trimmed},
        {"Reproductions Known", {}, "repknown", K::Trimmed},
        {"Limited Edition", {}, "limedition", K::Trimmed},
        {"Number", {}, "number", K::Number},
        {"Number of", {}, "of", K::Number},
        {"Long Description", {}, "memo1", K::Trimmed},
        {"Long Condition", {}, "conditmemo", K::Trimmed},
        {"Provenance", {}, "provenance", K::Trimmed},
        {"Label Description", {}, "desclab", K::Trimmed},
    };
    // The field name is padded to two digits but the header is not: i = 1 gives `userdef01` under
    // "User Defined 1", and i = 10 gives `userdef10`. The same name serves as caption field and
    // item field. Counted from 0, these are columns 32 to 41.
    for (int i = 1; i <= 10; ++i) {
        const QString field = QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0'));
        c.append({QStringLiteral("User Defined %1").arg(i), field, field, K::Trimmed});
    }
    // No entry from here on has a caption field, so these headers stay fixed.
    c << QList<ExcelColumn>{
        {"Cost", {}, "cost", K::Money},
        {"Other Cost 1", {}, "othcost1", K::Money},
        {"Other Cost 1 Description", {}, "othcost1d", K::Trimmed},
        {"Other Cost 2", {}, "othcost2", K::Money},
        {"Other Cost 2 Description", {}, "othcost2d", K::Trimmed},
        {"Shipping Cost", {}, "shipcost", K::Money},
        {"Value", {}, "value", K::Money},
        {"Value Source", {}, "valsource", K::Trimmed},
        {"Value Source Name", {}, "namesource", K::Trimmed},
        {"Price", {}, "sellprice", K::Money},
        {"Dealer Price", {}, "dlrprice", K::Money},
        {"Appraisal Date", {}, "appdate", K::Date},
        {"Appraisal Source", {}, "appsource", K::Trimmed},
        {"Appraiser Address", {}, "appaddr1", K::Trimmed},
        {"Appraiser City", {}, "appcity", K::Trimmed},
        {"Appraiser State", {}, "appstate", K::Trimmed},
        {"Appriser Postal Code", {}, "appzip", K::Trimmed},
        {"Appraiser Phone", {}, "appac", K::Phone},
        {"Appraisal Notes", {}, "apprasmemo", K::Trimmed},
        {"Appraisal Amount", {}, "appamt", K::Money},
        {"Restoration Date", {}, "restdate", K::Date},
        {"Restoration Source", {}, "restsource", K::Trimmed},
        {"Restoration Cost", {}, "restcost", K::Money},
        {"Restoration Notes", {}, "restormemo", K::Trimmed},
    };
    // These names take no leading zero: `image1` to `image8`, in columns 66 to 73.
    for (int i = 1; i <= 8; ++i)
        c.append({QStringLiteral("Image %1").arg(i), {}, QStringLiteral("image%1").arg(i), K::Trimmed});
    return c;
}

} // namespace

// The static local is made once, and the reference stays good until the program ends, so callers
// may keep it while they loop.
const QList<ExcelColumn>& excelColumns() {
    static const QList<ExcelColumn> columns = makeColumns();
    return columns;
}

// The result has one header per column, in column order, so its index can be used directly as the
// sheet column.
QStringList excelHeaders(const Workspace& ws) {
    QStringList headers;
    for (const ExcelColumn& c : excelColumns())
        headers << (c.captionField.isEmpty() ? c.header : captions::caption(ws.find(tables::label), c.captionField, c.header));
    return headers;
}

} // namespace hl::exports
