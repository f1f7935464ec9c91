/*
 * Draws the magnifier on a 16-unit grid that is scaled to the requested side.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace Glyphs {

QIcon magnifier(qreal dpr, int side)
{
    const QSize size(side, side);
    // The pixel count is the side times the ratio: side 16 at ratio 2 gives 32 by 32 pixels, shown
    // as 16 logical pixels.
    QPixmap pix(size * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    p.setPen(QPen(QColor(0x3F, 0x5A, 0x2A), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(0x3F, 0x5A, 0x2A), 1.6));
    p.setBrush(QColor(0xE6, 0xF2, 0xDC));
    p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
    return QIcon(pix);
}

} // namespace Glyphs
