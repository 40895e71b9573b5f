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

// Index files arrive once the engine writes them, and the spell checker's and the
// scratch tables with their own commands: their absence in the program folder is no error.
bool optionalTemplate(const QString& file) {
    static const QStringList optionalBases{"words1", "words2", "words3", "tmplabel", "tmplabel1", "verify"};
    return file.endsWith(QLatin1String(".cdx")) || optionalBases.contains(QFileInfo(file).completeBaseName());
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
    void copy(const QString& file, const QString& toFolder) { copy(file, toFolder, !optionalTemplate(file)); }
    const QStringList& copied() const { return m_copied; }

private:
    QString m_from, m_data;
    QStringList m_copied;
};

// The shared folder's files, in the order the first run copies them.
QStringList sharedFiles() {
    QStringList out;
    auto add = [&](const QString& table) { out << tableFiles(layout(table)); };
    add("database");
    add("reports");
    add("config");
    add("exptype");
    add("expcat");
    add("tipsm");
    add("expense");
    add("company");
    add("taxcodes");
    add("customer");
    add("location");
    for (const char* w : {"words1", "words2", "words3"}) out << QString::fromLatin1(w) + ".dbf" << QString::fromLatin1(w) + ".cdx";
    out << "tmplabel.dbf" << "tmplabel.fpt" << "tmplabel1.dbf" << "verify.dbf";
    add("suppliers");
    add("sellers");
    return out;
}

QString fileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

} // namespace

void getcommonappdatafolder(State& state) {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    state.datatop = withSlash(docs);
    state.datafolder = state.datatop + QStringLiteral("Heirloft Software Inc/vintari/");
}

bool needsFirstRun(const State& state) {
    return !QFileInfo::exists(state.datafolder + QStringLiteral("sample/vaultix.dbf"));
}

QStringList collectionFiles() {
    QStringList out;
    for (const auto& l : collectionTables()) out << tableFiles(l);
    return out;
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

    makeFolder(data + "sample");
    for (const QString& f : collectionFiles()) copier.copy(f, "sample/");
    const bool freshSample = copier.copied().contains(QStringLiteral("sample/vaultix.dbf"));
    for (const QString& f : sharedFiles()) copier.copy(f, "sharedfiles/");
    for (const char* pic : {"lamp1.jpg", "lamp2.jpg", "lamp3.jpg"}) copier.copy(QString::fromLatin1(pic), "sample/", true);

    // Relinking only the item table this run copied keeps a user's own links untouched.
    if (freshSample) relinkPictures(data + "sample/vaultix.dbf", data + "sample/");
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
