#pragma once
#include <QString>
#include <QStringList>
#include "platform/core/files.h"
#include "transfer/progress.h"

namespace hl::transfer {

// Copies the named files of `from` into `to` (made when missing), one progress step a
// file under `caption`; each copy as hl::copyFile makes it.
void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption);

} // namespace hl::transfer
