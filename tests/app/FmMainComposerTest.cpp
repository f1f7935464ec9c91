// The main window's "Fine" with the prescription composer open: a composed
// prescription that was never filed is not lost without a question.
#include "FmMain.h"
#include "FmPatologie.h"
#include "PrescribingWindows.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>

#include "LoggedInSteps.h"

#include <gtest/gtest.h>

#include <memory>

// Builds an unfiled prescription through the main window: the composer is opened, pathology 1 is
// loaded by double click, its first phrase is checked and the prescription is built. The messages
// shown so far are then cleared, so only the ones caused by "Fine" are counted.
TEST(MainWindowFine, AsksBeforeAComposedPrescriptionIsLost)
{
    ScriptedMessages messages;
    TestPractice practice;
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    TDmFitox::Environment env;
    env.iniPath = practice.ini(QStringLiteral("ChekLNG=0\r\n"));
    TDmFitox dm(env);
    prescribing::registerWindows(WindowRegistry::instance(), dm);
    auto window = std::make_unique<TFmMain>(dm);
    ASSERT_TRUE(window->FormCreate(loggedInSteps(dm)));
    window->show();

    window->BtnPatoClick();
    QPointer<TFmPatologie> composer
        = qobject_cast<TFmPatologie *>(WindowRegistry::find(QStringLiteral("FmPatologie")));
    ASSERT_NE(composer, nullptr);
    composer->FormActivate();
    ASSERT_TRUE(dm.IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), 1));
    composer->IB_GrPatologieDblClick();
    composer->findChild<QListWidget *>(QStringLiteral("ChkListBoxRicetta"))
        ->item(0)
        ->setCheckState(Qt::Checked);
    composer->BtnRicettaClick();
    messages.shown.clear();

    QAction *fine = window->findChild<QAction *>(QStringLiteral("Fine1"));
    ASSERT_NE(fine, nullptr);
    // Answers are queued before the trigger. "No" must leave both the main window and the composer
    // open after exactly one confirmation.
    messages.answers.enqueue(MessageService::Answer::No);
    fine->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Confirmation);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WindowRegistry::FormAperta(QStringLiteral("FmPatologie")));

    messages.answers.enqueue(MessageService::Answer::Yes);
    fine->trigger();
    // Runs the pending deferred deletions, so the QPointer can show that the composer was
    // destroyed after the "Yes".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(composer.isNull());
    // The registry is process-wide, so its entries are removed before the next test.
    WindowRegistry::instance().clear();
}
