/*
 * Checks the two access commands through the shared window registry. After registerAccessWindows,
 * each command must map to a modal entry with the expected activity text, and launching that entry
 * must show a dialog with the expected object name. A whenModal hook set before each launch
 * records the shown window and rejects it, so launch returns and the loop can go on.
 */
#include "DmFitox.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ui/WindowRegistry.h"

#include <QDialog>

#include <gtest/gtest.h>

// access::registerWindows, called where the C library's access() is unknown.
void registerAccessWindows(WindowRegistry &registry, TDmFitox &dm);

TEST(AccessWindows, UserManagementAndPasswordChangeAreModalDialogs)
{
    ScriptedMessages messages;
    TestPractice practice;
    TDmFitox::Environment env;
    env.iniPath = practice.ini();
    TDmFitox dm(env);
    WindowRegistry &registry = WindowRegistry::instance();
    registerAccessWindows(registry, dm);

    const struct
    {
        const char *command;
        const char *window;
        const char *activity;
    } expected[] = {
        {"GestUte1", "FmGestUte", "Gestione Utenti"},
        {"SostituzionePassword1", "FmSostPwd", ""},
    };
    for (const auto &e : expected) {
        const WindowRegistry::Entry *entry = registry.entryForCommand(QLatin1String(e.command));
        ASSERT_NE(entry, nullptr) << e.command;
        EXPECT_EQ(entry->kind, WindowRegistry::Kind::Modal);
        EXPECT_EQ(entry->activity, QString::fromUtf8(e.activity));
        QString seen;
        whenModal([&seen](QWidget *w) {
            seen = w->objectName();
            static_cast<QDialog *>(w)->reject();
        });
        registry.launch(entry->name, nullptr);
        EXPECT_EQ(seen, QLatin1String(e.window)) << e.command;
    }
    // The registry is the shared instance returned by instance(), so its entries are dropped here
    // and do not reach the next test.
    registry.clear();
}
