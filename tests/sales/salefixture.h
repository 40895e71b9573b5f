#pragma once
#include <QDir>
#include <QString>
#include <memory>
#include "platform/table/workspace.h"
#include "platform/ui/scriptedui.h"
#include "support/tempfolders.h"
#include "tables/collection.h"
#include "tables/datafolder.h"
#include "tables/state.h"

namespace hl::test {

// A first-run data folder with the Sample collection open, plus an item of our own to
// sell and a tax code of 8.25 %. Shared by the sale logic tests and the sell tab tests.
struct SaleWorld {
    TempFolders folders;
    State state;
    ScriptedUi ui;
    Workspace ws;
    qint64 itemRec = 0;

    // False when the world could not be built (the message says why).
    bool build(QString* why, bool multi = false) {
        if (!folders.isValid() || !folders.copyProgramFiles()) {
            *why = QStringLiteral("no program folder");
            return false;
        }
        state.programdir = folders.programDir();
        getcommonappdatafolder(state);
        copydata(state);
        state.global = QStringLiteral("Sample");
        state.multi = multi;
        state.autocomptablename = state.sharedFolder() + QStringLiteral("autocomp.dbf");
        if (multi) usemulti(ws, state, ui);
        else use(ws, state, ui);
        config(ws, state);
        mnu_lab(ws, state);
        WorkArea& codes = ws["taxcodes"];
        codes.appendBlank();
        codes.put("taxcode", QStringLiteral("NY"));
        codes.put("rate", 8.25);
        codes.goTop();  // the current code is another one than the sale names
        ui.clear();
        return true;
    }

    // Appends the item to sell and makes it current.
    qint64 addItem(qint64 stock, Money price, const QString& image1 = QString()) {
        WorkArea& items = ws["vaultix"];
        items.appendBlank();
        items.put("serialno", qint64(900));
        items.put("id", QStringLiteral("CLK-900"));
        items.put("name", QStringLiteral("Mantel Clock"));
        items.put("quantity", stock);
        items.put("sellprice", price);
        items.put("cost", Money::fromUnits(40));
        items.put("image1", image1);
        itemRec = items.recno();
        return itemRec;
    }

    WorkArea& items() { return ws["vaultix"]; }
    WorkArea& sold() { return ws["disposed"]; }
};

} // namespace hl::test
