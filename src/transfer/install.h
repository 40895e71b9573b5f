#pragma once

namespace hl {

struct FeatureHost;
class ItemScreen;
class ScreenServices;

// Gives the shell the transfer commands: File "ManageTransfer Sets" (`transferset`),
// Utilities "Change Folder where Images are Stored" (`changeimagespath`) and "Copy a
// Folder to another Folder" (`copyfiles`); the command window's older copy screen
// (`trans`); and on every main window the "Copy item to another collection" button.
void installTransfer(FeatureHost& host);
// The button on one main window (what installTransfer() adds to each). `services` must
// outlive the window.
void installTransferOn(ItemScreen& screen, ScreenServices& services);

} // namespace hl
