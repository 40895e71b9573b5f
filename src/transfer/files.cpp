#include "transfer/files.h"
#include "transfer/progress.h"

namespace hl::transfer {

void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption) {
    progress.begin(caption, names.size());
    hl::copyFiles(from, names, to, [&progress](int done, int) { progress.advance(done); });
    progress.end();
}

} // namespace hl::transfer
