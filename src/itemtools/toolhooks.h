#pragma once
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace hl {

// The services of the item screen and of the other item tools that these dialogs call
// on the current item. The item screen fills them in; a hook left empty does nothing,
// so a test sets only what it watches.
struct ToolHooks {
    // The picture viewer for one file path (`showpict`); modeless, returns at once.
    std::function<void(const QString& path)> showPicture;
    // Attaches a picture to slot 1..8 of the current item through the picture picker
    // (`add_pict` .. `add_pict8`); Cancel leaves the field as it was.
    std::function<void(int slot)> attachPicture;
    // Refills the image path values from the current item (`stoimage`).
    std::function<void()> storeImages;
    // Spell-checks one field of the current item ("memo1", "userdef07", ...) and writes
    // the corrected text back when the user accepts it.
    std::function<void(const QString& field)> spellCheck;
    // The right-click edit menu for one control (`edtshort`).
    std::function<void(QWidget* control, const QPoint& globalPos)> editMenu;
    // Forgets the loaded pictures, so files changed on disk are read again.
    std::function<void()> clearPictureCache;
    // Sets the current help topic; 0 clears it.
    std::function<void(int topic)> setHelpTopic;
};

} // namespace hl
