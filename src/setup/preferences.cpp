/*
 * Reads and writes single fields of the company and config tables for the setup pages and supplies
 * the fixed texts their combo boxes offer. The three writers reach config through firstRow, so an
 * empty table ends them with an Error before a picker opens. The label picture is held twice, in
 * config.labelimg and in state.settings.labelPicture, and the two must change together because the
 * previews are drawn from the state copy.
 */
#include "setup/preferences.h"
#include <QFileInfo>
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl::setup {

namespace {

// Leaves a table that already stands on a row where it is and goes to the top only from past the
// end. If it is still past the end after that, the table is empty and the Error names it.
WorkArea& firstRow(Workspace& ws, const QString& alias) {
    WorkArea& t = ws[alias];
    if (t.eof()) t.goTop();
    if (t.eof()) throw Error(QStringLiteral("The %1 table holds no row.").arg(alias));
    return t;
}
} // namespace

const QStringList& itemSortChoices() {
    static const QStringList c{"Item ID",  "Item Name",        "Category",    "Manufacturer", "Pattern",
                               "Location", "Subcategory",      "Where Acquired", "Acquisition Date",
                               "Description", "Color",         "Cost",        "Value",        "Retail Price",
                               "Dealer Price"};
    return c;
}

const QStringList& soldSortChoices() {
    static const QStringList c{"Item ID",  "Item Name",   "Category",       "Manufacturer", "Pattern",
                               "Location", "Subcategory", "Where Acquired", "Acquisition Date",
                               "Description", "Color",    "Cost",           "Value",        "Sale Date",
                               "Sold For", "Dealer Price", "Retail Price"};
    return c;
}

const QStringList& searchEngines() {
    static const QStringList c{"Google", "Yahoo", "MSN", "Ask Jeeves", "AOL Search"};
    return c;
}

QString ownerName(const WorkArea& company) {
    // Without a row the name is a single blank, not an empty text.
    if (company.eof()) return QStringLiteral(" ");
    return company.trimmed(QStringLiteral("firstname")) + u' ' + company.trimmed(QStringLiteral("lastname"));
}

void setImageFolder(Workspace& ws, Ui& ui) {
    WorkArea& cfg = firstRow(ws, tables::config);
    const QString start = cfg.trimmed(QStringLiteral("img_loc"));
    const QString folder = ui.pickFolder(QStringLiteral("Select Image Folder"), start, true);
    cfg.put(QStringLiteral("img_loc"), Value(withTrailingSeparator(folder)));
}

void pickLabelImage(Workspace& ws, State& state, Ui& ui) {
    WorkArea& cfg = firstRow(ws, tables::config);
    // The picker opens where the present picture lies: "C:/pics/logo.png" gives "C:/pics".
    const QString start = QFileInfo(cfg.trimmed(QStringLiteral("labelimg"))).absolutePath();
    const QString picture = ui.pickPicture(start, QStringLiteral("Select Picture to attach:"), QStringLiteral("Attach"));
    cfg.put(QStringLiteral("labelimg"), Value(picture));
    state.settings.labelPicture = picture.trimmed();
}

void removeLabelImage(Workspace& ws, State& state) {
    firstRow(ws, tables::config).put(QStringLiteral("labelimg"), Value(QString()));
    state.settings.labelPicture.clear();
}

} // namespace hl::setup
