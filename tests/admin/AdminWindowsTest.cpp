/*
 * Checks that registering the admin windows against a data module, built on a test practice's
 * settings file, gives each admin command its own registry entry with the expected kind and
 * activity text. It also checks that launching works both for a plain command and for a modal
 * dialog.
 */
#include "AdminWindows.h"

#include "DmFitox.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ui/WindowRegistry.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(AdminWindows, EveryCommandOfTheFolderHasItsEntry)
{
    ScriptedMessages messages;
    TestPractice practice;
    TDmFitox::Environment env;
    env.iniPath = practice.ini();
    TDmFitox dm(env);
    WindowRegistry &registry = WindowRegistry::instance();
    // Registers into the process-wide registry, so the entries stay until clear() at the end.
    admin::registerWindows(registry, dm);

    using Kind = WindowRegistry::Kind;
    const struct
    {
        const char *command;
        Kind kind;
        const char *activity;
    } expected[] = {
        {"DatiAzienda1", Kind::Modal, "Gestione Dati Azienda"},
        {"EsportazioneAnagrafiche1", Kind::Command, ""},
        {"ImportazioneAnagrafiche1", Kind::Command, ""},
        {"ImportazioneAggDatabase1", Kind::Command, ""},
        {"UtilizzoSupportoEsterno1", Kind::Command, ""},
        {"Database1", Kind::Command, ""},
    };
    for (const auto &e : expected) {
        const WindowRegistry::Entry *entry = registry.entryForCommand(QLatin1String(e.command));
        ASSERT_NE(entry, nullptr) << e.command;
        EXPECT_EQ(entry->kind, e.kind) << e.command;
        EXPECT_EQ(entry->activity, QString::fromUtf8(e.activity)) << e.command;
    }

    // A command runs at once; a dialog is made, run and freed.
    registry.launch(registry.entryForCommand("Database1")->name, nullptr);
    // Database1 runs straight away and shows one message whose text ends with the knowledge-base
    // file name.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.endsWith("DBFitox.gdb"));
    QString seen;
    // The callback gets the dialog once it is shown modally; rejecting it ends the dialog so
    // launch can return.
    whenModal([&seen](QWidget *w) {
        seen = w->objectName();
        static_cast<QDialog *>(w)->reject();
    });
    registry.launch(QStringLiteral("FmDatiDitta"), nullptr);
    EXPECT_EQ(seen, QStringLiteral("FmDatiDitta"));
    // Empties the shared registry so these entries, bound to this dm, do not reach other tests.
    registry.clear();
}
