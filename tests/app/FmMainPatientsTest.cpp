// The main window's patients command opens the registry window: a window of
// its own, never two, on its patient page; closing it unrolls the button
// panel.
#include "FmClienti.h"
#include "FmMain.h"
#include "PatientsWindows.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ui/RollUpPanel.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

#include "LoggedInSteps.h"

#include <gtest/gtest.h>

#include <memory>

// Only the patient windows are registered, which is what makes BtnPaz enabled after the logged-in
// FormCreate.
TEST(MainWindowPatients, OpensTheRegistryOnceInAWindowOfItsOwn)
{
    ScriptedMessages messages;
    TestPractice practice;
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    TDmFitox::Environment env;
    env.iniPath = practice.ini(QStringLiteral("ChekLNG=0\r\n"));
    TDmFitox dm(env);
    patients::registerWindows(WindowRegistry::instance(), dm);
    auto window = std::make_unique<TFmMain>(dm);
    ASSERT_TRUE(window->FormCreate(loggedInSteps(dm)));
    window->show();

    auto *button = window->findChild<QToolButton *>(QStringLiteral("BtnPaz"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // The first click creates the registry as a top-level, visible window and rolls up the button
    // panel.
    button->click();
    QPointer<TFmClienti> registry
        = qobject_cast<TFmClienti *>(WindowRegistry::find(QStringLiteral("FmClienti")));
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->isWindow());
    EXPECT_TRUE(registry->isVisible());
    auto *panel = window->findChild<RollUpPanel *>(QStringLiteral("bsSkinExPnlPulsantiera"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isRolledUp());

    // Again: the same window, back on its patient page.
    registry->findChild<QTabWidget *>(QStringLiteral("PagCtrlAnag"))->setCurrentIndex(0);
    button->click();
    // The same pointer comes back, so the second click reused the existing window instead of
    // creating another.
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("FmClienti")), registry.data());
    EXPECT_EQ(registry->findChild<QTabWidget *>(QStringLiteral("PagCtrlAnag"))->currentIndex(), 0);

    // AcEndExecute closes the registry. Running the deferred deletions then frees it, and with it
    // gone the panel must unroll.
    registry->AcEndExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(registry.isNull());
    EXPECT_FALSE(panel->isRolledUp());
    // No message at all may appear during the whole sequence; on failure their texts are printed.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // The main window is destroyed before the shared registry is cleared.
    window.reset();
    WindowRegistry::instance().clear();
}
