#pragma once

namespace hl {

struct FeatureHost;

// Gives the shell the transfer commands: File "ManageTransfer Sets" (`transferset`),
// Utilities "Change Folder where Images are Stored" (`changeimagespath`) and "Copy a
// Folder to another Folder" (`copyfiles`).
void installTransfer(FeatureHost& host);

} // namespace hl
