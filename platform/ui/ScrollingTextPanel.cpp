/*
 * Scrolls lines of text upward in a loop. Each timer tick (every 30 ms) moves the offset up one
 * pixel and wraps it after one period. paintEvent draws the text twice, one period apart, so the
 * panel stays filled. A left-button click or double click becomes a signal.
 */
#include "ScrollingTextPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

ScrollingTextPanel::ScrollingTextPanel(QWidget *parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::Window))
{
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &ScrollingTextPanel::step);
    // This attribute holds because paintEvent fills the whole rectangle before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollingTextPanel::setText(const QString &text)
{
    // CRLF, CR or LF each end a line; new text restarts the scroll from the top.
    static const QRegularExpression separator(QStringLiteral("\r\n|\r|\n"));
    m_lines = text.split(separator);
    m_offset = 0;
    update();
}

void ScrollingTextPanel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

int ScrollingTextPanel::lineHeight() const
{
    return fontMetrics().lineSpacing();
}

int ScrollingTextPanel::period() const
{
    // Never 0, so an empty text on a panel not yet laid out still cycles.
    return qMax(1, qMax(int(m_lines.size()) * lineHeight(), height()));
}

void ScrollingTextPanel::step()
{
    --m_offset;
    // Example: 10 lines of 15 px on a 100 px panel give a period of max(150, 100) = 150, so after
    // 150 ticks the offset is back at 0.
    if (m_offset <= -period())
        m_offset = 0;
    update();
}

void ScrollingTextPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());

    const int lh = lineHeight();
    const int p = period();
    // The copy at offset + period fills the panel once the first has moved up.
    for (int base : {m_offset, m_offset + p}) {
        for (int i = 0; i < m_lines.size(); ++i) {
            const int top = base + i * lh;
            // Lines wholly above or below the panel are skipped.
            if (top + lh < 0 || top > height())
                continue;
            painter.drawText(QRect(0, top, width(), lh), Qt::AlignCenter, m_lines.at(i));
        }
    }
}

void ScrollingTextPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the panel, after dragging off it, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ScrollingTextPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
