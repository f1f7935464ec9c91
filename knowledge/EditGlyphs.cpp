/*
 * Builds the command-button icons in code. Each public function hands a painting lambda to drawn,
 * which runs it on transparent 20×20 pixmaps at 1× and 2× and packs both into one QIcon. Most
 * glyphs share one green ink and pale fill, and the two arrows share one outline routine.
 */
#include "EditGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace EditGlyphs {

namespace {

// Outline and fill for the sheet's border, the pencil's outline, the arrows and the magnifying
// glass; save and delete pick their own colours.
const QColor kInk(0x3F, 0x5A, 0x2A);
const QColor kFill(0xE6, 0xF2, 0xDC);

// Draws a 20-pixel glyph at two scales, so it stays sharp on dense screens.
QIcon drawn(const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        // At scale 2 the pixmap is 40×40 device pixels. The device pixel ratio keeps the painter's
        // coordinates in 0–20, so each lambda is written once for both sizes.
        QPixmap pix(QSize(20, 20) * scale);
        pix.setDevicePixelRatio(scale);
        // A new pixmap's content is undefined, so it is cleared before drawing.
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        p.end();
        icon.addPixmap(pix);
    }
    return icon;
}

// Draws a closed seven-point arrow: a shaft from x 7 to 13 and a head from x 3 to 17. The down
// arrow mirrors the up one about y 10, so the tip (10,3) becomes (10,17).
void arrow(QPainter &p, bool up)
{
    QPainterPath path;
    if (up) {
        path.moveTo(10, 3);
        path.lineTo(17, 11);
        path.lineTo(13, 11);
        path.lineTo(13, 17);
        path.lineTo(7, 17);
        path.lineTo(7, 11);
        path.lineTo(3, 11);
    } else {
        path.moveTo(10, 17);
        path.lineTo(17, 9);
        path.lineTo(13, 9);
        path.lineTo(13, 3);
        path.lineTo(7, 3);
        path.lineTo(7, 9);
        path.lineTo(3, 9);
    }
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kFill);
    p.drawPath(path);
}

} // namespace

QIcon nuovo()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 11, 15));
        // The plus is centred at (14,14) with arms of 4. It overlaps the sheet's lower-right
        // corner, which ends at (14.5,17.5).
        p.setPen(QPen(QColor(0x2E, 0x8B, 0x2E), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 10), QPointF(14, 18));
        p.drawLine(QPointF(10, 14), QPointF(18, 14));
    });
}

QIcon modifica()
{
    return drawn([](QPainter &p) {
        QPainterPath pencil;
        pencil.moveTo(4, 16);
        pencil.lineTo(5, 12);
        pencil.lineTo(14, 3);
        pencil.lineTo(17, 6);
        pencil.lineTo(8, 15);
        pencil.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xF2, 0xC9, 0x4C));
        p.drawPath(pencil);
        p.drawLine(QPointF(3, 18), QPointF(17, 18));
    });
}

QIcon salva()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x24, 0x3B, 0x6B), 1.2));
        p.setBrush(QColor(0x4A, 0x6F, 0xB5));
        p.drawRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3.5, 8, 5));
        p.setBrush(QColor(0xDD, 0xE6, 0xF5));
        p.drawRect(QRectF(6, 11, 8, 6));
    });
}

QIcon cancella()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0xC0, 0x28, 0x28), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    });
}

QIcon su()
{
    return drawn([](QPainter &p) { arrow(p, true); });
}

QIcon giu()
{
    return drawn([](QPainter &p) { arrow(p, false); });
}

QIcon cerca()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kFill);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    });
}

} // namespace EditGlyphs
