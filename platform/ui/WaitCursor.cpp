/*
 * Sets the wait cursor when constructed and undoes it when destroyed, recording in m_over which
 * kind was set so that the destructor undoes exactly that kind. Both constructors leave m_over at
 * Nothing when no GUI application exists.
 */
#include "WaitCursor.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

bool guiRunning()
{
    // Under a plain QCoreApplication, or with no application at all, the cast yields nullptr and
    // no cursor is touched.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

WaitCursor::WaitCursor()
{
    if (!guiRunning())
        return;
    m_over = Over::Screen;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::WaitCursor(QWidget *window)
    : m_window(window)
{
    if (!window || !guiRunning())
        return;
    m_over = Over::Window;
    m_windowHadCursor = window->testAttribute(Qt::WA_SetCursor);
    m_windowCursor = window->cursor();
    window->setCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    switch (m_over) {
    case Over::Nothing:
        break;
    case Over::Screen:
        QGuiApplication::restoreOverrideCursor();
        break;
    case Over::Window:
        // A window closed meanwhile needs nothing back.
        if (!m_window)
            break;
        if (m_windowHadCursor)
            m_window->setCursor(m_windowCursor);
        else
            m_window->unsetCursor();
        break;
    }
}
