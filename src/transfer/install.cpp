/*
 * Registers three menu commands whose handlers each build a dialog on the stack and run it
 * modally, so a screen starts afresh each time. The handlers hold `host` by reference, so it must
 * outlive them.
 */
#include "transfer/install.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "transfer/copyfolders.h"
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
    host.commands().setHandler(QStringLiteral("copyfiles"), [&host] {
        transfer::CopyFoldersDialog dialog(host.services, host.shell.window());
        dialog.exec();
    });
}

} // namespace hl
