// The document windows inside the main window's frame as the user first
// sees them: opened by their command, activated by the frame alone, under
// the program's skin.
#include "FmMain.h"
#include "KnowledgeWindows.h"
#include "PrescribingWindows.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "dbwidgets/DataGrid.h"
#include "ui/SkinLoader.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include "LoggedInSteps.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// How many pixels of a header section stand out from its background (the
// colour most of the section has): the title's letters. The sort arrow's
// corner is left out.
int titlePixels(const QImage &image, const QRect &section, bool sortArrow)
{
    const QRect area = (sortArrow ? section.adjusted(0, 0, -20, 0) : section) & image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto &[colour, n] : counts)
        if (n > most) {
            most = n;
            background = colour;
        }
    int standing = 0;
    for (const auto &[colour, n] : counts) {
        const int distance = qAbs(qRed(colour) - qRed(background))
            + qAbs(qGreen(colour) - qGreen(background))
            + qAbs(qBlue(colour) - qBlue(background));
        if (distance > 150)
            standing += n;
    }
    return standing;
}

} // namespace

// At its first showing each window has taken its activation: its filter list
// is filled, and every title of its grids can be read on the skin's title row.
TEST(FrameWindows, FirstShowingHasItsListsAndReadableTitles)
{
    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(practice.dir.path());
    const QString previousSkin = qApp->styleSheet();
    const auto restore = qScopeGuard([&] {
        WindowRegistry::instance().clear();
        qApp->setStyleSheet(previousSkin);
        QDir::setCurrent(previousDir);
    });
    SkinLoader::applyDefault();
    TDmFitox::Environment env;
    env.iniPath = practice.ini(QStringLiteral("ChekLNG=0\r\n"));
    TDmFitox dm(env);
    knowledge::registerWindows(WindowRegistry::instance(), dm);
    prescribing::registerWindows(WindowRegistry::instance(), dm);
    TFmMain main(dm);
    ASSERT_TRUE(main.FormCreate(loggedInSteps(dm)));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    const struct
    {
        const char *command, *window, *combo, *firstItem;
        int items;
    } cases[] = {
        {"AnagFarm1", "FmFarmaci", "CmbBoxGruppo", "000 - Tutti", 9},
        {"Patologie1", "FmPatologie", "CmbBoxGruppo", "000 - Tutti", 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        main.findChild<QAction *>(QLatin1String(c.command))->trigger();
        QWidget *window = WindowRegistry::find(QLatin1String(c.window));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();

        auto *combo = window->findChild<QComboBox *>(QLatin1String(c.combo));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), c.items);
        EXPECT_EQ(combo->itemText(0), QLatin1String(c.firstItem));

        const auto grids = window->findChildren<DataGrid *>();
        int titlesSeen = 0;
        for (DataGrid *grid : grids) {
            if (!grid->isVisible())
                continue;
            QHeaderView *header = grid->horizontalHeader();
            const QImage image = header->grab().toImage();
            for (int s = 0; s < header->count(); ++s) {
                const QString title = grid->model()->headerData(s, Qt::Horizontal).toString();
                if (header->isSectionHidden(s) || header->sectionSize(s) < 2 || title.isEmpty())
                    continue;
                const QRect section(header->sectionViewportPosition(s), 0,
                                    header->sectionSize(s), header->height());
                EXPECT_GT(titlePixels(image, section, s == header->sortIndicatorSection()), 10)
                    << grid->objectName().toStdString() << " " << title.toStdString();
                ++titlesSeen;
            }
        }
        EXPECT_GT(titlesSeen, 0);
    }
}
