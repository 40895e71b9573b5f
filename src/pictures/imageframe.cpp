/*
 * Loads pictures on pool threads and paints them in frames without mixing up late answers. Each
 * change of path or size goes through request(), which takes a new ticket and starts a load; the
 * loader's signal reaches every frame, and only the one whose current ticket matches keeps the
 * image.
 */
#include "pictures/imageframe.h"
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include "items/pictures.h"

namespace hl {

quint64 ImageFrame::s_nextTicket = 0;

PictureLoader::PictureLoader(QObject* parent) : QObject(parent) { m_pool.setMaxThreadCount(2); }

PictureLoader::~PictureLoader() {
    // Reads still waiting are dropped and running ones are finished, because their lambdas use
    // this object.
    m_pool.clear();
    m_pool.waitForDone();
}

void PictureLoader::load(quint64 ticket, const QString& path, const QSize& size) {
    m_pool.start([this, ticket, path, size] {
        const QImage image = PictureCache::load(path, size);
        // Emitted on a pool thread, so the connection to a frame is queued to the interface
        // thread.
        emit loaded(ticket, image);
    });
}

ImageFrame::ImageFrame(PictureLoader* loader, QWidget* parent) : QFrame(parent), m_loader(loader) {
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(96, 80);
    setCursor(Qt::PointingHandCursor);
    connect(loader, &PictureLoader::loaded, this, [this](quint64 ticket, const QImage& image) {
        if (ticket != m_ticket) return;  // a picture of an earlier item or size
        m_image = image;
        update();
    });
}

void ImageFrame::showPath(const QString& path) {
    m_path = path.trimmed();
    m_missing = !m_path.isEmpty() && !QFileInfo(m_path).isFile();
    setAccessibleDescription(m_missing ? QStringLiteral("Picture not found: ") + m_path : m_path);
    request();
}

void ImageFrame::request() {
    m_image = QImage();
    // The counter is shared by all frames, so no two wait for the same ticket. It advances even
    // when nothing is loaded: a frame gone blank under ticket 9 still ignores a late answer to
    // ticket 1.
    m_ticket = ++s_nextTicket;
    if (!m_path.isEmpty() && !m_missing && width() > 4 && height() > 4) m_loader->load(m_ticket, m_path, contentsRect().size());
    update();
}

void ImageFrame::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    request();
}

void ImageFrame::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect box = contentsRect();
    if (!m_image.isNull()) {
        // An 80 by 60 image in a 160 by 160 box is drawn at 160 by 120.
        const QSize s = m_image.size().scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(box.center() - QPoint(s.width() / 2, s.height() / 2), s), m_image);
    } else if (m_missing) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(box.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere,
                   QStringLiteral("Picture not found:\n") + m_path);
    }
}

void ImageFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(e);
}

} // namespace hl
