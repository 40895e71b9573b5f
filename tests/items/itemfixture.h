#pragma once
#include <QString>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/state.h"

namespace hl::test {

// A data folder after the first run, with the Sample collection open in the workspace
// (shared in multi-user mode), its settings and captions applied.
struct OpenSample {
    TempFolders tmp;
    State st;
    Workspace ws;
    ScriptedUi ui;
    bool ok = false;

    explicit OpenSample(bool multi = false) {
        if (!tmp.copyProgramFiles()) return;
        st.programdir = tmp.programDir();
        getcommonappdatafolder(st);
        copydata(st);
        st.multi = multi;
        st.autocomptablename = st.sharedFolder() + "autocomp.dbf";
        if (multi)
            usemulti(ws, st, ui);
        else
            use(ws, st, ui);
        config(ws, st);
        mnu_lab(ws, st);
        ui.clear();
        ok = true;
    }
    WorkArea& v() { return ws["vaultix"]; }
    QString table(const QString& name) const { return st.collectionFolder() + name + ".dbf"; }
};

} // namespace hl::test
