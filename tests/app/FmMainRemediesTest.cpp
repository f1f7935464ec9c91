// The remedy window reached from the main window's commands and from the
// composer, and the composer reached back from it, each with its filter.
#include "FmFarmaci.h"
#include "FmMain.h"
#include "FmPatologie.h"
#include "KnowledgeWindows.h"
#include "PrescribingWindows.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>

#include "LoggedInSteps.h"

#include <gtest/gtest.h>

#include <memory>

// Exercises both directions between the remedy window and the composer. It checks the shared
// current pathology and remedy, the reload flag, and the resulting row counts.
TEST(MainWindowRemedies, CommandsAndTheComposerOpenTheRemedyWindowWithTheirFilter)
{
    ScriptedMessages messages;
    TestPractice practice;
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    const QString previousDir = QDir::currentPath();
    // The working directory moves to the practice folder. The guard below restores it and clears
    // the registry even when an ASSERT returns early.
    QDir::setCurrent(practice.dir.path());
    const auto restore = qScopeGuard([&previousDir] {
        WindowRegistry::instance().clear();
        QDir::setCurrent(previousDir);
    });
    TDmFitox::Environment env;
    env.iniPath = practice.ini(QStringLiteral("ChekLNG=0\r\n"));
    TDmFitox dm(env);
    auto window = std::make_unique<TFmMain>(dm);
    ASSERT_TRUE(window->FormCreate(loggedInSteps(dm)));
    window->show();

    // Without the knowledge folder's entries the remedy command is off.
    auto *anagFarm = window->findChild<QAction *>(QStringLiteral("AnagFarm1"));
    ASSERT_NE(anagFarm, nullptr);
    EXPECT_FALSE(anagFarm->isEnabled());
    prescribing::registerWindows(WindowRegistry::instance(), dm);
    knowledge::registerWindows(WindowRegistry::instance(), dm);
    // Enabling follows registration at once, with no second FormCreate.
    EXPECT_TRUE(anagFarm->isEnabled());
    EXPECT_TRUE(window->findChild<QAbstractButton *>(QStringLiteral("BtnFarm"))->isEnabled());

    // From the main window: every remedy, whatever pathology was chosen.
    dm.Condivisi().PatologiaCorrente = 1;
    // The pathology is set to 1 first, so its reset to 0 on activation shows the main-window
    // command cleared the filter.
    anagFarm->trigger();
    QCoreApplication::processEvents();
    QPointer<TFmFarmaci> remedies
        = qobject_cast<TFmFarmaci *>(WindowRegistry::find(QStringLiteral("FmFarmaci")));
    ASSERT_NE(remedies, nullptr);
    remedies->FormActivate();
    EXPECT_EQ(dm.Condivisi().PatologiaCorrente, 0);
    // 60 rows is the whole remedy list of the test practice.
    EXPECT_EQ(dm.IB_Farmaci()->rowCount(), 60);

    // From the composer: the remedies of the pathology double-clicked.
    window->BtnPatoClick();
    QPointer<TFmPatologie> composer
        = qobject_cast<TFmPatologie *>(WindowRegistry::find(QStringLiteral("FmPatologie")));
    ASSERT_NE(composer, nullptr);
    composer->FormActivate();
    ASSERT_TRUE(dm.IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), 1));
    composer->IB_GrPatologieDblClick();
    // The composer reuses the open remedy window instead of creating one, and sets NonRicaricare;
    // after activation only pathology 1's 4 remedies remain.
    composer->BtnFarmaciClick();
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("FmFarmaci")), remedies.data());
    EXPECT_TRUE(dm.Condivisi().NonRicaricare);
    remedies->FormActivate();
    EXPECT_EQ(dm.IB_Farmaci()->rowCount(), 4);

    // And back: the composer lists the pathologies of the remedy.
    ASSERT_TRUE(dm.IB_Farmaci()->locate(QStringLiteral("IDFARMACO"), 39));
    // The method name stands as declared. It records remedy 39 as FarmacoCorrente, clears
    // NonRicaricare and brings back the same composer.
    remedies->BrnPatologieClick();
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("FmPatologie")), composer.data());
    EXPECT_EQ(dm.Condivisi().FarmacoCorrente, 39);
    EXPECT_FALSE(dm.Condivisi().NonRicaricare);
    composer->FormActivate();
    // The expected count comes straight from TB_PATFAR: the distinct pathologies linked to remedy
    // 39.
    QSqlQuery linked(dm.IB_DbFitox());
    ASSERT_TRUE(linked.exec(QStringLiteral(
        "SELECT COUNT(DISTINCT COD_PAT) FROM TB_PATFAR WHERE COD_FAR = 39")) && linked.next());
    // At least one link is required, so the equality below cannot pass with an empty list.
    EXPECT_GE(linked.value(0).toInt(), 1);
    EXPECT_EQ(dm.IB_Patologie()->rowCount(), linked.value(0).toInt());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(' ').toStdString();
    // The windows are closed explicitly, before the guard clears the registry.
    remedies->AcEndExecute();
    composer->close();
    window->close();
}
