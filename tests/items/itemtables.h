#pragma once
#include <QFile>
#include <QImage>
#include <memory>
#include "platform/table/workspace.h"
#include "items/quickadd.h"
#include "support/tempfolders.h"
#include "tables/layouts.h"
#include "tables/state.h"

namespace hl::test {

// A small open collection for the item screen and its tools, made from the program's own layouts: the
// item table, the lookup lists, the suppliers and sellers, and the one-row tables. Each
// table holds what a test puts in; `vaultix` holds one blank item.
class ItemToolsTables {
public:
    ItemToolsTables() {
        const QString dir = folders.path("coll/");
        for (const char* t : {"vaultix", "category", "subcat", "manuf", "pattern", "location", "suppliers", "sellers",
                              "label", "config", "company"}) {
            const QString path = dir + t + ".dbf";
            WorkArea::create(path, layout(t));
            ws.open(path, OpenMode::Exclusive);
        }
        for (const char* t : {"vaultix", "label", "config", "company"}) ws[t].appendBlank();
        // Each list in the order of its name tag.
        for (const QuickAddCase& c : quickAddCases()) ws[c.table].setOrder(c.nameField);
        state.datafolder = folders.root() + "/";
    }

    WorkArea& operator[](const char* alias) { return ws[alias]; }

    // A small picture file under the test folder.
    QString picture(const QString& name, int w = 40, int h = 20) {
        const QString p = folders.path("pictures/" + name);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(p, "PNG");
        return p;
    }
    QString missing(const QString& name) { return folders.root() + "/gone/" + name; }

    TempFolders folders;
    Workspace ws;
    State state;

};

} // namespace hl::test
