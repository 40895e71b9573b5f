/*
 * Connects the search, browse, slideshow and copy windows to the buttons of a main window and to
 * named commands. Installing registers the command handlers once and adds an extension that equips
 * a main window with its buttons. Both routes share one guarded slideshow pointer, so the menu and
 * the buttons reach the same slideshow. The handlers keep references to the host and its services,
 * which must outlive them.
 */
#include "itemtools/finders.h"
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include "items/feature.h"
#include "items/screenservices.h"
#include "items/pictureviewer.h"
#include "items/browsewindow.h"
#include "itemtools/copytocollection.h"
#include "itemtools/finddialog.h"
#include "itemtools/imagebrowser.h"
#include "items/itemlist.h"
#include "items/searchdialog.h"
#include "itemtools/slideshow.h"
#include "platform/table/workspace.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
// The one slideshow window, brought to the front when it is asked for again.
void openSlideshow(ScreenServices& services, QPointer<Slideshow>& open, QWidget* parent) {
    // The pointer turns null by itself when the slideshow is deleted, also when its parent window
    // takes it along, and then a new one is built. A slideshow that was merely hidden is shown
    // again where it was.
    if (!open) {
        open = new Slideshow(services, parent);
        open->setWindowFlag(Qt::Window, true);
        // Centred over the window it opens from (or the screen).
        const QRect over = parent ? parent->window()->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        // Half the slideshow's size is taken off the centre: a 400 x 300 window over a centre of
        // (499, 399) goes to (299, 249).
        open->move(over.center() - QPoint(open->width() / 2, open->height() / 2));
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void addTools(ItemScreen& screen, ScreenServices& services, const std::shared_ptr<QPointer<Slideshow>>& slideshow) {
    ItemScreen* s = &screen;
    // The item table is looked up at each use, so no button holds on to a work area from the time
    // of installation.
    auto items = [&services]() -> WorkArea& { return services.workspace()[tables::items]; };
    screen.setSearchTool([&services, s] { return SearchDialog::run(services, &s->autocomplete(), s); });
    screen.setTool(ItemTool::FindId, [&services, s] { FindDialog::run(services, FindKey::Id, s); });
    screen.setTool(ItemTool::FindName, [&services, s] { FindDialog::run(services, FindKey::Name, s); });
    screen.setTool(ItemTool::FindBarcode, [&services, s] { FindDialog::run(services, FindKey::Barcode, s); });
    screen.setTool(ItemTool::GoTo, [s, items] { ItemListDialog::run(items(), s); });
    screen.setTool(ItemTool::BrowseItems, [&services, s, items] { BrowseWindow::run(items(), services.ui(), s); });
    screen.setTool(ItemTool::BrowseImages, [&services, s] {
        ImageBrowser::run(services, [&services, s](const QString& path) { services.showPicture(path, s); }, s);
    });
    screen.setTool(ItemTool::Slideshow, [&services, slideshow, s] { openSlideshow(services, *slideshow, s); }, false);
    screen.setTool(ItemTool::CopyItem, [&services, s] { CopyItemDialog::run(services, s); });
}
} // namespace

void installItemFinders(FeatureHost& host) {
    ScreenServices& services = host.services;
    // Held by shared pointer because the handlers and the extension outlive this call and must all
    // see the same slideshow.
    auto slideshow = std::make_shared<QPointer<Slideshow>>();
    auto window = [&host]() -> QWidget* {
        // The parent is chosen when the command runs: the main window if there is one, else the
        // shell's window. The callback itself may be unset, so it is tested before it is called.
        if (ItemScreen* s = host.mainWindow ? host.mainWindow() : nullptr) return s;
        return host.shell.window();
    };

    host.commands().setHandler(QStringLiteral("slideshow"), [&services, slideshow, window] {
        openSlideshow(services, *slideshow, window());
    });
    // Reached by name from the command window; the main window follows the item table.
    host.commands().setHandler(QStringLiteral("findonlineid"), [&services, window] {
        FindDialog::run(services, FindKey::OnlineId, window());
    });
    host.commands().setHandler(QStringLiteral("trans"), [&services, window] {
        CopyItemDialog::run(services, window(), CopyItemDialog::Kind::Trans);
    });

    host.addMainWindowExtension([&services, slideshow](ItemScreen& screen) { addTools(screen, services, slideshow); });
}

void installFindersOn(ItemScreen& screen, ScreenServices& services) {
    // A fresh pointer is made here, so this window's slideshow is separate from the one
    // installItemFinders() shares.
    addTools(screen, services, std::make_shared<QPointer<Slideshow>>());
}

} // namespace hl
