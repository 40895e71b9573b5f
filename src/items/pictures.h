#pragma once
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace hl {

class Workspace;
class Ui;
struct State;

// What the picture slots share: which dropped files count as pictures, turning a
// picture, opening it in the user's own program, attaching one through the picker.
namespace pictures {

// The picture kinds a drop accepts, by extension compared in lower case.
const QStringList& acceptedExtensions();
bool isPictureFile(const QString& path);
// The first file of a dropped list when it is a picture, else empty (further files are
// ignored whatever they are).
QString firstDroppedPicture(const QStringList& files);

enum class Rotation { Rotated, NoImage, NotFound, Failed };
// Turns the picture 90 degrees clockwise and saves it as PNG under the same path, whatever
// its extension. The new file is written beside the old one and renamed over it, so a
// failed write leaves the old picture as it was. `error` receives the reason of a failure.
Rotation rotate(const QString& path, QString* error = nullptr);

// Whether `path` names an existing regular file whose content is a picture.
bool isOpenablePicture(const QString& path);
// Opens the picture in the program the desktop associates with it, as a file URL, only
// when isOpenablePicture(). Answers whether it was handed over.
using UrlOpener = std::function<bool(const QUrl&)>;
bool openInAssociatedProgram(const QString& path, const UrlOpener& opener = {});

// `add_pict` .. `add_pict8`: the picture picker in the collection's picture folder
// (`config.img_loc`, or the root folder when it is empty or gone), captioned
// "Select Picture to attach:" and "Attach"; the chosen path goes into the slot's field of
// the current item (or of the current row of `table`, the sold-items screen's `disposed`).
// Cancel shows "Image Add Cancelled...." for 1 second.
void addPicture(Workspace& ws, Ui& ui, int slot, const QString& table = QString());
// The folder the picker opens in.
QString pickerFolder(Workspace& ws);

} // namespace pictures

// Loaded pictures, scaled to the size they are shown in (a large photograph is decoded at
// that size, not at full size). clear() forgets everything, so a file changed on disk is
// read again.
class PictureCache {
public:
    // The picture at `path` scaled to fit `box` with its proportions kept; a null image when
    // the file is missing or no picture.
    QImage get(const QString& path, const QSize& box);
    void clear() { m_images.clear(); }
    int size() const { return int(m_images.size()); }
    // Reads a picture scaled to fit `box` (no caching).
    static QImage load(const QString& path, const QSize& box);

private:
    QHash<QString, QImage> m_images;
};

} // namespace hl
