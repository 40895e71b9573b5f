#pragma once
#include <QWidget>

namespace hl {

class ItemScreen;

// One page of the main window's item tabs (or of its top tabs). The window calls these
// hooks; a page reads and writes the current item through the screen's binder and
// workspace. To add a tab, derive from ItemPage and install it with
// ItemScreen::installItemPage(tab, page).
class ItemPage : public QWidget {
    Q_OBJECT
public:
    explicit ItemPage(ItemScreen* screen, QWidget* parent = nullptr) : QWidget(parent), m_screen(screen) {}
    ItemScreen* itemScreen() const { return m_screen; }

    // Shows the current item again (the window's redisplay).
    virtual void refresh() {}
    // `refreshimages` reached this page: show its pictures again from state.itemPictures.
    virtual void refreshImages() {}
    // The page's tab became active / stopped being active (after the tab highlighting).
    virtual void activated() {}
    virtual void deactivated() {}
    // The record command bar entered (true) or left (false) the edit state.
    virtual void editStateChanged(bool /*editing*/) {}
    // The window is closing (by the user, or by a reset that closes every screen): the
    // page ends what it holds open, before the window gives its values back.
    virtual void windowClosing() {}

private:
    ItemScreen* m_screen;
};

// The stand-in of a page whose work has not been built yet: captioned, disabled.
class PlaceholderPage : public ItemPage {
    Q_OBJECT
public:
    PlaceholderPage(ItemScreen* screen, const QString& objectName, QWidget* parent = nullptr);
};

} // namespace hl
