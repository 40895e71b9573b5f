#pragma once
#include "transfer/progress.h"
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/core/error.h"

struct zip;

namespace hl::transfer {

// A zip file that cannot be read or written; the text says which file and why.
class ZipError : public Error {
public:
    using Error::Error;
};

// One member of a zip as its directory lists it. `name` is as stored, with any
// backslashes of a zip made on Windows turned into forward slashes.
struct ZipEntry {
    qint64 index = 0;
    QString name;
    qint64 size = 0;        // uncompressed bytes, as the directory says
    bool folder = false;    // a name ending in a slash
    bool link = false;      // a symbolic link (made on a Unix system)
    bool controlBytes = false;  // the name as stored holds a control byte (whatever its code page)
};

// Reads a zip: its directory at once (a damaged or truncated file is refused here), its
// members one at a time into files of the caller's choosing.
class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const QList<ZipEntry>& entries() const { return m_entries; }
    // Writes one member into `target` (replacing it) through a temporary file beside it;
    // never more bytes than the directory promised. Throws ZipError on a damaged member.
    void extract(const ZipEntry& entry, const QString& target, Progress& progress, qint64 doneBefore);

private:
    QString m_path;
    struct zip* m_zip = nullptr;
    QList<ZipEntry> m_entries;
};

// Writes `zipPath` from the regular files and sub-folders of `folder`, each under its
// path relative to it (forward slashes), leaving out the root's files named in `leaveOut`.
// The file appears only once it is complete: on a failure no part of it is left and an
// earlier file of that name stays as it was. Throws ZipError with the library's text.
void zipFolder(const QString& folder, const QString& zipPath, const QStringList& leaveOut, Progress& progress);

} // namespace hl::transfer
