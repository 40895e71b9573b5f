/*
 * Draws one picture scaled to the widget, and turns mouse and drag events into signals for the
 * owner. showFile() and clear() set the path and the drop-here flag, load() turns those two into
 * an image, and paintEvent() only draws that image. A press is held until it becomes either a
 * click on release or an outgoing file drag once the pointer has moved far enough. Incoming drops
 * are only reported through filesDropped(); the shown picture stays until the owner calls
 * showFile() again.
 */
#include "items/picturebox.h"
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include "items/pictures.h"

namespace hl {

namespace {
// One path shared by every box; a change shows in a box only at its next load().
QString& dropHereFile() {
    static QString f;
    return f;
}
// Non-local URLs are dropped, so a drag of web links alone gives an empty list and is refused by
// the drag handlers.
QStringList localFiles(const QMimeData* md) {
    QStringList out;
    if (!md || !md->hasUrls()) return out;
    for (const QUrl& u : md->urls())
        if (u.isLocalFile()) out << u.toLocalFile();
    return out;
}
} // namespace

PictureBox::PictureBox(PictureCache* cache, QWidget* parent) : QWidget(parent), m_cache(cache) {
    setAcceptDrops(true);
    setMinimumSize(80, 60);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setDropHereFile(const QString& path) { dropHereFile() = path; }

QImage PictureBox::dropHerePicture(const QSize& size) {
    if (!dropHereFile().isEmpty() && QFileInfo(dropHereFile()).isFile())
        return PictureCache::load(dropHereFile(), size);
    QImage img(size.isValid() ? size : QSize(240, 200), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(246, 248, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(150, 160, 175), 2, Qt::DashLine);
    p.setPen(pen);
    p.drawRoundedRect(QRectF(img.rect()).adjusted(6, 6, -6, -6), 10, 10);
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(110, 120, 135));
    p.drawText(img.rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Drop image here"));
    return img;
}

void PictureBox::showFile(const QString& path) {
    m_path = path;
    m_dropHere = path.isEmpty();
    load();
}

// With both the path and the flag unset, resizeEvent() does not load again, so the box stays
// blank.
void PictureBox::clear() {
    m_path.clear();
    m_dropHere = false;
    m_image = QImage();
    update();
}

void PictureBox::load() {
    // Before layout the widget may have no useful size; a width of 10 or less loads at the 240 x
    // 200 size hint instead.
    const QSize box = size().isValid() && size().width() > 10 ? size() : sizeHint();
    if (m_dropHere) {
        // The drop-here picture is shown in every empty slot: read it once through the cache.
        const QString& file = dropHereFile();
        m_image = m_cache && !file.isEmpty() && QFileInfo(file).isFile() ? m_cache->get(file, box) : dropHerePicture(box);
    }
    else
        m_image = m_cache ? m_cache->get(m_path, box) : PictureCache::load(m_path, box);
    update();
}

void PictureBox::resizeEvent(QResizeEvent*) {
    if (m_dropHere || !m_path.isEmpty()) load();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_image.isNull()) return;
    // A 120 x 50 image in a 240 x 200 box becomes 240 x 100 and is drawn at (0, 50), centred.
    const QSize s = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressAt = e->position().toPoint();
        m_pressed = true;
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed || m_path.isEmpty() || m_dropHere) return;
    if ((e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    // Reset before exec(), which blocks until the drop, so that the finished drag cannot also
    // count as a click.
    m_pressed = false;
    auto* drag = new QDrag(this);
    auto* md = new QMimeData;
    md->setUrls({QUrl::fromLocalFile(m_path)});
    drag->setMimeData(md);
    if (!m_image.isNull()) drag->setPixmap(QPixmap::fromImage(m_image.scaled(96, 96, Qt::KeepAspectRatio)));
    drag->exec(Qt::CopyAction | Qt::LinkAction);
    emit dragFinished();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        m_pressed = false;
        emit clicked();
    }
    m_pressed = false;
}

// Qt sends the later move and drop events only if the enter event was accepted.
void PictureBox::dragEnterEvent(QDragEnterEvent* e) {
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictureBox::dragMoveEvent(QDragMoveEvent* e) {
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* e) {
    const QStringList files = localFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    emit filesDropped(files);
}

} // namespace hl
