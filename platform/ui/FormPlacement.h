#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// Keeps a window's position, size and state in its own section of the
// program's ini file: restored when the window is first shown, saved each
// time it is hidden or closed. An MDI child is placed through its sub-window
// frame, inside the MDI area.
//
// Keys: Left, Top, Width, Height (the window's normal geometry, without the
// frame) and State (0 normal, 1 minimised, 2 maximised). A window that would
// come back where it cannot be reached (off every screen, or outside its MDI
// area) is pulled back onto the primary screen (or into the area). A
// minimised window comes back normal.
//
// The placement belongs to the widget (it is its child) and watches it
// through an event filter; create it in the window's constructor.
class FormPlacement : public QObject
{
    Q_OBJECT

public:
    enum State { Normal = 0, Minimized = 1, Maximized = 2 };

    FormPlacement(QWidget *form, QString section, QString iniPath = defaultIniPath());

    // Fitox.ini in the current working folder.
    static QString defaultIniPath();

    const QString &section() const { return m_section; }
    const QString &iniPath() const { return m_iniPath; }

    // Called by the event filter; public so a window can save or restore at
    // another moment. restore() does nothing when the section is absent.
    void restore();
    void save();

    // Where a window of the given geometry lands when it must be reachable
    // within one of `areas` (the first area takes it in when it is off all
    // of them). Exposed for its test.
    static QRect reachable(const QRect &geometry, const QList<QRect> &areas);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *frame() const;
    void trackNormalGeometry();

    QWidget *m_form;
    QString m_section;
    QString m_iniPath;
    bool m_restored = false;
    QPointer<QWidget> m_watchedFrame;
    QRect m_normalGeometry; // last geometry of an MDI frame while it was normal
};
