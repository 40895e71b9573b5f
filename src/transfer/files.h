#pragma once
#include <QString>
#include <QStringList>
#include "platform/core/files.h"
#include "transfer/progress.h"

namespace hl::transfer {

// Copies the named files of `from` into `to` (made when missing), one progress step a
// file under `caption`, each as hl::copyFiles does: a copy cut short removes the files it
// added (those it replaced stay) and throws.
void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption);

} // namespace hl::transfer
