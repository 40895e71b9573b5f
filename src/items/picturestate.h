#pragma once
#include <QFileInfo>
#include <QString>

namespace hl {

// What a picture slot shows for a stored path.
enum class PictureState { Empty, Present, Missing };

// Empty for an empty or blank path, Present when it names an existing regular file.
inline PictureState pictureState(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return PictureState::Empty;
    return QFileInfo(p).isFile() ? PictureState::Present : PictureState::Missing;
}

} // namespace hl
