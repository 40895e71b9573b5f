#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace hl::upkeep {

// Called after each file with the count done and the count in all; answers false to stop.
using FileProgress = std::function<void(int done, int total)>;

// Copies one file, replacing `to`: the bytes reach the disk before it answers. Throws
// hl::Error naming the file and the cause when it cannot be read or written (a full disk
// is said as such); a half-written `to` is removed.
void copyFile(const QString& from, const QString& to);

// Renames `from` over `to` in one step (both on one disk). Throws hl::Error.
void moveFileOver(const QString& from, const QString& to);

// The files directly in `folder` (no subfolders), by name.
QStringList filesIn(const QString& folder);

// Copies every file directly in `from` into `to` (made when missing), replacing
// same-named files. Throws on the first file that fails.
void copyFlat(const QString& from, const QString& to, const FileProgress& progress = {});

// Replaces files of one folder as one step: the new files are written into a work folder
// beside them, and only when every one is whole on disk are they renamed into place,
// after a journal that lets recover() finish a commit that was cut short. Until commit()
// the folder is untouched; a FileSwap dropped without commit leaves nothing behind.
class FileSwap {
public:
    FileSwap(const QString& folder, const QString& workName);
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Where the new file `name` is to be written (inside the work folder).
    QString stagingPath(const QString& name) const;
    // Copies `source` in as the new `name`.
    void stage(const QString& source, const QString& name);
    // Marks `name` as written at stagingPath(name) by the caller.
    void staged(const QString& name);
    // `name` of the folder goes at commit.
    void remove(const QString& name);
    // Puts every staged file in place and removes those marked. A failure before the
    // journal is whole leaves the folder as it was; one after it puts the old files back.
    void commit();

    // Finishes what a commit cut short in `folder` (the journal is whole: every staged
    // file goes in) or throws away a work folder that never reached its commit. Answers
    // true when there was anything to do.
    static bool recover(const QString& folder, const QString& workName);

private:
    QString m_folder, m_work;
    QStringList m_replace, m_remove;
    bool m_done = false;
};

} // namespace hl::upkeep
