#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// Document windows by component name, so feature folders open each other
// without including each other: each folder registers a factory for its
// window's name at start-up; a command asks for the window by that name and
// gets the open one or a new one. The window's objectName is its component
// name.
class WindowRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    // The program's registry.
    static WindowRegistry &instance();

    // Replaces any factory registered under the same name.
    void registerFactory(const QString &name, Factory factory);
    bool hasFactory(const QString &name) const;

    // True when an open window whose objectName equals `name` exactly
    // (case-sensitive) is among the application's windows: the top-level
    // windows and the widgets of every MDI area's sub-windows, searched from
    // the last to the first. A window that has been closed (it is freeing
    // itself) is no longer open; one created but not yet shown is.
    static bool FormAperta(const QString &name);
    // That window, or nullptr.
    static QWidget *find(const QString &name);

    // The open window of that name, or a new one from its factory (nullptr
    // when no factory is registered or the factory gives none). A new window
    // gets `name` as objectName and frees itself when closed; when `parent`
    // is an MDI area it becomes one of the area's sub-windows (unless the
    // factory put it in one already). The window is not shown.
    QWidget *open(const QString &name, QWidget *parent);

    // A new window from the factory of that name, whatever is open: for
    // modal dialogs that one window opens for another (nullptr without a
    // factory). The caller owns it.
    QWidget *create(const QString &name, QWidget *parent) const;

    // Shows a window (an MDI child through its sub-window), restores it when
    // minimised, and brings it to the front.
    static void bringToFront(QWidget *window);

private:
    QHash<QString, Factory> m_factories;
};
