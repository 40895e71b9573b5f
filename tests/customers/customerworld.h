#pragma once
#include <QString>
#include <memory>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/state.h"

namespace hl::test {

// One desktop on a data folder: its own state, user and open tables.
struct DeskTables {
    State st;
    Workspace ws;
    ScriptedUi ui;
};

// A first-run data folder with the Sample collection open on one desktop and, in multi-user
// mode, on a second desktop sharing the same tables (as two copies of the program would).
struct CustomerWorld {
    TempFolders tmp;
    DeskTables here;
    std::unique_ptr<DeskTables> there;
    bool ok = false;

    explicit CustomerWorld(bool multi = false) {
        if (!tmp.copyProgramFiles()) return;
        here.st.programdir = tmp.programDir();
        getcommonappdatafolder(here.st);
        copydata(here.st);
        open(here, multi);
        if (multi) {
            there = std::make_unique<DeskTables>();
            there->st.programdir = here.st.programdir;
            getcommonappdatafolder(there->st);
            open(*there, true);
        }
        ok = true;
    }
    static void open(DeskTables& d, bool multi) {
        d.st.multi = multi;
        d.st.autocomptablename = d.st.sharedFolder() + "autocomp.dbf";
        if (multi)
            usemulti(d.ws, d.st, d.ui);
        else
            use(d.ws, d.st, d.ui);
        config(d.ws, d.st);
        d.ui.clear();
    }
    WorkArea& customers() { return here.ws["customer"]; }

    // Appends a customer straight into the table (as if saved long ago).
    qint64 addCustomer(const QString& id, const QString& first, const QString& last, const QString& company = {}) {
        WorkArea& c = customers();
        c.appendBlank();
        c.put("customerid", id);
        c.put("firstname", first);
        c.put("lastname", last);
        c.put("company", company);
        c.flush();
        return c.recno();
    }
};

} // namespace hl::test
