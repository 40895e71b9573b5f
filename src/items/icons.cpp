/*
 * Paints small pictures with QPainter and hands them back as QIcon values. The public functions
 * pass a painting lambda to draw(), which owns the pixmap and the painter, so they deal only in
 * shapes on a 48 by 48 canvas. Nothing is cached: a call paints its picture anew.
 */
#include "items/icons.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace hl::icons {

namespace {
// Runs `paint` on a transparent canvas with antialiasing on. The lambda may leave pen, brush or
// transform changed, since the painter lives for one picture only.
template <typename F>
QIcon draw(F paint) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting has to end before the pixmap is copied into the icon, as a pixmap should not be
    // shared while a painter is active on it.
    p.end();
    return QIcon(pm);
}
} // namespace

QIcon add() {
    return draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(46, 160, 67));
        p.drawEllipse(QRectF(4, 4, 40, 40));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(21, 12, 6, 24));
        p.drawRect(QRectF(12, 21, 24, 6));
    });
}

QIcon edit() {
    return draw([](QPainter& p) {
        // With the origin moved to the middle and turned 45 degrees clockwise, the pencil can be
        // drawn upright: its point at (0, 19) lands near (10.6, 37.4), at the lower left.
        p.translate(24, 24);
        p.rotate(45);
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(240, 180, 40));
        p.drawRect(QRectF(-5, -18, 10, 28));
        p.setBrush(QColor(230, 120, 120));
        p.drawRect(QRectF(-5, -22, 10, 5));
        QPainterPath tip;
        tip.moveTo(-5, 10);
        tip.lineTo(5, 10);
        tip.lineTo(0, 19);
        tip.closeSubpath();
        p.setBrush(QColor(250, 225, 180));
        p.drawPath(tip);
    });
}

QIcon remove() {
    return draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 50, 50));
        p.drawEllipse(QRectF(4, 4, 40, 40));
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
    });
}

QIcon rotate() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(40, 110, 200), 5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise: from
        // twelve o'clock through 270 degrees to nine o'clock. The arrow head sits over the start
        // at (24, 9).
        p.drawArc(QRectF(9, 9, 30, 30), 90 * 16, -270 * 16);
        QPainterPath head;
        head.moveTo(24, 2);
        head.lineTo(34, 9);
        head.lineTo(24, 16);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 200));
        p.drawPath(head);
    });
}

QIcon find() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 80), 4));
        p.setBrush(QColor(210, 230, 250));
        p.drawEllipse(QRectF(6, 6, 24, 24));
        p.setPen(QPen(QColor(70, 70, 80), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(29, 29), QPointF(41, 41));
    });
}

QIcon calendar() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(80, 80, 90), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5, 8, 38, 34), 4, 4);
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(QRectF(5, 8, 38, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 100));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) p.drawRect(QRectF(10 + c * 8, 21 + r * 6.5, 5, 4));
    });
}

QIcon barcode() {
    return draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        const int widths[] = {2, 1, 3, 1, 2, 4, 1, 2, 1, 3, 2, 1, 2};
        qreal x = 6;
        // Even entries are bars, odd ones gaps. The bound on x stops the drawing before the table
        // ends: after nine entries x is 42.2.
        for (int i = 0; i < 13 && x < 42; ++i) {
            if (i % 2 == 0) p.drawRect(QRectF(x, 8, widths[i] * 1.6, 32));
            x += widths[i] * 1.6 + 1;
        }
    });
}

QIcon label() {
    return draw([](QPainter& p) {
        QPainterPath tag;
        tag.moveTo(6, 14);
        tag.lineTo(30, 14);
        tag.lineTo(42, 24);
        tag.lineTo(30, 34);
        tag.lineTo(6, 34);
        tag.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 20), 2));
        p.setBrush(QColor(250, 215, 120));
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(31, 21, 6, 6));
    });
}

} // namespace hl::icons
