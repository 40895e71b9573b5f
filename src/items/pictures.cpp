/*
 * Checks, turns, opens and attaches picture files, and decodes them at display size. A drop is
 * judged by extension alone, while opening and decoding let the file's content decide. Attaching
 * stores the picked path in the row, not the picture itself. rotate() doesn't touch a
 * PictureCache, so a cached picture shows its turned form only after clear().
 */
#include "items/pictures.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTransform>
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl::pictures {

const QStringList& acceptedExtensions() {
    static const QStringList e{"png", "gif", "jpg", "bmp", "tif", "tiff", "jpeg", "jfif", "dib", "exif", "jpe", "emf"};
    return e;
}

bool isPictureFile(const QString& path) {
    return acceptedExtensions().contains(QFileInfo(path).suffix().toLower());
}

QString firstDroppedPicture(const QStringList& files) {
    if (files.isEmpty() || !isPictureFile(files.first())) return QString();
    return QFileInfo(files.first()).absoluteFilePath();
}

Rotation rotate(const QString& rawPath, QString* error) {
    const QString path = rawPath.trimmed();
    if (path.isEmpty()) return Rotation::NoImage;
    const QFileInfo fi(path);
    if (!fi.exists()) return Rotation::NotFound;
    // A blank path or a missing file has its own result and leaves `error` untouched; the other
    // failures go through here.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return Rotation::Failed;
    };
    if (!fi.isFile()) return fail(QStringLiteral("it is not a file"));
    QImageReader reader(path);
    // Content decides the format, because an earlier turn may have left PNG data under a .jpg
    // name.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);  // turn what the user sees
    QImage img = reader.read();
    if (img.isNull()) return fail(reader.errorString());
    const QImage turned = img.transformed(QTransform().rotate(90));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    if (!turned.save(&out, "PNG")) {
        out.cancelWriting();
        return fail(QStringLiteral("the picture could not be written"));
    }
    // The old file is replaced only here, so success is reported after commit() and not before.
    if (!out.commit()) return fail(out.errorString());
    return Rotation::Rotated;
}

bool isOpenablePicture(const QString& rawPath) {
    const QString path = rawPath.trimmed();
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // canRead() doesn't decode the whole picture, so a damaged file can still pass.
    return reader.canRead();
}

bool openInAssociatedProgram(const QString& path, const UrlOpener& opener) {
    if (!isOpenablePicture(path)) return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path.trimmed()).absoluteFilePath());
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

QString pickerFolder(Workspace& ws) {
    QString folder;
    if (WorkArea* cfg = ws.find(tables::config); cfg && !cfg->eof())
        folder = cfg->trimmed(QStringLiteral("img_loc"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return QDir::rootPath();
    return folder;
}

void addPicture(Workspace& ws, Ui& ui, int slot, const QString& table) {
    const QString picked = ui.pickPicture(pickerFolder(ws), QStringLiteral("Select Picture to attach:"),
                                          QStringLiteral("Attach"));
    if (picked.trimmed().isEmpty()) {
        ui.note(QStringLiteral("Image Add Cancelled...."), 1000);
        return;
    }
    // The row is looked up after the picker closes. Without a current row nothing is written; slot
    // 3 goes to image3.
    WorkArea& v = ws[table.isEmpty() ? tables::items : table];
    if (v.eof()) return;
    v.put(QStringLiteral("image%1").arg(slot), Value(picked.trimmed()));
}

} // namespace hl::pictures

namespace hl {

QImage PictureCache::load(const QString& path, const QSize& box) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && box.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    QImage img = reader.read();
    // The reader scales before it applies a stored orientation: 4000x3000 for a 400x200 box is
    // decoded at 266x200, a quarter turn makes that 200x266, and this step brings it to 150x200.
    // It also covers formats whose size isn't known before decoding.
    if (!img.isNull() && box.isValid() && (img.width() > box.width() || img.height() > box.height()))
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

// Each box size has its own entry, such as a.png|100x80. A null image is stored too, so a missing
// file isn't looked for again until clear().
QImage PictureCache::get(const QString& path, const QSize& box) {
    const QString key = path + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') +
                        QString::number(box.height());
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd()) return *it;
    QImage img = QFileInfo(path).isFile() ? load(path, box) : QImage();
    m_images.insert(key, img);
    return img;
}

} // namespace hl
