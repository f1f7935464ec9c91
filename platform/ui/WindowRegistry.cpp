/*
 * Keeps the named entries for windows and commands and turns them into windows. Lookups by name
 * scan m_entries in insertion order. Finding an open window instead walks the live widgets through
 * applicationWindows and matches objectName, which open sets from the entry's name. launch
 * dispatches on the entry's kind: a command runs, a modal dialog is made, prepared, executed and
 * deleted, and a document window goes through open and then bringToFront. Every change to the
 * entries emits changed(), and pickers are kept by their type next to the entries.
 */
#include "WindowRegistry.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// Closing hides a window explicitly before it frees itself later on; a window
// created but never shown yet is hidden without that mark.
bool closed(const QWidget *w)
{
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool isOpen(const QWidget *w)
{
    if (closed(w))
        return false;
    // An MDI child counts as closed as soon as its sub-window has been closed.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return !closed(sub);
    return true;
}

// The application's windows, first to last: each top-level window followed
// by the widgets of its MDI areas' sub-windows in creation order.
QList<QWidget *> applicationWindows()
{
    QList<QWidget *> windows;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        windows << top;
        // findChildren searches recursively, so MDI areas nested deeper in a top-level window are
        // included; sub-windows without a widget are skipped.
        for (QMdiArea *area : top->findChildren<QMdiArea *>()) {
            for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
                if (sub->widget())
                    windows << sub->widget();
        }
    }
    return windows;
}

} // namespace

WindowRegistry::WindowRegistry(QObject *parent)
    : QObject(parent)
{}

WindowRegistry::~WindowRegistry() = default;

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(Entry entry)
{
    // Names stay unique: a same-named entry is replaced in place and keeps its position in the
    // documentWindows order.
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry &e) { return e.name == entry.name; });
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
    emit changed();
}

void WindowRegistry::remove(const QString &name)
{
    // Removing a name that is absent still emits changed().
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry &e) { return e.name == name; }),
                    m_entries.end());
    emit changed();
}

void WindowRegistry::clear()
{
    m_entries.clear();
    m_pickers.clear();
    emit changed();
}

const WindowRegistry::Entry *WindowRegistry::entry(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

const WindowRegistry::Entry *WindowRegistry::entryForCommand(const QString &commandName) const
{
    // When several entries list the same command, the first one added wins.
    for (const Entry &e : m_entries)
        if (e.commands.contains(commandName))
            return &e;
    return nullptr;
}

QStringList WindowRegistry::documentWindows() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        if (e.kind == Kind::InFrame || e.kind == Kind::TopLevel)
            out << e.name;
    return out;
}

bool WindowRegistry::FormAperta(const QString &name)
{
    return find(name) != nullptr;
}

QWidget *WindowRegistry::find(const QString &name)
{
    // An empty name never matches, not even a window that has no objectName.
    if (name.isEmpty())
        return nullptr;
    const QList<QWidget *> windows = applicationWindows();
    // Searching from last to first means that, of two open windows with one name, the one listed
    // later is returned.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *w = *it;
        if (w->objectName() == name && isOpen(w))
            return w;
    }
    return nullptr;
}

QWidget *WindowRegistry::open(const QString &name, QWidget *mainWindow)
{
    if (QWidget *existing = find(name))
        return existing;
    const Entry *e = entry(name);
    if (!e || !e->factory)
        return nullptr;
    // mainWindow may itself be the MDI area. Otherwise only an InFrame entry looks for an area
    // among its children, so a TopLevel window gets mainWindow itself as its parent.
    QMdiArea *area = qobject_cast<QMdiArea *>(mainWindow);
    if (!area && mainWindow && e->kind == Kind::InFrame)
        area = mainWindow->findChild<QMdiArea *>();
    // A factory may already wrap its widget in a sub-window, which is why addSubWindow below is
    // skipped in that case.
    QWidget *window = e->factory(area ? static_cast<QWidget *>(area) : mainWindow);
    if (!window)
        return nullptr;
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (area && e->kind == Kind::InFrame) {
        if (!qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            area->addSubWindow(window);
    } else if (e->kind == Kind::TopLevel && !window->isWindow()) {
        // A TopLevel widget made as a child becomes a separate window that is still owned by its
        // parent.
        window->setWindowFlag(Qt::Window);
    }
    // The frame also frees itself on close, so closing an InFrame window frees both the frame and
    // the widget.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

QWidget *WindowRegistry::create(const QString &name, QWidget *parent) const
{
    const Entry *e = entry(name);
    return e && e->factory ? e->factory(parent) : nullptr;
}

QWidget *WindowRegistry::launch(const QString &name, QWidget *mainWindow)
{
    const Entry *found = entry(name);
    if (!found)
        return nullptr;
    // The entry may be replaced while its window runs: work on a copy.
    const Entry e = *found;
    switch (e.kind) {
    case Kind::Command:
        if (e.run)
            e.run(mainWindow);
        return nullptr;
    case Kind::Modal: {
        // If the factory gives something that is not a dialog, it is deleted at once and nothing
        // runs.
        QPointer<QWidget> made = e.factory ? e.factory(mainWindow) : nullptr;
        auto *dialog = qobject_cast<QDialog *>(made.data());
        if (!dialog) {
            delete made;
            return nullptr;
        }
        dialog->setObjectName(e.name);
        if (e.prepare)
            e.prepare(dialog);
        dialog->exec();
        delete made; // a dialog may have freed itself meanwhile
        return nullptr;
    }
    case Kind::InFrame:
    case Kind::TopLevel:
        break;
    }
    // Going through open means an already open window of that name is reused and prepared again
    // rather than duplicated.
    QWidget *window = open(e.name, mainWindow);
    if (!window)
        return nullptr;
    if (e.prepare)
        e.prepare(window);
    bringToFront(window);
    return window;
}

void WindowRegistry::bringToFront(QWidget *window)
{
    if (!window)
        return;
    QWidget *frame = window;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (sub)
        frame = sub;
    // Only the minimised flag is cleared, so a window that was maximised comes back maximised.
    if (frame->windowState() & Qt::WindowMinimized)
        frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    // Both the inner widget and its frame are shown, since either one may still be hidden.
    window->show();
    frame->show();
    frame->raise();
    // Inside an MDI area, activation goes through the area; a window standing alone is activated
    // as a window.
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame->activateWindow();
}
