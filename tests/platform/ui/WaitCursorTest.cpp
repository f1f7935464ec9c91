#include "ui/WaitCursor.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

Qt::CursorShape screenShape()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::BlankCursor;
}

} // namespace

// Over the screen: every way out of the work gives the cursor back, and a
// wait inside another gives back the outer one first.
TEST(WaitCursor, ScreenHourglassComesBackOnEveryWayOut)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const WaitCursor outer;
        EXPECT_EQ(screenShape(), Qt::WaitCursor);
        {
            const WaitCursor inner;
            EXPECT_EQ(screenShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(screenShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_THROW(
        {
            const WaitCursor wait;
            throw std::runtime_error("the work failed");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Over one window: only that window waits, and it gets back its own cursor
// (or none) afterwards, also when the work fails; a window gone meanwhile
// is no trouble.
TEST(WaitCursor, WindowHourglassGivesBackTheWindowsOwnCursor)
{
    QWidget plain;
    QWidget pointing;
    pointing.setCursor(Qt::PointingHandCursor);
    for (QWidget *w : {&plain, &pointing}) {
        const Qt::CursorShape before = w->cursor().shape();
        EXPECT_THROW(
            {
                const WaitCursor wait(w);
                EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
                throw std::runtime_error("the work failed");
            },
            std::runtime_error);
        EXPECT_EQ(w->cursor().shape(), before);
    }

    auto gone = std::make_unique<QWidget>();
    {
        const WaitCursor wait(gone.get());
        gone.reset();
    }
    const WaitCursor none(nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
