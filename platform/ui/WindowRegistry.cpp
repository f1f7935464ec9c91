#include "WindowRegistry.h"

#include <QApplication>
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
        for (QMdiArea *area : top->findChildren<QMdiArea *>()) {
            for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
                if (sub->widget())
                    windows << sub->widget();
        }
    }
    return windows;
}

} // namespace

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerFactory(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool WindowRegistry::hasFactory(const QString &name) const
{
    return m_factories.contains(name);
}

bool WindowRegistry::FormAperta(const QString &name)
{
    return find(name) != nullptr;
}

QWidget *WindowRegistry::find(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const QList<QWidget *> windows = applicationWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *w = *it;
        if (w->objectName() == name && isOpen(w))
            return w;
    }
    return nullptr;
}

QWidget *WindowRegistry::open(const QString &name, QWidget *parent)
{
    if (QWidget *existing = find(name))
        return existing;
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.cend() || !*factory)
        return nullptr;
    QWidget *window = (*factory)(parent);
    if (!window)
        return nullptr;
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *area = qobject_cast<QMdiArea *>(parent)) {
        if (!qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            area->addSubWindow(window);
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->setAttribute(Qt::WA_DeleteOnClose);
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
    if (frame->windowState() & Qt::WindowMinimized)
        frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    window->show();
    frame->show();
    frame->raise();
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame->activateWindow();
}

QWidget *WindowRegistry::create(const QString &name, QWidget *parent) const
{
    const Factory factory = m_factories.value(name);
    return factory ? factory(parent) : nullptr;
}
