/*
 * Builds a temporary set of .dbf tables and opens them exclusively in one workspace, so the item
 * tools can run on real table files. The constructor does all the setup: it creates and opens the
 * tables, adds blank rows, selects the orders and lastly points the state at the temporary root.
 * Tests then reach a table by its alias, write fields into the current row, and pass the workspace
 * and state on to the code they check.
 */
#pragma once
#include <QFile>
#include <QImage>
#include <memory>
#include "platform/table/workspace.h"
#include "support/tempfolders.h"
#include "tables/state.h"

namespace hl::test {

// A small open collection for the item tools: the item table with the fields these tools
// touch, the lookup lists, the suppliers and sellers, and the one-row tables. Each table
// holds what a test puts in; `vaultix` holds one item.
class ItemToolsTables {
public:
    ItemToolsTables() {
        const QString dir = folders.path("coll/");
        QList<FieldDef> item = {FieldDef::C("name", 60),      FieldDef::C("id", 20),        FieldDef::C("desc", 80),
                                FieldDef::N("quantity", 4),   FieldDef::C("where_acq", 25), FieldDef::Y("cost"),
                                FieldDef::Y("bprem"),         FieldDef::Y("restcost"),      FieldDef::Y("shipcost"),
                                FieldDef::Y("othcost1"),      FieldDef::Y("othcost2"),      FieldDef::Y("sellprice"),
                                FieldDef::M("memo1"),         FieldDef::M("conditmemo"),    FieldDef::M("provenance"),
                                FieldDef::C("appphone", 10),  FieldDef::C("pict_url", 254), FieldDef::C("video", 254)};
        // Padding to two digits gives userdef01 to userdef10, while the image fields below stay
        // unpadded, image1 to image8.
        for (int i = 1; i <= 10; ++i) item << FieldDef::M(QString("userdef%1").arg(i, 2, 10, QChar('0')));
        for (int i = 1; i <= 8; ++i) item << FieldDef::C(QString("image%1").arg(i), 254);
        make(dir, {"vaultix", item, {}});
        make(dir, {"category", {FieldDef::C("category", 40), FieldDef::C("desc", 40)}, {tag("category")}});
        make(dir, {"subcat", {FieldDef::C("scategory", 40), FieldDef::C("desc", 40)}, {tag("scategory")}});
        make(dir, {"manuf", {FieldDef::C("manufactur", 40), FieldDef::C("desc", 40)}, {tag("manufactur")}});
        make(dir, {"pattern", {FieldDef::C("pattern", 40), FieldDef::C("desc", 40)}, {tag("pattern")}});
        make(dir, {"location", {FieldDef::C("loc_name", 30), FieldDef::C("desc", 40)}, {tag("loc_name")}});
        make(dir, {"suppliers", {FieldDef::AutoI("supplierid"), FieldDef::C("supplname", 20),
                                 FieldDef::N("bpremium", 5, 2)}, {tag("supplname")}});
        make(dir, {"sellers", {FieldDef::AutoI("sellerid"), FieldDef::C("sellername", 20),
                               FieldDef::N("spremium", 5, 2)}, {tag("sellername")}});
        QList<FieldDef> label = {FieldDef::C("category", 15), FieldDef::C("subcat", 15), FieldDef::C("pattern", 15),
                                 FieldDef::C("manufactur", 15), FieldDef::C("location", 15), FieldDef::C("id", 15)};
        make(dir, {"label", label, {}, true});
        QList<FieldDef> config = {FieldDef::C("img_loc", 254), FieldDef::L("emailmulti")};
        for (int i = 1; i <= 8; ++i) config << FieldDef::L(QString("emailpict%1").arg(i));
        make(dir, {"config", config, {}, true});
        make(dir, {"company", {FieldDef::C("firstname", 15), FieldDef::C("lastname", 20), FieldDef::C("orgname", 40),
                               FieldDef::C("emailname", 60)}, {}, true});
        // A field can be put only into an existing row, so these four tables get a blank one that
        // stays current; the lists, suppliers and sellers start empty.
        for (const char* t : {"vaultix", "label", "config", "company"}) ws[t].appendBlank();
        // Each of these layouts has exactly one tag, so value(0) finds it. With that order set,
        // goTop lands on the first row by name, not the first one added.
        for (const char* t : {"category", "subcat", "manuf", "pattern", "location", "suppliers", "sellers"}) {
            const QString tag = ws[t].tagNames().value(0);
            ws[t].setOrder(tag);
        }
        state.datafolder = folders.root() + "/";
    }

    // The alias is the layout name, which make() also uses as the file name. The reference points
    // into `ws`, so it must not outlive this object.
    WorkArea& operator[](const char* alias) { return ws[alias]; }

    // A small picture file under the test folder.
    QString picture(const QString& name, int w = 40, int h = 20) {
        const QString p = folders.path("pictures/" + name);
        // QImage leaves new pixels uninitialised, hence the fill before saving. The format is
        // given explicitly, so a name ending in .jpg still gets PNG data.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(p, "PNG");
        return p;
    }
    // Built from the root by hand, and nothing here creates the "gone" folder, so the path names
    // no file.
    QString missing(const QString& name) { return folders.root() + "/gone/" + name; }

    // Members are destroyed in reverse order: the workspace goes before the folders that hold its
    // files. Keep `folders` declared first.
    TempFolders folders;
    Workspace ws;
    State state;

private:
    static TagDef tag(const QString& field) {
        TagDef t;
        t.name = field;
        t.key = field;
        return t;
    }
    // `dir` must end in a slash, since the name is appended directly. The file has to be created
    // before the workspace can open it.
    void make(const QString& dir, const TableLayout& layout) {
        const QString path = dir + layout.name + ".dbf";
        WorkArea::create(path, layout);
        ws.open(path, OpenMode::Exclusive);
    }
};

} // namespace hl::test
