/*
 * Builds the temporary folder tree a test runs in and fills it with copies of built program files.
 * The constructor points HOME and the XDG variables into the tree, and the destructor sets HOME
 * back to the value it found. The environment belongs to the whole process, so objects that
 * overlap must be destroyed in reverse order of their making.
 */
#include "support/tempfolders.h"
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace hl::test {

// QTemporaryDir replaces the XXXXXX with random characters but makes no parent folders, so the
// folder named by HL_TEST_TMP is created first.
static QString tmpBase() {
    const QByteArray t = qgetenv("HL_TEST_TMP");
    if (!t.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(t));
        return QString::fromLocal8Bit(t) + "/hl-XXXXXX";
    }
    return QDir::tempPath() + "/hl-XXXXXX";
}

TempFolders::TempFolders() : m_dir(tmpBase()) {
    m_oldHome = qgetenv("HOME");
    QDir().mkpath(documents());
    QDir().mkpath(programDir());
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home() + "/.cache").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", documents().toLocal8Bit());
}

TempFolders::~TempFolders() { qputenv("HOME", m_oldHome); }

QString TempFolders::path(const QString& relative) const {
    const QString p = root() + '/' + relative;
    // Makes the parent folder only: "out/default" creates "out", while "tpl/tables/" with its
    // closing slash creates "tables" too.
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

QString TempFolders::sourceDir() { return QString::fromLocal8Bit(qgetenv("HL_SOURCE_DIR")); }
QString TempFolders::builtProgramDir() { return QString::fromLocal8Bit(qgetenv("HL_PROGRAM_DIR")); }

bool copyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = src.relativeFilePath(p);
        const QString dst = to + '/' + rel;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst)) return false;
        } else {
            // QFile::copy refuses to overwrite, so an older target is removed first.
            QFile::remove(dst);
            if (!QFile::copy(p, dst)) return false;
        }
    }
    return true;
}

bool TempFolders::copyProgramFiles() const {
    const QString built = builtProgramDir();
    if (built.isEmpty()) return false;
    for (const char* sub : {"default", "layouts", "help", "pictures"}) {
        const QString s = built + '/' + sub;
        // A folder the build does not have is skipped; one that exists but cannot be copied makes
        // the answer false.
        if (QDir(s).exists() && !copyTree(s, programDir() + sub)) return false;
    }
    return true;
}

} // namespace hl::test
