#pragma once

#include <QTabWidget>

#include <functional>

// A tab widget whose pages the user changes only when the window allows it:
// before a click, a key or the wheel brings another page to the front the
// changing guard is asked, and a refusal keeps the page in front. Changes
// made by the program itself (setCurrentIndex) are not asked about.
class PageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageControl(QWidget *parent = nullptr);

    // Asked with the page the user wants; false keeps the current one.
    void setChangingGuard(std::function<bool(int page)> guard) { m_guard = std::move(guard); }

    // Brings a page to the front as the user would, guard included. True
    // when that page is in front afterwards.
    bool requestPage(int page);

    // Whether the guard lets the user leave for that page.
    bool mayChangeTo(int page) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<bool(int)> m_guard;
};
