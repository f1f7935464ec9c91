/*
 * Saves and restores a window's position, size and state in an ini section, driven by an event
 * filter on the form. The first Show restores and a non-spontaneous Hide saves. For an MDI child,
 * the QMdiSubWindow frame is placed instead. Such a frame has no normalGeometry of its own, so the
 * filter also watches its moves and resizes to remember its last normal rectangle for save.
 * reachable keeps a restored rectangle within a screen or the MDI area.
 */
#include "FormPlacement.h"

#include "ini/IniFile.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <QtDebug>

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

// How much of a window must lie within an area for the user to reach it
// (grab its title, see its contents): this many pixels each way, or all of
// it when it is smaller.
const int kReachable = 40;

bool isNormal(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The areas a window must stay within: the screens (primary first) for a
// top-level window, its parent's rectangle for a child such as an MDI frame.
QList<QRect> areasFor(const QWidget *frame)
{
    QList<QRect> areas;
    // A frame that is not a window is an MDI sub-window. Its geometry is in its parent's
    // coordinates, so the area starts at 0,0.
    if (!frame->isWindow() && frame->parentWidget()) {
        areas << QRect(QPoint(0, 0), frame->parentWidget()->size());
        return areas;
    }
    // The primary screen goes first because reachable pulls an unreachable window into the first
    // area.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

} // namespace

FormPlacement::FormPlacement(QWidget *form, QString section, QString iniPath)
    : QObject(form), m_form(form), m_section(std::move(section)), m_iniPath(std::move(iniPath))
{
    form->installEventFilter(this);
}

QString FormPlacement::defaultIniPath()
{
    return QDir::currentPath() + QStringLiteral("/Fitox.ini");
}

QWidget *FormPlacement::frame() const
{
    // The form's parent is a QMdiSubWindow only once it has been added to an MDI area; before
    // that, and for a top-level window, the form itself is placed.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget()))
        return sub;
    return m_form;
}

QRect FormPlacement::reachable(const QRect &geometry, const QList<QRect> &areas)
{
    // With no areas (no screen) or an invalid rectangle, the geometry is returned as given.
    if (areas.isEmpty() || !geometry.isValid())
        return geometry;
    const int needW = qMin(kReachable, geometry.width());
    const int needH = qMin(kReachable, geometry.height());
    for (const QRect &area : areas) {
        const QRect seen = geometry & area;
        if (seen.width() >= needW && seen.height() >= needH)
            return geometry;
    }
    // Example: an area of 0,0 1920x1040 and a geometry at 2500,100 of size 800x600 share nothing.
    // The size fits, left is bounded to 1919 - 800 + 1 = 1120, and top stays 100.
    const QRect &area = areas.constFirst();
    QRect placed(geometry.topLeft(), geometry.size().boundedTo(area.size()));
    placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
    placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
    return placed;
}

void FormPlacement::restore()
{
    const IniFile ini(m_iniPath);
    // With no section, the window keeps the geometry it was built with.
    if (!ini.sectionExists(m_section))
        return;
    QWidget *f = frame();
    const QRect current = f->geometry();
    // A missing key falls back to the frame's current value, so a partial section changes only
    // what it stores.
    QRect wanted(ini.readInteger(m_section, kLeft, current.x()),
                 ini.readInteger(m_section, kTop, current.y()),
                 ini.readInteger(m_section, kWidth, current.width()),
                 ini.readInteger(m_section, kHeight, current.height()));
    if (wanted.width() <= 0 || wanted.height() <= 0)
        wanted.setSize(current.size());
    f->setGeometry(reachable(wanted, areasFor(f)));
    // For an MDI frame, this rectangle is the normal geometry save uses if the frame is maximised
    // before it moves again.
    if (f != m_form)
        m_normalGeometry = f->geometry();

    // Only the maximised state is brought back; a stored minimised state comes back normal.
    if (ini.readInteger(m_section, kState, Normal) == Maximized)
        f->setWindowState((f->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void FormPlacement::save()
{
    QWidget *f = frame();
    const Qt::WindowStates states = f->windowState();
    // Full screen is stored as maximised.
    const int state = states & (Qt::WindowMaximized | Qt::WindowFullScreen) ? Maximized
                      : states & Qt::WindowMinimized                        ? Minimized
                                                                            : Normal;
    QRect normal;
    // A top-level window knows its own normal geometry. An MDI frame that is not normal uses the
    // rectangle tracked while it last was.
    if (f->isWindow())
        normal = f->normalGeometry();
    else
        normal = isNormal(f) ? f->geometry() : m_normalGeometry;

    IniFile ini(m_iniPath);
    try {
        // A rectangle never tracked is invalid, and then only the state is written.
        if (normal.isValid()) {
            ini.writeInteger(m_section, kLeft, normal.x());
            ini.writeInteger(m_section, kTop, normal.y());
            ini.writeInteger(m_section, kWidth, normal.width());
            ini.writeInteger(m_section, kHeight, normal.height());
        }
        ini.writeInteger(m_section, kState, state);
    } catch (const IniFile::WriteError &e) {
        // Losing a window's place is not worth interrupting the user.
        qWarning("FormPlacement: %s", e.what());
    }
}

void FormPlacement::trackNormalGeometry()
{
    if (m_watchedFrame && isNormal(m_watchedFrame))
        m_normalGeometry = m_watchedFrame->geometry();
}

bool FormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        if (event->type() == QEvent::Show) {
            // An MDI child gets its frame once it is added to the area.
            QWidget *f = frame();
            // The comparison with m_watchedFrame keeps repeated Show events from installing the
            // filter on the same frame twice.
            if (f != m_form && f != m_watchedFrame) {
                m_watchedFrame = f;
                f->installEventFilter(this);
                trackNormalGeometry();
            }
            // Restoring happens once; later shows keep wherever the user has put the window.
            if (!m_restored) {
                m_restored = true;
                restore();
            }
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_restored) {
            // Minimising hides a window spontaneously; that is no reason to save.
            save();
        }
    } else if (watched == m_watchedFrame
               && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        trackNormalGeometry();
    }
    // The filter only observes; every event goes on to the widget.
    return QObject::eventFilter(watched, event);
}
