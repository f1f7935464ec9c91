#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.registerFactory(QStringLiteral("FmClienti"), [this](QWidget *parent) {
            ++made;
            return new QWidget(parent, Qt::Window);
        });
        registry.registerFactory(QStringLiteral("FmFarmaci"), [this](QWidget *parent) {
            ++made;
            return new QWidget(parent);
        });
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        runDeferredDeletes();
    }

    WindowRegistry registry;
    int made = 0;
};

TEST_F(WindowRegistryTest, TopLevelWindowExistsOnceUntilClosed)
{
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClienti"));
    QPointer<QWidget> first = registry.open("FmClienti", nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), "FmClienti");
    // Created, not shown yet: already open (the command shows it next).
    EXPECT_TRUE(WindowRegistry::FormAperta("FmClienti"));
    WindowRegistry::bringToFront(first);
    EXPECT_TRUE(first->isVisible());

    EXPECT_EQ(registry.open("FmClienti", nullptr), first.data());
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(WindowRegistry::FormAperta("fmclienti")) << "names compare case-sensitively";
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClient"));

    first->close();
    // Closed but not yet freed: no longer open.
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClienti"));
    QWidget *second = registry.open("FmClienti", nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(made, 2);
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed window frees itself";
    EXPECT_EQ(WindowRegistry::find("FmClienti"), second);
}

TEST_F(WindowRegistryTest, MdiChildLivesInASubWindowAndIsFoundThere)
{
    QMainWindow main;
    main.setObjectName("FmMain");
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    EXPECT_TRUE(WindowRegistry::FormAperta("FmMain"));

    QPointer<QWidget> child = registry.open("FmFarmaci", area);
    ASSERT_TRUE(child);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    ASSERT_TRUE(sub);
    WindowRegistry::bringToFront(child);
    EXPECT_EQ(area->activeSubWindow(), sub.data());
    EXPECT_TRUE(WindowRegistry::FormAperta("FmFarmaci"));
    EXPECT_EQ(registry.open("FmFarmaci", area), child.data());

    sub->close();
    EXPECT_FALSE(WindowRegistry::FormAperta("FmFarmaci"));
    runDeferredDeletes();
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(sub.isNull()) << "the sub-window goes with its window";
    EXPECT_NE(registry.open("FmFarmaci", area), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(WindowRegistryTest, UnknownNameGivesNothing)
{
    EXPECT_EQ(registry.open("FmPatologie", nullptr), nullptr);
    registry.registerFactory("FmPatologie", [](QWidget *) { return nullptr; });
    EXPECT_EQ(registry.open("FmPatologie", nullptr), nullptr);
    EXPECT_FALSE(WindowRegistry::FormAperta(QString()));
}

} // namespace
