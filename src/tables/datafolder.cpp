/*
 * Works out where the data folder lies, fills it from the program's template folder on the first
 * run, and clears up what an interrupted operation left behind. Paths are built by plain joining,
 * so folder strings are kept with a trailing slash. At start-up recoverDataFolder and
 * missingItemTable come first, then needsFirstRun decides whether copydata runs. StagingLock keeps
 * two running copies from working in the transfer folder at the same time, and recovery respects
 * it too.
 */
#include "tables/datafolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QStandardPaths>
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"

namespace hl {
namespace {

// Can be applied twice without harm: "a" and "a/" both give "a/". An empty path would become the
// root "/", so callers need a real path.
QString withSlash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

// Copies templates without ever overwriting a file and remembers what it copied. The remembered
// names are relative to the data folder, such as "sharedfiles/company.dbf", the form
// openStartupCollection looks for.
class Copier {
public:
    Copier(QString from, QString dataFolder) : m_from(std::move(from)), m_data(std::move(dataFolder)) {}

    // Copies `file` from the template folder to `toFolder` (relative to the data folder)
    // when it is missing there.
    void copy(const QString& file, const QString& toFolder, bool required) {
        const QString dst = m_data + toFolder + file;
        // A file already there is kept and not recorded, so a repeated first run only fills gaps,
        // and copied() names just the files that are new.
        if (QFileInfo::exists(dst)) return;
        const QString src = m_from + file;
        if (!QFileInfo(src).isFile()) {
            if (!required) return;
            throw Error(QStringLiteral("Cannot find the template file %1 in the program folder.")
                            .arg(QDir::toNativeSeparators(src)));
        }
        copyFile(src, dst);
        m_copied << toFolder + file;
    }
    // Copies a table: its .dbf, its .fpt when it has memos, and whatever other companion
    // files (index files) the template folder holds for it.
    void copyTable(const QString& base, const QString& toFolder) {
        copy(base + ".dbf", toFolder, true);
        if (layout(base).hasMemo()) copy(base + ".fpt", toFolder, true);
        // This list holds the .dbf and .fpt again; they exist by now, so `copy` skips them and
        // records nothing twice.
        for (const QString& f : tableFilesIn(m_from, base)) copy(f, toFolder, false);
    }
    const QStringList& copied() const { return m_copied; }
    // The files copied into the folder `from` (relative to the data folder) are known by
    // their names in `to` once it took that folder's place.
    void renamed(const QString& from, const QString& to) {
        // With `from` "a/" and `to` "b/", "a/vaultix.dbf" becomes "b/vaultix.dbf"; names outside
        // `from` stay as they are.
        for (QString& c : m_copied)
            if (c.startsWith(from)) c = to + c.mid(from.size());
    }

private:
    QString m_from, m_data;
    QStringList m_copied;
};

// The shared folder's tables, in the order the first run copies them.
const QStringList& sharedFileTables() {
    // A shared table added to tableSet() belongs here as well, since the first run puts only these
    // tables into the shared folder.
    static const QStringList t{"database", "reports",  "config",   "exptype", "expcat",    "tipsm",
                               "expense",  "company",  "taxcodes", "customer", "location", "words1",
                               "words2",   "words3",   "tmplabel", "tmplabel1", "verify",  "suppliers",
                               "sellers"};
    return t;
}

QStringList filesAndFoldersIn(const QString& folder) {
    // Hidden and system entries count as content too. The lock file is taken out of the list, so a
    // folder holding nothing else passes for empty.
    QStringList out = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    out.removeAll(kStagingLock);
    return out;
}

QString fileNamePart(const QString& path) {
    // Stored picture paths may use either separator. In "C:\pics\lamp1.jpg" the last one is at 7,
    // so the name starts at 8: "lamp1.jpg". Without a separator the index is -1 and the whole text
    // is the name; a path ending in one gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

} // namespace

namespace {
QString documentsFolder() {
    // Falls back to the home folder when the system names no documents folder.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return withSlash(QDir(docs.isEmpty() ? QDir::homePath() : docs).absolutePath());
}
const QString kDataFolderName = QStringLiteral("Heirloft Software Inc/vintari/");
} // namespace

void getcommonappdatafolder(State& state) {
    state.datatop = documentsFolder();
    state.datafolder = state.datatop + kDataFolderName;
}

// Gives the same location as getcommonappdatafolder but stores it in the `new` pair, leaving
// datatop and datafolder alone.
void getcommonappdatafolderNew(State& state) {
    state.newdatatop = documentsFolder();
    state.newdatafolder = state.newdatatop + kDataFolderName;
}

void getcommonappdatafolderOld(State& state) {
    // The machine-wide data folder is the last of the shared data locations.
    const QStringList common = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // With no shared location both old paths stay empty instead of pointing to the root of the
    // disk.
    state.olddatatop = common.isEmpty() ? QString() : withSlash(common.last());
    state.olddatafolder = state.olddatatop.isEmpty() ? QString()
                                                     : state.olddatatop + QStringLiteral("Heirloft Software Group/vintari/");
}

namespace {
// The Sample collection's folder as it is on disk ("sample", whatever its case), or the
// name the first run gives it.
QString sampleFolderName(const QString& data) {
    // Taking the name from the disk matters where file names are case-sensitive: an existing
    // "Sample" is filled as "Sample/" rather than getting a second folder "sample" beside it.
    const QString found = findCollectionFolder(data, QStringLiteral("sample"));
    return found.isEmpty() ? QStringLiteral("sample/") : QDir(data).relativeFilePath(found) + u'/';
}
} // namespace

bool needsFirstRun(const State& state) {
    // Only the Sample collection's item table decides. A missing shared table alone does not bring
    // on a first run.
    const QString folder = findCollectionFolder(state.datafolder, QStringLiteral("sample"));
    return folder.isEmpty() || !QFileInfo(folder + QStringLiteral("vaultix.dbf")).isFile();
}

// Builds the path without checking that the file exists. A collection table gives an empty path
// when the collection has no usable folder, so callers test for that before opening.
QString tablePath(const State& state, const QString& table) {
    const QString file = table.toLower() + QStringLiteral(".dbf");
    if (isCollectionTable(table)) {
        const QString folder = state.collectionFolder();
        return folder.isEmpty() ? QString() : folder + file;
    }
    if (file == QLatin1String("network.dbf")) return withSlash(state.programdir) + file;
    return state.sharedFolder() + file;
}

QStringList tableFilesIn(const QString& folder, const QString& table) {
    const QString base = table.toLower();
    QStringList out;
    // The pattern "config.*" would also match "config.old.dbf"; comparing the complete base name
    // ("config.old") drops it. Files ending in ".part" are left out, so they are neither copied as
    // companions nor counted as data.
    for (const QString& f : QDir(folder).entryList({base + ".*"}, QDir::Files, QDir::Name))
        if (QFileInfo(f).completeBaseName() == base && !f.endsWith(QLatin1String(".part"))) out << f;
    return out;
}

QStringList copydata(const State& state) {
    const QString data = withSlash(state.datafolder);
    const QString from = withSlash(state.programdir) + QStringLiteral("default/");
    // Checked before any folder is made, so a missing template folder leaves the disk unchanged.
    if (!QFileInfo(from).isDir())
        throw Error(QStringLiteral("Cannot find the template folder %1 in the program folder.")
                        .arg(QDir::toNativeSeparators(from)));
    makeFolder(data);
    Copier copier(from, data);

    makeFolder(data + "default");
    // The data folder gets its own copy of the templates, every file of them, besides the tables
    // copied into place below.
    for (const QString& f : QDir(from).entryList(QDir::Files, QDir::Name)) copier.copy(f, "default/", true);
    makeFolder(data + "export");
    makeFolder(data + "sharedfiles");

    const QString sample = sampleFolderName(data);
    const auto fillSample = [&copier](const QString& folder) {
        for (const auto& l : collectionTables()) copier.copyTable(l.name, folder);
        for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) copier.copy(QString::fromLatin1(pic), folder, true);
    };
    // An existing Sample folder is completed where it stands, because it may hold the user's
    // files.
    if (QFileInfo::exists(data + sample)) {
        fillSample(sample);
    } else {
        // A new Sample folder appears whole, so a first run cut short never leaves a
        // collection that looks like one that lost its item table.
        const QString name = sample.chopped(1);
        // The callback ignores the path it is given, since the Copier works with names relative to
        // the data folder. The prefix plus `sample` must therefore name the same folder that
        // buildFolderWhole is building.
        buildFolderWhole(data, name, [&](const QString&) { fillSample(unfinishedFolderPrefix + sample); });
        // Without this the records would keep the temporary folder's name, the test for a fresh
        // item table below would fail, and the sample pictures would not be relinked.
        copier.renamed(unfinishedFolderPrefix + sample, sample);
    }
    const bool freshSample = copier.copied().contains(sample + QStringLiteral("vaultix.dbf"));
    for (const QString& t : sharedFileTables()) copier.copyTable(t, "sharedfiles/");

    // Relinking only the item table this run copied keeps a user's own links untouched.
    if (freshSample) relinkPictures(data + sample + QStringLiteral("vaultix.dbf"), data + sample);
    return copier.copied();
}

// Points every picture field at `folder`, keeping only the file name: "C:\pics\lamp1.jpg" with the
// folder "/data/sample" becomes "/data/sample/lamp1.jpg". It does not look whether the picture
// exists there. The table is opened exclusively, so it must not be open elsewhere, and the changes
// are flushed once after the last row.
void relinkPictures(const QString& vaultixPath, const QString& folder) {
    auto t = WorkArea::open(vaultixPath, OpenMode::Exclusive);
    const QString target = withSlash(folder);
    for (qint64 r = 1; r <= t->recCount(); ++r) {
        t->go(r);
        for (const char* slot : {"image1", "image2", "image3"}) {
            const QString field = QString::fromLatin1(slot);
            const QString old = t->trimmed(field);
            if (old.isEmpty()) continue;
            const QString name = fileNamePart(old);
            t->put(field, name.isEmpty() ? QString() : target + name);
        }
    }
    t->flush();
}

// No slash is added here, so state.datafolder must already end in one. This only names the folder;
// makeStagingFolder also creates it.
QString stagingFolder(const State& state) { return state.datafolder + QStringLiteral("transfer/"); }

QString makeStagingFolder(const State& state) {
    const QString folder = stagingFolder(state);
    makeFolder(folder);
    return folder;
}

namespace {
// The lock file lies inside the staging folder, so that folder must exist before a lock is tried.
// The lock is returned untaken; the caller decides what a failed attempt means.
std::unique_ptr<QLockFile> stagingLockFile(const QString& stagingFolder) {
    auto lock = std::make_unique<QLockFile>(QDir(stagingFolder).filePath(kStagingLock));
    // A set of many pictures can take long; a lock left by a copy that ended without
    // giving it back on this desktop is taken over at once, one of another desktop after a day.
    lock->setStaleLockTime(24 * 60 * 60 * 1000);
    return lock;
}
} // namespace

StagingLock::StagingLock(const QString& stagingFolder) : m_lock(stagingLockFile(stagingFolder)) {
    // Does not wait: a zero timeout answers at once, and the user is told instead of facing a
    // frozen window during a long transfer.
    if (m_lock->tryLock(0)) return;
    qint64 pid = 0;
    QString host, program;
    m_lock->getLockInfo(&pid, &host, &program);
    // LockFailedError means that somebody else holds the lock, so the message can name the
    // computer, or "?" when the lock file does not tell. Other errors mean that the file itself
    // could not be made or written.
    if (m_lock->error() == QLockFile::LockFailedError)
        throw Error(QStringLiteral("Another copy of Heirloft (on the computer %1) is making or retrieving a transfer set in "
                                   "the folder %2 right now. Please wait until it has finished and try again.")
                        .arg(host.isEmpty() ? QStringLiteral("?") : host, QDir::toNativeSeparators(stagingFolder)));
    throw Error(QStringLiteral("The transfer set folder %1 cannot be used: its lock file cannot be written.")
                    .arg(QDir::toNativeSeparators(stagingFolder)));
}

// m_lock goes with the object, and QLockFile unlocks when it is destroyed; the lock lasts exactly
// as long as the StagingLock.
StagingLock::~StagingLock() = default;

// The quiet counterpart of the constructor: null both when the lock is held elsewhere and when it
// cannot be written, for callers that can simply skip the work.
std::unique_ptr<StagingLock> StagingLock::tryTake(const QString& stagingFolder) {
    std::unique_ptr<StagingLock> out(new StagingLock);
    out->m_lock = stagingLockFile(stagingFolder);
    if (!out->m_lock->tryLock(0)) return nullptr;
    return out;
}

QStringList recoverDataFolder(const State& state) {
    QStringList done;
    const QString data = withSlash(state.datafolder);
    if (!QFileInfo(data).isDir()) return done;
    // Covers the data folder itself and its direct subfolders, which include the collections and
    // the shared folder. Names starting with a dot are passed over.
    QStringList folders{data};
    for (const QString& sub : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!sub.startsWith(u'.')) folders << data + sub + u'/';
    for (const QString& folder : folders) {
        // Only table changes that were finished or undone are reported to the user; unfinished
        // folders and leftovers of a transfer are removed without a note.
        for (const QString& w : recoverSwapsIn(folder))
            done << QStringLiteral("A change of the tables that was cut short (%1) was carried to its end or undone.")
                        .arg(QDir::toNativeSeparators(w));
        removeUnfinishedFolders(folder);
        removeUnfinishedFolders(folder + QStringLiteral("backup"));
    }
    const QString staging = stagingFolder(state);
    // Leftovers are removed only under the lock, because files in a locked folder may belong to a
    // transfer another copy is making now. The lock lives until emptyFolder returns, and its own
    // file is spared since it is still in use.
    if (QFileInfo(staging).isDir() && !filesAndFoldersIn(staging).isEmpty())
        if (auto lock = StagingLock::tryTake(staging)) emptyFolder(staging, {kStagingLock});
    return done;
}

// Tells a damaged collection from a new one. The answer is empty when there is no folder, when the
// item table is there, or when none of the collection's tables has left a file. Otherwise it is
// the text for the user, which openSet shows and openStartupCollection throws.
QString missingItemTable(const QString& folder, const QString& collection) {
    if (folder.isEmpty() || QFileInfo(folder + QStringLiteral("vaultix.dbf")).isFile()) return {};
    bool hadData = false;
    for (const auto& l : collectionTables())
        if (!tableFilesIn(folder, l.name).isEmpty()) hadData = true;
    if (!hadData) return {};
    // The latest copy that holds an item table: a quick backup or a retrieval's safety copy.
    QString latest;
    QDateTime when;
    const QDir backups(folder + QStringLiteral("backup"));
    for (const QFileInfo& fi : backups.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A backup without an item table cannot bring back what is missing, so it is not offered
        // even if it is the newest.
        if (fi.fileName().startsWith(u'.') || !QFileInfo(fi.filePath() + QStringLiteral("/vaultix.dbf")).isFile()) continue;
        // The folder's modification time decides: of copies from 10:00 and 12:00 the later is
        // named. On equal times the one listed first stays.
        if (latest.isEmpty() || fi.lastModified() > when) {
            latest = fi.filePath();
            when = fi.lastModified();
        }
    }
    QString text = QStringLiteral("The item table %1 of the collection %2 is missing, while the collection's other tables "
                                  "are still there. No new item table was made over them.")
                       .arg(QDir::toNativeSeparators(folder + QStringLiteral("vaultix.dbf")), collection);
    // When no copy qualifies, the folder that was searched is named instead, so the user knows
    // where to look.
    text += latest.isEmpty()
                ? QStringLiteral(" No safety copy of the collection was found in %1.").arg(QDir::toNativeSeparators(backups.path()))
                : QStringLiteral(" The latest safety copy of the collection is %1.").arg(QDir::toNativeSeparators(latest));
    return text;
}

} // namespace hl
