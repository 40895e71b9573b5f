/*
 * Lets callers append a file name directly: "/data" becomes "/data/".
 */
#include "platform/ui/ui.h"

namespace hl {

QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/')) return folder;
    return folder + '/';
}

} // namespace hl
