#include "AboutBox.h"
#include "ui/ScrollingTextPanel.h"

#include "Modal.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Topmost row of an image holding a pixel of the text colour (-1 if none).
int firstTextRow(const QImage &image, QRgb text)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == text)
                return y;
    return -1;
}

// A panel of a fixed size on a plain background, drawing in pure white; the
// first line is empty, as in the about text, so the text starts lower down.
struct PanelFixture
{
    explicit PanelFixture(int lines, int height = 120)
    {
        QStringList text{QString()};
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("Riga %1").arg(i + 1);
        QPalette pal = panel.palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        panel.setPalette(pal);
        panel.setColor(Qt::black);
        panel.resize(200, height);
        panel.setText(text.join(QLatin1Char('\r')));
    }
    QImage picture() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ScrollingTextPanel panel;
};

} // namespace

TEST(AboutBox, ShowsTheBuildVersionAndScrollsOnceShown)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(QStringLiteral(EXPECTED_VERSION)).hasMatch())
        << "the project version must have four parts: " << EXPECTED_VERSION;

    TAboutBox box;
    auto *panel = box.findChild<ScrollingTextPanel *>(QStringLiteral("PanelAbout"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isScrolling());

    box.show();
    EXPECT_TRUE(panel->isScrolling());
    EXPECT_EQ(panel->interval(), 30);
    EXPECT_EQ(box.size(), QSize(293, 268));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QStringList lines = panel->lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Versione " EXPECTED_VERSION)))
        << panel->text().replace(QLatin1Char('\r'), QLatin1Char('|')).toStdString();
    // Five empty lines first, so the credits enter from below the top.
    ASSERT_GE(lines.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines.at(i).isEmpty()) << i;
    EXPECT_FALSE(lines.at(5).isEmpty());
}

// Stepping moves the drawn text up one pixel a step; the text cycles without
// a jump, and after one period the picture is the one it started from. Both a text shorter and one longer than
// the panel (where the period is the text's height, not the panel's).
class PanelCycle : public ::testing::TestWithParam<int>
{};

TEST_P(PanelCycle, StepsUpAndCyclesBackToTheStart)
{
    PanelFixture f(GetParam());
    const int lh = f.panel.lineHeight();
    EXPECT_EQ(f.panel.period(), qMax((GetParam() + 1) * lh, 120));

    const QImage start = f.picture();
    const int top = firstTextRow(start, qRgb(255, 255, 255));
    ASSERT_GE(top, 0) << "no text drawn";
    ASSERT_GT(top, 5);

    for (int i = 0; i < 5; ++i)
        f.panel.step();
    EXPECT_EQ(f.panel.offset(), -5);
    EXPECT_EQ(firstTextRow(f.picture(), qRgb(255, 255, 255)), top - 5);

    // Five pixels before the end of a period the next copy of the text has
    // come in from below: the picture is the starting one, five rows lower.
    for (int i = 5; i < f.panel.period() - 5; ++i)
        f.panel.step();
    const QImage almost = f.picture();
    EXPECT_TRUE(almost.copy(0, 5, start.width(), start.height() - 5)
                == start.copy(0, 0, start.width(), start.height() - 5))
        << "the next copy is not the starting picture five rows lower";

    for (int i = 0; i < 4; ++i)
        f.panel.step();
    EXPECT_EQ(f.panel.offset(), -(f.panel.period() - 1));
    f.panel.step();
    EXPECT_EQ(f.panel.offset(), 0);
    EXPECT_TRUE(f.picture() == start) << "after a period the picture differs from the start";
}

INSTANTIATE_TEST_SUITE_P(Lengths, PanelCycle, ::testing::Values(2, 12));

TEST(ScrollingTextPanel, TimerStepsAtTheSetIntervalUntilStopped)
{
    PanelFixture f(3);
    f.panel.setInterval(1);
    f.panel.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.panel.offset() <= -3, 2000);
    f.panel.stop();
    const int stopped = f.panel.offset();
    QTest::qWait(20);
    EXPECT_EQ(f.panel.offset(), stopped);
}

TEST(AboutBox, ClickClosesTheModalBox)
{
    TAboutBox box;
    bool scrollingWhenClicked = false;
    whenModal([&](QWidget *w) {
        auto *panel = w->findChild<ScrollingTextPanel *>(QStringLiteral("PanelAbout"));
        ASSERT_NE(panel, nullptr);
        scrollingWhenClicked = panel->isScrolling();
        QTest::mouseClick(panel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    box.exec();
    EXPECT_LT(clock.elapsed(), 4000) << "the click did not close the box";
    EXPECT_TRUE(scrollingWhenClicked);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, DoubleClickStopsScrollingAndCloses)
{
    TAboutBox box;
    whenModal([](QWidget *w) {
        auto *panel = w->findChild<ScrollingTextPanel *>(QStringLiteral("PanelAbout"));
        ASSERT_NE(panel, nullptr);
        QTest::mouseDClick(panel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    box.exec();
    EXPECT_LT(clock.elapsed(), 4000) << "the double click did not close the box";
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.panel()->isScrolling());
}
