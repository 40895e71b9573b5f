/*
 * Copies a folder tree in two passes: the source is walked completely first, then the folders are
 * made and the files copied from the collected relative paths. Knowing the list beforehand gives
 * the progress its total and keeps the walk apart from the writing. Only a refusal throws; later
 * failures are gathered in the result and the work goes on where it can.
 */
#include "transfer/foldercopy.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include "platform/core/error.h"
#include "transfer/files.h"
#include "transfer/progress.h"

namespace hl::transfer {
namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The path with every link resolved as far as the path exists, the rest added as given.
QString resolved(const QString& path) {
    // If /data links to /mnt/d and /data/new/sub does not exist yet, the loop peels off "/sub" and
    // "/new", stops at /data and answers /mnt/d/new/sub. This lets a target that is still to be
    // made be compared with the source.
    QString rest;
    QFileInfo fi(QDir::cleanPath(QDir(path).absolutePath()));
    while (!fi.exists() && !fi.isRoot() && fi.filePath() != fi.path()) {
        rest = u'/' + fi.fileName() + rest;
        fi = QFileInfo(fi.path());
    }
    const QString base = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    return QDir::cleanPath(base + rest);
}

} // namespace

QString folderCopyRefusal(const QString& source, const QString& target) {
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return QStringLiteral("The source folder %1 cannot be found.").arg(native(source));
    if (target.isEmpty()) return QStringLiteral("No target folder was chosen.");
    const QString from = resolved(source), to = resolved(target);
    if (from == to) return QStringLiteral("The source and the target are the same folder %1.").arg(native(source));
    // The added slash keeps /data/pics2 from counting as inside /data/pics. The root needs its own
    // test, as "/" plus a slash matches no cleaned path.
    if (to.startsWith(from + u'/') || from == QLatin1String("/"))
        return QStringLiteral("The target folder %1 lies inside the source folder %2: a folder cannot be copied into "
                              "itself.")
            .arg(native(target), native(source));
    return {};
}

FolderCopyResult copyFolder(const QString& source, const QString& target, Progress& progress) {
    const QString refusal = folderCopyRefusal(source, target);
    if (!refusal.isEmpty()) throw Error(refusal);
    const QDir from(source);
    QStringList folders, files;
    FolderCopyResult result;
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = from.relativeFilePath(fi.filePath());
        // The order of these tests matters: isDir() follows links, so a link to a folder must be
        // caught before the plain folder test. A link to a file passes as a file, and a dangling
        // one ends up in the last branch.
        if (fi.isSymLink() && fi.isDir())
            result.failures << QStringLiteral("%1: a link to a folder, not followed").arg(native(fi.filePath()));
        else if (fi.isDir())
            folders << rel;
        else if (fi.isFile())
            files << rel;
        else
            result.failures << QStringLiteral("%1: not a file").arg(native(fi.filePath()));
    }
    const QString to = QDir::cleanPath(target) + u'/';
    try {
        // Without the target folder no copy could succeed, so the result carries this single
        // reason, after any found by the walk, instead of one for each file.
        makeFolder(to);
    } catch (const Error& e) {
        result.failures << e.message();
        return result;
    }
    // Folders come before files because copyFile() does not make parent folders. It also brings
    // over folders that are empty.
    for (const QString& f : folders)
        if (!QDir().mkpath(to + f)) result.failures << QStringLiteral("%1: the folder cannot be made").arg(native(to + f));
    progress.begin(QStringLiteral("Copying the folder %1").arg(native(source)), files.size());
    qint64 done = 0;
    for (const QString& f : files) {
        try {
            copyFile(from.filePath(f), to + f);
            ++result.copied;
        } catch (const Error& e) {
            result.failures << e.message();
        }
        // Failed files count as steps too, so the progress reaches its total.
        progress.advance(++done);
    }
    progress.end();
    return result;
}

} // namespace hl::transfer
