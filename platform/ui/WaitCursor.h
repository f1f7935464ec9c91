#pragma once

#include <QCursor>
#include <QPointer>

class QWidget;

// The hourglass while a long piece of work runs: set on construction,
// restored on destruction, so every way out (return or exception) restores
// it. The program's only wait cursor.
//
// Over the whole screen by default (an override cursor, so nested ones
// restore each other in turn). Given a window, only that window shows it
// and gets back the cursor it had before. Does nothing without a GUI
// application (command-line tools, tests without one).
class WaitCursor
{
public:
    WaitCursor();
    explicit WaitCursor(QWidget *window);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    enum class Over {
        Nothing, // no GUI application: nothing was changed
        Screen,  // an override cursor was set
        Window,  // m_window's own cursor was set
    };
    Over m_over = Over::Nothing;
    QPointer<QWidget> m_window;
    bool m_windowHadCursor = false; // it had a cursor of its own: m_windowCursor
    QCursor m_windowCursor;
};
