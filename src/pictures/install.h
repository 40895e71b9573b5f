#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Puts the pictures and media into the program: on every main window the "Browse with
// images" and "Slideshow" buttons and the Item Information tab's "Multimedia"; the menu's
// "Item Slideshow" (`slideshow`). One slideshow window serves them all.
void installPictures(FeatureHost& host);
// The same tools on one main window, with a slideshow of its own (what installPictures()
// adds to each). `services` must outlive the window.
void installPicturesOn(ItemScreen& screen, ScreenServices& services);

} // namespace hl
