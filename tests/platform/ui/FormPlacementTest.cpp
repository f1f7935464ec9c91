/*
 * Tests FormPlacement, which is attached to a widget together with an ini section and file. It
 * restores the stored place when the widget is shown and stores it again when the widget is
 * closed. A maximised window stores its normal rectangle together with the state. A stored
 * rectangle out of reach is pulled back onto a screen, or into the area for an MDI child. Each
 * test gets a fresh temporary ini through the fixture. The static reachable() is also checked
 * against a table of two fixed screens.
 */
#include "ui/FormPlacement.h"

#include "Modal.h"
#include "ini/IniFile.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The one section all tests write and read; since each test has its own ini file, tests cannot see
// each other's values.
const QString kSection = QStringLiteral("ArtSection");

class FormPlacementTest : public ::testing::Test
{
protected:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Fitox.ini")); }
    IniFile ini() const { return IniFile(iniPath()); }
    // A missing key reads as -1, so a section that was never written shows as QRect(-1, -1, -1,
    // -1) rather than a plausible rectangle.
    QRect stored() const
    {
        const IniFile f = ini();
        return QRect(f.readInteger(kSection, "Left", -1), f.readInteger(kSection, "Top", -1),
                     f.readInteger(kSection, "Width", -1), f.readInteger(kSection, "Height", -1));
    }
    // Writes the same keys FormPlacement reads, so a test can give a window a stored place before
    // it opens.
    void store(const QRect &r, int state)
    {
        IniFile f = ini();
        f.writeInteger(kSection, "Left", r.x());
        f.writeInteger(kSection, "Top", r.y());
        f.writeInteger(kSection, "Width", r.width());
        f.writeInteger(kSection, "Height", r.height());
        f.writeInteger(kSection, "State", state);
    }
    // A top-level window with its placement, as a window's constructor makes it.
    std::unique_ptr<QWidget> window()
    {
        auto w = std::make_unique<QWidget>();
        // 200x150 is the size the window keeps when nothing is stored, as
        // WithoutSectionTheWindowKeepsItsOwnPlace checks.
        w->resize(200, 150);
        new FormPlacement(w.get(), kSection, iniPath());
        return w;
    }

    QTemporaryDir m_dir;
};

// The same section passes through three windows. The first is closed at (60,70,320,240) and stores
// it as Normal. The second restores that rectangle, is maximised and closed, and stores the same
// rectangle with Maximized. The third opens maximised, with that rectangle as its normal geometry.
TEST_F(FormPlacementTest, TopLevelRoundTripKeepsNormalGeometryAndState)
{
    const QRect normal(60, 70, 320, 240);
    {
        auto w = window();
        w->show();
        w->setGeometry(normal);
        w->close();
    }
    EXPECT_EQ(stored(), normal);
    EXPECT_EQ(ini().readInteger(kSection, "State", -1), FormPlacement::Normal);
    {
        auto w = window();
        w->show();
        EXPECT_EQ(w->geometry(), normal);
        // Maximised: the normal geometry is what is kept.
        w->showMaximized();
        w->close();
    }
    EXPECT_EQ(stored(), normal);
    EXPECT_EQ(ini().readInteger(kSection, "State", -1), FormPlacement::Maximized);
    {
        auto w = window();
        w->show();
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->normalGeometry(), normal);
    }
}

TEST_F(FormPlacementTest, WithoutSectionTheWindowKeepsItsOwnPlace)
{
    // The section is checked while the window is still open, so only showing it must write
    // nothing.
    auto w = window();
    w->move(30, 40);
    w->show();
    EXPECT_EQ(w->pos(), QPoint(30, 40));
    EXPECT_EQ(w->size(), QSize(200, 150));
    EXPECT_FALSE(ini().sectionExists(kSection));
}

TEST_F(FormPlacementTest, GeometryOffEveryScreenComesBackOntoThePrimary)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored rectangle lies 2000 px right of and 1000 px below the primary screen; on restore
    // it keeps its 300x200 size but is moved fully inside the available area.
    store(QRect(screen.right() + 2000, screen.bottom() + 1000, 300, 200), FormPlacement::Normal);
    auto w = window();
    w->show();
    EXPECT_TRUE(screen.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    EXPECT_EQ(w->size(), QSize(300, 200));
}

TEST_F(FormPlacementTest, DialogClosedByAcceptSavesToo)
{
    QDialog dialog;
    new FormPlacement(&dialog, kSection, iniPath());
    whenModal([](QWidget *d) {
        // Set inside the callback, while the dialog is open, so that accept() is what triggers the
        // save.
        d->setGeometry(90, 80, 250, 180);
        static_cast<QDialog *>(d)->accept();
    });
    dialog.exec();
    EXPECT_EQ(stored(), QRect(90, 80, 250, 180));
}

TEST_F(FormPlacementTest, MdiChildIsPlacedThroughItsFrameInsideTheArea)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(800, 600);
    main.show();
    const QRect inside(40, 30, 300, 200);
    store(inside, FormPlacement::Normal);

    // Each call builds a new form with its own FormPlacement, the way a window is opened again,
    // and shows it as a subwindow of the area.
    auto open = [&] {
        auto *form = new QWidget;
        form->setAttribute(Qt::WA_DeleteOnClose);
        new FormPlacement(form, kSection, iniPath());
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->show();
        return sub;
    };
    QMdiSubWindow *sub = open();
    // The stored rectangle applies to the QMdiSubWindow frame, in the area's coordinates, not to
    // the form inside it.
    EXPECT_EQ(sub->geometry(), inside);

    // Moved, then maximised: the place before maximising is what is kept.
    const QRect moved(70, 50, 280, 190);
    sub->setGeometry(moved);
    sub->showMaximized();
    sub->close();
    EXPECT_EQ(stored(), moved);
    EXPECT_EQ(ini().readInteger(kSection, "State", -1), FormPlacement::Maximized);

    // Out of the area's reach: pulled back in.
    store(QRect(5000, 5000, 300, 200), FormPlacement::Normal);
    sub = open();
    EXPECT_TRUE(QRect(QPoint(), area->viewport()->size()).contains(sub->geometry()));
}

struct ReachCase
{
    const char *name;
    QRect geometry;
    QRect expected;
};

class Reachable : public ::testing::TestWithParam<ReachCase>
{
};

// Two screens side by side; the first is the primary.
TEST_P(Reachable, PullsBackOnlyWhatCannotBeReached)
{
    // Primary screen spans x 0..999 and y 0..799; the second spans x 1000..1799 and y 0..599.
    // Traced from the table: "sliverLeft" (-290..9) shows 10 px and moves to x 0.
    // "belowSecondScreen" (x 1200, y 700) is on neither screen and moves to (1000-300, 800-200) =
    // (700, 600). "tooLarge" becomes the whole primary screen.
    const QList<QRect> screens{QRect(0, 0, 1000, 800), QRect(1000, 0, 800, 600)};
    EXPECT_EQ(FormPlacement::reachable(GetParam().geometry, screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reachable,
    ::testing::Values(
        ReachCase{"inside", QRect(10, 10, 300, 200), QRect(10, 10, 300, 200)},
        ReachCase{"partlyOut", QRect(900, 700, 300, 200), QRect(900, 700, 300, 200)},
        ReachCase{"onSecondScreen", QRect(1200, 100, 300, 200), QRect(1200, 100, 300, 200)},
        ReachCase{"sliverLeft", QRect(-290, 100, 300, 200), QRect(0, 100, 300, 200)},
        ReachCase{"aboveTop", QRect(100, -500, 300, 200), QRect(100, 0, 300, 200)},
        ReachCase{"belowSecondScreen", QRect(1200, 700, 300, 200), QRect(700, 600, 300, 200)},
        ReachCase{"farRight", QRect(5000, 100, 300, 200), QRect(700, 100, 300, 200)},
        ReachCase{"tooLarge", QRect(-9000, -9000, 3000, 2000), QRect(0, 0, 1000, 800)}),
    [](const ::testing::TestParamInfo<ReachCase> &info) { return info.param.name; });

} // namespace
