#include "tables/datafolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include "platform/core/error.h"
#include "platform/table/workarea.h"
#include "tables/layouts.h"

namespace hl {
namespace {

QString withSlash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

void makeFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return;
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(path)));
}

class Copier {
public:
    Copier(QString from, QString dataFolder) : m_from(std::move(from)), m_data(std::move(dataFolder)) {}

    // Copies `file` from the template folder to `toFolder` (relative to the data folder)
    // when it is missing there; through a temporary name, so that a copy cut short never
    // leaves a file that looks complete.
    void copy(const QString& file, const QString& toFolder, bool required) {
        const QString dst = m_data + toFolder + file;
        if (QFileInfo::exists(dst)) return;
        const QString src = m_from + file;
        if (!QFileInfo(src).isFile()) {
            if (!required) return;
            throw Error(QStringLiteral("Cannot find the template file %1 in the program folder.")
                            .arg(QDir::toNativeSeparators(src)));
        }
        const QString part = dst + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(src, part) || !QFile::rename(part, dst)) {
            QFile::remove(part);
            throw Error(QStringLiteral("Cannot copy %1 to %2.")
                            .arg(QDir::toNativeSeparators(src), QDir::toNativeSeparators(dst)));
        }
        QFile(dst).setPermissions(QFile(dst).permissions() | QFileDevice::WriteOwner);
        m_copied << toFolder + file;
    }
    // Copies a table: its .dbf, its .fpt when it has memos, and whatever other companion
    // files (index files) the template folder holds for it.
    void copyTable(const QString& base, const QString& toFolder) {
        copy(base + ".dbf", toFolder, true);
        if (layout(base).hasMemo()) copy(base + ".fpt", toFolder, true);
        for (const QString& f : tableFilesIn(m_from, base)) copy(f, toFolder, false);
    }
    const QStringList& copied() const { return m_copied; }

private:
    QString m_from, m_data;
    QStringList m_copied;
};

// The shared folder's tables, in the order the first run copies them.
const QStringList& sharedFileTables() {
    static const QStringList t{"database", "reports",  "config",   "exptype", "expcat",    "tipsm",
                               "expense",  "company",  "taxcodes", "customer", "location", "words1",
                               "words2",   "words3",   "tmplabel", "tmplabel1", "verify",  "suppliers",
                               "sellers"};
    return t;
}

QString fileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

} // namespace

namespace {
QString documentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return withSlash(QDir(docs.isEmpty() ? QDir::homePath() : docs).absolutePath());
}
const QString kDataFolderName = QStringLiteral("Heirloft Software Inc/vintari/");
} // namespace

void getcommonappdatafolder(State& state) {
    state.datatop = documentsFolder();
    state.datafolder = state.datatop + kDataFolderName;
}

void getcommonappdatafolderNew(State& state) {
    state.newdatatop = documentsFolder();
    state.newdatafolder = state.newdatatop + kDataFolderName;
}

void getcommonappdatafolderOld(State& state) {
    // The machine-wide data folder is the last of the shared data locations.
    const QStringList common = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    state.olddatatop = common.isEmpty() ? QString() : withSlash(common.last());
    state.olddatafolder = state.olddatatop.isEmpty() ? QString()
                                                     : state.olddatatop + QStringLiteral("Heirloft Software Group/vintari/");
}

namespace {
// The Sample collection's folder as it is on disk ("sample", whatever its case), or the
// name the first run gives it.
QString sampleFolderName(const QString& data) {
    const QString found = findCollectionFolder(data, QStringLiteral("sample"));
    return found.isEmpty() ? QStringLiteral("sample/") : QDir(data).relativeFilePath(found) + u'/';
}
} // namespace

bool needsFirstRun(const State& state) {
    const QString folder = findCollectionFolder(state.datafolder, QStringLiteral("sample"));
    return folder.isEmpty() || !QFileInfo(folder + QStringLiteral("vaultix.dbf")).isFile();
}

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
    for (const QString& f : QDir(folder).entryList({base + ".*"}, QDir::Files, QDir::Name))
        if (QFileInfo(f).completeBaseName() == base && !f.endsWith(QLatin1String(".part"))) out << f;
    return out;
}

void buildFolderWhole(const QString& datafolder, const QString& name,
                      const std::function<void(const QString& building)>& fill) {
    const QDir data(datafolder);
    const QString target = data.filePath(name);
    const QString building = data.filePath(QStringLiteral(".") + name + QStringLiteral(".new"));
    QDir(building).removeRecursively();
    try {
        if (!QDir().mkpath(building))
            throw Error(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(building)));
        fill(building);
        if (!QDir().rename(building, target))
            throw Error(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(target)));
    } catch (...) {
        QDir(building).removeRecursively();
        throw;
    }
}

void copyFileWritable(const QString& from, const QString& to) {
    if (!QFile::copy(from, to))
        throw Error(QStringLiteral("Cannot copy %1 to %2.").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
    QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::WriteOwner);
}

QStringList copydata(const State& state) {
    const QString data = withSlash(state.datafolder);
    const QString from = withSlash(state.programdir) + QStringLiteral("default/");
    if (!QFileInfo(from).isDir())
        throw Error(QStringLiteral("Cannot find the template folder %1 in the program folder.")
                        .arg(QDir::toNativeSeparators(from)));
    makeFolder(data);
    Copier copier(from, data);

    makeFolder(data + "default");
    for (const QString& f : QDir(from).entryList(QDir::Files, QDir::Name)) copier.copy(f, "default/", true);
    makeFolder(data + "export");
    makeFolder(data + "sharedfiles");

    const QString sample = sampleFolderName(data);
    makeFolder(data + sample);
    for (const auto& l : collectionTables()) copier.copyTable(l.name, sample);
    const bool freshSample = copier.copied().contains(sample + QStringLiteral("vaultix.dbf"));
    for (const QString& t : sharedFileTables()) copier.copyTable(t, "sharedfiles/");
    for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) copier.copy(QString::fromLatin1(pic), sample, true);

    // Relinking only the item table this run copied keeps a user's own links untouched.
    if (freshSample) relinkPictures(data + sample + QStringLiteral("vaultix.dbf"), data + sample);
    return copier.copied();
}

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

} // namespace hl
