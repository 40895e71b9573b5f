#pragma once
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace hl::test {

// A test's own world: a program folder, a data folder and a HOME with a Documents
// folder, all in one temporary directory removed afterwards. Making one points HOME
// (and with it the Documents folder) into it, so no test can touch a real user's files.
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    bool isValid() const { return m_dir.isValid(); }

    QString root() const { return m_dir.path(); }
    QString home() const { return root() + "/home"; }
    QString documents() const { return home() + "/Documents"; }
    // A program folder: the built program folder's templates, layouts and help copied in
    // when copyProgramFiles() is called, else empty.
    QString programDir() const { return root() + "/program/"; }
    // The data folder the first run makes in the Documents folder; not created here.
    QString dataDir() const { return documents() + "/Heirloft Software Inc/vintari/"; }
    // Copies the built program folder's `default/`, `layouts/`, `help/` and pictures into
    // programDir(). Needs HL_PROGRAM_DIR, which ctest sets.
    bool copyProgramFiles() const;
    // A path under root() (folders made as needed).
    QString path(const QString& relative) const;

    // The source tree's folder (for fixture files): HL_SOURCE_DIR, set by ctest.
    static QString sourceDir();
    static QString builtProgramDir();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// Copies a folder tree; false when any copy fails.
bool copyTree(const QString& from, const QString& to);

} // namespace hl::test
