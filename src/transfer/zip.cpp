#include "transfer/zip.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <zip.h>
#include "transfer/progress.h"

namespace hl::transfer {
namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Gives the text for a bare libzip error code, needed where there is no open archive or member to
// ask. The text belongs to the error object, so it is copied before zip_error_fini.
QString openErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Files whose contents are compressed already.
const QStringList kPackedSuffixes{"jpg", "jpeg", "png", "gif", "zip", "mp4", "mp3", "avi", "wmv", "mov", "heic", "webp"};

// libzip passes a fraction from 0 to 1, so 0.25 becomes step 250. The factor must match the total
// of 1000 that zipFolder gives to begin().
void reportProgress(zip_t*, double part, void* progress) {
    static_cast<Progress*>(progress)->advance(qint64(part * 1000));
}

} // namespace

ZipReader::ZipReader(const QString& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        throw ZipError(QStringLiteral("The file %1 cannot be read as a zip file: %2.").arg(native(path), openErrorText(code)));
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw ZipError(QStringLiteral("The zip file %1 is damaged: member %2 cannot be read.").arg(native(path)).arg(i + 1));
        ZipEntry e;
        e.index = i;
        e.name = QString::fromUtf8(st.name).replace(u'\\', u'/');
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.folder = e.name.endsWith(u'/');
        // A name of an old code page is read as text by the library (0x01 becomes a
        // smiley): its stored bytes tell whether it holds a control character.
        if (const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW))
            for (const char* c = raw; *c; ++c)
                if (quint8(*c) < 0x20 || quint8(*c) == 0x7f) e.controlBytes = true;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX)
            e.link = S_ISLNK(attributes >> 16);
        m_entries << e;
    }
}

ZipReader::~ZipReader() {
    if (m_zip) zip_discard(m_zip);
}

// `entry` must come from this reader's entries(), because its index picks the member; its name
// serves only for error texts. `doneBefore` is the byte count of members already extracted, so one
// progress total can span several calls.
void ZipReader::extract(const ZipEntry& entry, const QString& target, Progress& progress, qint64 doneBefore) {
    auto damaged = [&](const QString& why) {
        return ZipError(QStringLiteral("The member %1 of the zip file %2 cannot be read: %3.")
                            .arg(entry.name, native(m_path), why));
    };
    zip_file_t* in = zip_fopen_index(m_zip, zip_uint64_t(entry.index), 0);
    if (!in) throw damaged(QString::fromLocal8Bit(zip_strerror(m_zip)));
    // Data goes to `.part` first, so an existing target is untouched until the whole member has
    // been read and checked. A leftover from an earlier run is removed first.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly)) {
        zip_fclose(in);
        throw ZipError(QStringLiteral("Cannot write the file %1: %2.").arg(native(part), out.errorString()));
    }
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    qint64 total = 0;
    QString failure;
    for (;;) {
        const zip_int64_t got = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            failure = QString::fromLocal8Bit(zip_file_strerror(in));
            break;
        }
        if (got == 0) break;
        // The count is checked before the write, so the `.part` file never grows past entry.size.
        total += got;
        // A member that inflates beyond what the directory promised is refused.
        if (total > entry.size) {
            failure = QStringLiteral("it holds more than the %1 bytes the zip's directory gives").arg(entry.size);
            break;
        }
        if (out.write(buffer.constData(), got) != got) {
            out.close();
            zip_fclose(in);
            QFile::remove(part);
            throw ZipError(QStringLiteral("Cannot write the file %1: %2.").arg(native(part), out.errorString()));
        }
        progress.advance(doneBefore + total);
    }
    const int closed = zip_fclose(in);
    // zip_fclose returns an error code of its own, which matters only if reading had not failed
    // already; the first reason found is the one reported.
    if (failure.isEmpty() && closed != 0) failure = openErrorText(closed);
    if (failure.isEmpty() && total != entry.size) failure = QStringLiteral("it is shorter than the zip's directory says");
    if (!failure.isEmpty()) {
        out.close();
        QFile::remove(part);
        throw damaged(failure);
    }
    // Buffered bytes may reach the disk only here, so both flush and close are checked before the
    // file takes its final name.
    if (!out.flush() || (out.close(), out.error() != QFileDevice::NoError)) {
        QFile::remove(part);
        throw ZipError(QStringLiteral("Cannot write the file %1: %2.").arg(native(part), out.errorString()));
    }
    // QFile::rename does not overwrite, so the old target has to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw ZipError(QStringLiteral("Cannot write the file %1.").arg(native(target)));
    }
}

void zipFolder(const QString& folder, const QString& zipPath, const QStringList& leaveOut, Progress& progress) {
    // Walked from its absolute path, so that every member's name is relative to it.
    const QString base = QDir(folder).absolutePath();
    const QDir root(base);
    QStringList folders, files;
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink()) continue;
        const QString rel = root.relativeFilePath(fi.filePath());
        if (fi.isDir())
            folders << rel + u'/';
        else if (fi.isFile() && !(leaveOut.contains(rel) && !rel.contains(u'/')))
            files << rel;
    }
    folders.sort();
    files.sort();

    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        throw ZipError(QStringLiteral("Cannot start the zip file %1: %2.").arg(native(zipPath), openErrorText(code)));
    auto fail = [&](const QString& what) {
        const QString text = QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        return ZipError(QStringLiteral("%1 (%2): %3.").arg(what, native(zipPath), text));
    };
    for (const QString& f : folders)
        if (zip_dir_add(z, f.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
            throw fail(QStringLiteral("Cannot add the folder %1 to the zip file").arg(f));
    for (const QString& f : files) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(root.filePath(f)).constData(), 0, 0);
        if (!src) throw fail(QStringLiteral("Cannot add the file %1 to the zip file").arg(f));
        const zip_int64_t index = zip_file_add(z, f.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            throw fail(QStringLiteral("Cannot add the file %1 to the zip file").arg(f));
        }
        // Deflate at zlib's usual level (the library's own default is its slowest); pictures
        // are compressed already and are stored as they are.
        const bool packed = kPackedSuffixes.contains(QFileInfo(f).suffix().toLower());
        if (zip_set_file_compression(z, zip_uint64_t(index), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, packed ? 0 : 6) != 0)
            throw fail(QStringLiteral("Cannot add the file %1 to the zip file").arg(f));
    }
    progress.begin(QStringLiteral("Writing the zip file %1").arg(QFileInfo(zipPath).fileName()), 1000);
    zip_register_progress_callback_with_state(z, 0.001, &reportProgress, nullptr, &progress);
    // The library writes a temporary file beside the zip and renames it when complete.
    if (zip_close(z) != 0) {
        progress.end();
        throw fail(QStringLiteral("Cannot write the zip file"));
    }
    progress.end();
}

} // namespace hl::transfer
