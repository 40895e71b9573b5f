/*
 * Shows one picture in a window of its own that closes on a click. The constructor creates the
 * picture, a hint label and a corner picture as children without a layout, so resizeEvent places
 * them by hand. Releases on the picture and the label reach close() through eventFilter, other
 * releases through mouseReleaseEvent.
 */
#include "items/pictureviewer.h"
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include "items/picturebox.h"

namespace hl {

namespace {
// Draws three diagonal strokes that shorten toward the lower right: i = 0 runs from (13, 3) to (3,
// 13), i = 2 from (13, 11) to (11, 13).
QPixmap cornerPicture() {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    for (int i = 0; i < 3; ++i) p.drawLine(13, 3 + i * 4, 3 + i * 4, 13);
    return pm;
}
} // namespace

PictureViewer::PictureViewer(const QString& path, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShowPict"));
    setWindowTitle(QStringLiteral("Show Picture-Click anywhere to close"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // close() also destroys the window, so a pointer obtained from open() must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(500, 350);
    m_image = new PictureBox(nullptr, this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAcceptDrops(false);
    m_image->installEventFilter(this);
    if (path.trimmed().isEmpty())
        m_image->clear();
    else
        m_image->showFile(path.trimmed());
    m_label = new QLabel(QStringLiteral("You can resize this window by dragging the right lower corner and the image will enlarge."), this);
    m_label->installEventFilter(this);
    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("drag_corner"));
    m_corner->setPixmap(cornerPicture());
    resize(640, 480);
}

PictureViewer* PictureViewer::open(const QString& path, QWidget* parent) {
    auto* w = new PictureViewer(path, parent);
    w->show();
    return w;
}

void PictureViewer::resizeEvent(QResizeEvent*) {
    const int labelH = m_label->sizeHint().height();
    m_label->setGeometry(4, 2, width() - 8, labelH);
    // With a label 16 high in a window 480 high, the picture starts at 20 and is 450 high, which
    // leaves 10 pixels below it.
    m_image->setGeometry(0, labelH + 4, width() - 1, height() - 10 - labelH - 4);
    m_corner->setGeometry(width() - 15, height() - 15, 14, 14);
}

void PictureViewer::mouseReleaseEvent(QMouseEvent* e) {
    // A plain QLabel ignores the release, so one on the corner picture is passed up to here in
    // window coordinates and has to be excluded by position.
    if (!m_corner->geometry().contains(e->position().toPoint())) close();
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_image || watched == m_label) && event->type() == QEvent::MouseButtonRelease) {
        close();
        // The release ends here; passed on, it could travel up to mouseReleaseEvent and ask for a
        // second close.
        return true;
    }
    return false;
}

} // namespace hl
