/*
 * Connects the image browser, the slideshow and the media player to the item screens and the menu.
 * The handlers share a QPointer to the slideshow through a shared_ptr, so whichever is used first
 * creates the window and the others find it.
 */
#include "pictures/install.h"
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <memory>
#include "items/feature.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "pictures/imagebrowser.h"
#include "pictures/mediaplayer.h"
#include "pictures/slideshow.h"
#include "shell/commands.h"

namespace hl {

namespace {
// The one slideshow window, brought to the front when it is asked for again.
void openSlideshow(ScreenServices& services, QPointer<Slideshow>& open, QWidget* parent) {
    // The QPointer turns null when the window is destroyed, for instance with its parent, and the
    // next request then builds a new one.
    if (!open) {
        open = new Slideshow(services, parent);
        open->setWindowFlag(Qt::Window, true);
        // Centred over the window it opens from (or the screen).
        const QRect over = parent ? parent->window()->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        // A window of 800 by 600 over a centre of (960, 540) goes to (560, 240).
        open->move(over.center() - QPoint(open->width() / 2, open->height() / 2));
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void addTools(ItemScreen& screen, ScreenServices& services, const std::shared_ptr<QPointer<Slideshow>>& slideshow) {
    // The handlers outlive this call and keep the screen's pointer and a reference to the
    // services.
    ItemScreen* s = &screen;
    screen.setTool(ItemTool::BrowseImages, [&services, s] {
        ImageBrowser::run(services, [&services, s](const QString& path) { services.showPicture(path, s); }, s);
    });
    screen.setTool(ItemTool::Slideshow, [&services, slideshow, s] { openSlideshow(services, *slideshow, s); }, false);
    installMediaPlayer(screen, services);
}
} // namespace

void installPictures(FeatureHost& host) {
    ScreenServices& services = host.services;
    auto slideshow = std::make_shared<QPointer<Slideshow>>();
    // The handler keeps a reference to the host, which must outlive the command.
    host.commands().setHandler(QStringLiteral("slideshow"), [&host, &services, slideshow] {
        openSlideshow(services, *slideshow, commandParent(host));
    });
    host.addMainWindowExtension([&services, slideshow](ItemScreen& screen) { addTools(screen, services, slideshow); });
}

void installPicturesOn(ItemScreen& screen, ScreenServices& services) {
    addTools(screen, services, std::make_shared<QPointer<Slideshow>>());
}

} // namespace hl
