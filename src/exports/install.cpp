/*
 * Registers the export commands: the export dialog, the list completion programs and the two
 * Vitrinet commands. The handlers hold references to the host or its services, which must
 * therefore outlive them.
 */
#include "exports/install.h"
#include <QStandardPaths>
#include "exports/exportscreen.h"
#include "exports/listcompletion.h"
#include "exports/vitrinet.h"
#include "items/feature.h"
#include "items/screenservices.h"
#include "shell/appwindow.h"
#include "shell/commands.h"

namespace hl {

void installExports(FeatureHost& host) {
    host.commands().setHandler(QStringLiteral("export"), [&host] {
        exports::ExportScreen::run(host.services, host.shell.window());
    });
    // The programs no menu entry runs, for the command window to run by name.
    ScreenServices& services = host.services;
    // `run` is copied into the handler because `p` is gone once the loop moves on.
    for (const exports::NamedProgram& p : exports::listCompletionPrograms())
        host.commands().setHandler(p.name, [&services, run = p.run] { run(services.workspace()); });
    // A function rather than a stored path, so the documents folder is looked up each time a
    // command runs.
    const auto documents = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); };
    host.commands().setHandler(QStringLiteral("exportvitrinet"), [&services, documents] {
        exports::exportVitrinet(services.workspace(), services.ui(), documents());
    });
    host.commands().setHandler(QStringLiteral("appendvitrinetcategories"), [&services, documents] {
        exports::appendVitrinetCategories(services.workspace(), services.ui(), documents());
    });
}

} // namespace hl
