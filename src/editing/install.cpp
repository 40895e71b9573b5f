/*
 * Wires the editing tools into the program: two searches become commands, and an extension gives a
 * main window its spell check and edit menu.
 */
#include "editing/install.h"
#include "editing/editmenu.h"
#include "editing/spelldialog.h"
#include "editing/websearch.h"
#include "items/feature.h"
#include "shell/commands.h"

namespace hl {

void installEditing(FeatureHost& host) {
    // The lambdas run after this call has returned, so they refer to the services and not to
    // `host`.
    ScreenServices& services = host.services;
    host.commands().setHandler(QStringLiteral("searchweb"), [&services] { searchWeb(services); });
    host.commands().setHandler(QStringLiteral("searchebay"), [&services] { searchEbay(services); });
    host.addMainWindowExtension([&services](ItemScreen& screen) { installEditingOn(screen, services); });
}

void installEditingOn(ItemScreen& screen, ScreenServices& services) {
    installSpellCheck(screen, services);
    screen.setEditMenu(editMenuOf(services));
}

} // namespace hl
