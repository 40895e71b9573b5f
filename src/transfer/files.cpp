/*
 * Shows the platform's copy of named files as one captioned progress piece, moved on by its count
 * of finished files.
 */
#include "transfer/files.h"

namespace hl::transfer {

void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption) {
    ProgressPiece piece(progress, caption, names.size());
    hl::copyFiles(from, names, to, [&progress](int done, int) { progress.advance(done); });
}

} // namespace hl::transfer
