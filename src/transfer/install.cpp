#include "transfer/install.h"
#include "items/feature.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "shell/appwindow.h"
#include "shell/collections.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "platform/ui/ui.h"
#include "platform/table/workspace.h"
#include "tables/state.h"
#include "transfer/copyfolders.h"
#include "transfer/copytocollection.h"
#include "transfer/relink.h"
#include "transfer/relinkimages.h"
#include "transfer/transfersets.h"

namespace hl {

void installTransfer(FeatureHost& host) {
    host.commands().setHandler(QStringLiteral("transferset"), [&host] {
        // A screen reset around the chooser.
        host.shell.resetScreens([&host] {
            transfer::TransferSetsDialog chooser(host.services, host.shell.window());
            chooser.exec();
        });
    });
    host.commands().setHandler(QStringLiteral("changeimagespath"), [&host] {
        transfer::RelinkImagesDialog dialog(host.services, host.shell.window());
        dialog.exec();
        // The main window shows the relinked paths of its item.
        if (ItemScreen* screen = host.mainWindow()) screen->showItem();
    });
    host.commands().setHandler(QStringLiteral("imagepathsfixformultiplefolders"), [&host] {
        ScreenServices& sv = host.services;
        if (sv.state().pictloc.trimmed().isEmpty()) {
            // Without a root every path would lose its folder: nothing is changed.
            sv.ui().message(QStringLiteral("No folder for the images is known, so no image link was changed."),
                            QStringLiteral("Image links"), Icon::Warning);
            return;
        }
        // The collections list from its first row, in the order it opens in.
        QStringList names;
        for (const ListedCollection& c : Collections(sv.workspace(), sv.state(), sv.ui()).inRecordOrder()) names << c.name;
        transfer::fixImagePathsForMultipleFolders(sv.state().datafolder, names, sv.state().pictloc);
        sv.ui().note(QStringLiteral("Image links changed"), 3000);
        if (ItemScreen* screen = host.mainWindow()) screen->showItem();
    });
    host.commands().setHandler(QStringLiteral("copyfiles"), [&host] {
        transfer::CopyFoldersDialog dialog(host.services, host.shell.window());
        dialog.exec();
    });
    // Reached by name from the command window; the main window follows the item table.
    host.commands().setHandler(QStringLiteral("trans"), [&host] {
        CopyItemDialog::run(host.services, commandParent(host), CopyItemDialog::Kind::Trans);
    });
    host.addMainWindowExtension([&host](ItemScreen& screen) { installTransferOn(screen, host.services); });
}

void installTransferOn(ItemScreen& screen, ScreenServices& services) {
    ItemScreen* s = &screen;
    screen.setTool(ItemTool::CopyItem, [&services, s] { CopyItemDialog::run(services, s); });
}

} // namespace hl
