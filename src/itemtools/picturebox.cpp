/*
 * Shows a picture file in a label and tells a click from a drag of that file. m_source keeps the
 * picture at full size, and rescale() derives the visible pixmap from it after each load and
 * resize. m_pressed ties the mouse handlers together: a left press sets it, and a release that
 * still finds it set is a click.
 */
#include "itemtools/picturebox.h"
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QImageReader>
#include <QMouseEvent>

namespace hl {

PictureState pictureState(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return PictureState::Empty;
    return QFileInfo(p).isFile() ? PictureState::Present : PictureState::Missing;
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(40, 40);
    // The size hint of a QLabel follows its pixmap; ignoring it keeps the scaled picture from
    // driving the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureBox::setPicturePath(const QString& path) {
    m_path = path.trimmed();
    m_source = QPixmap();
    // The placeholder is for an empty path only; a path without a file leaves the box blank.
    if (!m_path.isEmpty() && QFileInfo(m_path).isFile()) {
        // Read through QImageReader, never the pixmap cache, so edits on disk show.
        QImageReader reader(m_path);
        reader.setAutoTransform(true);
        m_source = QPixmap::fromImage(reader.read());
    } else if (m_path.isEmpty()) {
        m_source = m_placeholder;
    }
    rescale();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = e->position().toPoint();
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed || !m_dragOut || pictureState(m_path) != PictureState::Present ||
        (e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(e);
        return;
    }
    // Cleared before the drag starts, so its end is not taken for a click.
    m_pressed = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_path)});
    drag->setMimeData(data);
    if (!pixmap().isNull()) drag->setPixmap(pixmap().scaled(64, 64, Qt::KeepAspectRatio));
    drag->exec(Qt::CopyAction);
    emit dragFinished();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        e->accept();
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    rescale();
}

void PictureBox::rescale() {
    if (m_source.isNull() || width() <= 0 || height() <= 0) {
        setPixmap(QPixmap());
        return;
    }
    // Scaling from m_source keeps the picture sharp when the box grows again after shrinking.
    setPixmap(m_source.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace hl
