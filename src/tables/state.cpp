/*
 * Finds a collection's folder on disk from its name, and refuses names and links that would lead
 * out of the data folder. State asks anew on each call, so the answer follows both `global` and
 * the disk.
 */
#include "tables/state.h"
#include <QDir>
#include <QFileInfo>
#include "tables/layouts.h"

namespace hl {

bool isCollectionName(const QString& name) {
    if (name.isEmpty() || name.size() > width::CollectionName) return false;
    // Plain ASCII letters leave no room for a separator, a dot or a drive colon in the path.
    for (QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
    return true;
}

QString findCollectionFolder(const QString& datafolder, const QString& name) {
    if (!isCollectionName(name) || datafolder.isEmpty()) return {};
    const QDir data(datafolder);
    if (!data.exists()) return {};
    // The folder must lie directly inside the data folder, also when it is a link.
    auto inside = [&](const QString& entry) {
        const QFileInfo fi(data.filePath(entry));
        if (!fi.isDir()) return false;
        // Links are resolved on both sides: an entry linked to /other/Lamps has the parent /other
        // and is refused.
        return QFileInfo(fi.canonicalFilePath()).absolutePath() == QFileInfo(data.canonicalPath()).absoluteFilePath();
    };
    QString hit;
    if (inside(name)) hit = name;
    else if (inside(name.toLower())) hit = name.toLower();
    else {
        QStringList entries = data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0 && inside(e)) { hit = e; break; }
    }
    if (hit.isEmpty()) return {};
    QString path = data.absoluteFilePath(hit);
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

QString State::collectionFolder() const { return findCollectionFolder(datafolder, global); }

} // namespace hl
