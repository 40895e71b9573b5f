#include "exports/install.h"
#include "exports/exportscreen.h"
#include "items/feature.h"
#include "shell/appwindow.h"
#include "shell/commands.h"

namespace hl {

void installExports(FeatureHost& host) {
    host.commands().setHandler(QStringLiteral("export"), [&host] {
        exports::ExportScreen::run(host.services, host.shell.window());
    });
}

} // namespace hl
