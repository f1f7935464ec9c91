/*
 * Puts a guard between the user and the tab widget's page changes. A replacement tab bar catches
 * mouse presses and navigation keys, works out which page each would bring up, and asks the owning
 * PageControl through mayChangeTo. A refusal swallows the event; otherwise the stock Qt handling
 * runs and moves the page. The widget's own Ctrl key moves go through the same check, and
 * requestPage gives code the guarded route. Staying on the current page never reaches the guard.
 */
#include "PageControl.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// The tab bar asks its page control before the user's click, key or wheel
// changes the page.
class GuardedTabBar : public QTabBar
{
public:
    explicit GuardedTabBar(PageControl *owner)
        : QTabBar(owner)
        , m_owner(owner)
    {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a left click on a tab other than the current one is checked; a click on empty bar
        // space gives -1 and passes straight to QTabBar.
        const int page = tabAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && page >= 0 && page != currentIndex()
            && !m_owner->mayChangeTo(page)) {
            event->accept();
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // -1 marks keys that do not move between tabs; these, and moves past either end, reach
        // QTabBar unchanged.
        int page = -1;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            page = currentIndex() - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            page = currentIndex() + 1;
            break;
        case Qt::Key_Home:
            page = 0;
            break;
        case Qt::Key_End:
            page = count() - 1;
            break;
        default:
            break;
        }
        if (page >= 0 && page < count() && page != currentIndex() && !m_owner->mayChangeTo(page)) {
            event->accept();
            return;
        }
        QTabBar::keyPressEvent(event);
    }
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override
    {
        // Scrolling over the tabs never changes pages here: the guard would
        // have to guess which page the wheel meant.
        event->accept();
    }
#endif

private:
    PageControl *m_owner;
};

} // namespace

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
{
    // The tab bar is replaced before any page is added, and it keeps a pointer back to this widget
    // for its checks.
    setTabBar(new GuardedTabBar(this));
}

bool PageControl::mayChangeTo(int page) const
{
    // With no guard set every change is allowed, and asking for the page already in front never
    // calls the guard.
    return page == currentIndex() || !m_guard || m_guard(page);
}

bool PageControl::requestPage(int page)
{
    if (page < 0 || page >= count())
        return false;
    // A refused change, or one made while the widget is disabled, still reports true when the
    // requested page is already in front.
    if (!isEnabled() || !mayChangeTo(page))
        return currentIndex() == page;
    setCurrentIndex(page);
    // Checked again rather than assumed, so the result is the page actually in front after
    // setCurrentIndex and its currentChanged handlers have run.
    return currentIndex() == page;
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+PageUp/PageDown move between pages.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int page = -1;
    // With 3 pages and page 0 in front, Ctrl+Tab gives 1 and Ctrl+PageUp gives (0 - 1 + 3) % 3 =
    // 2; qMax keeps the divisor at 1 or more when there are no pages.
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown))
        page = (currentIndex() + 1) % qMax(1, count());
    else if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp))
        page = (currentIndex() - 1 + count()) % qMax(1, count());
    // Only a refused move is swallowed; an allowed one, or any other key, goes to QTabWidget,
    // which makes the move itself.
    if (page >= 0 && !mayChangeTo(page)) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
