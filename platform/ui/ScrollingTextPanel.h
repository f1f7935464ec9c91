#pragma once

#include <QColor>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// A panel whose lines of text, centred, scroll upwards one pixel per step.
// The text is cycled: a second copy follows the first at one period's
// distance (the text's height, or the panel's when the text is shorter), so
// when the offset has run through a whole period it goes back to 0 and the
// picture is the same as before the jump.
class ScrollingTextPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollingTextPanel(QWidget *parent = nullptr);

    // Lines are separated by carriage returns (13) or line feeds; a CR LF
    // pair counts as one separator. Setting the text starts again from the top.
    void setText(const QString &text);
    QString text() const { return m_lines.join(QLatin1Char('\r')); }
    const QStringList &lines() const { return m_lines; }

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // Milliseconds between two steps.
    void setInterval(int ms) { m_timer.setInterval(ms); }
    int interval() const { return m_timer.interval(); }

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    bool isScrolling() const { return m_timer.isActive(); }

    // One step: the text moves one pixel up; after a whole period it cycles.
    void step();

    // Vertical position of the text's first line relative to the panel's top
    // (0 at the start, negative as the text moves up).
    int offset() const { return m_offset; }
    // Distance after which the text repeats.
    int period() const;
    int lineHeight() const;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QStringList m_lines;
    QColor m_color;
    QTimer m_timer;
    int m_offset = 0;
};
