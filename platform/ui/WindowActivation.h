#pragma once

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>

// Runs a window's activation routine each time the user comes back to it:
// inside the main window's frame the frame's area announces it; a window of
// its own is activated directly. The window forwards its showEvent and
// changeEvent here.
class WindowActivation
{
public:
    WindowActivation(QWidget *window, std::function<void()> activate)
        : m_window(window)
        , m_activate(std::move(activate))
    {
    }

    void shown()
    {
        if (m_watchingFrame)
            return;
        auto *frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
        QMdiArea *area = frame ? frame->mdiArea() : nullptr;
        if (!area)
            return;
        m_watchingFrame = true;
        QObject::connect(area, &QMdiArea::subWindowActivated, m_window,
                         [this, frame](QMdiSubWindow *active) {
                             if (active == frame)
                                 m_activate();
                         });
        if (area->activeSubWindow() == frame)
            m_activate();
    }

    void changed(const QEvent *event)
    {
        if (event->type() == QEvent::ActivationChange && m_window->isActiveWindow()
            && !m_watchingFrame)
            m_activate();
    }

private:
    QWidget *m_window;
    std::function<void()> m_activate;
    bool m_watchingFrame = false;
};
