/*
 * Paints the four button-panel icons at run time in a shared palette of three greens. paint()
 * gives each drawing a transparent 64 by 64 antialiased pixmap and turns the result into an icon,
 * so every shape is laid out in that 64-unit square. leaf() draws the leaf shape that the remedies
 * icon uses twice.
 */
#include "ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kDark(0x4E, 0x6B, 0x34);
const QColor kGreen(0x69, 0x87, 0x4B);
const QColor kLight(0xA9, 0xC1, 0x91);

// Each icon is drawn once per call, and the caller's lambda receives a painter that is already set
// up.
template<typename Draw>
QIcon paint(Draw draw)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
}

// The leaf's outline bulges on both sides of the line from base to tip, by `width` units from the
// midpoint. For base (32,24) and tip (52,4), dir is (20,-20), normal is (20,20), its length is
// about 28.28 and n is about (6.36,6.36), so the control points are about (48.4,20.4) and
// (35.6,7.6).
void leaf(QPainter &p, const QPointF &base, const QPointF &tip, qreal width)
{
    const QPointF mid = (base + tip) / 2;
    const QPointF dir = tip - base;
    // Turning (x,y) into (-y,x) gives the perpendicular direction, so both curves bend across the
    // leaf rather than along it.
    const QPointF normal(-dir.y(), dir.x());
    const qreal len = std::hypot(normal.x(), normal.y());
    const QPointF n = normal / len * width;
    QPainterPath path(base);
    path.quadTo(mid + n, tip);
    path.quadTo(mid - n, base);
    p.setPen(QPen(kDark, 1.5));
    p.setBrush(kGreen);
    p.drawPath(path);
    // The light vein is drawn after the fill so that it shows on top of the green.
    p.setPen(QPen(kLight, 1.2));
    p.drawLine(base, tip);
}

} // namespace

namespace ButtonIcons {

QIcon remedies()
{
    return paint([](QPainter &p) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(0xF4, 0xF1, 0xE4));
        // The bottle is the cream body with a dark cap above it and a light label band across it.
        // The two leaves grow from the cap's top centre at (32,24).
        p.drawRoundedRect(QRectF(20, 28, 24, 30), 5, 5);
        p.setBrush(kDark);
        p.drawRect(QRectF(25, 20, 14, 8));
        p.setBrush(kLight);
        p.drawRect(QRectF(23, 40, 18, 10));
        leaf(p, QPointF(32, 24), QPointF(52, 4), 9);
        leaf(p, QPointF(32, 24), QPointF(12, 8), 7);
    });
}

QIcon pathologies()
{
    return paint([](QPainter &p) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(0xF4, 0xF1, 0xE4));
        p.drawRoundedRect(QRectF(14, 10, 36, 48), 4, 4);
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(24, 6, 16, 8), 2, 2);
        // The cross is drawn with no outline, as two overlapping red bars: one tall, one wide.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB8, 0x3B, 0x3B));
        p.drawRect(QRectF(28, 20, 8, 22));
        p.drawRect(QRectF(21, 27, 22, 8));
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(20, 50), QPointF(44, 50));
    });
}

QIcon patients()
{
    return paint([](QPainter &p) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(kLight);
        p.drawEllipse(QPointF(32, 20), 11, 11);
        QPainterPath body;
        body.moveTo(12, 58);
        // One cubic curve from shoulder to shoulder, closed along the bottom edge, makes the
        // rounded torso under the head.
        body.cubicTo(12, 36, 52, 36, 52, 58);
        body.closeSubpath();
        p.setBrush(kGreen);
        p.drawPath(body);
    });
}

QIcon close()
{
    return paint([](QPainter &p) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(0xF4, 0xF1, 0xE4));
        p.drawRect(QRectF(12, 8, 26, 50));
        p.setBrush(kGreen);
        QPolygonF door;
        // The door's polygon shares the frame's left edge and widens to the right, so it looks
        // opened. The red arrow pointing out of it is a shaft with two diagonal heads meeting at
        // (57,33).
        door << QPointF(12, 8) << QPointF(28, 14) << QPointF(28, 62) << QPointF(12, 58);
        p.drawPolygon(door);
        p.setPen(QPen(QColor(0xB8, 0x3B, 0x3B), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 33), QPointF(56, 33));
        p.drawLine(QPointF(49, 25), QPointF(57, 33));
        p.drawLine(QPointF(49, 41), QPointF(57, 33));
    });
}

} // namespace ButtonIcons
