#include "transfer/files.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "platform/core/error.h"
#include "transfer/progress.h"

namespace hl::transfer {
namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }
QString slash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}
// The table files a table is replaced with as a whole.
const QStringList kTableExtensions{QStringLiteral("dbf"), QStringLiteral("fpt"), QStringLiteral("cdx")};
} // namespace

QStringList filesIn(const QString& folder) {
    QStringList out;
    const QFileInfoList list =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : list)
        if (!fi.isSymLink() && fi.isFile()) out << fi.fileName();
    return out;
}

void makeFolder(const QString& folder) {
    const QFileInfo fi(folder);
    if (fi.isDir() && !fi.isSymLink()) return;
    if (fi.isSymLink() || fi.exists()) QFile::remove(folder);
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Cannot create the folder %1.").arg(native(folder)));
}

void copyFile(const QString& from, const QString& to) {
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    QFile src(from);
    if (!src.copy(part)) {
        QFile::remove(part);
        throw Error(QStringLiteral("Cannot copy %1 to %2: %3.").arg(native(from), native(to), src.errorString()));
    }
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) QFile::remove(to);
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        throw Error(QStringLiteral("Cannot copy %1 to %2: the file there cannot be replaced.").arg(native(from), native(to)));
    }
}

void copyFiles(const QString& from, const QStringList& names, const QString& to, Progress& progress,
               const QString& caption) {
    makeFolder(to);
    ProgressPiece piece(progress, caption, names.size());
    qint64 done = 0;
    QStringList added;
    try {
        for (const QString& n : names) {
            const QString target = slash(to) + n;
            const bool isNew = !QFileInfo::exists(target) && !QFileInfo(target).isSymLink();
            copyFile(slash(from) + n, target);
            if (isNew) added << target;
            progress.advance(++done);
        }
    } catch (...) {
        // A copy cut short takes back the files it added.
        for (const QString& f : added) QFile::remove(f);
        throw;
    }
}

void emptyFolder(const QString& folder, const QStringList& keep) {
    const QFileInfoList list =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : list) {
        if (keep.contains(fi.fileName())) continue;
        const bool gone = (fi.isDir() && !fi.isSymLink()) ? QDir(fi.filePath()).removeRecursively()
                                                          : QFile::remove(fi.filePath());
        if (!gone) throw Error(QStringLiteral("Cannot delete %1.").arg(native(fi.filePath())));
    }
}

void emptySubFolder(const QString& folder) {
    const QFileInfo fi(folder);
    if (fi.isSymLink() || (fi.exists() && !fi.isDir())) {
        if (!QFile::remove(folder)) throw Error(QStringLiteral("Cannot delete %1.").arg(native(folder)));
    } else if (fi.isDir()) {
        emptyFolder(folder);
    }
}

bool renameFile(const QString& from, const QString& to) { return QFile::rename(from, to); }

TableSwap::TableSwap(QString work, RenameFile rename) : m_work(slash(std::move(work))), m_rename(std::move(rename)) {
    makeFolder(m_work);
    emptyFolder(m_work);
}

TableSwap::~TableSwap() {
    // What was prepared and what was moved out of the way goes with the scratch folder,
    // except after a failed put-back (then the old files wait there for the user).
    if (!m_work.isEmpty()) QDir(m_work).removeRecursively();
}

QString TableSwap::prepareFolder(const QString& targetFolder) {
    const QString folder = slash(targetFolder);
    for (const Target& t : m_targets)
        if (t.folder == folder) return t.prepared;
    Target t{folder, m_work + QStringLiteral("new%1/").arg(m_targets.size() + 1)};
    makeFolder(t.prepared);
    m_targets << t;
    return t.prepared;
}

void TableSwap::prepare(const QString& from, const QString& targetFolder, const QString& name) {
    copyFile(from, prepareFolder(targetFolder) + name);
}

QStringList TableSwap::tables() const {
    QStringList out;
    for (const Target& t : m_targets)
        for (const QString& f : filesIn(t.prepared))
            if (f.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) out << t.folder + f;
    return out;
}

void TableSwap::commit() {
    struct Move {
        QString from, to;
    };
    QList<Move> done;
    auto move = [&](const QString& from, const QString& to) {
        if (!m_rename(from, to))
            throw Error(QStringLiteral("The file %1 cannot be replaced.").arg(native(from)));
        done << Move{from, to};
    };
    try {
        for (int i = 0; i < m_targets.size(); ++i) {
            const Target& t = m_targets[i];
            const QString aside = m_work + QStringLiteral("old%1/").arg(i + 1);
            makeFolder(aside);
            QStringList bases;
            const QStringList incoming = filesIn(t.prepared);
            for (const QString& f : incoming) bases << QFileInfo(f).completeBaseName().toLower();
            // The old table goes out whole: its .dbf, .fpt and .cdx, whichever it has.
            for (const QString& f : filesIn(t.folder)) {
                const QFileInfo fi(f);
                if (bases.contains(fi.completeBaseName().toLower()) &&
                    kTableExtensions.contains(fi.suffix().toLower()))
                    move(t.folder + f, aside + f);
            }
            for (const QString& f : incoming) move(t.prepared + f, t.folder + f);
        }
    } catch (const Error& e) {
        QStringList stuck;
        for (qsizetype i = done.size() - 1; i >= 0; --i)
            if (!m_rename(done[i].to, done[i].from)) stuck << native(done[i].from);
        if (!stuck.isEmpty()) {
            const QString kept = m_work;
            m_work.clear();  // the old files stay in the scratch folder
            throw Error(QStringLiteral("%1 Some tables could not be put back as they were: %2. Their old files are in %3.")
                            .arg(e.message(), stuck.join(QStringLiteral(", ")), native(kept)));
        }
        throw Error(e.message() + QStringLiteral(" Every table was left as it was."));
    }
}

} // namespace hl::transfer
